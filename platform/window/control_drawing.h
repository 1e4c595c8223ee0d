#pragma once
#include <QColor>
#include <optional>

#include "shell/controls.h"

class QComboBox;
class QPushButton;

QColor ColorOf(Rgb rgb);

// Draws a combination box's record where it differs from what was drawn last (in
// `shown`, which it then updates). A list refilled under the user's typing (modules
// found during a scan) keeps the edit field's text, cursor and selection unless the
// logic changed the text too.
void DrawComboBox(QComboBox* box, const ComboBox& record, ComboBox& shown);

// A button's face in the record's colour, or the style's own face without one.
void ApplyFace(QPushButton* button, const std::optional<Rgb>& face);
