/*
 * Paints the group box itself as an etched frame: a dark rectangle, then a light copy one pixel
 * lower and to the right.
 */
#include "platform/window/frame_box.h"

#include <QPainter>

FrameBox::FrameBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  setAutoFillBackground(true);
}

void FrameBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // Starting half a text line down runs the top line through the caption's middle; the right and
  // bottom edges give way for the light copy.
  const QRect border = rect().adjusted(0, metrics.height() / 2, -2, -2);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(border);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(border.translated(1, 1));

  const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
  // Window colour under the caption blanks the border where the text sits.
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}
