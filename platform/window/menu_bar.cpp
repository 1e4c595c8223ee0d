#include "platform/window/menu_bar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QtGlobal>

#include "korvex88_version.h"

namespace {

QAction* AddCommand(QMenu* menu, const char* name, const QString& text, const std::function<void()>& run) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  QObject::connect(action, &QAction::triggered, action, [run] {
    if (run) run();
  });
  return action;
}

}  // namespace

QString AboutText() {
  return QStringLiteral("KORVEX88 用户设置软件\n版本 %1\n\nQt %2（运行于 Qt %3）\n\n按 MIT 许可证发布。")
      .arg(QStringLiteral(KORVEX88_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

void AddMenuBar(QMainWindow& window, const MenuCommands& commands) {
  QMenuBar* bar = window.menuBar();

  QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
  file->setObjectName("FileMenu");
  AddCommand(file, "SaveTrafficAction", QStringLiteral("保存通讯记录(&S)…"), commands.saveTraffic);
  AddCommand(file, "ExportScanAction", QStringLiteral("导出扫描结果(&E)…"), commands.exportScan);
  file->addSeparator();
  AddCommand(file, "ExitAction", QStringLiteral("退出(&X)"), commands.exit);

  QMenu* view = bar->addMenu(QStringLiteral("查看(&V)"));
  view->setObjectName("ViewMenu");
  QAction* traffic = AddCommand(view, "TrafficAction", QStringLiteral("通讯记录(&L)"), commands.showTraffic);
  traffic->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  QAction* trend = AddCommand(view, "TrendAction", QStringLiteral("趋势图(&T)"), commands.showTrend);
  trend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

  QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
  tools->setObjectName("ToolsMenu");
  // The window's three main buttons, with keys that work wherever the focus is in it.
  AddCommand(tools, "StartAction", QStringLiteral("运行(&R)"), commands.start)->setShortcut(QKeySequence(Qt::Key_F5));
  AddCommand(tools, "StopAction", QStringLiteral("停止(&S)"), commands.stop)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  AddCommand(tools, "ScanAction", QStringLiteral("扫描模块(&M)"), commands.scan)->setShortcut(QKeySequence(Qt::Key_F3));
  tools->addSeparator();
  AddCommand(tools, "WideScanAction", QStringLiteral("全面扫描(&W)…"), commands.wideScan);
  AddCommand(tools, "OverviewAction", QCoreApplication::translate("MenuBar", "总线总览(&B)"), commands.lineOverview)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

  QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
  help->setObjectName("HelpMenu");
  AddCommand(help, "AboutAction", QStringLiteral("关于(&A)"),
             [&window] { QMessageBox::about(&window, QStringLiteral("关于"), AboutText()); });
}
