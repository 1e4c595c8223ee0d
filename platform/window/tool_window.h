#pragma once
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "history/io_history.h"
#include "platform/language/language.h"
#include "link/line_poll.h"
#include "link/line_stats.h"
#include "link/observer_fan.h"
#include "shell/form_layout.h"
#include "shell/tool.h"

class QMainWindow;
class QMessageBox;
class QTimer;
class QWidget;
class OverviewWindow;
class QtSerialPort;
class StatusBar;
class WideScanDialog;
class TrafficLog;
class TrafficRecord;
class TrafficWindow;
class ToolSettings;
class TrendWindow;

// The two windows of a Tool as Qt widgets, built from the layout table. The widgets
// only show the records: after every event the records are drawn again, and the
// user's typing, picking and clicking are written into the records before the
// handler named by control and event runs. Each control's objectName is its name,
// an array element's name carries its index ("DOoutP(3)").
class ToolWindow {
 public:
  explicit ToolWindow(Tool& tool);
  ~ToolWindow();
  ToolWindow(const ToolWindow&) = delete;
  ToolWindow& operator=(const ToolWindow&) = delete;

  // Loads the main window (Form1_Load), then shows it as the run time does.
  void load();
  // What the user chose last time (port, rate, station, the monitor's place), put
  // back after the load and kept as the user goes on; none by default.
  void setSettings(ToolSettings* settings);
  // Draws every record into its widget, shows and hides the windows and starts,
  // stops or restarts the timers to match their records.
  void render();
  // Runs an event handler, then draws. An event that arrives while a handler is
  // still running (a tick during a modal box) waits for it; a second one of the
  // same key meanwhile is the same event.
  void raise(const std::string& key, std::function<void(Tool&)> handler);
  // The port's receive event and its failures go to Comm1_OnComm and Comm1_OnError.
  void connectPort(QtSerialPort& port);
  // The tool has ended: no further event is handled, the timers stop, the windows hide.
  void end();
  // Puts a language in force, as 帮助 > 语言 / Language does: every window of the tool
  // is shown in it at once, and the settings keep it for the next start.
  void useLanguage(Language language);

  // The record behind 通讯记录 and 保存通讯记录…, and the log file it feeds, if any.
  void setTraffic(TrafficRecord* record, const TrafficLog* log);
  // Opens the monitor window (built on its first opening), as 查看 > 通讯记录 does.
  void showTrafficMonitor();
  // The monitor window, or null while it has never been opened.
  TrafficWindow* trafficMonitor() const;

  // Opens 全面扫描 (built on its first opening) with the last wide scan's choices; its
  // 开始扫描 raises WideScanStart_Click with the choices made. As 工具 > 全面扫描… does.
  void showWideScanDialog();
  // The dialog, or null while it has never been opened.
  WideScanDialog* wideScanDialog() const;
  // Saves the modules the last scan found as CSV, asking where: 文件 > 导出扫描结果….
  void exportScanResults();

  // Form1 is a main window with a menu bar above its client area, which holds the
  // controls where the layout places them, and the scan's status bar below it.
  QMainWindow* mainWindow() const;
  QWidget* clientArea() const;
  QWidget* dateDialog() const;
  QWidget* control(const QString& name) const;        // a control of Form1, e.g. "DOoutP(3)"
  // A control of Form2, e.g. "Calendar1"; the dialog's controls are built on first use.
  QWidget* dialogControl(const QString& name);
  QTimer* timer(const QString& name) const;           // "DisTimer", "Timer1", "timMscon", "ScanModTimer", "EndTimer"
  // The box that says a kept failure (a parameter write's), or null while none was said.
  QMessageBox* alertBox() const;

  // What the module polled did over time, fed by every reply from the start.
  IoHistory& history() { return history_; }
  // Opens the trend window over the history (built on its first opening), as
  // 查看 > 趋势图 does.
  void showTrend();
  TrendWindow* trendWindow() const { return trend_.get(); }

  // Opens 总线总览 (built on its first opening), which polls the line at once, as
  // 工具 > 总线总览 (Ctrl+B) does.
  void showOverview();
  OverviewWindow* overviewWindow() const { return overview_.get(); }
  // The figures of every exchange, per station and for the line, since start or reset.
  const LineStats& lineStats() const { return stats_; }
  LinePoll& linePoll() { return line_; }

 private:
  // A QTimer and the record it follows; arms is the record's count of Enable()
  // calls last seen, so that each one starts a full interval again. restart: a tick
  // ran late, and the next interval runs from then.
  struct TimerBinding {
    QTimer* qt;
    Timer* record;
    unsigned arms;
    bool restart;
  };

  void buildDateDialog();
  void translate();
  void translateTips();
  void bindForm1();
  void bindForm2();
  void bindTimer(QWidget& owner, const char* name, Timer& record, void (*handler)(Tool&));
  void render(bool drawNow);
  void runAndRender(const std::string& key, const std::function<void(Tool&)>& handler);
  // A click or a pick of the user's: the message kept in the status bar goes first.
  void command(const std::string& key, std::function<void(Tool&)> handler);
  void keepLogFailure();
  void showAlert();

  // How long the drawing of a request just sent may wait for its reply's.
  static constexpr int kDrawExchangeWithin = 100;
  void saveTraffic();

  // The figures and the line's poll hear the link beside whatever observer the tool
  // had (the traffic record).
  void installObservers();
  // Whose figures the status bar shows: the line's while the overview polls, the
  // polled module's while the main window does, none otherwise.
  struct FiguresOf {
    enum Kind { Nobody, TheLine, AStation } Whose = Nobody;
    StationKey Station;
    bool operator==(const FiguresOf&) const = default;
  };
  FiguresOf figuresOf() const;
  void drawFigures();
  FiguresOf figuresOf_;  // whose figures were drawn last
  int64_t figuresDrawnMs_ = 0;

  Tool& tool_;
  IoHistory history_;
  LineStats stats_{tool_};
  LinePoll line_{tool_};
  ObserverFan fan_;
  LinkObserver* wrapped_ = nullptr;
  std::unique_ptr<OverviewWindow> overview_;
  std::unique_ptr<TrendWindow> trend_;
  std::unique_ptr<QMainWindow> form1_;
  QWidget* client_ = nullptr;
  std::unique_ptr<QWidget> form2_;
  std::vector<std::function<void()>> renderers_;
  std::vector<std::function<void()>> dialogRenderers_;
  std::function<void()> windowRenderer_;
  std::vector<std::unique_ptr<TimerBinding>> timers_;
  std::set<std::string> timerKeys_;
  QtSerialPort* port_ = nullptr;
  QTimer* drawSoon_ = nullptr;
  ToolSettings* settings_ = nullptr;
  std::vector<std::pair<std::string, std::function<void(Tool&)>>> pending_;
  bool busy_ = false;
  bool rendering_ = false;
  bool ended_ = false;
  bool dialogBuilt_ = false;
  unsigned language_ = 0;  // counts the switches of language: captions are drawn again at each
  Language shownLanguage_ = LanguageInUse();  // the language the windows were last drawn in
  TrafficRecord* traffic_ = nullptr;
  const TrafficLog* trafficLog_ = nullptr;
  std::unique_ptr<TrafficWindow> monitor_;
  StatusBar* status_ = nullptr;
  WideScanDialog* wideScan_ = nullptr;  // a child of Form1, which deletes it
  QMessageBox* alert_ = nullptr;        // likewise
  unsigned alerted_ = 0;                // the kept message's serial last looked at
  bool logFailureKept_ = false;
};
