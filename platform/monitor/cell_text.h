#pragma once
#include <QFontMetrics>
#include <QString>

// The text a cell of `width` pixels shows: the whole text, or its start and an
// ellipsis when it is wider. Eliding measures the text, which costs as much as laying
// it out; a text that cannot be wider than the cell (each character in the font and
// no wider than the font's widest) is taken as it is without being measured.
QString CellText(const QString& text, const QFontMetrics& metrics, int width);
