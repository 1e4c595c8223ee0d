// A restart through the settings on the simulated line: the tool is closed and made
// again (a new window, port and settings over the same settings file), as a user
// ends it and starts it again, and 运行 is clicked at once. The module found in
// ASCII framing by the scan before is polled in ASCII again, not in RTU to time-outs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/tool_settings.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"

namespace {

// A config folder of the test's own.
QTemporaryDir& Config() {
  static QTemporaryDir config;
  return config;
}

// One run of the tool as the program makes it: settings, window, the real port.
struct ToolRun {
  QtSerialPort port;
  FakeServices services;
  Tool t{port, services};
  ToolSettings settings;
  ToolWindow window{t};

  ToolRun() {
    window.setSettings(&settings);
    window.connectPort(port);
    window.load();
  }
  ~ToolRun() {
    window.end();
    port.onComm = nullptr;
    port.onError = nullptr;
    port.Close();
  }
  void Click(const char* name) {
    auto* button = qobject_cast<QPushButton*>(window.control(QString::fromLatin1(name)));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  void Pick(int entry) {
    auto* box = qobject_cast<QComboBox*>(window.control("ModNO"));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(entry);
    emit box->activated(entry);
  }
};

class RestartOnLine : public ::testing::Test {
 protected:
  RestartOnLine() {
    KeepSettingsIn(Config().path());
    App();
    ToolSettings::Forget();
    char dir[] = "/tmp/korvex88-restart-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~RestartOnLine() override {
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Modules 1 in RTU and 3 in ASCII framing, at 9600 bit/s.
  void StartLine() {
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    sim::Module rtu, ascii;
    rtu.address = 1;
    ascii.address = 3;
    ascii.framing = sim::Framing::Ascii;
    options.modules = {rtu, ascii};
    line_ = std::make_unique<sim::PtyLine>(options);
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
  }

  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
};

TEST_F(RestartOnLine, TheModuleOfTheLastScanIsPolledInItsFramingAfterARestart) {
  StartLine();
  {
    ToolRun first;
    ASSERT_TRUE(RunUntil([&] { return first.t.Form1.Timer1.Enabled; }, 3000));
    // The line's device typed into the port box, as a user types a path.
    first.t.Form1.ComPort.ListIndex = -1;
    first.t.Form1.ComPort.Text = dir_ + "/line";
    first.Click("Command2");
    ASSERT_TRUE(RunUntil([&] { return first.t.Form1.ModNO.ListCount() >= 2; }, 10000));
    first.Click("Command3");
    ASSERT_EQ(first.t.Form1.ModNO.List[1], "MOD(3)");
    first.Pick(1);
    first.Click("Start");
    ASSERT_TRUE(RunUntil([&] { return first.t.CommCount >= 5; }, 5000));
    EXPECT_EQ(first.t.ErrCount, 0);
  }
  ToolRun second;
  ASSERT_TRUE(RunUntil([&] { return second.t.Form1.Timer1.Enabled; }, 3000));
  EXPECT_EQ(second.t.Form1.ModNO.ListIndex, 1);
  second.Click("Start");
  // About fifteen requests: each answered, none lost.
  RunFor(3000);
  EXPECT_GE(second.t.CommCount, 8);
  EXPECT_EQ(second.t.ErrCount, 0) << "time-outs polling module 3";
  EXPECT_EQ(second.t.Form1.Text3.Text.substr(0, 3), ":03") << "requests to 3 in ASCII";
}

}  // namespace
