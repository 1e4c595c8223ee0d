// The windows in either language: every text of the main window, the date dialog,
// the wide-scan dialog, the monitor's bar and the trend window's bar fits its control
// at the window's font, the main window's controls keep their places, a switch shows
// every open window in the new language at once, and the date the date dialog writes
// reads the same in both.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/qt_services.h"
#include "platform/language/language.h"
#include "platform/monitor/traffic_window.h"
#include "platform/trend/trend_window.h"
#include "platform/window/status_bar.h"
#include "platform/window/tool_window.h"
#include "platform/window/wide_scan_dialog.h"
#include "shell/events.h"
#include "shell/form_layout.h"
#include "shell/kept_note.h"
#include "shell/placed_text.h"
#include "shell/translation.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"
#include "traffic/traffic_record.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// The test's services, with the window's own date text.
class DatedServices : public FakeServices {
 public:
  std::string ShortDate(int year, int month, int day) override { return real_.ShortDate(year, month, day); }

 private:
  QtServices real_{[] {}};
};

class LanguageTest : public ::testing::TestWithParam<Language> {
 protected:
  static void SetUpTestSuite() { App(); }

  DatedServices services;
  FakePort port;
  Tool t{port, services};
  TrafficRecord traffic{services};
  ToolWindow window{t};

  void SetUp() override {
    Use(GetParam());
    window.setTraffic(&traffic, nullptr);
    window.load();
  }
  // The next test starts in the source language, as every other test program does.
  void TearDown() override { Use(Language::Chinese); }

  // Puts a language in force and lets every window hear of it.
  static void Use(Language language) {
    UseLanguage(language);
    QApplication::processEvents();
  }

  QWidget* Control(const char* name) { return window.control(QString::fromLatin1(name)); }
};

// The text a control shows, or nothing for one whose text is a value (a box's, a list's).
QString ShownText(const QWidget* w) {
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return QString(button->text()).remove(QLatin1Char('&'));
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
  return QString();
}

// Why a control cuts its text (its name, its text, the pixels it needs and has), or
// nothing when the text fits. Buttons are measured within their face, a small margin
// inside the edges; a control that a layout sizes must have the size it asks for.
std::optional<std::string> Clip(const QWidget* w) {
  constexpr int kButtonMargin = 3;
  const QFontMetrics metrics(w->font());
  const QString text = ShownText(w);
  int need = 0, have = 0;
  if (qobject_cast<const QPushButton*>(w)) {
    if (text.isEmpty()) return std::nullopt;
    need = metrics.horizontalAdvance(text) + 2 * kButtonMargin;
    have = w->contentsRect().width();
  } else if (qobject_cast<const QAbstractButton*>(w)) {
    // Check boxes and tool buttons: text, indicator, arrow and margins as the style has them.
    if (text.isEmpty()) return std::nullopt;
    need = std::max(w->sizeHint().width(), metrics.horizontalAdvance(text));
    have = w->width();
  } else if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (text.isEmpty() || label->textFormat() == Qt::RichText) return std::nullopt;
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
      need = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text).height();
      have = room.height();
    } else {
      for (const QString& line : text.split(QLatin1Char('\n'))) need = std::max(need, metrics.horizontalAdvance(line));
      have = room.width();
    }
  } else if (qobject_cast<const QGroupBox*>(w)) {
    // The frame's caption is drawn from 6 pixels in, 2 pixels either side of the text.
    need = 6 + metrics.horizontalAdvance(text) + 4;
    have = w->width();
  } else if (auto* box = qobject_cast<const QComboBox*>(w); box != nullptr && !box->isEditable()) {
    // A list of choices: the longest of them in the field.
    QStyleOptionComboBox option;
    option.initFrom(box);
    have = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    for (int k = 0; k < box->count(); ++k) need = std::max(need, metrics.horizontalAdvance(box->itemText(k)));
    if (need <= have) return std::nullopt;
    return box->objectName().toStdString() + " (a choice) needs " + std::to_string(need) + " px, has " +
           std::to_string(have);
  } else if (auto* edit = qobject_cast<const QLineEdit*>(w); edit != nullptr && edit->text().isEmpty()) {
    if (edit->placeholderText().isEmpty()) return std::nullopt;
    need = metrics.horizontalAdvance(edit->placeholderText());
    have = edit->width() - 8;  // the frame and the field's margins
  } else {
    return std::nullopt;
  }
  if (need <= have) return std::nullopt;
  return w->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " + std::to_string(need) +
         " px, has " + std::to_string(have);
}

// Every control shown under `root` that cuts its text; what a table or tree holds is
// its data, not a control's text.
std::vector<std::string> Clips(QWidget* root) {
  std::vector<std::string> clips;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(root->window()) && w != root) continue;
    bool inView = false;
    for (QWidget* up = w->parentWidget(); up != nullptr && up != root->window(); up = up->parentWidget())
      inView = inView || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
    if (inView) continue;
    if (const auto clip = Clip(w)) clips.push_back(*clip);
  }
  return clips;
}

std::string Named(const std::vector<std::string>& clips) {
  std::string text;
  for (const std::string& c : clips) text += "\n  " + c;
  return text;
}

TEST_P(LanguageTest, NoControlCutsItsText) {
  t.Form1.Command4.Caption = "调试状态";  // the longer of the run/debug button's two captions
  window.render();
  QMainWindow* main = window.mainWindow();
  main->show();
  EXPECT_EQ(Clips(window.clientArea()), std::vector<std::string>()) << "main window:" << Named(Clips(window.clientArea()));

  QWidget* dialog = window.dateDialog();
  window.dialogControl("Calendar1");
  dialog->show();
  QApplication::processEvents();
  EXPECT_EQ(Clips(dialog), std::vector<std::string>()) << "date dialog:" << Named(Clips(dialog));
  dialog->hide();

  window.showWideScanDialog();
  QApplication::processEvents();
  WideScanDialog* wide = window.wideScanDialog();
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(Clips(wide), std::vector<std::string>()) << "wide scan:" << Named(Clips(wide));
  wide->reject();

  window.showTrafficMonitor();
  QApplication::processEvents();
  TrafficWindow* monitor = window.trafficMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(Clips(monitor), std::vector<std::string>()) << "monitor:" << Named(Clips(monitor));
  // The table's titles are the monitor's text too ("Delay(ms)" in English).
  QHeaderView* header = monitor->findChild<QTableView*>()->horizontalHeader();
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = 0; c + 1 < header->count(); ++c) {
    const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title) + margins)
        << "monitor's column \"" << title.toStdString() << "\"";
  }
  monitor->findChild<QPushButton*>("Pause")->click();  // reads 继续 now
  QApplication::processEvents();
  EXPECT_EQ(Clips(monitor), std::vector<std::string>()) << "monitor paused:" << Named(Clips(monitor));

  window.showTrend();
  QApplication::processEvents();
  TrendWindow* trend = window.trendWindow();
  ASSERT_NE(trend, nullptr);
  auto* bar = trend->findChild<QToolBar*>("trendTools");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Clips(bar), std::vector<std::string>()) << "trend bar:" << Named(Clips(bar));
  // Every command of the bar is on it, none in an overflow menu.
  for (QAction* action : bar->actions())
    if (QWidget* shown = bar->widgetForAction(action)) {
      EXPECT_TRUE(shown->isVisible()) << action->text().toStdString();
    }
  trend->findChild<QAction*>("pause")->toggle();  // reads 继续 now
  QApplication::processEvents();
  EXPECT_EQ(Clips(bar), std::vector<std::string>()) << "trend bar paused:" << Named(Clips(bar));
}

// The status bar at the window's fixed width: a kept outcome is shown whole however
// long the figures and the link state beside it are, which shorten instead (whole in
// their tooltips), and nothing overlaps; a message longer than the whole bar is cut
// after a whole word.
TEST_P(LanguageTest, TheStatusBarShowsTheKeptOutcomeWholeBesideFiguresAndLinkState) {
  QMainWindow* main = window.mainWindow();
  main->show();
  QApplication::processEvents();
  const QSize size = main->size();
  auto* bar = dynamic_cast<StatusBar*>(main->statusBar());
  ASSERT_NE(bar, nullptr);
  auto* kept = main->findChild<QLabel*>("ScanStatusText");
  auto* link = main->findChild<QLabel*>("LinkStateText");
  t.Link.Watching = true;
  t.Link.Module.TimeOutsInRow = 1234;
  t.Link.Module.SilentSince = services.WallClock();
  const std::string outcomes[] = {
      Placed(Tr("Params", "修改模块参数成功：模块 %1 已于 %2:%3:%4 确认写入"), {"247", "23", "59", "59"}),
      Tr("Params", "系列号无效：请输入 0 到 4294967295 的整数，参数未修改"),
  };
  for (const std::string& outcome : outcomes) {
    KeepNote(t, outcome, true);
    window.render();
    bar->drawFigures(Placed(Tr("Stats", "请求 %1 · 应答 %2 · 超时 %3 · 校验错 %4 · 应答时间 %5/%6/%7 ms (p99 %8)"),
                            {"1234567", "1234560", "7", "0", "12", "130.1", "4800", "4000"}));
    QApplication::processEvents();
    EXPECT_EQ(kept->text().toStdString(), outcome);
    EXPECT_GE(kept->contentsRect().width(), kept->fontMetrics().horizontalAdvance(kept->text()))
        << outcome << "; bar " << bar->width() << ", link " << link->geometry().x() << "+" << link->width()
        << (link->isVisible() ? "" : " hidden") << ", kept at " << kept->geometry().x();
    auto* figures = main->findChild<QLabel*>("Figures");
    for (QLabel* other : {link, figures}) {
      if (other == nullptr || !other->isVisible()) continue;
      EXPECT_FALSE(kept->geometry().intersects(other->geometry())) << other->objectName().toStdString();
      EXPECT_LE(other->geometry().right(), bar->width()) << other->objectName().toStdString();
    }
    if (figures != nullptr && figures->isVisible()) {
      EXPECT_FALSE(link->geometry().intersects(figures->geometry()));
    }
    EXPECT_EQ(main->size(), size);
  }
  // Longer than the whole bar: cut after a whole word, never inside one.
  std::string endless = Tr("Params", "系列号无效：请输入 0 到 4294967295 的整数，参数未修改");
  endless = endless + " " + endless + " " + endless;
  KeepNote(t, endless, true);
  window.render();
  QApplication::processEvents();
  const QString shown = kept->text();
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  const QString before = shown.chopped(1);
  EXPECT_TRUE(QString::fromStdString(endless).startsWith(before)) << shown.toStdString();
  const QChar next = QString::fromStdString(endless).at(before.size());
  EXPECT_FALSE(next.isLetterOrNumber() && before.back().isLetterOrNumber() && next.unicode() < 0x2E80)
      << "cut inside a word: " << shown.toStdString();
  EXPECT_TRUE(kept->toolTip().startsWith(QString::fromStdString(endless)));
  EXPECT_EQ(main->size(), size);
}

// The main window's controls are where the layout puts them, in either language; a
// label that sizes to its text keeps its centre, stays in its frame and covers no
// other control.
TEST_P(LanguageTest, ControlsKeepTheirPlacesAndLabelsCoverNothing) {
  for (const ControlLayout& c : Form1Layout().controls) {
    QWidget* w = window.control(QString::fromStdString(ControlName(c)));
    ASSERT_NE(w, nullptr) << ControlName(c);
    const QRect placed(twipsToPixels(c.left), twipsToPixels(c.top), twipsToPixels(c.width), twipsToPixels(c.height));
    if (!c.autoSize) {
      EXPECT_EQ(w->geometry(), placed) << ControlName(c);
      continue;
    }
    if (c.name == "NowDis") continue;  // the clock line, over the window's edge of nothing
    EXPECT_LE(std::abs(w->geometry().center().x() - placed.center().x()), 1) << ControlName(c);
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << ControlName(c);
    for (QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == w || !other->isVisibleTo(window.mainWindow())) continue;
      EXPECT_FALSE(w->geometry().intersects(other->geometry()))
          << ControlName(c) << " \"" << ShownText(w).toStdString() << "\" covers " << other->objectName().toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageTest, ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) { return info.param == Language::English ? "English" : "Chinese"; });

class LanguageSwitch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }

  DatedServices services;
  FakePort port;
  Tool t{port, services};
  TrafficRecord traffic{services};
  ToolWindow window{t};

  void SetUp() override {
    UseLanguage(Language::Chinese);
    window.setTraffic(&traffic, nullptr);
    window.load();
  }
  void TearDown() override { UseLanguage(Language::Chinese); }

  // As the user picks a language in 帮助 > 语言 / Language.
  void Pick(const char* action) {
    window.mainWindow()->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QApplication::processEvents();
  }
  QWidget* Control(const char* name) { return window.control(QString::fromLatin1(name)); }
  QString Caption(const char* name) { return ShownText(window.control(QString::fromLatin1(name))); }
  QString DialogCaption(const char* name) { return ShownText(window.dialogControl(QString::fromLatin1(name))); }
};

// The check above names a control whose caption is wider than its face, and only that one.
TEST_F(LanguageSwitch, TheFitCheckNamesAControlThatCutsItsText) {
  EXPECT_EQ(Clips(window.clientArea()), std::vector<std::string>());
  t.Form1.Command3.Caption = "停止全部扫描和轮询";
  window.render();
  const std::vector<std::string> clips = Clips(window.clientArea());
  ASSERT_EQ(clips.size(), 1u) << Named(clips);
  EXPECT_EQ(clips[0].rfind("Command3 ", 0), 0u) << clips[0];
}

// The main window's controls in English, as the translation has them: short enough
// for the places the layout gives them.
TEST_F(LanguageSwitch, TheMainWindowsCaptionsInEnglish) {
  t.Form1.Command4.Caption = "运行状态";
  window.render();
  Pick("EnglishAction");
  const struct {
    const char* control;
    const char* chinese;
    const char* english;
  } captions[] = {
      {"Command2", "扫描模块", "Scan"},          {"Start", "运行", "Run"},
      {"Command3", "停止", "Stop"},              {"Command5", "结束", "Exit"},
      {"Command1", "修改模块参数", "Write params"}, {"Command6", "制造日期", "Made on"},
      {"Command4", "运行状态", "Running"},       {"state", "模块信息", "Module"},
      {"Frame2", "通信参数", "Line"},            {"Label10", "串行口", "Port"},
      {"Label1", "通讯次数", "Rx count"},        {"Label2", "出错次数", "Timeouts"},
      {"Label73", "定时器", "Timers"},           {"Label70", "发送命令", "Sent"},
  };
  for (const auto& c : captions) EXPECT_EQ(Caption(c.control), Q(c.english)) << c.control;
  EXPECT_EQ(window.mainWindow()->windowTitle(), Q("KORVEX88 Setup"));
  EXPECT_EQ(DialogCaption("Command1"), Q("OK"));
  EXPECT_EQ(DialogCaption("Command2"), Q("Cancel"));
  EXPECT_EQ(window.dateDialog()->windowTitle(), Q("Set date"));

  // And back: the source texts, as written.
  Pick("ChineseAction");
  for (const auto& c : captions) EXPECT_EQ(Caption(c.control), Q(c.chinese)) << c.control;
  EXPECT_EQ(window.mainWindow()->windowTitle(), Q("KORVEX88用户设置软件"));
  EXPECT_EQ(DialogCaption("Command2"), Q("取消"));
}

// A switch shows every open window in the new language at once, the menu included,
// and checks the language in force; the records' captions follow, the records do not change.
TEST_F(LanguageSwitch, OpenWindowsFollowASwitchAtOnce) {
  window.showTrafficMonitor();
  window.showTrend();
  window.showWideScanDialog();
  window.dialogControl("Calendar1");
  QApplication::processEvents();
  TrafficWindow* monitor = window.trafficMonitor();
  TrendWindow* trend = window.trendWindow();
  QMainWindow* main = window.mainWindow();
  auto* calendar = qobject_cast<QCalendarWidget*>(window.dialogControl("Calendar1"));
  ASSERT_NE(calendar, nullptr);
  const auto header = [&](int column) {
    return monitor->view().model()->headerData(column, Qt::Horizontal).toString();
  };
  const auto span = [&] { return trend->findChild<QComboBox*>("span")->currentText(); };
  const auto firstRow = [&] { return trend->rowChoice()->topLevelItem(0)->text(0); };
  const auto checked = [&](const char* action) { return main->findChild<QAction*>(action)->isChecked(); };
  EXPECT_TRUE(checked("ChineseAction"));
  EXPECT_FALSE(checked("EnglishAction"));
  const QString chineseHeader = header(1);
  const QString chineseRow = firstRow();
  EXPECT_EQ(monitor->windowTitle(), Q("通讯记录"));
  EXPECT_EQ(trend->windowTitle(), Q("趋势图"));
  EXPECT_EQ(span(), Q("2 分钟"));

  Pick("EnglishAction");
  EXPECT_EQ(LanguageInUse(), Language::English);
  EXPECT_TRUE(checked("EnglishAction"));
  EXPECT_FALSE(checked("ChineseAction"));
  EXPECT_EQ(monitor->windowTitle(), Q("Traffic Log"));
  EXPECT_EQ(monitor->findChild<QPushButton*>("Pause")->text(), Q("Pause"));
  EXPECT_NE(header(1), chineseHeader);
  EXPECT_EQ(trend->windowTitle(), Q("Trend"));
  EXPECT_EQ(span(), Q("2 min"));
  EXPECT_NE(firstRow(), chineseRow);
  EXPECT_EQ(window.wideScanDialog()->windowTitle(), Q("Wide Scan"));
  EXPECT_EQ(window.wideScanDialog()->findChild<QPushButton*>("StartScan")->text(), Q("Start Scan"));
  EXPECT_EQ(main->findChild<QMenu*>("FileMenu")->title(), Q("&File"));
  EXPECT_EQ(main->findChild<QAction*>("WideScanAction")->text(), Q("&Wide Scan…"));
  EXPECT_EQ(calendar->locale().language(), QLocale::English);
  EXPECT_EQ(t.Form1.Command2.Caption, "扫描模块");  // the record keeps its source text

  Pick("ChineseAction");
  EXPECT_EQ(monitor->windowTitle(), Q("通讯记录"));
  EXPECT_EQ(header(1), chineseHeader);
  EXPECT_EQ(trend->windowTitle(), Q("趋势图"));
  EXPECT_EQ(span(), Q("2 分钟"));
  EXPECT_EQ(firstRow(), chineseRow);
  EXPECT_EQ(main->findChild<QMenu*>("FileMenu")->title(), Q("文件(&F)"));
  EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
}

// The date picked in the date dialog reads the window's way in either language,
// whatever the system's locale: year, month and day without leading zeros.
TEST_F(LanguageSwitch, TheDatePickedReadsTheSameInBothLanguages) {
  for (const char* action : {"ChineseAction", "EnglishAction"}) {
    SCOPED_TRACE(action);
    Pick(action);
    window.raise("EndTimer", EndTimer_Timer);  // the start-up's switch-back
    qobject_cast<QPushButton*>(Control("Command6"))->click();
    qobject_cast<QCalendarWidget*>(window.dialogControl("Calendar1"))->setSelectedDate(QDate(2006, 9, 15));
    qobject_cast<QPushButton*>(window.dialogControl("Command1"))->click();
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control("MadeDate"))->text(), "2006-9-15");
    window.raise("EndTimer", EndTimer_Timer);
  }
}

}  // namespace
