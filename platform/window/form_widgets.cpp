#include "platform/window/form_widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <memory>
#include <string>

#include "platform/window/frame_box.h"
#include "platform/window/lamp_widget.h"
#include "platform/window/value_box.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr char kDrawnFromRecord[] = "drawnFromRecord";

QFont LayoutFont(const ControlLayout& c) {
  QFont font;
  font.setFamilies({Q(c.fontFamily), "Microsoft Sans Serif", "DejaVu Sans", "WenQuanYi Micro Hei"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(c.fontPoints);
  return font;
}

Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case TextAlign::Right: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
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

LampWidget::Shape ShapeOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::CircleLamp: return LampWidget::Shape::Circle;
    case ControlKind::SquareLamp: return LampWidget::Shape::Square;
    default: return LampWidget::Shape::Rectangle;
  }
}

}  // namespace

// The window's default font must carry the Chinese captions.
QFont WindowFont() {
  QFont font;
  font.setFamilies({"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  return font;
}

QLocale LanguageLocale(Language language) {
  return language == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                       : QLocale(QLocale::Chinese, QLocale::China);
}

QColor Light3D() { return QApplication::palette().color(QPalette::Midlight); }


void FitLabel(QLabel* label, int centreX) {
  const QSize hint = label->sizeHint();
  label->setGeometry(centreX - hint.width() / 2, label->y(), hint.width(), hint.height());
}

const char* CaptionContext(const WindowLayout& layout) { return layout.name == "Form2" ? "DateDialog" : "Form1"; }

QString TranslatedCaption(const char* context, const std::string& source) {
  if (source.empty()) return QString();
  return QCoreApplication::translate(context, source.c_str());
}

void MarkDrawnFromRecord(QWidget* control) { control->setProperty(kDrawnFromRecord, true); }

void TranslateForm(QWidget& form, const WindowLayout& layout) {
  const char* context = CaptionContext(layout);
  form.setWindowTitle(TranslatedCaption(context, layout.caption));
  for (const ControlLayout& c : layout.controls) {
    if (c.kind != ControlKind::Label && c.kind != ControlKind::Frame && c.kind != ControlKind::Button) continue;
    QWidget* w = form.findChild<QWidget*>(Q(ControlName(c)));
    if (w == nullptr || w->property(kDrawnFromRecord).toBool()) continue;
    const QString caption = TranslatedCaption(context, c.caption);
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text() == caption) continue;
      label->setText(caption);
      const QVariant centreX = label->property("centreX");
      if (centreX.isValid()) FitLabel(label, centreX.toInt());
    } else if (auto* frame = qobject_cast<FrameBox*>(w)) {
      frame->setTitle(caption);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      button->setText(caption);
    }
  }
}

void BuildForm(QWidget& form, const WindowLayout& layout) {
  form.setObjectName(Q(layout.name));
  form.setWindowTitle(TranslatedCaption(CaptionContext(layout), layout.caption));
  form.setFixedSize(twipsToPixels(layout.width), twipsToPixels(layout.height));
  form.setFont(WindowFont());
}

void BuildControls(QWidget& form, const WindowLayout& layout) {
  const char* context = CaptionContext(layout);
  const auto caption = [context](const ControlLayout& c) { return TranslatedCaption(context, c.caption); };
  std::map<std::string, QWidget*> frames;
  std::unique_ptr<QCompleter> standInCompleter;
  for (const ControlLayout& c : layout.controls) {
    QWidget* parent = c.frame.empty() ? &form : frames.at(c.frame);
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::Frame: {
        auto* box = new FrameBox(caption(c), parent);
        frames[c.name] = box;
        w = box;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(caption(c));
        label->setAlignment(AlignmentOf(c.align));
        label->setAutoFillBackground(!c.transparent);
        w = label;
        break;
      }
      case ControlKind::TextBox: {
        // A box only the logic writes draws its changes itself (see ValueBox). Tab
        // passes it by: it goes from one control the user can act on to the next, in
        // the layout's reading order; a click still selects its text for copying.
        if (c.readOnly) {
          w = new ValueBox(Q(c.caption), parent);
          w->setFocusPolicy(Qt::ClickFocus);
        } else {
          w = new QLineEdit(Q(c.caption), parent);
        }
        break;
      }
      case ControlKind::ComboBox: {
        auto* box = new QComboBox(parent);
        // Made editable by handing it its edit field, which leaves the drop-down list's
        // popup to be built when it is first opened (setEditable builds it at once). A
        // completer stands in while the box takes the field, so that it makes no default
        // completer of its own (each costs more than the box): typed text is never completed.
        if (standInCompleter == nullptr) standInCompleter = std::make_unique<QCompleter>();
        auto* edit = new QLineEdit(box);
        edit->setCompleter(standInCompleter.get());
        box->setLineEdit(edit);
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->installEventFilter(new KeepTypedText(box));
        w = box;
        break;
      }
      case ControlKind::Button:
        w = new QPushButton(caption(c), parent);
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
