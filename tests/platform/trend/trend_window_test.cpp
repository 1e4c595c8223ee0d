// The trend window on the offscreen platform: Ctrl+T on the main window opens it,
// it draws the rows chosen (high and low where the reads say so, nothing of a row
// left out), charts the values chosen, tells an edge's time under the pointer,
// repaints only when reads come in, and saves its picture and its CSV.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "history/io_history.h"
#include "platform/desktop/classic_style.h"
#include "platform/trend/trend_axis.h"
#include "platform/trend/trend_view.h"
#include "platform/trend/trend_window.h"
#include "platform/window/tool_window.h"
#include "link/image_observer.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"
#include "tests/support/image_feed.h"

namespace {

constexpr int kInput1 = 0, kInput2 = 1, kDOout0 = 23;
constexpr int kTimer1 = 0;

class TrendWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }

  FakePort port;
  FakeServices services;
  Tool t{port, services};
  ToolWindow window{t};

  void SetUp() override {
    window.load();
    t.ModuleTable.Addr[0] = 1;
  }

  // A bit-image read and a timer-value read every 200 ms for `seconds`: input 1
  // set, input 2 clear, DOout0 set in every other second, timer 1 at 100 + 50·odd second.
  void Poll(int fromMs, int seconds) {
    for (int ms = fromMs; ms < fromMs + seconds * 1000; ms += 200) {
      services.monotonic = ms;
      const bool odd = (ms / 1000) % 2 == 1;
      t.DiBit[0] = 1;
      t.DiBit[1] = 0;
      t.DoBit[0] = odd ? 1 : 0;
      TellImageWritten(t, ImagePart::BitImage);
      t.TimerValue[0] = odd ? 150 : 100;
      TellImageWritten(t, ImagePart::TimerValues);
    }
  }

  TrendWindow* Open() {
    window.showTrend();
    TrendWindow* trend = window.trendWindow();
    EXPECT_NE(trend, nullptr);
    QApplication::processEvents();
    return trend;
  }

  // What the view shows now, in its own pixels.
  static QImage Shot(QWidget* view) {
    QApplication::processEvents();
    return view->grab().toImage();
  }
};

TEST_F(TrendWindowTest, CtrlTOnTheMainWindowOpensItOnce) {
  EXPECT_EQ(window.trendWindow(), nullptr);  // nothing of it before it is asked for
  QWidget* main = window.mainWindow();
  main->activateWindow();
  QApplication::setActiveWindow(main);
  QTest::keyClick(main, Qt::Key_T, Qt::ControlModifier);
  ASSERT_NE(window.trendWindow(), nullptr);
  EXPECT_TRUE(window.trendWindow()->isVisible());
  EXPECT_EQ(window.trendWindow()->windowTitle(), "趋势图");
  // It is 查看 > 趋势图 on the menu bar.
  auto* action = main->findChild<QAction*>("TrendAction");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "趋势图(&T)");
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  TrendWindow* first = window.trendWindow();
  window.trendWindow()->hide();
  window.showTrend();
  EXPECT_EQ(window.trendWindow(), first);
  EXPECT_TRUE(first->isVisible());
}

TEST_F(TrendWindowTest, DrawsTheRowsChosenHighAndLow) {
  Poll(0, 10);
  TrendWindow* trend = Open();
  trend->axis().showSpan(0, 10000);
  LogicView* logic = trend->logicView();
  const QColor line = LogicView::traceColor(BitGroup::Inputs);
  const QColor band = LogicView::fillColor(BitGroup::Inputs);
  const int x = logic->traceRect().center().x();

  QImage shot = Shot(logic);
  const QRect high = logic->rowRect(kInput1);
  const QRect low = logic->rowRect(kInput2);
  ASSERT_FALSE(high.isEmpty());
  ASSERT_FALSE(low.isEmpty());
  // Input 1 is set: its line runs high and the band below it is tinted.
  EXPECT_EQ(shot.pixelColor(x, high.top() + 3), line);
  EXPECT_EQ(shot.pixelColor(x, high.center().y()), band);
  EXPECT_NE(shot.pixelColor(x, high.bottom() - 2), line);
  // Input 2 is clear: its line runs low, nothing above it.
  EXPECT_EQ(shot.pixelColor(x, low.bottom() - 3), line);
  EXPECT_NE(shot.pixelColor(x, low.top() + 3), line);
  EXPECT_NE(shot.pixelColor(x, low.center().y()), band);
  // Before the first read nothing is known and nothing is drawn.
  trend->axis().showSpan(-10000, 10000);
  shot = Shot(logic);
  const int before = logic->traceRect().left() + logic->traceRect().width() / 4;
  for (int y = high.top() + 1; y < high.bottom(); ++y) {
    EXPECT_NE(shot.pixelColor(before, y), line) << y;
    EXPECT_NE(shot.pixelColor(before, y), band) << y;
  }

  // Input 1 left out: input 2 takes the first row, and no row is high.
  trend->showBit(kInput1, false);
  EXPECT_TRUE(logic->rowRect(kInput1).isEmpty());
  EXPECT_EQ(logic->rowRect(kInput2).top(), high.top());
  trend->axis().showSpan(0, 10000);
  shot = Shot(logic);
  for (int row = 0; row < 23 - 1; ++row) {
    const int top = LogicView::kHeaderHeight + row * LogicView::kRowHeight;
    if (top + LogicView::kRowHeight > logic->height()) break;
    EXPECT_NE(shot.pixelColor(x, top + 3), line) << "row " << row;
    EXPECT_NE(shot.pixelColor(x, top + LogicView::kRowHeight / 2), band) << "row " << row;
  }
  // Shown again, in its place.
  trend->showBit(kInput1, true);
  EXPECT_EQ(logic->rowRect(kInput1).top(), high.top());
  EXPECT_EQ(logic->rowRect(kInput2).top(), low.top());
}

TEST_F(TrendWindowTest, ChartsTheValuesChosen) {
  Poll(0, 10);
  TrendWindow* trend = Open();
  trend->axis().showSpan(0, 10000);
  ValueChart* chart = trend->valueChart();
  ASSERT_FALSE(chart->values().empty());
  ASSERT_EQ(chart->values().front(), kTimer1);
  const QColor color = chart->penOf(0).color();
  auto columnHas = [&](const QImage& shot, int x) {
    const QRect plot = chart->traceRect();
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      if (shot.pixelColor(x, y) == color) return true;
    return false;
  };
  // Timer 1 steps between 100 and 150: its line crosses the middle of the plot.
  const int x = chart->traceRect().center().x();
  EXPECT_TRUE(columnHas(Shot(chart), x));
  // Left out, it is not drawn.
  trend->showValue(kTimer1, false);
  ASSERT_TRUE(chart->values().empty() || chart->values().front() != kTimer1);
  for (std::size_t place = 0; place < chart->values().size(); ++place)
    ASSERT_NE(chart->penOf(static_cast<int>(place)).color(), color) << "another line in timer 1's colour";
  EXPECT_FALSE(columnHas(Shot(chart), x));
}

TEST_F(TrendWindowTest, PointerOnAnEdgeTellsItsTime) {
  Poll(0, 4);
  TrendWindow* trend = Open();
  trend->axis().showSpan(0, 4000);
  LogicView* logic = trend->logicView();
  // DOout0 is read set from 1000 to 1800, clear again from 2000 (08:05:05.000),
  // set again from 3000.
  const QRect row = logic->rowRect(kDOout0);
  ASSERT_FALSE(row.isEmpty());
  auto tip = [&](double ms) {
    const QPoint at(qRound(logic->xAt(ms)) + 2, row.center().y());
    QHelpEvent help(QEvent::ToolTip, at, logic->mapToGlobal(at));
    QApplication::sendEvent(logic, &help);
    return QToolTip::text().toStdString();
  };
  const std::string falling = tip(2000);
  for (const char* part : {"DOout0", "1 → 0", "08:05:05.000", "08:05:04.800", "此前保持 1.000 s", "此后保持 1.000 s"})
    EXPECT_NE(falling.find(part), std::string::npos) << part << " in " << falling;
  // The first edge: the level before it held at least since the first read.
  const std::string rising = tip(1000);
  for (const char* part : {"0 → 1", "08:05:04.000", "至少保持 1.000 s"})
    EXPECT_NE(rising.find(part), std::string::npos) << part << " in " << rising;
  // Away from any edge, no tip.
  QToolTip::hideText();
  QElapsedTimer clock;
  clock.start();
  while (QToolTip::isVisible() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(QToolTip::isVisible());
  tip(1500);
  EXPECT_FALSE(QToolTip::isVisible());
  QToolTip::hideText();
}

TEST_F(TrendWindowTest, AnotherModuleStartsTheViewOver) {
  Poll(0, 10);
  TrendWindow* trend = Open();
  trend->axis().showSpan(0, 10000);
  EXPECT_EQ(trend->windowTitle(), "趋势图 - 模块 1（RTU）");
  // Module 5 in ASCII framing is polled now.
  t.ModuleTable.Addr[0] = 5;
  t.ModuleTable.AsciiMode[0] = -1;
  Poll(60000, 2);
  QElapsedTimer clock;
  clock.start();
  while (trend->windowTitle() == "趋势图 - 模块 1（RTU）" && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(trend->windowTitle(), "趋势图 - 模块 5（ASCII）");
  // The view follows the new module's reads, which start at its own time 0.
  EXPECT_TRUE(trend->axis().following());
  EXPECT_GE(trend->axis().to(), 1800);
  EXPECT_LT(trend->axis().to(), 10000);
  EXPECT_EQ(window.history().Earliest(), 0u);
}

// Counts the paints of a widget.
class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(TrendWindowTest, RepaintsOnlyWhenReadsComeInAndAtMostEveryRefresh) {
  Poll(0, 2);
  TrendWindow* trend = Open();
  PaintCount count;
  trend->logicView()->installEventFilter(&count);
  auto runFor = [](int ms, const std::function<void()>& each) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      if (each) each();
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  };
  // No reads: no paint, whatever the time.
  runFor(2 * TrendWindow::kSlowestRefreshMs, nullptr);
  EXPECT_EQ(count.paints, 0);
  // A read every few ms for three seconds: a paint a second or two, never one a read.
  int reads = 0;
  int ms = 2000;
  runFor(3000, [&] {
    services.monotonic = ms += 5;
    TellImageWritten(t, ImagePart::BitImage);
    ++reads;
  });
  runFor(TrendWindow::kSlowestRefreshMs + 100, nullptr);
  EXPECT_GE(count.paints, 1);
  EXPECT_LE(count.paints, 3000 / TrendWindow::kFastestRefreshMs + 1) << "for " << reads << " reads";
  EXPECT_GT(reads, 5 * count.paints);
}

// 暂停, or a pan away from the present, shows as paused: the button reads 继续 and
// the status line says so, until the view follows the newest read again.
TEST_F(TrendWindowTest, PausedShowsAsPaused) {
  Poll(0, 4);
  TrendWindow* trend = Open();
  auto* pause = trend->findChild<QAction*>("pause");
  ASSERT_NE(pause, nullptr);
  auto* status = trend->statusBar()->findChild<QLabel*>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(pause->text(), "暂停");
  EXPECT_FALSE(status->text().contains("已暂停"));

  pause->trigger();
  EXPECT_FALSE(trend->axis().following());
  EXPECT_EQ(pause->text(), "继续");
  EXPECT_TRUE(status->text().contains("已暂停，记录照常进行")) << status->text().toStdString();
  pause->trigger();
  EXPECT_TRUE(trend->axis().following());
  EXPECT_EQ(pause->text(), "暂停");
  EXPECT_FALSE(status->text().contains("已暂停"));

  // Dragging the view back in time pauses it too.
  trend->axis().pan(-1000);
  EXPECT_TRUE(pause->isChecked());
  EXPECT_EQ(pause->text(), "继续");
  EXPECT_TRUE(status->text().contains("已暂停"));
  trend->axis().setFollowing(true);
  EXPECT_EQ(pause->text(), "暂停");
}

// The picture holds every row chosen, also those the window would have to scroll to,
// without a scroll bar, under a title with the module and the span.
TEST_F(TrendWindowTest, ThePictureHoldsEveryRowChosenUnderATitle) {
  Poll(0, 4);
  TrendWindow* trend = Open();
  trend->resize(900, 420);
  for (int channel = 0; channel < kBitChannels; ++channel) trend->showBit(channel, true);
  QApplication::processEvents();
  trend->axis().showSpan(1000, 3000);
  LogicView* logic = trend->logicView();
  ASSERT_TRUE(logic->rowRect(kDOout0).isEmpty() || logic->rowRect(kDOout0).top() > logic->height())
      << "DOout0's row is out of the window's sight";
  EXPECT_EQ(trend->pictureTitle(), "趋势图 · 模块 1（RTU） · 2026-12-12 08:05:04 至 08:05:06");

  QTemporaryDir dir;
  const QString png = dir.filePath("trend.png");
  ASSERT_TRUE(trend->saveImage(png));
  const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
  const int rowsHeight = LogicView::kHeaderHeight + kBitChannels * LogicView::kRowHeight;
  EXPECT_EQ(image.width(), trend->centralWidget()->width());
  ASSERT_GT(image.height(), rowsHeight + trend->valueChart()->height());
  const int title = image.height() - trend->valueChart()->height() - rowsHeight - 1;
  ASSERT_GT(title, 10);

  // The title line has text on it.
  bool inked = false;
  for (int y = 0; y < title && !inked; ++y)
    for (int x = 0; x < image.width() / 2 && !inked; ++x) inked = image.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(inked);
  // DOout0, set from 1 s to 2 s and clear after, in its place among all the rows.
  const int top = title + LogicView::kHeaderHeight + kDOout0 * LogicView::kRowHeight;
  const QColor line = LogicView::traceColor(BitGroup::Outputs);
  EXPECT_EQ(image.pixelColor(qRound(logic->xAt(1500)), top + 3), line);
  EXPECT_EQ(image.pixelColor(qRound(logic->xAt(2500)), top + LogicView::kRowHeight - 4), line);
  // Where the window has its scroll bar, the picture has the rows' background only.
  for (int y = title + LogicView::kHeaderHeight; y < title + rowsHeight; ++y)
    ASSERT_EQ(image.pixelColor(image.width() - 6, y), QColor(Qt::white)) << y;
}

// The CSV of the whole record shown, its lines without the header.
QList<QByteArray> CsvLines(TrendWindow* trend, const QTemporaryDir& dir) {
  const QString path = dir.filePath("all.csv");
  EXPECT_TRUE(trend->saveCsv(path, false));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = file.readAll().split('\n');
  if (!lines.isEmpty()) lines.removeFirst();
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// The main window's module 1 (RTU) and the line's module 2 (ASCII) read in turn: the
// chooser lists both, shows the one read last, and switching it shows the other's
// rows alone, in the title, the CSV and the picture's title.
TEST_F(TrendWindowTest, TheModuleChooserShowsEachModulesOwnRows) {
  const int lineSlot = kModuleSlots - 1;
  t.ModuleTable.Addr[lineSlot] = 2;
  t.ModuleTable.AsciiMode[lineSlot] = -1;
  for (int ms = 0; ms < 3000; ms += 200) {
    services.monotonic = ms;
    t.ModuleTable.Current = 0;  // module 1: input 1 on, input 2 off
    t.DiBit[0] = 1;
    t.DiBit[1] = 0;
    TellImageWritten(t, ImagePart::BitImage);
    services.monotonic = ms + 100;
    t.ModuleTable.Current = static_cast<int16_t>(lineSlot);  // module 2: the other way round
    t.DiBit[0] = 0;
    t.DiBit[1] = 1;
    TellImageWritten(t, ImagePart::BitImage);
  }
  TrendWindow* trend = Open();
  QComboBox* chooser = trend->moduleChoice();
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->count(), 2);
  EXPECT_EQ(chooser->itemText(0), "MOD(1) RTU");
  EXPECT_EQ(chooser->itemText(1), "MOD(2) ASCII");
  EXPECT_EQ(chooser->currentIndex(), 1) << "the module read last";
  EXPECT_EQ(trend->windowTitle(), "趋势图 - 模块 2（ASCII）");
  QTemporaryDir dir;
  QList<QByteArray> lines = CsvLines(trend, dir);
  EXPECT_EQ(lines.size(), 15);
  for (const QByteArray& line : lines) EXPECT_TRUE(line.contains(",0,1,")) << line.toStdString();

  chooser->setFocus();
  QTest::keyClick(chooser, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(chooser->currentIndex(), 0);
  EXPECT_EQ(trend->windowTitle(), "趋势图 - 模块 1（RTU）");
  EXPECT_TRUE(trend->pictureTitle().contains("模块 1（RTU）")) << trend->pictureTitle().toStdString();
  lines = CsvLines(trend, dir);
  EXPECT_EQ(lines.size(), 15);
  for (const QByteArray& line : lines) EXPECT_TRUE(line.contains(",1,0,")) << line.toStdString();

  // Module 2 read on: module 1 stays shown, and the chooser still lists both.
  services.monotonic = 3100;
  TellImageWritten(t, ImagePart::BitImage);
  QApplication::processEvents();
  EXPECT_EQ(window.history().Address(), 1);
  EXPECT_EQ(CsvLines(trend, dir).size(), 15);
}

TEST_F(TrendWindowTest, SavesThePictureAndTheCsv) {
  Poll(0, 4);
  TrendWindow* trend = Open();
  trend->axis().showSpan(1000, 2000);
  QTemporaryDir dir;
  const QString png = dir.filePath("trend.png");
  ASSERT_TRUE(trend->saveImage(png));
  EXPECT_FALSE(QImage(png).isNull());

  const QString csv = dir.filePath("span.csv");
  ASSERT_TRUE(trend->saveCsv(csv, true));
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBFtime,seconds,di1,di2")) << lines[0].left(40).toStdString();
  // Reads at 1000 .. 2000, each with its bit and value reads: 6 lines and the header.
  EXPECT_TRUE(lines[1].startsWith("2026-12-12 08:05:04.000,1.000,1,0,")) << lines[1].toStdString();
  EXPECT_EQ(lines.size(), 1 + 6 + 1);  // and the empty piece after the last line end

  EXPECT_TRUE(trend->saveCsv(dir.filePath("all.csv"), false));
  EXPECT_FALSE(trend->saveCsv(dir.filePath("no/such/folder.csv"), false));
}

// The picture's legend speaks of the moment its lines end, as the CSV of the span
// shown ends: reads went on after the span (timer 1 at 150 by then), the legend
// still gives the span's last value, and the cursor's where one rests.
TEST_F(TrendWindowTest, ThePicturesLegendIsOfTheEndOfTheSpanDrawnAsTheCsvsLastRow) {
  Poll(0, 4);  // timer 1 is 100 in even seconds, 150 in odd ones; the last read at 3800
  TrendWindow* trend = Open();
  const std::vector<int> values = trend->valueChart()->values();
  ASSERT_FALSE(values.empty());
  ASSERT_EQ(values.front(), kTimer1);
  QTemporaryDir dir;
  const struct {
    double from, to;
    const char* value;
  } spans[] = {{1000, 2000, "100"}, {0, 1400, "150"}, {2000, 3400, "150"}};
  for (const auto& span : spans) {
    trend->axis().showSpan(span.from, span.to);
    const QString csv = dir.filePath("span.csv");
    ASSERT_TRUE(trend->saveCsv(csv, true));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    const QList<QByteArray> header = lines.front().trimmed().split(',');
    const QList<QByteArray> last = lines.back().trimmed().split(',');
    const int column = static_cast<int>(header.indexOf("timer1_value"));
    ASSERT_GE(column, 0);
    ASSERT_LT(column, last.size());
    EXPECT_EQ(last[column].toStdString(), span.value) << span.to;
    const QStringList legend = trend->pictureLegend();
    ASSERT_EQ(legend.size(), static_cast<int>(values.size()));
    EXPECT_TRUE(legend.front().endsWith(QString("  ") + last[column])) << legend.front().toStdString() << " at " << span.to;
  }
  // A cursor resting in the span: the legend is of its moment.
  trend->axis().showSpan(0, 3000);
  trend->axis().setCursor(1100);
  EXPECT_TRUE(trend->pictureLegend().front().endsWith("  150")) << trend->pictureLegend().front().toStdString();
  trend->axis().setCursor(2100);
  EXPECT_TRUE(trend->pictureLegend().front().endsWith("  100")) << trend->pictureLegend().front().toStdString();
}

}  // namespace
