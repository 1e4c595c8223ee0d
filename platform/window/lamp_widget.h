#pragma once
#include <QColor>
#include <QWidget>

// A lamp: a filled shape with a thin black outline, like the shapes on the module's panel.
class LampWidget : public QWidget {
  Q_OBJECT

 public:
  enum class Shape { Circle, Square, Rectangle };

  LampWidget(Shape shape, QWidget* parent);

  Shape shape() const { return shape_; }
  QColor fillColor() const { return fill_; }
  void setFillColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Shape shape_;
  QColor fill_;
};
