// How the window's controls and timers are tied to the tool's records: each
// control draws its record after every event and feeds clicks and typing back to
// the handler the layout names; each QTimer ticks while its record is enabled.
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/language/language.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/control_drawing.h"
#include "platform/window/form_widgets.h"
#include "platform/window/lamp_widget.h"
#include "platform/window/tool_window.h"
#include "platform/window/value_box.h"
#include "shell/events.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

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
    // A read-only box shows the start of a long frame, as a fresh text box does.
    if (auto* box = qobject_cast<ValueBox*>(edit)) {
      renderers_.push_back([box, &record, shown] {
        if (*shown == record.Text) return;
        *shown = record.Text;
        box->showText(Q(record.Text));
      });
      return;
    }
    renderers_.push_back([edit, &record, shown] {
      if (*shown == record.Text) return;
      *shown = record.Text;
      const QString text = Q(record.Text);
      if (edit->text() != text) edit->setText(text);
    });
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
    MarkDrawnFromRecord(l);
    // Drawn again when the record changes or another language is put in force.
    renderers_.push_back([this, l, &record, shown = std::optional<std::string>(), language = 0u]() mutable {
      if (shown == record.Caption && language == language_) return;
      shown = record.Caption;
      language = language_;
      const QString caption = TranslatedCaption("Form1", record.Caption);
      if (l->text() == caption) return;
      l->setText(caption);
      const QVariant centreX = l->property("centreX");
      if (centreX.isValid()) FitLabel(l, centreX.toInt());
    });
  };
  auto button = [&](const std::string& name, Button& record, std::function<void(Tool&)> handler) {
    auto* b = Find<QPushButton>(form, name);
    MarkDrawnFromRecord(b);
    renderers_.push_back([this, b, &record, caption = std::optional<std::string>(), language = 0u,
                          face = std::optional<std::optional<Rgb>>()]() mutable {
      if (caption != record.Caption || language != language_) {
        caption = record.Caption;
        language = language_;
        const QString text = TranslatedCaption("Form1", record.Caption);
        if (b->text() != text) b->setText(text);
      }
      if (face != record.FaceColor) {
        face = record.FaceColor;
        ApplyFace(b, record.FaceColor);
      }
    });
    QObject::connect(b, &QPushButton::clicked, b, [this, name, handler] { command(name, handler); });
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
      command(name, [onPick](Tool& t) {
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
  BuildControls(*form2_, Form2Layout());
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
  // Month and day names in the language in force, whatever the system's locale.
  calendar->setLocale(LanguageLocale(LanguageInUse()));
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
    MarkDrawnFromRecord(b);
    dialogRenderers_.push_back([this, b, &record, shown = std::optional<std::string>(), language = 0u]() mutable {
      if (shown == record.Caption && language == language_) return;
      shown = record.Caption;
      language = language_;
      const QString caption = TranslatedCaption("DateDialog", record.Caption);
      if (b->text() != caption) b->setText(caption);
    });
    QObject::connect(b, &QPushButton::clicked, b, [this, name, handler] { command("Form2." + name, handler); });
  };
  button("Command1", d.Command1, Form2_Command1_Click);
  button("Command2", d.Command2, Form2_Command2_Click);
  // As in any dialog: Escape is 取消, Return and Enter are 确定, wherever the focus is.
  const auto key = [&form](QKeySequence sequence, const char* name) {
    auto* b = Find<QPushButton>(form, name);
    auto* shortcut = new QShortcut(sequence, &form);
    QObject::connect(shortcut, &QShortcut::activated, b, [b] {
      if (b->isVisible() && b->isEnabled()) b->click();
    });
  };
  key(QKeySequence(Qt::Key_Escape), "Command2");
  key(QKeySequence(Qt::Key_Return), "Command1");
  key(QKeySequence(Qt::Key_Enter), "Command1");
}

void ToolWindow::bindTimer(QWidget& owner, const char* name, Timer& record, void (*handler)(Tool&)) {
  auto* qt = new QTimer(&owner);
  qt->setObjectName(name);
  qt->setTimerType(Qt::PreciseTimer);
  const std::string key = name;
  timerKeys_.insert(key);
  timers_.push_back(std::make_unique<TimerBinding>(TimerBinding{qt, &record, record.Arms, false}));
  TimerBinding* binding = timers_.back().get();
  // A reply that has reached its threshold is taken before the step: the time-out
  // must not count it lost, nor a send discard it, because the window's thread was
  // held up while it came.
  // A timer that its record no longer enables does not tick: the receive step stops
  // the time-out.
  // A tick that had to wait for a handler (the confirmation box holds its click's
  // handler open for as long as it is shown) belongs to the interval it ended: if
  // the record was enabled again meanwhile, a new interval has begun and the tick
  // is dropped, or it would end the new one at once (a time-out a moment after its
  // request). A tick that runs late starts its interval again when it runs, so the
  // next one comes a whole interval later (a poll tick a moment after the late one
  // would send before the reply to the late one could come).
  QObject::connect(qt, &QTimer::timeout, qt, [this, key, handler, binding] {
    const unsigned armed = binding->record->Arms;
    const bool late = busy_;
    raise(key, [this, handler, binding, armed, late](Tool& t) {
      if (late) binding->restart = true;
      if (port_ != nullptr && port_->TakeDueReceiveEvent()) Comm1_OnComm(t);
      if (binding->record->Enabled && binding->record->Arms == armed) handler(t);
    });
  });
}
