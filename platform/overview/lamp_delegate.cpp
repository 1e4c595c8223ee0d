/*
 * Draws the lamp cells: the base delegate paints the cell, then one lamp per entry of the model's
 * BitsRole list, left to right, and sizeHint reserves the width of a fixed count of lamps.
 */
#include "platform/overview/lamp_delegate.h"

#include <QPainter>
#include <algorithm>

#include "link/line_table.h"
#include "platform/overview/overview_model.h"

void LampDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);  // background, selection, a silent row's red
  const QVariant value = index.data(OverviewModel::BitsRole);
  if (!value.isValid()) return;
  const auto bits = value.value<QList<bool>>();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(Qt::black, 1));
  const int y = option.rect.center().y() - kLamp / 2;
  // The pixel added here and the +2 in sizeHint leave room around the first and last lamp's
  // outline.
  int x = option.rect.left() + kGap + 1;
  for (bool on : bits) {
    painter->setBrush(on ? QColor(0, 255, 0) : QColor(192, 192, 192));
    painter->drawEllipse(QRect(x, y, kLamp, kLamp));
    x += kLamp + kGap;
  }
  painter->restore();
}

QSize LampDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Room for 23 lamps in the inputs column and 12 in any other, each lamp 8 pixels with its gap;
  // for example, 23 * 8 + 1 + 2 = 187 pixels.
  const int n = index.column() == kColInputs ? 23 : 12;
  return {n * (kLamp + kGap) + kGap + 2, std::max(kLamp + 6, QStyledItemDelegate::sizeHint(option, index).height())};
}
