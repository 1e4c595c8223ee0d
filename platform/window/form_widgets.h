#pragma once
#include <QColor>
#include <QFont>

#include "shell/form_layout.h"

class QLabel;
class QWidget;

// The Qt widgets of a window built from its layout table: the window's name,
// caption, size and font, then every control at its place, each named as in the
// table (objectName "DOoutP(3)" and so on) for the bindings to find.
void BuildForm(QWidget& form, const WindowLayout& layout);
void BuildControls(QWidget& form, const WindowLayout& layout);

// The window's font: 9-point sans with Chinese, from the first of the CJK fonts installed.
QFont WindowFont();

// The system colour "3-D light": what Qt calls the midlight of the palette.
QColor Light3D();

// A label that sizes to its text keeps its top and its horizontal centre (every
// such label here is centred), so the clock line grows to both sides.
void FitLabel(QLabel* label, int centreX);
