#include "platform/window/control_drawing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <string>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QColor ColorOf(Rgb rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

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
  // A name longer than the field shows its beginning ("socket://…", not
  // "/127.0.0.1:40572") while the user is not typing in it, and the whole in its tooltip.
  const bool replaced = edit->text() != typed;
  if (replaced && !edit->hasFocus()) edit->setCursorPosition(0);
  const bool cut = edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width() - 4;
  edit->setToolTip(cut ? edit->text() : QString());
  shown = record;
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
