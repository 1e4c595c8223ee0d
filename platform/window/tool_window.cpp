#include "platform/window/tool_window.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

#include "link/line_table.h"
#include "link/network_port_name.h"
#include "link/port_setup.h"
#include "platform/desktop/after_first_paint.h"
#include "platform/desktop/tool_settings.h"
#include "platform/language/language.h"
#include "platform/monitor/traffic_window.h"
#include "platform/overview/overview_window.h"
#include "platform/port/qt_serial_port.h"
#include "platform/trend/trend_window.h"
#include "platform/window/form_widgets.h"
#include "platform/window/menu_bar.h"
#include "platform/window/scan_export.h"
#include "platform/window/status_bar.h"
#include "platform/window/wide_scan_dialog.h"
#include "shell/events.h"
#include "shell/kept_note.h"
#include "shell/placed_text.h"
#include "shell/translation.h"
#include "shell/startup.h"
#include "traffic/traffic_log.h"

namespace {

// A top-level window whose frame's close button is an event of the tool: whether
// the window goes away is then up to the records.
// It also says when another language has been put in force.
template <class Base>
class Form : public Base {
 public:
  std::function<void()> onClose;
  std::function<void()> onLanguageChange;

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onClose) onClose();
  }
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && onLanguageChange) onLanguageChange();
  }
};
using FormWidget = Form<QWidget>;
using MainFormWidget = Form<QMainWindow>;

}  // namespace

ToolWindow::ToolWindow(Tool& tool) : tool_(tool) {
  auto* form1 = new MainFormWidget;
  form1->onClose = [this] { raise("Form1_Close", Form1_Close); };
  // Every window of the tool hears of a switch; the main window's hearing redraws both forms.
  form1->onLanguageChange = [this] { translate(); };
  form1_.reset(form1);
  client_ = new QWidget;
  form1->setCentralWidget(client_);
  auto* form2 = new FormWidget;
  form2->onClose = [this] { raise("Form2_Close", Form2_Close); };
  form2_.reset(form2);

  QPalette light = form1_->palette();
  light.setColor(QPalette::Window, Light3D());
  for (QWidget* w : {static_cast<QWidget*>(form1_.get()), client_}) {
    w->setPalette(light);
    w->setAutoFillBackground(true);
  }

  BuildForm(*client_, Form1Layout());
  BuildControls(*client_, Form1Layout());
  // The window is the client area's size and the menu bar's height, and no other.
  form1->setWindowTitle(client_->windowTitle());
  form1->setFont(client_->font());
  form1->layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The menu's 运行, 停止 and 扫描模块 click the buttons, as the user would.
  const auto click = [this](const char* name) {
    return [this, name] {
      if (auto* button = qobject_cast<QPushButton*>(control(QString::fromLatin1(name)))) button->click();
    };
  };
  AddMenuBar(*form1, {[this] { saveTraffic(); }, [this] { raise("Command5", Command5_Click); },
                      [this] { showTrafficMonitor(); }, [this] { showTrend(); }, [this] { showWideScanDialog(); },
                      [this] { exportScanResults(); }, click("Start"), click("Command3"), click("Command2"),
                      [this](Language language) { useLanguage(language); },
                      [this] { showOverview(); }});
  // Below the client area, the scan's progress.
  status_ = new StatusBar;
  form1->setStatusBar(status_);
  renderers_.push_back([this] {
    status_->draw(tool_.ScanProgress, tool_.Kept, tool_.Link);
    drawFigures();
    showAlert();
  });
  bindForm1();
  translateTips();
  tool_.ImageHook = &history_;
  drawSoon_ = new QTimer(form1_.get());
  drawSoon_->setSingleShot(true);
  QObject::connect(drawSoon_, &QTimer::timeout, drawSoon_, [this] {
    if (!busy_) render();
  });
  // The date dialog's controls (a calendar among them) are built when it is first
  // shown or looked into; until then it is an empty window and its timer.
  BuildForm(*form2_, Form2Layout());
  bindTimer(*form2_, "EndTimer", tool_.Form2.EndTimer, EndTimer_Timer);
  // A window to hide goes before a window to show, so the switch between the two
  // never shows both.
  windowRenderer_ = [this] {
    const std::pair<QWidget*, bool> forms[] = {{form1_.get(), tool_.Form1.Window.Visible},
                                               {form2_.get(), tool_.Form2.Window.Visible}};
    for (const auto& [form, visible] : forms)
      if (!visible && form->isVisible()) form->hide();
    for (const auto& [form, visible] : forms)
      if (visible && !form->isVisible()) form->show();
  };
  render();
}

ToolWindow::~ToolWindow() {
  overview_.reset();
  if (tool_.Observer == &fan_) tool_.Observer = wrapped_;
  if (tool_.ImageHook == &history_) tool_.ImageHook = nullptr;
}

void ToolWindow::showTrend() {
  if (ended_) return;
  if (!trend_) {
    trend_ = std::make_unique<TrendWindow>(history_);
    trend_->setFont(form1_->font());
  }
  trend_->show();
  trend_->raise();
  trend_->activateWindow();
}

void ToolWindow::useLanguage(Language language) {
  if (language != LanguageInUse()) UseLanguage(language);
  TranslateMenuBar(*form1_);
  if (settings_ != nullptr) settings_->SaveLanguage(LanguageCode(language));
}

// Another language is in force: the captions the layout holds are shown in it at
// once, and so are those the records hold, at the drawing below or, while a handler
// runs, at the drawing after it.
void ToolWindow::translate() {
  // The switch made before the window was built (korvex88's start) reaches it too.
  if (LanguageInUse() == shownLanguage_) return;
  shownLanguage_ = LanguageInUse();
  ++language_;
  TranslateForm(*client_, Form1Layout());
  form1_->setWindowTitle(client_->windowTitle());
  TranslateForm(*form2_, Form2Layout());
  if (auto* calendar = form2_->findChild<QCalendarWidget*>("Calendar1"))
    calendar->setLocale(LanguageLocale(LanguageInUse()));
  TranslateMenuBar(*form1_);
  translateTips();
  if (!busy_ && !ended_) render();
}

void ToolWindow::translateTips() {
  // Typing a module with its framing polls it without a scan: say so where it is typed.
  control("ModNO")->setToolTip(QCoreApplication::translate(
      "ToolWindow", "选择扫描到的模块；或输入地址和帧格式后点“运行”，如 3A（ASCII）、3R（RTU）"));
  // The two boxes count what the window always counted; their tips say what that is,
  // so that neither is read as the status bar's replies or time-outs of one module.
  const QString received = QCoreApplication::translate("ToolWindow", "接收事件次数（自程序启动起，含校验错的应答）");
  const QString timedOut = QCoreApplication::translate("ToolWindow", "应答超时次数（自上次点“运行”起）");
  for (const char* name : {"Label1", "Text1"}) control(name)->setToolTip(received);
  for (const char* name : {"Label2", "Text2"}) control(name)->setToolTip(timedOut);
}

void ToolWindow::render() { render(true); }

void ToolWindow::render(bool drawNow) {
  if (ended_) return;
  rendering_ = true;
  if (drawNow) {
    drawSoon_->stop();
    for (const auto& draw : renderers_) draw();
    if (tool_.Form2.Window.Visible) buildDateDialog();
    for (const auto& draw : dialogRenderers_) draw();
  } else if (!drawSoon_->isActive()) {
    drawSoon_->start(kDrawExchangeWithin);
  }
  windowRenderer_();
  // A timer runs while its record is enabled with an interval; each Enable()
  // starts a full interval again.
  for (const auto& b : timers_) {
    const Timer& r = *b->record;
    if (!r.Enabled || r.Interval <= 0) {
      if (b->qt->isActive()) b->qt->stop();
    } else if (!b->qt->isActive() || b->qt->interval() != r.Interval + r.Allowance || b->arms != r.Arms ||
               b->restart) {
      b->qt->start(r.Interval + r.Allowance);
    }
    b->arms = r.Arms;
    b->restart = false;
  }
  rendering_ = false;
}

void ToolWindow::raise(const std::string& key, std::function<void(Tool&)> handler) {
  if (ended_) return;
  if (busy_) {
    for (const auto& p : pending_)
      if (p.first == key) return;
    // A receive event goes ahead of the timer steps waiting with it: its reply came
    // before they could run.
    auto at = pending_.end();
    if (key == "Comm1")
      at = std::find_if(pending_.begin(), pending_.end(),
                        [this](const auto& p) { return timerKeys_.count(p.first) != 0; });
    pending_.emplace(at, key, std::move(handler));
    return;
  }
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(busy_);
  runAndRender(key, handler);
  while (!pending_.empty() && !ended_) {
    auto next = std::move(pending_.front());
    pending_.erase(pending_.begin());
    runAndRender(next.first, next.second);
  }
  pending_.clear();
}

void ToolWindow::command(const std::string& key, std::function<void(Tool&)> handler) {
  raise(key, [handler = std::move(handler)](Tool& t) {
    ForgetKeptNote(t);
    handler(t);
  });
}

// A tick that has just sent a request is drawn together with the end of its
// exchange (the reply, the time-out or any other event), at the latest after
// kDrawExchangeWithin: the request's frame and status text then reach the screen
// with the reply's, in one repaint instead of two a few milliseconds apart. The
// records change at once; only the drawing waits, and the timers are set at once.
void ToolWindow::runAndRender(const std::string& key, const std::function<void(Tool&)>& handler) {
  const Timer& timeOut = tool_.Form1.timMscon;
  const unsigned arms = timeOut.Arms;
  handler(tool_);
  if (settings_ != nullptr) settings_->NoteEvent(key, tool_);
  keepLogFailure();
  const bool exchangeBegun = timerKeys_.count(key) != 0 && timeOut.Enabled && timeOut.Arms != arms;
  render(!exchangeBegun);
}

void ToolWindow::installObservers() {
  if (tool_.Observer == &fan_) return;
  fan_ = ObserverFan();
  wrapped_ = tool_.Observer;
  fan_.Add(wrapped_);
  fan_.Add(&stats_);
  fan_.Add(&line_);
  tool_.Observer = &fan_;
}

ToolWindow::FiguresOf ToolWindow::figuresOf() const {
  if (line_.Running()) return {FiguresOf::TheLine, {}};
  if (!tool_.Link.Watching) return {};
  const ModuleTableRecord& mt = tool_.ModuleTable;
  return {FiguresOf::AStation, {mt.Addr[mt.Current], mt.AsciiMode[mt.Current] != 0}};
}

// The figures are read, not watched: drawn once a second while they count, and at
// once when they start, end or come to speak of another module. Each exchange would
// otherwise lay out and paint the status bar's text again, five times a second.
void ToolWindow::drawFigures() {
  const FiguresOf of = figuresOf();
  const int64_t now = tool_.System.MonotonicMs();
  if (of == figuresOf_ && now - figuresDrawnMs_ < 1000 && now >= figuresDrawnMs_) return;
  figuresOf_ = of;
  figuresDrawnMs_ = now;
  switch (of.Whose) {
    case FiguresOf::Nobody: status_->drawFigures({}); break;
    case FiguresOf::TheLine: status_->drawFigures(Placed(Tr("Stats", "总线：%1"), {FiguresText(stats_.Line())})); break;
    // Whose figures they are, so that none reads as the boxes' counts of the window.
    case FiguresOf::AStation:
      status_->drawFigures(
          Placed(Tr("Stats", "站 %1：%2"), {std::to_string(of.Station.Address), FiguresText(stats_.Of(of.Station))}));
      break;
  }
}

void ToolWindow::showOverview() {
  if (ended_) return;
  installObservers();
  if (!overview_) {
    OverviewHooks hooks;
    hooks.raise = [this](const std::string& key, std::function<void(Tool&)> handler) { raise(key, std::move(handler)); };
    hooks.keepAdded = [this](const std::vector<LineModule>& added) {
      if (settings_ != nullptr) settings_->SaveLineAdded(added);
    };
    hooks.showMain = [this] {
      form1_->raise();
      form1_->activateWindow();
    };
    hooks.keepPlace = [this](const QByteArray& geometry, const QByteArray& columns) {
      if (settings_ != nullptr) settings_->SaveOverview(geometry, columns);
    };
    overview_ = std::make_unique<OverviewWindow>(tool_, line_, stats_, std::move(hooks));
    overview_->setFont(form1_->font());
    if (settings_ != nullptr) {
      overview_->setAdded(settings_->LineAdded());
      overview_->restorePlace(settings_->OverviewGeometry(), settings_->OverviewColumns());
    }
  }
  // The trend keeps showing its module while the line's modules are read; its
  // chooser shows any other.
  history_.Hold();
  overview_->show();
  overview_->raise();
  overview_->activateWindow();
  overview_->startPolling();
}

void ToolWindow::load() {
  installObservers();
  raise("Form1_Load", [this](Tool& t) {
    Form1_Load(t);
    if (settings_ != nullptr) settings_->RestoreLists(t);
    t.Form1.Window.Visible = true;
  });
}

void ToolWindow::setSettings(ToolSettings* settings) {
  settings_ = settings;
  // Kept in the status bar until the user's next command, as a write's outcome is.
  if (settings_ != nullptr)
    settings_->onSaveFailed = [this](const QString& why) {
      KeepNote(tool_, why.toStdString(), true);
      if (!busy_) render();
    };
}

void ToolWindow::connectPort(QtSerialPort& port) {
  port_ = &port;
  port.onComm = [this] { raise("Comm1", Comm1_OnComm); };
  port.onError = [this](const std::string& why) {
    raise("Comm1.Error", [why](Tool& t) { Comm1_OnError(t, why); });
  };
  port.onNotice = [this](const std::string& text) {
    // The status line moves on within a second; the bar keeps the connection's text.
    status_->noteConnection(text);
    raise("Comm1.Notice", [text](Tool& t) { Comm1_OnNotice(t, text); });
  };
  // The port list's devices come once the window is on the screen: listing them
  // costs a core some 15 ms that the first picture would otherwise wait for.
  AfterFirstPaint(*form1_, [this, &port] {
    port.ListDevicesInBackground([this](const std::vector<std::string>& devices) {
      raise("DevicesListed", [devices](Tool& t) { DevicesListed(t, devices); });
    });
  });
}

void ToolWindow::end() {
  ended_ = true;
  for (const auto& b : timers_) b->qt->stop();
  if (trend_) trend_->hide();
  if (overview_) overview_->hide();
  form1_->hide();
  form2_->hide();
  if (monitor_) monitor_->hide();
}

void ToolWindow::setTraffic(TrafficRecord* record, const TrafficLog* log) {
  traffic_ = record;
  trafficLog_ = log;
}

void ToolWindow::showTrafficMonitor() {
  if (traffic_ == nullptr || ended_) return;
  if (!monitor_) {
    monitor_ = std::make_unique<TrafficWindow>(*traffic_, trafficLog_);
    if (settings_ != nullptr) {
      monitor_->restorePlace(settings_->MonitorGeometry(), settings_->MonitorColumns());
      monitor_->onHidden = [this] { settings_->SaveMonitor(monitor_->saveGeometry(), monitor_->columnsState()); };
    }
  }
  monitor_->showBeside(form1_.get());
}

// A log file that stopped says why in the status bar until the user's next command;
// the status line's text of it is soon overwritten by the poll's.
void ToolWindow::keepLogFailure() {
  if (trafficLog_ == nullptr || logFailureKept_ || trafficLog_->failure().empty()) return;
  logFailureKept_ = true;
  KeepNote(tool_, trafficLog_->failure(), true);
}

// A kept message that asks for a box gets one, once. The box does not wait for an
// answer: polling goes on behind it, a later message takes its place, and it goes
// with the message.
void ToolWindow::showAlert() {
  const KeptNoteRecord& kept = tool_.Kept;
  if (kept.Serial == alerted_) return;
  alerted_ = kept.Serial;
  if (kept.AlertTitle.empty() || kept.Text.empty()) {
    // The message it said has gone with the user's next command.
    if (alert_ != nullptr) alert_->hide();
    return;
  }
  if (alert_ == nullptr) {
    alert_ = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, form1_.get());
    alert_->setObjectName("AlertBox");
    alert_->setWindowModality(Qt::NonModal);
  }
  alert_->setWindowTitle(QString::fromStdString(kept.AlertTitle));
  alert_->setText(QString::fromStdString(kept.Text));
  alert_->show();
  alert_->raise();
}

QMessageBox* ToolWindow::alertBox() const { return alert_; }

void ToolWindow::saveTraffic() {
  if (traffic_ != nullptr) SaveTrafficWithDialog(form1_.get(), AllEntries(*traffic_));
}

TrafficWindow* ToolWindow::trafficMonitor() const { return monitor_.get(); }

void ToolWindow::showWideScanDialog() {
  if (ended_) return;
  if (!wideScan_) {
    wideScan_ = new WideScanDialog(tool_.Form1.CommRate.List, form1_.get());
    QObject::connect(wideScan_, &QDialog::accepted, wideScan_, [this] {
      const WideScanChoice choice = wideScan_->choice();
      command("WideScanStart", [choice](Tool& t) {
        t.WideScan = choice;
        WideScanStart_Click(t);
      });
    });
  }
  // The dialog opens with the choices of the last wide scan.
  wideScan_->setChoice(tool_.WideScan);
  const MainWindow& w = tool_.Form1;
  const PortChoice port = PortChoiceOf(w.ComPort, w.ComPort.ListIndex, w.ComPort.Text);
  const bool socket = NamesSocketPort(QtSerialPort::PathFor(port.Number, QString::fromStdString(port.Name)).toStdString());
  const int rate = w.CommRate.ListIndex >= 0 ? w.CommRate.ListIndex : w.CommRate.IndexOf(w.CommRate.Text);
  wideScan_->offerOnlyRate(socket ? std::optional<int>(rate) : std::nullopt, w.CommRate.Text);
  wideScan_->open();
}

WideScanDialog* ToolWindow::wideScanDialog() const { return wideScan_; }

void ToolWindow::exportScanResults() { ExportScanResultsWithDialog(form1_.get(), tool_.FoundModules); }

QMainWindow* ToolWindow::mainWindow() const { return form1_.get(); }
QWidget* ToolWindow::clientArea() const { return client_; }
QWidget* ToolWindow::dateDialog() const { return form2_.get(); }
QWidget* ToolWindow::control(const QString& name) const { return form1_->findChild<QWidget*>(name); }
QWidget* ToolWindow::dialogControl(const QString& name) {
  buildDateDialog();
  return form2_->findChild<QWidget*>(name);
}

QTimer* ToolWindow::timer(const QString& name) const {
  for (const auto& b : timers_)
    if (b->qt->objectName() == name) return b->qt;
  return nullptr;
}
