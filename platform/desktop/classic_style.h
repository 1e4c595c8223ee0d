#pragma once

// Draws the tool's controls in Qt's classic "Windows" style: flat 3-D frames and
// buttons as the module's users know them from the control cabinet's PCs, and
// cheaper to repaint than Fusion's antialiased frames, which matters for boxes
// whose text changes at every exchange. A style the user names through
// QT_STYLE_OVERRIDE wins. Call after the QApplication exists, before any widget.
void UseClassicStyle();

class QStyle;
// The style UseClassicStyle installs, for a caller that places it itself.
QStyle* NewClassicStyle();
