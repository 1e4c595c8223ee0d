// The whole tool as it runs: the window with its real timers and the real serial
// port, against the simulated line. What only the event loop decides is shown
// here: which of an arrived reply and a due timer step runs first, and how the
// time-out counts when the poll's ticks come before it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "link/link_observer.h"
#include "platform/desktop/qt_services.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/events.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"
#include "tests/support/still_module.h"

namespace {

sim::Module Module(uint8_t address) {
  sim::Module m;
  m.address = address;
  m.framing = sim::Framing::Rtu;
  return m;
}

// The test's services, but with the window's own confirmation box: a real
// QMessageBox and its nested event loop.
class BoxServices : public FakeServices {
 public:
  bool ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) override {
    FakeServices::ConfirmOkCancel(text, title, detail);
    return real_.ConfirmOkCancel(text, title, detail);
  }

 private:
  QtServices real_{[] {}};
};

class WindowOnLine : public ::testing::Test {
 protected:
  WindowOnLine() {
    char dir[] = "/tmp/korvex88-window-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~WindowOnLine() override {
    window_.end();
    port_.onComm = nullptr;
    port_.onError = nullptr;
    port_.Close();
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // baud > 0: each reply takes its wire time at that rate.
  void StartLine(std::vector<sim::Module> modules, int baud = 0) {
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    options.modules = std::move(modules);
    options.living = false;
    options.baud = baud;
    line_ = std::make_unique<sim::PtyLine>(options);
    line_->onRequest([this](const sim::Exchange& e, sim::PtyLine::Clock::time_point) { OnRequest(e); });
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
  }

  // Loads the tool as the program does and waits for the start-up switch-back,
  // which starts the poll timer. The port box then names the simulated line.
  void Load() {
    window_.connectPort(port_);
    window_.load();
    ASSERT_TRUE(RunUntil([&] { return t.Form1.Timer1.Enabled; }, 3000));
    t.Form1.ComPort.ListIndex = -1;
    t.Form1.ComPort.Text = dir_ + "/line";
  }

  void Click(const char* name) {
    auto* button = qobject_cast<QPushButton*>(window_.control(QString::fromLatin1(name)));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  // Start with a typed address, clicked as the user does.
  void StartPolling(int address) {
    t.Form1.ModNO.ListIndex = -1;
    t.Form1.Address.Text = std::to_string(address);
    requests_ = 0;
    Click("Start");
  }

  // Starts the poll with start() and runs until the module's parameter block is in the
  // window. The block is read once, as the poll starts; on a loaded machine that one
  // reply can come after its time-out, and the block then stays unread, as it would
  // for a user, who stops and clicks 运行 again: so does this, after such a time-out
  // only, and twice at most.
  bool StartUntilBlockRead(const sim::Module& truth, const std::function<void()>& start) {
    const std::string serial = std::to_string(truth.serialNo);
    for (int attempt = 0; attempt < 3; ++attempt) {
      start();
      RunUntil([&] { return t.Form1.Text4.Text == serial || t.ErrCount > 0; }, 5000);
      if (t.Form1.Text4.Text == serial) return true;
      if (t.ErrCount == 0) return false;
      Click("Command3");
      RunUntil([&] { return !t.Form1.timMscon.Enabled; }, 2000);  // the last time-out waits its whole time
    }
    return false;
  }

  // Called on the line's thread for every request it takes, before the reply goes out.
  virtual void OnRequest(const sim::Exchange&) { ++requests_; }

  struct AppFirst {
    AppFirst() { App(); }
  } app_;  // the application exists before any widget
  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  std::atomic<int> requests_{0};
  QtSerialPort port_;
  BoxServices services;
  Tool t{port_, services};
  ToolWindow window_{t};
};

// The window's thread is held up while a reply comes in and past the reply's
// time-out and the next poll tick: the reply is still taken, not counted lost.
class HeldUpWindow : public WindowOnLine {
 protected:
  void OnRequest(const sim::Exchange& e) override {
    WindowOnLine::OnRequest(e);
    if (requests_ % 3 != 0 || stalls_ >= kStalls) return;
    ++stalls_;
    // Hold the window's thread for longer than the time-out and the poll period, and
    // let the reply go out only once it is held.
    std::atomic<bool> held{false};
    QMetaObject::invokeMethod(
        &App(),
        [&held] {
          held = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(260));
        },
        Qt::QueuedConnection);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!held && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  }

  static constexpr int kStalls = 5;
  std::atomic<int> stalls_{0};
};

TEST_F(HeldUpWindow, RepliesThatCameWhileTheWindowWasHeldUpAreTaken) {
  StartLine({Module(1)});
  Load();
  StartPolling(1);
  ASSERT_TRUE(RunUntil([&] { return stalls_ == kStalls && requests_ >= 3 * kStalls + 2; }, 20000));
  // The last request may still be on its way.
  const int sent = requests_;
  RunUntil([&] { return t.CommCount >= sent; }, 2000);
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_GE(t.CommCount, sent - 1);
  EXPECT_EQ(t.Form1.Text1.Text, std::to_string(t.CommCount));
}

// After a scan at a slow rate the time-out is as long as the poll period or longer,
// so each poll tick sends before it fires: every request without a reply still
// counts once.
TEST_F(WindowOnLine, EveryUnansweredRequestCountsAfterAScanAtASlowRate) {
  StartLine({Module(1)});
  Load();
  for (const int rateIndex : {0, 2}) {  // 1200 bit/s (time-out 600 ms), 4800 (200 ms)
    SCOPED_TRACE(rateIndex);
    t.Form1.CommRate.Select(rateIndex);
    Click("Command2");  // scan, stopped at once
    Click("Command3");
    ASSERT_GE(t.Form1.timMscon.Interval, 200);
    t.Form1.CommRate.Select(3);
    StartPolling(9);  // nobody there
    ASSERT_TRUE(RunUntil([&] { return requests_ >= 12; }, 10000));
    const int sent = requests_;
    EXPECT_GE(t.ErrCount, sent - 1);
    EXPECT_LE(t.ErrCount, sent);
    if (t.ErrCount > 0) {
      EXPECT_EQ(t.Form1.Text2.Text, " " + std::to_string(t.ErrCount));
    }
    Click("Command3");
  }
}

// Watches the line on the event loop's clock: when each request went out and how
// long after its request each time-out came.
class ExchangeClock : public LinkObserver {
 public:
  ExchangeClock() { clock_.start(); }
  void RequestWritten(const std::vector<uint8_t>&, bool, int) override { sentAt_ = clock_.nsecsElapsed(); }
  void ReplyRead(const std::vector<uint8_t>&, int, bool, bool) override {}
  void ReplyTimedOut(const std::vector<uint8_t>&, bool) override {
    timeOutsAfterMs.push_back(static_cast<double>(clock_.nsecsElapsed() - sentAt_) / 1e6);
  }
  std::vector<double> timeOutsAfterMs;

 private:
  QElapsedTimer clock_;
  qint64 sentAt_ = 0;
};

// The confirmation of 修改模块参数 is opened and closed again and again while a
// module is polled, at every phase of the poll and the reply: whatever the box's
// own event loop held back, every time-out still waits its whole interval from its
// request, and each reply is read as the answer to its own request, so the history
// holds only values the module has (a still module: its timers and counters never move).
struct PolledModule {
  uint8_t address;
  sim::Framing framing;
};

class ConfirmWhilePolling : public WindowOnLine, public ::testing::WithParamInterface<PolledModule> {};

TEST_P(ConfirmWhilePolling, TimeOutsWaitTheirFullTimeAndRepliesMeetTheirRequests) {
  const PolledModule m = GetParam();
  const sim::Module truth = StillModule(m.address, m.framing);
  StartLine({truth}, 9600);  // a reply takes some 60 to 100 ms, within the 150 ms time-out
  Load();
  ExchangeClock clock;
  t.Observer = &clock;
  // Polled in the module's framing, as after a scan had found it.
  t.Form1.ModNO.List = {"MOD(" + std::to_string(m.address) + ")"};
  t.Form1.ModNO.Select(0);
  t.ModuleTable.Addr[0] = m.address;
  t.ModuleTable.AsciiMode[0] = m.framing == sim::Framing::Ascii ? -1 : 0;
  ASSERT_TRUE(StartUntilBlockRead(truth, [&] { Click("Start"); }));

  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    // The box stays open for 20 to 300 ms, and the poll runs 100 to 330 ms between two.
    const int openFor = 20 + (round * 97) % 281;
    const int between = 100 + (round * 53) % 231;
    const bool ok = round % 6 == 5;  // now and then the write goes out too
    QTimer closer;
    closer.setInterval(openFor);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&closer, ok] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;  // not shown yet: the next turn
      closer.stop();
      QTest::keyClick(box, ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    closer.start();
    Click("Command1");  // returns once the box has closed
    EXPECT_FALSE(closer.isActive());
    QElapsedTimer wait;
    wait.start();
    RunUntil([&] { return wait.elapsed() >= between; }, between + 1000);
  }
  RunUntil([&] { return false; }, 600);  // the last exchanges settle
  t.Observer = nullptr;

  EXPECT_EQ(services.boxes.size(), std::size_t{kRounds});
  for (const double ms : clock.timeOutsAfterMs) EXPECT_GE(ms, 149.0) << "a time-out came early";
  const IoHistory& history = window_.history();
  ASSERT_GE(history.Rows(ValueGroup::Timers).size(), 3u);
  ASSERT_GE(history.Rows(ValueGroup::Counters).size(), 3u);
  for (const ValueRow& row : history.Rows(ValueGroup::Timers))
    for (int i = 0; i < 16; ++i) ASSERT_EQ(row.Values[i], truth.timerValue[i]) << "timer " << i + 1;
  for (const ValueRow& row : history.Rows(ValueGroup::Counters))
    for (int i = 0; i < 16; ++i) ASSERT_EQ(row.Values[i], truth.counterValue[i]) << "counter " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Framings, ConfirmWhilePolling,
                         ::testing::Values(PolledModule{3, sim::Framing::Ascii}, PolledModule{1, sim::Framing::Rtu}),
                         [](const auto& info) {
                           return std::string(info.param.framing == sim::Framing::Ascii ? "Ascii" : "Rtu");
                         });

// The parameter write through the window's own confirmation box, over the line: the
// box lists what the frame then carries, and how the write ended stays in the status
// bar while the poll goes on, until the user's next click; a failure is also a box.
class WriteOnLine : public WindowOnLine {
 protected:
  void OnRequest(const sim::Exchange& e) override {
    WindowOnLine::OnRequest(e);
    if (e.request.size() == 25 && e.request[1] == 16) {
      std::lock_guard lock(mutex_);
      writes_.push_back(e.request);
    }
  }
  std::vector<sim::Bytes> Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  QLabel* Kept() { return window_.mainWindow()->findChild<QLabel*>("ScanStatusText"); }

  // Clicks 修改模块参数 and answers the box with Return once it is shown; what it said.
  struct Shown {
    QString title, text, detail;
  };
  Shown ConfirmWrite() {
    Shown shown;
    QTimer answer;
    answer.setInterval(30);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      answer.stop();
      shown = {box->windowTitle(), box->text(), box->informativeText()};
      QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start();
    Click("Command1");
    return shown;
  }

  std::mutex mutex_;
  std::vector<sim::Bytes> writes_;
};

TEST_F(WriteOnLine, TheBoxListsWhatIsWrittenAndTheOutcomeStaysInView) {
  const sim::Module truth = StillModule(1, sim::Framing::Rtu);
  StartLine({truth}, 9600);
  Load();
  ASSERT_TRUE(StartUntilBlockRead(truth, [&] { StartPolling(1); }));
  t.Form1.Text4.Text = "4000000001";
  t.Form1.Baud.Select(4);
  t.Form2.Calendar1 = {2031, 7, 9};
  services.now = {2026, 12, 12, 21, 7, 45};

  const Shown shown = ConfirmWrite();
  EXPECT_EQ(shown.title, "确认窗口");
  EXPECT_EQ(shown.text, "准备修改系统参数中吗？");
  ASSERT_TRUE(RunUntil([&] { return !Writes().empty(); }, 3000));
  const sim::Bytes f = Writes().front();
  // The listed values, read from the box's words, are the frame's bytes.
  const std::string detail = shown.detail.toStdString();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(detail, m,
                                std::regex("地址：(\\d+)\n波特率：(\\d+)\n系列号：(\\d+)\n制造日期：(\\d+)-(\\d+)-(\\d+)\n"
                                           "制造时间：(\\d+):(\\d+):(\\d+)（")))
      << detail;
  const char* const rates[] = {"1200", "2400", "4800", "9600", "19200", "38400"};
  EXPECT_EQ(std::stoi(m[1]), f[8]);
  EXPECT_EQ(m[2].str(), rates[f[9]]);
  EXPECT_EQ(std::stoull(m[3]), (uint64_t{f[10]} << 24) | (f[11] << 16) | (f[12] << 8) | f[13]);
  EXPECT_EQ(std::stoi(m[4]), f[14] * 256 + f[15]);
  for (int i = 5; i <= 9; ++i) EXPECT_EQ(std::stoi(m[i]), f[16 + i - 5]) << i;
  EXPECT_EQ(m[3].str(), "4000000001");
  EXPECT_EQ(m[7].str() + ":" + m[8].str() + ":" + m[9].str(), "21:07:45");

  const std::string success = "修改模块参数成功：模块 1 已于 21:07:45 确认写入";
  ASSERT_TRUE(RunUntil([&] { return Kept()->text().toStdString() == success; }, 3000)) << t.Kept.Text;
  const int requests = requests_;
  ASSERT_TRUE(RunUntil([&] { return requests_ >= requests + 8; }, 5000));
  EXPECT_NE(t.Form1.Text6.Text, "写系统参数成功");  // the poll's own texts since
  EXPECT_EQ(Kept()->text().toStdString(), success);
  EXPECT_EQ(window_.alertBox(), nullptr);

  // A module that keeps silent: the failure stays, and a box says it.
  sim::FaultPlan silent;
  silent[sim::FaultKind::Silence] = 100;
  line_->setFaults(silent);
  ConfirmWrite();
  const std::string unanswered = "修改模块参数失败：模块 1 无应答，参数可能未写入";
  ASSERT_TRUE(RunUntil([&] { return t.Kept.Text == unanswered; }, 3000)) << t.Kept.Text;
  RunUntil([&] { return false; }, 1000);
  EXPECT_EQ(Kept()->text().toStdString(), unanswered);
  ASSERT_NE(window_.alertBox(), nullptr);
  EXPECT_TRUE(window_.alertBox()->isVisible());
  EXPECT_EQ(window_.alertBox()->text().toStdString(), unanswered);

  Click("Command3");
  EXPECT_EQ(Kept()->text(), QString());
}

// The devices present join the port list once the window has been painted, from
// the listing on the second thread, as entries of the box on the screen too.
TEST_F(WindowOnLine, DevicesPresentJoinThePortListOnceTheWindowIsOnTheScreen) {
  std::vector<std::string> expected = {"COM1", "COM2", "COM3", "COM4"};
  for (const std::string& device : QtSerialPort::ListDevices()) expected.push_back(device);
  window_.connectPort(port_);
  window_.load();
  EXPECT_EQ(t.Form1.ComPort.ListCount(), 4);  // nothing listed before the first paint
  ASSERT_TRUE(RunUntil([&] { return t.Form1.ComPort.List == expected; }, 3000));
  auto* box = qobject_cast<QComboBox*>(window_.control("ComPort"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), static_cast<int>(expected.size()));
  for (int i = 0; i < box->count(); ++i) EXPECT_EQ(box->itemText(i).toStdString(), expected[i]);
  EXPECT_EQ(box->currentText(), "COM1");
}

}  // namespace
