#pragma once
#include <QPoint>

// Where the user clicks: the centres of the address box and of 运行 in the main
// window's own pixels (menu bar included), read from the same window built in this
// process on its platform: the same layout, menu bar and fonts as the program's.
struct ClickPoints {
  QPoint Address, Start;
};
ClickPoints WindowClickPoints();
