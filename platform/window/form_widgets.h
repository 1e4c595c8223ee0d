#pragma once
#include <QColor>
#include <QFont>
#include <QLocale>

#include "platform/language/language.h"
#include "shell/form_layout.h"

class QLabel;
class QWidget;

// The Qt widgets of a window built from its layout table: the window's name,
// caption, size and font, then every control at its place, each named as in the
// table (objectName "DOoutP(3)" and so on) for the bindings to find.
// Captions are shown translated in the window's context (CaptionContext).
void BuildForm(QWidget& form, const WindowLayout& layout);
void BuildControls(QWidget& form, const WindowLayout& layout);

// The context the layout's captions are translated in: "Form1" for the main window,
// "DateDialog" for the date dialog.
const char* CaptionContext(const WindowLayout& layout);
// A caption of a window's controls as the user reads it: the Chinese source text of
// the layout or record, translated in `context` (texts without a translation, such as
// "DOout0" or a clock reading, stand as they are).
QString TranslatedCaption(const char* context, const std::string& source);
// Shows the window's title and the fixed captions of its labels, frames and buttons
// again in the language in force; a control whose caption a record holds
// (MarkDrawnFromRecord) is left to its record's drawing.
void TranslateForm(QWidget& form, const WindowLayout& layout);
void MarkDrawnFromRecord(QWidget* control);

// The window's font: 9-point sans with Chinese, from the first of the CJK fonts installed.
QFont WindowFont();

// The locale a calendar shows its month and day names in, for the language in force.
QLocale LanguageLocale(Language language);

// The system colour "3-D light": what Qt calls the midlight of the palette.
QColor Light3D();

// A label that sizes to its text keeps its top and its horizontal centre (every
// such label here is centred), so the clock line grows to both sides.
void FitLabel(QLabel* label, int centreX);
