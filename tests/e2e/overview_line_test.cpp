// 总线总览 on a simulated line, with the window's real timers and the real serial
// port: three modules in two framings at two rates, polled one after the other; one
// falls silent while the line is polled and its row turns red within a pass, while
// the others keep their pace; woken, it answers again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QBrush>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <memory>

#include "link/line_table.h"
#include "link/link_health.h"
#include "link/link_observer.h"
#include "platform/desktop/qt_services.h"
#include "platform/overview/overview_model.h"
#include "platform/overview/overview_window.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "tests/support/qt_application.h"
#include "tests/support/still_module.h"

namespace {

// Told after each exchange has gone through the tool's own observers, to look at
// the records as each one left them.
class AfterEachExchange : public LinkObserver {
 public:
  AfterEachExchange(LinkObserver* next, std::function<void()> after) : next_(next), after_(std::move(after)) {}
  void RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int length) override {
    next_->RequestWritten(wire, ascii, length);
  }
  void ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool passed) override {
    next_->ReplyRead(read, counted, ascii, passed);
    after_();
  }
  void ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) override {
    next_->ReplyTimedOut(waiting, ascii);
    after_();
  }

 private:
  LinkObserver* next_;
  std::function<void()> after_;

 public:
  LinkObserver* next() const { return next_; }
};

class OverviewOnLine : public ::testing::Test {
 protected:
  OverviewOnLine() {
    char dir[] = "/tmp/korvex88-overview-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    options.modules = {StillModule(1, sim::Framing::Rtu, 9600), StillModule(2, sim::Framing::Ascii, 19200),
                       StillModule(3, sim::Framing::Rtu, 9600)};
    options.living = false;
    line_ = std::make_unique<sim::PtyLine>(options);
    std::string why;
    EXPECT_TRUE(line_->start(&why)) << why;
    window_.connectPort(port_);
    window_.load();
    RunUntil([&] { return t.Form1.Timer1.Enabled; }, 3000);
    t.Form1.ComPort.ListIndex = -1;
    t.Form1.ComPort.Text = dir_ + "/line";
  }
  ~OverviewOnLine() override {
    window_.end();
    port_.onComm = nullptr;
    port_.onError = nullptr;
    port_.Close();
    line_->stop();
    std::filesystem::remove_all(dir_);
  }
  const LineModuleRecord& Row(int i) { return window_.linePoll().Records()[i]; }
  int Cycles() { return window_.linePoll().Cycles(); }
  const ExchangeFigures& Of(int address, bool ascii) { return window_.lineStats().Of({address, ascii}); }

  struct AppFirst {
    AppFirst() { App(); }
  } app_;
  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  QtSerialPort port_;
  QtServices services{[] {}};
  Tool t{port_, services};
  ToolWindow window_{t};
};

TEST_F(OverviewOnLine, ASilencedModuleTurnsRedWithinAPassTheOthersKeepTheirPace) {
  window_.showOverview();
  OverviewWindow* overview = window_.overviewWindow();
  ASSERT_NE(overview, nullptr);
  overview->addModule({1, 0, 3});
  overview->addModule({2, -1, 4});
  overview->addModule({3, 0, 3});
  ASSERT_EQ(window_.linePoll().Records().size(), 3u);
  EXPECT_FALSE(t.Form1.Timer1.Enabled) << "the main window's poll stops while the line is polled";

  ASSERT_TRUE(RunUntil([&] { return Cycles() >= 2; }, 10000));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Row(i).Silent) << i;
    EXPECT_TRUE(Row(i).ImageKnown && Row(i).StateKnown) << i;
    EXPECT_EQ(Row(i).Di[0], 1) << i;
    EXPECT_EQ(Row(i).Di[1], 0) << i;
  }

  // Module 2 falls silent while the line runs.
  int redAt = -1;  // the pass in which its row turned red
  AfterEachExchange watch(t.Observer, [&] {
    if (redAt < 0 && Row(1).Silent) redAt = Cycles();
  });
  t.Observer = &watch;
  const int silencedAt = Cycles();
  line_->editModule(2, [](sim::Module& m) { m.silenced = true; });
  ASSERT_TRUE(RunUntil([&] { return Row(1).Silent; }, 10000));
  EXPECT_LE(redAt, silencedAt + 1) << "red within one pass";
  overview->model().refresh();
  const QModelIndex cell = overview->model().index(1, kColAddress);
  EXPECT_EQ(overview->model().data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 120, 120));
  EXPECT_FALSE(overview->model().data(overview->model().index(0, kColAddress), Qt::BackgroundRole).isValid());

  // The others keep their pace: two replies each a pass, one time-out a pass for the silent one.
  const int from = Cycles();
  const int64_t replies1 = Of(1, false).Replies, replies3 = Of(3, false).Replies, timeOuts2 = Of(2, true).TimeOuts;
  ASSERT_TRUE(RunUntil([&] { return Cycles() >= from + 3; }, 10000));
  const int passes = Cycles() - from;
  EXPECT_NEAR(Of(1, false).Replies - replies1, 2 * passes, 2);
  EXPECT_NEAR(Of(3, false).Replies - replies3, 2 * passes, 2);
  EXPECT_NEAR(Of(2, true).TimeOuts - timeOuts2, passes, 1);
  EXPECT_EQ(Of(1, false).TimeOuts, 0);
  EXPECT_EQ(Of(3, false).TimeOuts, 0);

  // Woken, it answers again and its row is plain.
  line_->editModule(2, [](sim::Module& m) { m.silenced = false; });
  ASSERT_TRUE(RunUntil([&] { return !Row(1).Silent; }, 10000));
  t.Observer = watch.next();

  // The main window's 运行 takes the line back.
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "1";
  auto* start = qobject_cast<QPushButton*>(window_.control("Start"));
  ASSERT_NE(start, nullptr);
  start->click();
  ASSERT_TRUE(RunUntil([&] { return !window_.linePoll().Running(); }, 3000));
  const int stoppedAt = Cycles();
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(Cycles(), stoppedAt);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
}

TEST_F(OverviewOnLine, DoubleClickPollsThatModuleInTheMainWindow) {
  window_.showOverview();
  OverviewWindow* overview = window_.overviewWindow();
  overview->addModule({2, -1, 4});
  overview->addModule({3, 0, 3});
  ASSERT_TRUE(RunUntil([&] { return Cycles() >= 1; }, 10000));
  QTableView& view = overview->view();
  int row = 0;
  while (overview->sourceRow(row) != 0) ++row;  // the row of module 2
  emit view.doubleClicked(view.model()->index(row, kColAddress));
  EXPECT_FALSE(window_.linePoll().Running());
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.Form1.CommRate.Text, "19200");
  ASSERT_TRUE(RunUntil([&] { return t.Link.Module.EverAnswered; }, 5000));
  EXPECT_EQ(t.ModuleTable.Addr[t.ModuleTable.Current], 2);
  EXPECT_NE(t.ModuleTable.AsciiMode[t.ModuleTable.Current], 0);
}

// While 总线总览 polls, the main window keeps showing its own module as it last read it
// (its address, lamps, frame boxes and counters) and says where the line is; each
// row carries its own module's image; closing the overview gives the line back to
// the main window's poll.
TEST_F(OverviewOnLine, TheMainWindowKeepsItsModuleWhileTheLineIsPolled) {
  line_->editModule(3, [](sim::Module& m) {
    m.di.fill(false);
    m.di[5] = true;
    m.dout.fill(true);
    m.v.fill(false);
    m.v[7] = true;
  });
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "1";
  auto* start = qobject_cast<QPushButton*>(window_.control("Start"));
  ASSERT_NE(start, nullptr);
  start->click();
  ASSERT_TRUE(RunUntil([&] { return t.DiBit[0] == 1 && t.TimerValue[1] == 1257; }, 8000));
  const auto di = t.DiBit;
  const auto doBits = t.DoBit;
  const auto lamp0 = t.Form1.DI[0].FillColor;
  const std::string sent = t.Form1.Text3.Text, received = t.Form1.Text5.Text;
  const int32_t comm = t.CommCount;

  window_.showOverview();
  OverviewWindow* overview = window_.overviewWindow();
  ASSERT_NE(overview, nullptr);
  overview->addModule({1, 0, 3});
  overview->addModule({3, 0, 3});
  ASSERT_TRUE(RunUntil([&] { return Cycles() >= 2; }, 10000));

  EXPECT_EQ(t.Form1.Address.Text, "1");
  EXPECT_EQ(t.DiBit, di);
  EXPECT_EQ(t.DoBit, doBits);
  EXPECT_EQ(t.Form1.DI[0].FillColor, lamp0);
  EXPECT_EQ(t.Form1.Text3.Text, sent);
  EXPECT_EQ(t.Form1.Text5.Text, received);
  EXPECT_EQ(t.CommCount, comm);
  EXPECT_NE(LinkStateText(t.Link).find("总线总览"), std::string::npos) << LinkStateText(t.Link);

  // Each row is its own module's: module 3's inputs, outputs and V bits, not module 1's.
  const ModuleImage& three = Row(1).Image;
  EXPECT_EQ(three.Di[0], 0);
  EXPECT_EQ(three.Di[5], 1);
  for (int j = 0; j < 12; ++j) EXPECT_EQ(three.Do[j], 1) << j;
  EXPECT_EQ(three.V[7], 1);
  EXPECT_EQ(Row(0).Image.Do[1], 1);
  EXPECT_EQ(Row(0).Image.Do[0], 0);
  // What the main window read of module 1 counts in its row: its timers, which the
  // overview does not read.
  EXPECT_TRUE(Row(0).Image.Known(ImagePart::TimerValues));
  EXPECT_EQ(Row(0).Image.TimerValues[1], 1257);
  EXPECT_FALSE(Row(1).Image.Known(ImagePart::TimerValues));

  // Closed, the overview gives the line back to the main window's poll of module 1.
  overview->close();
  ASSERT_TRUE(RunUntil([&] { return t.CommCount > comm + 3; }, 5000));
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_TRUE(t.Link.Watching);
  EXPECT_EQ(LinkStateText(t.Link).find("总线总览"), std::string::npos);
  EXPECT_EQ(t.ModuleTable.Addr[t.ModuleTable.Current], 1);
}

}  // namespace
