/*
 * Skips measuring when length times the font's widest glyph fits the width and every character is
 * printable, in the font and no surrogate; otherwise elides on the right.
 */
#include "platform/monitor/cell_text.h"

QString CellText(const QString& text, const QFontMetrics& metrics, int width) {
  bool surelyFits = static_cast<qint64>(text.size()) * metrics.maxWidth() <= width;
  for (qsizetype i = 0; surelyFits && i < text.size(); ++i) {
    const QChar c = text.at(i);
    surelyFits = !c.isSurrogate() && c.isPrint() && metrics.inFont(c);
  }
  return surelyFits ? text : metrics.elidedText(text, Qt::ElideRight, width);
}
