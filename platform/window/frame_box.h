#pragma once
#include <QGroupBox>

// A frame drawn the classic way: an etched border whose top line runs through the
// middle of the caption, so that controls placed just below the caption sit inside it.
class FrameBox : public QGroupBox {
  Q_OBJECT

 public:
  FrameBox(const QString& caption, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
