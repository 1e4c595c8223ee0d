/*
 * Gives the main window's control arrays their starting captions and texts: the DOoutP captions,
 * "v01" to "v16" on vbo, and "0" in each timer and counter box.
 */
#include "shell/main_window.h"

#include <string>

namespace {
const char* const kDoCaptions[12] = {"DOout0", "DOout1", "DOout2", "DOou3",  "DOout4",  "DOout5",
                                     "DOout6", "DOout7", "DOou8",  "DOou9",  "DOout10", "DOout11"};
}

MainWindow::MainWindow() {
  for (int i = 0; i < 12; ++i) DOoutP[i].Caption = kDoCaptions[i];
  for (int i = 0; i < 16; ++i) {
    const int n = i + 1;
    vbo[i].Caption = std::string("v") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
    ChnalT[i].Text = "0";
    ChnalC[i].Text = "0";
  }
}
