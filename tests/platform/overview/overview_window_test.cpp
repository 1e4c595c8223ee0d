// The overview window over a line of fake exchanges: its table sorts by any column,
// and its CSV is the table's, saved whole with the byte-order mark.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include "link/line_table.h"
#include "link/observer_fan.h"
#include "platform/language/language.h"
#include "platform/overview/overview_model.h"
#include "platform/overview/overview_window.h"
#include "shell/events.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "tests/support/qt_application.h"

namespace {

// The program's windows on one screen of 1280 × 1024, as a user's: the offscreen
// platform is told so before the application is made.
void UseScreenOf1280() {
  if (qApp != nullptr) return;
  static QTemporaryDir dir;
  const QString path = dir.filePath("screen.json");
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}

class OverviewWindowTest : public ::testing::Test {
 protected:
  OverviewWindowTest() {
    UseScreenOf1280();
    App();
    Form1_Load(t);
    fan.Add(&stats);
    fan.Add(&poll);
    t.Observer = &fan;
    OverviewHooks hooks;
    hooks.raise = [this](const std::string&, std::function<void(Tool&)> handler) { handler(t); };
    window = std::make_unique<OverviewWindow>(t, poll, stats, hooks);
  }

  // Module `address` answers its image read and its state read after `ms` each, or keeps silent.
  void Visit(int address, int ms, bool answers) {
    poll.Step();
    if (!answers) {
      timMscon_Timer(t);
      return;
    }
    const auto a = static_cast<uint8_t>(address);
    for (const auto& pdu : {std::vector<uint8_t>{a, 3, 7, 0b00000101, 0, 0, 0, 0, 0, 0},
                            std::vector<uint8_t>{a, 3, 1, 0}}) {
      if (pdu[2] == 1) poll.Step();
      services.monotonic += ms;
      port.waiting = WireRtu(pdu);
      Comm1_OnComm(t);
    }
    // A module added by hand is asked for its identity after its first answer.
    const auto& records = poll.Records();
    if (poll.Cursor() < static_cast<int>(records.size()) && records[poll.Cursor()].Module.Address == address) {
      poll.Step();
      services.monotonic += ms;
      port.waiting = WireRtu(IdentityPdu(address));
      Comm1_OnComm(t);
    }
  }

  FakePort port;
  FakeServices services;
  Tool t{port, services};
  LinePoll poll{t};
  LineStats stats{t};
  ObserverFan fan;
  std::unique_ptr<OverviewWindow> window;
};

TEST_F(OverviewWindowTest, SortsByAnyColumnAndSavesItsTableAsCsv) {
  window->addModule({7, 0, 3});
  window->addModule({3, 0, 3});
  window->addModule({5, 0, 3});
  window->startPolling();
  ASSERT_TRUE(poll.Running());
  Visit(7, 30, true);
  Visit(3, 10, false);  // module 3 is silent
  Visit(5, 20, true);
  window->model().refresh();

  QTableView& view = window->view();
  auto column = [&](int c) {
    QStringList cells;
    for (int r = 0; r < view.model()->rowCount(); ++r) cells << view.model()->index(r, c).data().toString();
    return cells;
  };
  EXPECT_EQ(column(kColAddress), (QStringList{"3", "5", "7"}));
  view.sortByColumn(kColTimeOuts, Qt::DescendingOrder);
  EXPECT_EQ(column(kColAddress).first(), "3");
  view.sortByColumn(kColLastMs, Qt::DescendingOrder);
  EXPECT_EQ(column(kColAddress), (QStringList{"7", "5", "3"}));
  view.sortByColumn(kColAddress, Qt::AscendingOrder);
  // The silent module's row is red, the others plain; its lamps are unknown.
  EXPECT_TRUE(view.model()->index(0, kColAddress).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(view.model()->index(1, kColAddress).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(view.model()->index(0, kColInputs).data(OverviewModel::BitsRole).isValid());
  const auto bits = view.model()->index(1, kColInputs).data(OverviewModel::BitsRole).value<QList<bool>>();
  ASSERT_EQ(bits.size(), 23);
  EXPECT_TRUE(bits[0] && !bits[1] && bits[2] && !bits[3]);

  QTemporaryDir dir;
  const QString path = dir.filePath("line.csv");
  QString error;
  ASSERT_TRUE(window->saveCsv(path, &error)) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(saved.toStdString(), LineTableCsv(poll.Records(), stats, services.monotonic));
  EXPECT_NE(saved.indexOf("\n7,RTU,9600,VANTROKORVEX88,运行,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"), -1) << saved.toStdString();

  window->stopPolling();
  EXPECT_FALSE(poll.Running());
}

// On a screen of 1280 px the window opens within the screen, in either language, with
// 添加 and every column's edge in view; with no module it says how to get some.
TEST_F(OverviewWindowTest, OpensWithinTheScreenInBothLanguagesAndSaysWhatToDoWhenEmpty) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().width(), 1280);
  for (const Language language : {Language::Chinese, Language::English}) {
    UseLanguage(language);
    OverviewHooks hooks;
    hooks.raise = [this](const std::string&, std::function<void(Tool&)> handler) { handler(t); };
    OverviewWindow fresh(t, poll, stats, hooks);
    fresh.show();
    QApplication::processEvents();
    auto* empty = fresh.findChild<QLabel*>("OverviewEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible()) << "the line's list is empty";
    EXPECT_FALSE(empty->text().isEmpty());
    fresh.hide();

    fresh.addModule({7, 0, 4, "VANTROKORVEX88"});
    fresh.addModule({200, -1, 5});
    fresh.startPolling();
    Visit(7, 123, true);
    Visit(200, 45, true);
    fresh.refresh();
    fresh.show();
    QApplication::processEvents();
    EXPECT_FALSE(empty->isVisible());
    const int screen = fresh.screen()->availableGeometry().width();
    EXPECT_LE(fresh.frameGeometry().width(), screen) << (language == Language::English ? "English" : "Chinese");
    EXPECT_LE(fresh.minimumSizeHint().width(), screen);
    auto* add = fresh.findChild<QPushButton*>("OverviewAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_LE(add->mapTo(&fresh, add->rect().topRight()).x(), fresh.width());
    EXPECT_LE(fresh.view().horizontalHeader()->length() + 2 * fresh.view().frameWidth(), fresh.view().width())
        << "every column in view";
    // A title narrowed with its column is elided to fit it, not cut at both ends.
    QHeaderView* header = fresh.view().horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
      const QString shown = fresh.view().model()->headerData(c, Qt::Horizontal).toString();
      const QString whole = QString::fromStdString(LineColumnTitle(c));
      EXPECT_LE(header->fontMetrics().horizontalAdvance(shown), header->sectionSize(c) - 2 * margin) << shown.toStdString();
      EXPECT_TRUE(shown == whole || (shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1))))
          << shown.toStdString() << " for " << whole.toStdString();
    }
    fresh.stopPolling();
    fresh.hide();
  }
  UseLanguage(Language::Chinese);
}

// Passes of a few ms each, several between two drawings of the figures: the figure is
// the last pass's time, never the time since the figures were last drawn.
TEST_F(OverviewWindowTest, ThePassTimeIsTheLastPassEvenWhenSeveralEndBetweenDrawings) {
  window->addModule({7, 0, 3});
  window->addModule({5, 0, 3});
  window->startPolling();
  auto* figures = window->findChild<QLabel*>("OverviewFigures");
  ASSERT_NE(figures, nullptr);
  const struct {
    int passes;  // between two drawings
    int ms;      // each reply's time: a pass is four of them
  } cases[] = {{1, 5}, {3, 5}, {5, 2}, {2, 40}};
  // The first pass also reads the identities of the modules added by hand.
  Visit(7, 5, true);
  Visit(5, 5, true);
  for (const auto& c : cases) {
    for (int k = 0; k < c.passes; ++k) {
      Visit(7, c.ms, true);
      Visit(5, c.ms, true);
    }
    window->refresh();
    EXPECT_TRUE(figures->text().endsWith(QString(" · 周期 %1 ms").arg(4 * c.ms)))
        << c.passes << " passes of " << 4 * c.ms << " ms: " << figures->text().toStdString();
  }
  window->stopPolling();
}

}  // namespace

namespace {

// A refresh tells the view only of the cells that changed: nothing for a line that
// said nothing new, the one row (and not its lamps) whose figures moved, the lamps
// when the bits did.
TEST_F(OverviewWindowTest, ARefreshRedrawsOnlyTheCellsThatChanged) {
  window->addModule({7, 0, 3});
  window->addModule({5, 0, 3});
  window->startPolling();
  Visit(7, 30, true);
  Visit(5, 20, true);
  OverviewModel& model = window->model();
  model.refresh();
  std::vector<std::pair<QModelIndex, QModelIndex>> told;
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) { told.emplace_back(from, to); });
  model.refresh();
  EXPECT_TRUE(told.empty()) << "nothing new, nothing drawn";

  // Module 7 answers again with the same bits: its figures move, its lamps stay.
  services.monotonic += 1000;
  Visit(7, 30, true);
  model.refresh();
  ASSERT_FALSE(told.empty());
  for (const auto& [from, to] : told) {
    EXPECT_EQ(from.row(), to.row());
    for (const int lamps : {kColInputs, kColOutputs})
      EXPECT_FALSE(from.column() <= lamps && lamps <= to.column()) << "the lamps drew again";
    // Module 5 said nothing: only its time since the last reply moved on.
    if (from.row() == 1) EXPECT_TRUE(from.column() == kColSinceReply && to.column() == kColSinceReply);
  }
  told.clear();
  model.refresh();
  EXPECT_TRUE(told.empty());
}

}  // namespace
