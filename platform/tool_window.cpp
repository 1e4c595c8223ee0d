#include "platform/tool_window.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/frame_box.h"
#include "platform/lamp_widget.h"
#include "platform/menu_bar.h"
#include "platform/qt_serial_port.h"
#include "platform/scan_export.h"
#include "platform/scan_status_bar.h"
#include "platform/wide_scan_dialog.h"
#include "platform/tool_settings.h"
#include "platform/traffic_window.h"
#include "platform/trend_window.h"
#include "shell/events.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor ColorOf(Rgb rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A top-level window whose frame's close button is an event of the tool: whether
// the window goes away is then up to the records.
template <class Base>
class Form : public Base {
 public:
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onClose) onClose();
  }
};
using FormWidget = Form<QWidget>;
using MainFormWidget = Form<QMainWindow>;

// The window's default font must carry the Chinese captions.
QFont WindowFont() {
  QFont font;
  font.setFamilies({"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  return font;
}

QFont LayoutFont(const ControlLayout& c) {
  QFont font;
  font.setFamilies({Q(c.fontFamily), "Microsoft Sans Serif", "DejaVu Sans", "WenQuanYi Micro Hei"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(c.fontPoints);
  return font;
}

// The system colour "3-D light" is what Qt calls the midlight of the palette.
QColor Light3D() { return QApplication::palette().color(QPalette::Midlight); }

Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case TextAlign::Right: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

// A label that sizes to its text keeps its top and its horizontal centre (every
// such label here is centred), so the clock line grows to both sides.
void FitLabel(QLabel* label, int centreX) {
  const QSize hint = label->sizeHint();
  label->setGeometry(centreX - hint.width() / 2, label->y(), hint.width(), hint.height());
}

// The return key in a combination box's edit field changes nothing: the typed text
// stays typed, with no entry selected, even when it reads like an entry.
class KeepTypedText : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Draws a combination box's record where it differs from what was drawn last. A
// list refilled under the user's typing (modules found during a scan) keeps the
// edit field's text, cursor and selection unless the logic changed the text too.
void DrawComboBox(QComboBox* box, const ComboBox& record, ComboBox& shown) {
  const bool listChanged = shown.List != record.List;
  const bool indexChanged = shown.ListIndex != record.ListIndex;
  const bool textChanged = shown.Text != record.Text;
  if (!listChanged && !indexChanged && !textChanged) return;
  QLineEdit* edit = box->lineEdit();
  const QString typed = edit->text();
  const int cursor = edit->cursorPosition();
  const int selectionStart = edit->selectionStart();
  const int selectionLength = edit->selectionLength();
  if (listChanged) {
    QStringList items;
    for (const std::string& item : record.List) items << Q(item);
    box->clear();
    box->addItems(items);
  }
  if (listChanged || indexChanged) {
    const int index = record.ListIndex >= 0 && record.ListIndex < box->count() ? record.ListIndex : -1;
    box->setCurrentIndex(index);
  }
  const QString text = Q(record.Text);
  if (textChanged || typed != text) {
    if (edit->text() != text) edit->setText(text);
  } else if (edit->text() != typed) {
    edit->setText(typed);
    if (selectionStart >= 0)
      edit->setSelection(selectionStart, selectionLength);
    else
      edit->setCursorPosition(cursor);
  }
  shown = record;
}

LampWidget::Shape ShapeOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::CircleLamp: return LampWidget::Shape::Circle;
    case ControlKind::SquareLamp: return LampWidget::Shape::Square;
    default: return LampWidget::Shape::Rectangle;
  }
}

void ApplyFace(QPushButton* button, const std::optional<Rgb>& face) {
  // A style sheet paints the face flat in exactly the colour; a palette colour
  // would be drawn as a gradient. Pressed, the face darkens and sinks, as a plain
  // button does.
  const QString sheet =
      face ? QString("QPushButton { background-color: %1; border: 1px solid #404040; }"
                     "QPushButton:pressed { background-color: %2; border-style: inset; "
                     "border-width: 2px; border-color: #404040; }")
                 .arg(ColorOf(*face).name(), ColorOf(*face).darker(125).name())
           : QString();
  if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

}  // namespace

struct ToolWindow::TimerBinding {
  QTimer* qt;
  Timer* record;
  unsigned arms;
};

ToolWindow::ToolWindow(Tool& tool) : tool_(tool) {
  auto* form1 = new MainFormWidget;
  form1->onClose = [this] { raise("Form1_Close", Form1_Close); };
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

  buildWindow(*client_, Form1Layout());
  // The window is the client area's size and the menu bar's height, and no other.
  form1->setWindowTitle(client_->windowTitle());
  form1->setFont(client_->font());
  form1->layout()->setSizeConstraint(QLayout::SetFixedSize);
  AddMenuBar(*form1, {[this] { saveTraffic(); }, [this] { raise("Command5", Command5_Click); },
                      [this] { showTrafficMonitor(); }, [this] { showTrend(); }, [this] { showWideScanDialog(); },
                      [this] { exportScanResults(); }});
  // Below the client area, the scan's progress.
  status_ = new ScanStatusBar;
  form1->setStatusBar(status_);
  renderers_.push_back([this] { status_->draw(tool_.ScanProgress); });
  bindForm1();
  tool_.ImageHook = &history_;
  drawSoon_ = new QTimer(form1_.get());
  drawSoon_->setSingleShot(true);
  QObject::connect(drawSoon_, &QTimer::timeout, drawSoon_, [this] {
    if (!busy_) render();
  });
  // The date dialog's controls (a calendar among them) are built when it is first
  // shown or looked into; until then it is an empty window and its timer.
  buildForm(*form2_, Form2Layout());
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

void ToolWindow::buildForm(QWidget& form, const WindowLayout& layout) {
  form.setObjectName(Q(layout.name));
  form.setWindowTitle(Q(layout.caption));
  form.setFixedSize(twipsToPixels(layout.width), twipsToPixels(layout.height));
  form.setFont(WindowFont());
}

void ToolWindow::buildWindow(QWidget& form, const WindowLayout& layout) {
  buildForm(form, layout);
  buildControls(form, layout);
}

void ToolWindow::buildControls(QWidget& form, const WindowLayout& layout) {
  std::map<std::string, QWidget*> frames;
  for (const ControlLayout& c : layout.controls) {
    QWidget* parent = c.frame.empty() ? &form : frames.at(c.frame);
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::Frame: {
        auto* box = new FrameBox(Q(c.caption), parent);
        frames[c.name] = box;
        w = box;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(Q(c.caption));
        label->setAlignment(AlignmentOf(c.align));
        label->setAutoFillBackground(!c.transparent);
        w = label;
        break;
      }
      case ControlKind::TextBox: {
        auto* edit = new QLineEdit(Q(c.caption), parent);
        edit->setReadOnly(c.readOnly);
        w = edit;
        break;
      }
      case ControlKind::ComboBox: {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->lineEdit()->installEventFilter(new KeepTypedText(box));
        w = box;
        break;
      }
      case ControlKind::Button:
        w = new QPushButton(Q(c.caption), parent);
        break;
      case ControlKind::CircleLamp:
      case ControlKind::SquareLamp:
      case ControlKind::RectangleLamp:
        w = new LampWidget(ShapeOf(c.kind), parent);
        break;
      case ControlKind::Calendar:
        w = new QCalendarWidget(parent);
        break;
    }
    w->setObjectName(Q(ControlName(c)));
    if (!c.fontFamily.empty()) w->setFont(LayoutFont(c));
    w->setGeometry(twipsToPixels(c.left), twipsToPixels(c.top), twipsToPixels(c.width), twipsToPixels(c.height));
    if (c.autoSize) {
      auto* label = static_cast<QLabel*>(w);
      const int centreX = twipsToPixels(c.left) + twipsToPixels(c.width) / 2;
      FitLabel(label, centreX);
      // A caption that the logic changes is fitted again after each change.
      label->setProperty("centreX", centreX);
    }
  }
}

namespace {

template <class W>
W* Find(QWidget& form, const std::string& name) {
  W* w = form.findChild<W*>(Q(name));
  Q_ASSERT(w != nullptr);
  return w;
}

}  // namespace

void ToolWindow::bindForm1() {
  MainWindow& w = tool_.Form1;
  QWidget& form = *client_;

  auto textBox = [&](const std::string& name, TextBox& record, void (*handler)(Tool&)) {
    auto* edit = Find<QLineEdit>(form, name);
    // The text last drawn or typed, so that an unchanged record costs one string compare.
    auto shown = std::make_shared<std::optional<std::string>>();
    renderers_.push_back([edit, &record, shown] {
      if (*shown == record.Text) return;
      *shown = record.Text;
      const QString text = Q(record.Text);
      if (edit->text() == text) return;
      edit->setText(text);
      // A read-only box shows the start of a long frame, as a fresh text box does.
      if (edit->isReadOnly()) edit->setCursorPosition(0);
    });
    if (edit->isReadOnly()) return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, name, &record, handler, shown](const QString& text) {
      record.Text = text.toStdString();
      *shown = record.Text;
      raise(name, [handler](Tool& t) {
        if (handler) handler(t);
      });
    });
  };
  auto label = [&](const std::string& name, Label& record) {
    auto* l = Find<QLabel>(form, name);
    renderers_.push_back([l, &record, shown = std::optional<std::string>()]() mutable {
      if (shown == record.Caption) return;
      shown = record.Caption;
      const QString caption = Q(record.Caption);
      if (l->text() == caption) return;
      l->setText(caption);
      const QVariant centreX = l->property("centreX");
      if (centreX.isValid()) FitLabel(l, centreX.toInt());
    });
  };
  auto button = [&](const std::string& name, Button& record, std::function<void(Tool&)> handler) {
    auto* b = Find<QPushButton>(form, name);
    renderers_.push_back([b, &record, caption = std::optional<std::string>(),
                          face = std::optional<std::optional<Rgb>>()]() mutable {
      if (caption != record.Caption) {
        caption = record.Caption;
        const QString text = Q(record.Caption);
        if (b->text() != text) b->setText(text);
      }
      if (face != record.FaceColor) {
        face = record.FaceColor;
        ApplyFace(b, record.FaceColor);
      }
    });
    QObject::connect(b, &QPushButton::clicked, b, [this, name, handler] { raise(name, handler); });
  };
  auto lamp = [&](const std::string& name, Lamp& record) {
    auto* l = Find<LampWidget>(form, name);
    renderers_.push_back([l, &record] { l->setFillColor(ColorOf(record.FillColor)); });
  };
  auto combo = [&](const std::string& name, ComboBox& record, void (*onType)(Tool&), void (*onPick)(Tool&)) {
    auto* box = Find<QComboBox>(form, name);
    // The record as last drawn, picked or typed: the box is touched only where the
    // logic has changed the record since, so typing edits at the cursor.
    auto shown = std::make_shared<ComboBox>();
    shown->ListIndex = -2;  // nothing drawn yet
    renderers_.push_back([box, &record, shown] { DrawComboBox(box, record, *shown); });
    // Picking an entry raises the box's pick event where it has one; typing leaves no
    // entry selected and raises the box's text-change event where it has one.
    QObject::connect(box, &QComboBox::activated, box, [this, name, &record, onPick, shown](int index) {
      if (index < 0 || index >= record.ListCount()) return;
      record.Select(index);
      *shown = record;
      raise(name, [onPick](Tool& t) {
        if (onPick) onPick(t);
      });
    });
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box,
                     [this, name, &record, onType, shown](const QString& text) {
                       record.Text = text.toStdString();
                       record.ListIndex = -1;
                       shown->Text = record.Text;
                       shown->ListIndex = -1;
                       raise(name, [onType](Tool& t) {
                         if (onType) onType(t);
                       });
                     });
  };

  textBox("Text1", w.Text1, nullptr);
  textBox("Text2", w.Text2, nullptr);
  label("Label75", w.Label75);
  label("NowDis", w.NowDis);

  label("Label12", w.Label12);
  textBox("Address", w.Address, Address_Change);
  textBox("Text4", w.Text4, nullptr);
  textBox("MadeDate", w.MadeDate, nullptr);
  combo("Baud", w.Baud, nullptr, nullptr);
  textBox("MadeTime", w.MadeTime, nullptr);
  button("Command4", w.Command4, Command4_Click);
  button("Command1", w.Command1, Command1_Click);
  button("Command6", w.Command6, Command6_Click);

  combo("ComPort", w.ComPort, nullptr, nullptr);
  combo("CommRate", w.CommRate, nullptr, nullptr);
  combo("ModNO", w.ModNO, ModNO_Change, ModNO_Click);
  button("Command2", w.Command2, Command2_Click);
  button("Command3", w.Command3, Command3_Click);
  button("Start", w.Start, Start_Click);

  for (int i = 0; i < 23; ++i) lamp(ControlName("DI", i), w.DI[i]);
  for (int i = 0; i < 12; ++i)
    button(ControlName("DOoutP", i), w.DOoutP[i], [i](Tool& t) { DOoutP_Click(t, i); });
  for (int i = 0; i < 16; ++i) {
    button(ControlName("vbo", i), w.vbo[i], [i](Tool& t) { vbo_Click(t, i); });
    textBox(ControlName("ChnalT", i), w.ChnalT[i], nullptr);
    lamp(ControlName("TIMER", i), w.TIMER[i]);
    textBox(ControlName("ChnalC", i), w.ChnalC[i], nullptr);
    lamp(ControlName("COUNTER", i), w.COUNTER[i]);
  }

  textBox("Text3", w.Text3, nullptr);
  textBox("Text5", w.Text5, nullptr);
  textBox("Text6", w.Text6, nullptr);
  button("Command5", w.Command5, Command5_Click);

  bindTimer(form, "DisTimer", w.DisTimer, DisTimer_Timer);
  bindTimer(form, "Timer1", w.Timer1, Timer1_Timer);
  bindTimer(form, "timMscon", w.timMscon, timMscon_Timer);
  bindTimer(form, "ScanModTimer", w.ScanModTimer, ScanModTimer_Timer);
}

void ToolWindow::buildDateDialog() {
  if (dialogBuilt_) return;
  dialogBuilt_ = true;
  buildControls(*form2_, Form2Layout());
  bindForm2();
  const bool outer = rendering_;
  rendering_ = true;
  for (const auto& draw : dialogRenderers_) draw();
  rendering_ = outer;
}

void ToolWindow::bindForm2() {
  DateDialog& d = tool_.Form2;
  QWidget& form = *form2_;

  auto* calendar = Find<QCalendarWidget>(form, "Calendar1");
  dialogRenderers_.push_back([calendar, &d] {
    const QDate date(d.Calendar1.Year, d.Calendar1.Month, d.Calendar1.Day);
    if (date.isValid() && calendar->selectedDate() != date) calendar->setSelectedDate(date);
  });
  QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar, [this, calendar, &d] {
    if (rendering_) return;
    const QDate date = calendar->selectedDate();
    d.Calendar1 = {date.year(), date.month(), date.day()};
    raise("Calendar1", [](Tool&) {});
  });

  auto button = [&](const std::string& name, Button& record, void (*handler)(Tool&)) {
    auto* b = Find<QPushButton>(form, name);
    dialogRenderers_.push_back([b, &record] {
      const QString caption = Q(record.Caption);
      if (b->text() != caption) b->setText(caption);
    });
    QObject::connect(b, &QPushButton::clicked, b, [this, name, handler] { raise("Form2." + name, handler); });
  };
  button("Command1", d.Command1, Form2_Command1_Click);
  button("Command2", d.Command2, Form2_Command2_Click);
}

void ToolWindow::bindTimer(QWidget& owner, const char* name, Timer& record, void (*handler)(Tool&)) {
  auto* qt = new QTimer(&owner);
  qt->setObjectName(name);
  qt->setTimerType(Qt::PreciseTimer);
  const std::string key = name;
  timerKeys_.insert(key);
  // A reply that has reached its threshold is taken before the step: the time-out
  // must not count it lost, nor a send discard it, because the window's thread was
  // held up while it came.
  // A timer that its record no longer enables does not tick: the receive step stops
  // the time-out.
  QObject::connect(qt, &QTimer::timeout, qt, [this, key, handler, &record] {
    raise(key, [this, handler, &record](Tool& t) {
      if (port_ != nullptr && port_->TakeDueReceiveEvent()) Comm1_OnComm(t);
      if (record.Enabled) handler(t);
    });
  });
  timers_.push_back(std::make_unique<TimerBinding>(TimerBinding{qt, &record, record.Arms}));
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
    } else if (!b->qt->isActive() || b->qt->interval() != r.Interval || b->arms != r.Arms) {
      b->qt->start(r.Interval);
    }
    b->arms = r.Arms;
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
  const bool exchangeBegun = timerKeys_.count(key) != 0 && timeOut.Enabled && timeOut.Arms != arms;
  render(!exchangeBegun);
}

void ToolWindow::load() {
  raise("Form1_Load", [this](Tool& t) {
    Form1_Load(t);
    if (settings_ != nullptr) settings_->RestoreLists(t);
    t.Form1.Window.Visible = true;
  });
}

void ToolWindow::setSettings(ToolSettings* settings) { settings_ = settings; }

void ToolWindow::connectPort(QtSerialPort& port) {
  port_ = &port;
  port.onComm = [this] { raise("Comm1", Comm1_OnComm); };
  port.onError = [this](const std::string& why) {
    raise("Comm1.Error", [why](Tool& t) { Comm1_OnError(t, why); });
  };
}

void ToolWindow::end() {
  ended_ = true;
  for (const auto& b : timers_) b->qt->stop();
  if (trend_) trend_->hide();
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
      raise("WideScanStart", [choice](Tool& t) {
        t.WideScan = choice;
        WideScanStart_Click(t);
      });
    });
  }
  // The dialog opens with the choices of the last wide scan.
  wideScan_->setChoice(tool_.WideScan);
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
