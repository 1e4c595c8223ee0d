#include "platform/window/value_box.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <utility>

namespace {

// The line edit's own spacing between its contents rectangle and its text line.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;

// The text as a line edit lays it out: characters without a glyph of their own
// (control characters, line and paragraph separators) become spaces.
QString DisplayText(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter)
      c = QChar(0x20);
  }
  return text;
}

// The height of the text's glyphs as QFontMetrics::boundingRect(text) gives it, where
// it may exceed the font's height; 0 where it cannot. Each character's glyph box comes
// from the font's glyph cache; only a text with glyphs that reach near or beyond the
// font's height (or characters outside the basic plane) is measured whole, by shaping.
int InkHeightBeyondFont(const QString& text, const QFontMetrics& metrics) {
  int top = 0;
  int bottom = 0;
  for (const QChar c : text) {
    if (c.isSurrogate()) return metrics.boundingRect(text).height();
    const QRect box = metrics.boundingRect(c);
    top = std::min(top, box.top());
    bottom = std::max(bottom, box.top() + box.height());
  }
  // Two pixels to spare: a shaped glyph may differ from the character's own.
  if (bottom - top + 2 <= metrics.height()) return 0;
  return metrics.boundingRect(text).height();
}

}  // namespace

ValueBox::ValueBox(const QString& text, QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  layout_.setCacheEnabled(true);
  // Kept from the start: the line edit lays out only what it is handed over.
  showText(text);
}

QString ValueBox::shownText() const { return kept_ ? *kept_ : text(); }

void ValueBox::showText(const QString& text) {
  if (text == shownText()) return;
  if (!mayKeep()) {
    kept_.reset();
    setText(text);
    setCursorPosition(0);
    return;
  }
  kept_ = text;
  laidOut_ = false;
  update();
}

// Drawn here only what the line edit would draw the same way: a read-only box with
// no focus, selection, placeholder or side actions, left to right, styled without a
// style sheet, and nobody reading it through the accessibility interface.
bool ValueBox::mayKeep() const {
  return isReadOnly() && !hasFocus() && !hasSelectedText() && echoMode() == Normal && placeholderText().isEmpty() &&
         actions().isEmpty() && layoutDirection() == Qt::LeftToRight && styleSheet().isEmpty() &&
         qApp->styleSheet().isEmpty() && !QAccessible::isActive();
}

void ValueBox::handOver() {
  if (!kept_) return;
  const QString text = *std::exchange(kept_, std::nullopt);
  if (QLineEdit::text() != text) setText(text);
  setCursorPosition(0);
}

bool ValueBox::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
    case QEvent::TouchBegin:
    case QEvent::DragEnter:
    case QEvent::Drop:
      handOver();
      break;
    default:
      break;
  }
  return QLineEdit::event(event);
}

void ValueBox::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // Font, palette, style, enabled or active state: the pictures may all differ now.
  pictures_.clear();
  if (event->type() == QEvent::FontChange) laidOut_ = false;
  if (kept_ && !mayKeep()) handOver();
}

void ValueBox::layOut() {
  if (laidOut_) return;
  laidOut_ = true;
  const QString text = DisplayText(*kept_);
  layout_.setFont(font());
  layout_.setText(text);
  QTextOption option = layout_.textOption();
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout_.setTextOption(option);
  layout_.clearLayout();
  layout_.beginLayout();
  const QTextLine line = layout_.createLine();
  layout_.endLayout();
  ascent_ = qRound(line.ascent());
  inkHeight_ = text.isEmpty() ? 0 : InkHeightBeyondFont(text, fontMetrics());
}

void ValueBox::paintEvent(QPaintEvent* event) {
  if (!kept_) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter p(this);
  if (const QImage* picture = pictureOfKept(p)) {
    p.drawImage(QPoint(0, 0), *picture);
    return;
  }
  drawKept(p);
}

// The picture of the box showing the kept text, drawn now or before; none where a
// picture would not show what drawing on the spot shows: a box that lets what is
// under it show through (one without a panel), a painter that scales or turns, a
// device with more than one pixel to a point.
const QImage* ValueBox::pictureOfKept(QPainter& p) {
  const QPaintDevice* device = p.paintEngine() != nullptr ? p.paintEngine()->paintDevice() : nullptr;
  if (!testAttribute(Qt::WA_OpaquePaintEvent) || p.worldTransform().type() > QTransform::TxTranslate ||
      device == nullptr || device->devicePixelRatio() != 1.0)
    return nullptr;
  if (size() != picturedSize_ || alignment() != picturedAlignment_ || textMargins() != picturedMargins_) {
    pictures_.clear();
    picturedSize_ = size();
    picturedAlignment_ = alignment();
    picturedMargins_ = textMargins();
  }
  auto found = std::find_if(pictures_.begin(), pictures_.end(), [this](const Picture& c) { return c.text == *kept_; });
  if (found != pictures_.end()) {
    std::rotate(pictures_.begin(), found, found + 1);
    return &pictures_.front().image;
  }
  // Drawn in the device's own pixel format, so that glyphs blend as they would there.
  const QImage::Format format = device->devType() == QInternal::Image
                                    ? static_cast<const QImage*>(device)->format()
                                    : QImage::Format_ARGB32_Premultiplied;
  QImage image(size(), format);
  image.fill(palette().window().color());
  QPainter into(&image);
  drawKept(into);
  into.end();
  if (pictures_.size() >= kPicturesKept) pictures_.pop_back();
  pictures_.insert(pictures_.begin(), Picture{*kept_, std::move(image)});
  return &pictures_.front().image;
}

// The line edit's own paint, for the case above: its panel, then its text line placed
// as it places it, scrolled to the start, clipped to its contents.
void ValueBox::drawKept(QPainter& p) {
  layOut();
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
  p.save();
  p.setClipRect(r);

  const QFontMetrics fm = fontMetrics();
  const int fmHeight = std::max(inkHeight_, fm.height());
  const Qt::Alignment va = QStyle::visualAlignment(Qt::LeftToRight, alignment());
  int top = 0;
  switch (va & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom: top = r.y() + r.height() - fmHeight - kVerticalMargin; break;
    case Qt::AlignTop: top = r.y() + kVerticalMargin; break;
    default: top = r.y() + (r.height() - fmHeight + 1) / 2; break;
  }
  const QRect lineRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, fmHeight);

  // A text wider than the line shows its start; a narrower one sits as aligned.
  const int widthUsed = qRound(layout_.lineAt(0).naturalTextWidth()) + 1;
  int scroll = 0;
  if (widthUsed <= lineRect.width()) {
    switch (va & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
      case Qt::AlignRight: scroll = widthUsed - lineRect.width() + 1; break;
      case Qt::AlignHCenter: scroll = (widthUsed - lineRect.width()) / 2; break;
      default: break;
    }
  }
  const QPoint topLeft = lineRect.topLeft() - QPoint(scroll, ascent_ - fm.ascent());
  p.setPen(palette().text().color());
  layout_.draw(&p, topLeft, {}, r);
  p.restore();
}
