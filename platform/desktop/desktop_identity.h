#pragma once

class QWidget;

// Names the program to the desktop as its installed menu entry does, so that the
// desktop matches the running window to the entry and its icon; the window's own
// icon is taken from the icon theme once the main window has been painted, because
// searching the theme takes longer than building the whole window.
void UseDesktopIdentity(QWidget& mainWindow);
