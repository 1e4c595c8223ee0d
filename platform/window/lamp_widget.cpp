/*
 * Paints a lamp as a black-outlined circle or rectangle in its fill colour, which is green until
 * set; only a colour change asks for a repaint.
 */
#include "platform/window/lamp_widget.h"

#include <QPainter>

LampWidget::LampWidget(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape), fill_(0, 255, 0) {}

void LampWidget::setFillColor(const QColor& color) {
  if (color == fill_) return;
  fill_ = color;
  update();
}

void LampWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(fill_);
  // One pixel less keeps the outline's right and bottom edges inside the widget.
  const QRect box = rect().adjusted(0, 0, -1, -1);
  if (shape_ == Shape::Circle) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
  } else {
    painter.drawRect(box);
  }
}
