/*
 * Builds the main window's menu bar from the commands in MenuCommands and shows its captions again
 * after a language switch. Each menu and command keeps its untranslated caption as a property of
 * its action, so TranslateMenuBar can find every caption by walking the bar's actions and
 * translate it again in context "Form1". The two language choices are checkable actions in one
 * group; TranslateMenuBar checks the one that matches LanguageInUse. AddMenuBar ends by calling
 * TranslateMenuBar, so a bar that has just been built already shows the language in force.
 */
#include "platform/window/menu_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QtGlobal>

#include "korvex88_version.h"

namespace {

// The Chinese source text of a caption of the bar, for showing it again after a switch.
constexpr char kSource[] = "sourceText";

// The context must stay "Form1" to match the QT_TRANSLATE_NOOP marks below; under any other
// context the lookup finds nothing and the untranslated text is shown.
QString Translated(const char* source) { return QCoreApplication::translate("Form1", source); }

QMenu* AddMenu(QWidget* parent, const char* name, const char* source) {
  auto* menu = new QMenu(Translated(source), parent);
  menu->setObjectName(name);
  // Stored on the menu's action rather than on the menu, because TranslateMenuBar walks QActions,
  // and this action carries the caption the bar shows for the menu.
  menu->menuAction()->setProperty(kSource, QByteArray(source));
  return menu;
}

QAction* AddCommand(QMenu* menu, const char* name, const char* source, const std::function<void()>& run) {
  QAction* action = menu->addAction(Translated(source));
  action->setObjectName(name);
  action->setProperty(kSource, QByteArray(source));
  // The action is the connection's context, so the connection ends with the action; a command left
  // empty in MenuCommands makes its item do nothing.
  QObject::connect(action, &QAction::triggered, action, [run] {
    if (run) run();
  });
  return action;
}

}  // namespace

// The built-with Qt and the running Qt are reported separately because they can differ.
QString AboutText() {
  return QCoreApplication::translate("MenuBar", "KORVEX88 用户设置软件\n版本 %1\n\nQt %2（运行于 Qt %3）\n\n按 MIT 许可证发布。")
      .arg(QStringLiteral(KORVEX88_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

void AddMenuBar(QMainWindow& window, const MenuCommands& commands) {
  QMenuBar* bar = window.menuBar();

  QMenu* file = AddMenu(bar, "FileMenu", QT_TRANSLATE_NOOP("Form1", "文件(&F)"));
  bar->addMenu(file);
  AddCommand(file, "SaveTrafficAction", QT_TRANSLATE_NOOP("Form1", "保存通讯记录(&S)…"), commands.saveTraffic);
  AddCommand(file, "ExportScanAction", QT_TRANSLATE_NOOP("Form1", "导出扫描结果(&E)…"), commands.exportScan);
  file->addSeparator();
  AddCommand(file, "ExitAction", QT_TRANSLATE_NOOP("Form1", "退出(&X)"), commands.exit);

  QMenu* view = AddMenu(bar, "ViewMenu", QT_TRANSLATE_NOOP("Form1", "查看(&V)"));
  bar->addMenu(view);
  QAction* traffic = AddCommand(view, "TrafficAction", QT_TRANSLATE_NOOP("Form1", "通讯记录(&L)"), commands.showTraffic);
  traffic->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  QAction* trend = AddCommand(view, "TrendAction", QT_TRANSLATE_NOOP("Form1", "趋势图(&T)"), commands.showTrend);
  trend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

  QMenu* tools = AddMenu(bar, "ToolsMenu", QT_TRANSLATE_NOOP("Form1", "工具(&T)"));
  bar->addMenu(tools);
  // The window's three main buttons, with keys that work wherever the focus is in it.
  AddCommand(tools, "StartAction", QT_TRANSLATE_NOOP("Form1", "运行(&R)"), commands.start)
      ->setShortcut(QKeySequence(Qt::Key_F5));
  AddCommand(tools, "StopAction", QT_TRANSLATE_NOOP("Form1", "停止(&S)"), commands.stop)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  AddCommand(tools, "ScanAction", QT_TRANSLATE_NOOP("Form1", "扫描模块(&M)"), commands.scan)
      ->setShortcut(QKeySequence(Qt::Key_F3));
  tools->addSeparator();
  AddCommand(tools, "WideScanAction", QT_TRANSLATE_NOOP("Form1", "全面扫描(&W)…"), commands.wideScan);
  AddCommand(tools, "OverviewAction", QT_TRANSLATE_NOOP("Form1", "总线总览(&B)"), commands.lineOverview)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

  QMenu* help = AddMenu(bar, "HelpMenu", QT_TRANSLATE_NOOP("Form1", "帮助(&H)"));
  bar->addMenu(help);
  // Named in both languages, and each language in its own words, so that a user who
  // reads only the other one finds the way back.
  QMenu* languages = AddMenu(help, "LanguageMenu", QT_TRANSLATE_NOOP("Form1", "语言 / Language(&L)"));
  help->addMenu(languages);
  // A QActionGroup is exclusive by default, so checking one language unchecks the other.
  auto* group = new QActionGroup(languages);
  const struct {
    const char* name;
    QString text;
    Language language;
  } choices[] = {{"ChineseAction", QStringLiteral("中文"), Language::Chinese},
                 {"EnglishAction", QStringLiteral("English"), Language::English}};
  for (const auto& c : choices) {
    QAction* action = languages->addAction(c.text);
    action->setObjectName(c.name);
    action->setCheckable(true);
    // TranslateMenuBar compares this int with the language in force to decide which choice is
    // checked.
    action->setData(static_cast<int>(c.language));
    group->addAction(action);
    const Language language = c.language;
    // Both values are copied into the lambda, because the commands reference is not kept past this
    // call.
    QObject::connect(action, &QAction::triggered, action, [run = commands.useLanguage, language] {
      if (run) run(language);
    });
  }
  help->addSeparator();
  // The window is captured by reference; it owns the bar, and the bar owns this action.
  AddCommand(help, "AboutAction", QT_TRANSLATE_NOOP("Form1", "关于(&A)"), [&window] {
    QMessageBox::about(&window, QCoreApplication::translate("MenuBar", "关于"), AboutText());
  });
  // Sets the captions and the language check for the first time.
  TranslateMenuBar(window);
}

void TranslateMenuBar(QMainWindow& window) {
  // findChildren searches recursively, so it also reaches the actions of the language submenu.
  for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
    const QByteArray source = action->property(kSource).toByteArray();
    // The language choices have no source property, so they keep their own-language names in every
    // language.
    if (!source.isEmpty()) action->setText(Translated(source.constData()));
  }
  const int inForce = static_cast<int>(LanguageInUse());
  // Without a LanguageMenu, no choice is checked.
  if (auto* languages = window.menuBar()->findChild<QMenu*>("LanguageMenu"))
    for (QAction* action : languages->actions()) action->setChecked(action->data().toInt() == inForce);
}
