// The monitor window 通讯记录 on the offscreen platform: opened with Ctrl+L from the main
// window, its rows, colours and filters, pause, clear, copy and save, following the
// newest row, batches, and opening and closing it while the real timers poll a
// simulated module.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <memory>

#include "platform/desktop/classic_style.h"
#include "platform/desktop/qt_services.h"
#include "platform/monitor/traffic_model.h"
#include "platform/monitor/traffic_window.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "link/request_builders.h"
#include "shell/events.h"
#include "sim/pty_line.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "shell/csv_text.h"
#include "tests/support/qt_application.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_text.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

class TrafficWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }

  FakePort port;
  FakeServices services;
  Tool t{port, services};
  TrafficRecord record{services};
  ToolWindow window{t};

  void SetUp() override {
    t.Observer = &record;
    window.setTraffic(&record, nullptr);
    window.load();
    t.ModuleTable.Current = 1;
    t.ModuleTable.Addr[1] = 5;
  }

  // A request to `station` answered with `reply` (a PDU framed here), or timed out.
  void Exchange(int station, void (*builder)(Tool&), const std::vector<uint8_t>& reply, bool spoil = false) {
    t.ModuleTable.Addr[1] = static_cast<int16_t>(station);
    builder(t);
    if (reply.empty()) {
      timMscon_Timer(t);
      return;
    }
    port.waiting = WireRtu(reply);
    if (spoil) port.waiting.back() ^= 0xFF;
    Comm1_OnComm(t);
  }

  TrafficWindow& OpenMonitor() {
    window.showTrafficMonitor();
    TrafficWindow* monitor = window.trafficMonitor();
    EXPECT_NE(monitor, nullptr);
    return *monitor;
  }

  static QString Cell(TrafficWindow& m, int row, int column, int role = Qt::DisplayRole) {
    return m.view().model()->index(row, column).data(role).toString();
  }
  static int Rows(TrafficWindow& m) { return m.view().model()->rowCount(); }
};

TEST_F(TrafficWindowTest, CtrlLOpensTheMonitorWithEveryFrameSinceStartUp) {
  Exchange(5, GetModState, {5, 3, 1, 1});
  Exchange(5, GetModState, {5, 3, 1, 1}, true);
  Exchange(5, GetTVALUE, {});
  EXPECT_EQ(window.trafficMonitor(), nullptr);  // nothing of it is built before it is asked for

  QWidget* main = window.mainWindow();
  QApplication::setActiveWindow(main);
  QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);
  TrafficWindow* monitor = window.trafficMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_EQ(monitor->windowTitle(), Q("通讯记录"));

  ASSERT_EQ(Rows(*monitor), 6);
  const char* expected[6][3] = {{"发送", "", "读运行状态"},      {"接收", "正确", "调试状态"},
                                {"发送", "", "读运行状态"},      {"接收", "CRC 错误", "CRC 校验错误"},
                                {"发送", "", "读定时器值"},      {"超时", "", "超时，无应答"}};
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(Cell(*monitor, row, 1), Q(expected[row][0])) << row;
    EXPECT_EQ(Cell(*monitor, row, 2), "5") << row;
    EXPECT_EQ(Cell(*monitor, row, 3), "RTU") << row;
    EXPECT_EQ(Cell(*monitor, row, 4), Q(expected[row][1])) << row;
    EXPECT_EQ(Cell(*monitor, row, 7), Q(expected[row][2])) << row;
  }
  EXPECT_EQ(Cell(*monitor, 0, 0), "08:05:03.000");
  EXPECT_EQ(Cell(*monitor, 0, 0, Qt::ToolTipRole), "2026-12-12T08:05:03.000+08:00");
  EXPECT_EQ(Cell(*monitor, 0, 6), "05 03 00 20 00 01 84 44");

  // Failed checks and time-outs stand out; good frames keep the view's own background.
  auto background = [&](int row) { return monitor->view().model()->index(row, 7).data(Qt::BackgroundRole); };
  EXPECT_FALSE(background(1).isValid());
  ASSERT_TRUE(background(3).isValid());
  ASSERT_TRUE(background(5).isValid());
  EXPECT_NE(background(3).value<QBrush>().color(), background(5).value<QBrush>().color());

  // Painted as such: the failed check's row in its colour.
  QTableView& view = monitor->view();
  const QImage image = view.viewport()->grab().toImage();
  const QRect failed = view.visualRect(view.model()->index(3, 7));
  EXPECT_EQ(image.pixelColor(failed.center() + QPoint(failed.width() / 2 - 3, 0)),
            background(3).value<QBrush>().color());

  // Ctrl+L again brings the same window; closing it leaves the record as it was.
  monitor->close();
  QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(window.trafficMonitor(), monitor);
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_EQ(record.size(), 6u);
}

TEST_F(TrafficWindowTest, FiltersByStationAndByErrors) {
  Exchange(5, GetModState, {5, 3, 1, 0});
  Exchange(7, GetModState, {7, 3, 1, 0});
  Exchange(7, GetModState, {7, 3, 1, 0}, true);
  Exchange(5, GetModState, {});
  TrafficWindow& monitor = OpenMonitor();
  ASSERT_EQ(Rows(monitor), 8);

  auto* address = monitor.findChild<QLineEdit*>("AddressFilter");
  auto* errors = monitor.findChild<QCheckBox*>("ErrorsOnly");
  QTest::keyClicks(address, "7");
  ASSERT_EQ(Rows(monitor), 4);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(monitor, row, 2), "7");
  EXPECT_TRUE(monitor.findChild<QLabel*>("TrafficStatus")->text().contains(Q("显示 4 条")));

  errors->click();
  ASSERT_EQ(Rows(monitor), 1);
  EXPECT_EQ(Cell(monitor, 0, 4), Q("CRC 错误"));

  address->clear();
  ASSERT_EQ(Rows(monitor), 2);
  EXPECT_EQ(Cell(monitor, 1, 1), Q("超时"));

  // The rows that come later go through the same filter.
  Exchange(5, GetModState, {5, 3, 1, 0}, true);
  Exchange(5, GetModState, {5, 3, 1, 0});
  monitor.refresh();
  EXPECT_EQ(Rows(monitor), 3);
  errors->click();
  EXPECT_EQ(Rows(monitor), 12);
}

// After a scan, 只看错误 is the scan's hundreds of probe time-outs; 隐藏扫描 leaves the
// polling's own errors. A probe's request, its reply and its time-out all go.
TEST_F(TrafficWindowTest, HidingTheScanLeavesThePollingsErrors) {
  window.raise("Command2", Command2_Click);
  for (int tick = 0; tick < 12; ++tick) {
    const std::size_t sent = port.written.size();
    window.raise("ScanModTimer", ScanModTimer_Timer);
    if (port.written.size() == sent) continue;
    // Station 3 answers its RTU probe; every other probe times out.
    const auto [address, ascii] = ProbeTargetOf(port.written.back());
    if (address == 3 && !ascii) {
      port.waiting = WireRtu(IdentityPdu(3));
      window.raise("Comm1", Comm1_OnComm);
    } else {
      window.raise("timMscon", timMscon_Timer);
    }
  }
  window.raise("Command3", Command3_Click);
  ASSERT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(3)"});
  const std::size_t scanEntries = record.size();
  Exchange(5, GetModState, {5, 3, 1, 0});
  Exchange(5, GetModState, {});  // the polling's one time-out
  TrafficWindow& monitor = OpenMonitor();
  ASSERT_EQ(Rows(monitor), static_cast<int>(scanEntries) + 4);

  auto* errors = monitor.findChild<QCheckBox*>("ErrorsOnly");
  auto* hide = monitor.findChild<QCheckBox*>("HideScan");
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(hide->text(), Q("隐藏扫描"));
  errors->click();
  EXPECT_GT(Rows(monitor), 5) << "the probes' time-outs";
  hide->click();
  ASSERT_EQ(Rows(monitor), 1);
  EXPECT_EQ(Cell(monitor, 0, 1), Q("超时"));
  EXPECT_EQ(Cell(monitor, 0, 2), "5");
  EXPECT_TRUE(monitor.findChild<QLabel*>("TrafficStatus")->text().contains(Q("显示 1 条")));
  // Without 只看错误: the polling's four rows, the found module's reply gone too.
  errors->click();
  ASSERT_EQ(Rows(monitor), 4);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(monitor, row, 2), "5");
  hide->click();
  EXPECT_EQ(Rows(monitor), static_cast<int>(scanEntries) + 4);
}

TEST_F(TrafficWindowTest, PauseClearCopyAndSave) {
  Exchange(5, GetModState, {5, 3, 1, 0});
  TrafficWindow& monitor = OpenMonitor();
  ASSERT_EQ(Rows(monitor), 2);

  auto* pause = monitor.findChild<QPushButton*>("Pause");
  pause->click();
  EXPECT_EQ(pause->text(), Q("继续"));
  Exchange(5, GetTSTATE, {5, 1, 2, 0, 0});
  monitor.refresh();
  EXPECT_EQ(Rows(monitor), 2);
  EXPECT_EQ(record.size(), 4u);
  pause->click();
  EXPECT_EQ(pause->text(), Q("暂停"));
  EXPECT_EQ(Rows(monitor), 4);

  // Copy: the selected rows as tab-separated lines.
  monitor.view().selectRow(1);
  monitor.view().selectionModel()->select(monitor.view().model()->index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QApplication::setActiveWindow(&monitor);
  monitor.view().setFocus();
  QTest::keyClick(&monitor.view(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), TabLine(record.at(1)) + TabLine(record.at(3)));

  // Save: the record as CSV or as text, a header line first.
  const std::string dir = std::filesystem::temp_directory_path() / ("korvex88-save-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  QString error;
  ASSERT_TRUE(SaveTrafficFile(QString::fromStdString(dir + "/all.csv"), AllEntries(record), &error));
  ASSERT_TRUE(SaveTrafficFile(QString::fromStdString(dir + "/shown.txt"), monitor.shownEntries(), &error));
  auto read = [](const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
  };
  // The CSV file starts with the byte-order mark, for spreadsheet programs; the text does not.
  std::string csv = kUtf8Bom + CsvHeader(), text = TabHeader();
  for (std::size_t i = 0; i < record.size(); ++i) {
    csv += CsvLine(record.at(i));
    text += TabLine(record.at(i));
  }
  EXPECT_EQ(read(dir + "/all.csv"), csv);
  EXPECT_EQ(read(dir + "/shown.txt"), text);
  EXPECT_FALSE(SaveTrafficFile(QString::fromStdString(dir + "/missing/x.csv"), AllEntries(record), &error));
  EXPECT_TRUE(error.contains(QString::fromStdString(dir + "/missing/x.csv"))) << error.toStdString();
  std::filesystem::remove_all(dir);

  monitor.findChild<QPushButton*>("Clear")->click();
  EXPECT_EQ(Rows(monitor), 0);
  EXPECT_EQ(record.size(), 0u);
  Exchange(5, GetTSTATE, {5, 1, 2, 0, 0});
  monitor.refresh();
  EXPECT_EQ(Rows(monitor), 2);
  EXPECT_EQ(Cell(monitor, 1, 7), Q("定时器标志置位：无"));
}

TEST_F(TrafficWindowTest, TheNewestRowIsFollowedUnlessTheUserScrolledUp) {
  TrafficWindow& monitor = OpenMonitor();
  const std::vector<uint8_t> request = WireRtu({5, 17});
  for (int i = 0; i < 300; ++i) record.RequestWritten(request, false, 21);
  monitor.refresh();
  QScrollBar* bar = monitor.view().verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->setValue(10);
  for (int i = 0; i < 50; ++i) record.RequestWritten(request, false, 21);
  monitor.refresh();
  EXPECT_EQ(bar->value(), 10);

  bar->setValue(bar->maximum());
  for (int i = 0; i < 50; ++i) record.RequestWritten(request, false, 21);
  monitor.refresh();
  EXPECT_EQ(Rows(monitor), 400);
  EXPECT_EQ(bar->value(), bar->maximum());
}

// Rows added at the end are drawn on their own, beside what the view moves up on
// the screen: what the screen shows must be what a full repaint draws, for rows that
// fit below the others, and for rows that make the followed view move.
TEST_F(TrafficWindowTest, RowsAddedAtTheEndShowAsAFullRepaintDrawsThem) {
  TrafficWindow& monitor = OpenMonitor();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
  QWidget* viewport = monitor.view().viewport();
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  auto onScreen = [&] {
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  settle();
  int station = 1;
  for (const int rows : {3, 4, 60, 7}) {
    for (int i = 0; i < rows; ++i, ++station) record.RequestWritten(WireRtu({static_cast<uint8_t>(station), 17}), false, 21);
    monitor.refresh();
    settle();
    EXPECT_EQ(onScreen(), viewport->grab().toImage().convertToFormat(QImage::Format_RGB32)) << "after " << station - 1 << " rows";
  }
  QScrollBar* bar = monitor.view().verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());


  // A filter let go brings rows back above and between the rows it showed, with
  // nothing to scroll: each must be drawn.
  record.Clear();
  monitor.refresh();
  for (int s = 1; s <= 8; ++s) record.RequestWritten(WireRtu({static_cast<uint8_t>(s), 17}), false, 21);
  monitor.refresh();
  auto* address = monitor.findChild<QLineEdit*>("AddressFilter");
  ASSERT_NE(address, nullptr);
  for (const char* text : {"3", ""}) {
    address->setText(Q(text));
    settle();
    EXPECT_EQ(onScreen(), viewport->grab().toImage().convertToFormat(QImage::Format_RGB32)) << "address filter '" << text << "'";
  }
}

TEST_F(TrafficWindowTest, ABurstArrivesInOneBatchAndRowsLeaveWithTheRing) {
  TrafficRecord ring(services, 1000);
  TrafficWindow monitor(ring, nullptr);
  monitor.show();
  QSignalSpy inserted(&monitor.model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&monitor.model(), &QAbstractItemModel::rowsRemoved);
  const std::vector<uint8_t> request = WireRtu({5, 17});
  for (int i = 0; i < 10000; ++i) ring.RequestWritten(request, false, 21);
  // The batch comes by itself, once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.model().rowCount() > 0; }, 5000));
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(monitor.model().rowCount(), 1000);
  ASSERT_NE(monitor.model().entryAt(0), nullptr);
  EXPECT_EQ(monitor.model().entryAt(0)->Serial, 9000u);
  EXPECT_TRUE(monitor.findChild<QLabel*>("TrafficStatus")->text().contains(Q("已丢弃最早的 9000 条")));

  for (int i = 0; i < 300; ++i) ring.RequestWritten(request, false, 21);
  monitor.refresh();
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 2);
  EXPECT_EQ(monitor.model().rowCount(), 1000);
  ASSERT_NE(monitor.model().entryAt(0), nullptr);
  EXPECT_EQ(monitor.model().entryAt(0)->Serial, 9300u);

  // A closed window takes nothing in; shown again, it catches up in one batch.
  monitor.hide();
  for (int i = 0; i < 300; ++i) ring.RequestWritten(request, false, 21);
  QTest::qWait(400);
  EXPECT_EQ(inserted.count(), 2);
  EXPECT_EQ(removed.count(), 1);
  monitor.show();
  EXPECT_EQ(inserted.count(), 3);
  ASSERT_NE(monitor.model().entryAt(0), nullptr);
  EXPECT_EQ(monitor.model().entryAt(0)->Serial, 9600u);
}

TEST_F(TrafficWindowTest, TheStatusLineNamesTheLogFileOrWhyItStopped) {
  const std::string missing = "/nonexistent-korvex88/log.jsonl";
  TrafficLog log(missing, t.Form1.Text6);
  TrafficWindow monitor(record, &log);
  monitor.show();
  EXPECT_TRUE(monitor.findChild<QLabel*>("TrafficStatus")->text().contains(QString::fromStdString(log.failure())));
}

TEST(QtServicesClock, WallClockIsUtcMillisecondsWithTheLocalOffset) {
  QtServices services([] {});
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  const WallTime now = services.WallClock();
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  EXPECT_GE(now.UtcMs, before);
  EXPECT_LE(now.UtcMs, after);
  EXPECT_EQ(now.OffsetMinutes, QDateTime::fromMSecsSinceEpoch(now.UtcMs).offsetFromUtc() / 60);
  const int64_t start = services.MonotonicMs();
  QTest::qWait(20);
  EXPECT_GE(services.MonotonicMs() - start, 20);
}

// The real timers poll a simulated module while the monitor opens and closes: every
// request the module took is answered and handled. The reply time-out is set far
// beyond the poll period, so that a slow machine cannot turn a late reply into a
// time-out and only a reply the tool lost could leave a request unhandled.
TEST_F(TrafficWindowTest, OpeningAndClosingWhilePollingLosesNothing) {
  char dir[] = "/tmp/korvex88-monitor-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  sim::PtyLine::Options options;
  options.linkPath = std::string(dir) + "/line";
  options.modules.push_back(sim::MakeModule(1, sim::Framing::Rtu));
  sim::PtyLine line(options);
  std::string why;
  ASSERT_TRUE(line.start(&why)) << why;

  // COM1, the port the window starts on, is the simulated line.
  setenv("KORVEX88_COM1", options.linkPath.c_str(), 1);

  QtSerialPort serial;
  FakeServices clock;
  Tool polled(serial, clock);
  TrafficRecord traffic(clock);
  polled.Observer = &traffic;
  ToolWindow tool(polled);
  tool.setTraffic(&traffic, nullptr);
  tool.connectPort(serial);
  tool.load();
  // As after a real start: the date dialog's one-shot timer has run before Start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !polled.Form2.EndTimer.Enabled; }, 5000));
  tool.raise("setup", [](Tool& t) {
    t.Form1.Address.Text = "1";
    Start_Click(t);
    t.Form1.timMscon.Interval = 60000;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return polled.CommCount >= 3; }, 10000));
  for (int i = 0; i < 4; ++i) {
    tool.showTrafficMonitor();
    QTest::qWait(250);
    tool.trafficMonitor()->close();
    QTest::qWait(150);
  }
  tool.showTrafficMonitor();
  tool.raise("stop", [](Tool& t) { t.Form1.Timer1.Disable(); });
  const auto seen = [&] { return line.counts().requestsSeen; };
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<uint64_t>(polled.CommCount) == seen(); }, 10000))
      << polled.CommCount << " of " << seen();
  EXPECT_GE(seen(), 8u);
  EXPECT_EQ(polled.ErrCount, 0);
  tool.trafficMonitor()->refresh();
  EXPECT_EQ(tool.trafficMonitor()->model().rowCount(), static_cast<int>(traffic.size()));
  EXPECT_EQ(traffic.size(), 2 * seen());
  serial.onComm = nullptr;
  serial.onError = nullptr;
  serial.Close();
  line.stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
