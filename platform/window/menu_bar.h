#pragma once
#include <QString>
#include <functional>

#include "platform/language/language.h"

class QMainWindow;

// What the menu bar's commands do; the window that owns the bar supplies them.
struct MenuCommands {
  std::function<void()> saveTraffic;  // 文件 > 保存通讯记录…
  std::function<void()> exit;         // 文件 > 退出, as the 结束 button
  std::function<void()> showTraffic;  // 查看 > 通讯记录 (Ctrl+L)
  std::function<void()> showTrend;    // 查看 > 趋势图 (Ctrl+T)
  std::function<void()> wideScan;     // 工具 > 全面扫描…
  std::function<void()> exportScan;   // 文件 > 导出扫描结果…
  std::function<void()> start;        // 工具 > 运行 (F5), as the 运行 button
  std::function<void()> stop;         // 工具 > 停止 (Shift+F5), as the 停止 button
  std::function<void()> scan;         // 工具 > 扫描模块 (F3), as the 扫描模块 button
  std::function<void(Language)> useLanguage;  // 帮助 > 语言 / Language > 中文 or English
  std::function<void()> lineOverview;         // 工具 > 总线总览 (Ctrl+B)
};

// The main window's menu bar: 文件, 查看, 工具 and 帮助 with 语言 / Language and 关于,
// in the language in force (context "Form1"). Each menu's objectName is FileMenu,
// ViewMenu, ToolsMenu, HelpMenu or LanguageMenu; each command's is the name of its
// action (SaveTrafficAction, ExportScanAction, ExitAction, TrafficAction, TrendAction,
// StartAction, StopAction, ScanAction, WideScanAction, OverviewAction, ChineseAction, EnglishAction,
// AboutAction). The languages are named each in its own words and checked for the one
// in force.
void AddMenuBar(QMainWindow& window, const MenuCommands& commands);
// Shows the bar's captions again in the language in force, and checks its language.
void TranslateMenuBar(QMainWindow& window);

// The text of 关于: the tool's version, the Qt it was built with and runs on, its licence.
QString AboutText();
