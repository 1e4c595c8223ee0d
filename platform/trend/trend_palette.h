#pragma once
#include <QColor>

// The colours the trend window's two views share, so that rows and chart read as
// one picture.
namespace trend_palette {
inline const QColor kBackground(255, 255, 255);
inline const QColor kGrid(226, 228, 232);
inline const QColor kRule(190, 194, 200);
inline const QColor kText(32, 33, 36);
inline const QColor kFaintText(110, 114, 120);
}  // namespace trend_palette
