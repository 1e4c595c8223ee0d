// The desktop tool, with its real timers, on a line that korvex88-gateway polls: the
// window reaches the line through the gateway's shared port (socket://) and polls,
// reads and switches a module as on a line of its own, while the gateway's own poll of
// the line goes on beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/still_module.h"

namespace {

class GatewayShareWindow : public ::testing::Test {
 protected:
  GatewayShareWindow() {
    char dir[] = "/tmp/korvex88-share-window-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~GatewayShareWindow() override {
    window_.end();
    port_.onComm = nullptr;
    port_.onError = nullptr;
    port_.onNotice = nullptr;
    port_.Close();
    gateway_.kill();
    gateway_.waitForFinished();
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  struct AppFirst {
    AppFirst() { App(); }
  } app_;
  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  std::atomic<int> toOne_{0};  // the requests the line carried for station 1
  QProcess gateway_;
  QtSerialPort port_;
  FakeServices services;
  Tool t{port_, services};
  ToolWindow window_{t};
};

TEST_F(GatewayShareWindow, TheWindowPollsAndSwitchesAModuleThroughTheGatewayWhileItPolls) {
  sim::PtyLine::Options options;
  options.linkPath = dir_ + "/line";
  options.living = false;
  options.modules = {StillModule(1, sim::Framing::Rtu, 9600, 1001), StillModule(2, sim::Framing::Ascii, 9600, 2002)};
  line_ = std::make_unique<sim::PtyLine>(options);
  line_->onRequest([this](const sim::Exchange& e, sim::PtyLine::Clock::time_point) {
    if (e.station == 1) ++toOne_;
  });
  std::string why;
  ASSERT_TRUE(line_->start(&why)) << why;
  const int share = Ser2netServer::FreePort();
  gateway_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  gateway_.start(KORVEX88_GATEWAY_PROGRAM, {"--port", QString::fromStdString(options.linkPath), "--module", "1:rtu",
                                            "--share", QString("127.0.0.1:%1").arg(share)});
  ASSERT_TRUE(gateway_.waitForStarted());
  ASSERT_TRUE(RunUntil([&] { return toOne_ > 8; }, 5000)) << "the gateway polls its module";

  window_.connectPort(port_);
  window_.load();
  ASSERT_TRUE(RunUntil([&] { return t.Form1.Timer1.Enabled; }, 3000));
  t.Form1.ComPort.ListIndex = -1;
  t.Form1.ComPort.Text = "socket://127.0.0.1:" + std::to_string(share);
  // Module 2, which the gateway does not poll, in ASCII framing.
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "2";
  t.ModuleTable.AsciiMode[t.Form1.ModNO.ListCount() + 1] = -1;
  auto* start = qobject_cast<QPushButton*>(window_.control("Start"));
  ASSERT_NE(start, nullptr);
  start->click();
  const int before = toOne_;
  ASSERT_TRUE(RunUntil([&] { return t.CommCount >= 12; }, 15000)) << t.Form1.Text6.Text;
  EXPECT_EQ(t.SysParam.SerialNo, 2002);
  EXPECT_EQ(t.Form1.Text4.Text, "2002");
  EXPECT_EQ(t.ErrCount, 0) << "no time-out for the sharing";

  auto* out = qobject_cast<QPushButton*>(window_.control("DOoutP(4)"));
  ASSERT_NE(out, nullptr);
  ASSERT_FALSE(line_->module(2)->dout[4]);
  out->click();
  EXPECT_TRUE(RunUntil([&] { return line_->module(2)->dout[4]; }, 5000));
  EXPECT_TRUE(RunUntil([&] { return t.DoBit[4] == 1; }, 5000));
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_GT(toOne_, before + 8) << "the gateway's own poll went on meanwhile";
}

}  // namespace
