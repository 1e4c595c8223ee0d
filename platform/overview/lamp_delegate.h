#pragma once
#include <QStyledItemDelegate>

// Draws a cell of bits (the model's BitsRole) as a row of small lamps: green on,
// grey off, like the main window's lamps.
class LampDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kLamp = 7;  // a lamp's diameter in pixels
  static constexpr int kGap = 1;
};
