/*
 * Maps a palette index to a 0xRRGGBB colour from a fixed 16-entry table.
 */
#include "shell/controls.h"

Rgb QBColor(int index) {
  static constexpr Rgb kPalette[16] = {
      RgbOf(0, 0, 0),       RgbOf(0, 0, 128),     RgbOf(0, 128, 0),   RgbOf(0, 128, 128),
      RgbOf(128, 0, 0),     RgbOf(128, 0, 128),   RgbOf(128, 128, 0), RgbOf(192, 192, 192),
      RgbOf(128, 128, 128), RgbOf(0, 0, 255),     RgbOf(0, 255, 0),   RgbOf(0, 255, 255),
      RgbOf(255, 0, 0),     RgbOf(255, 0, 255),   RgbOf(255, 255, 0), RgbOf(255, 255, 255)};
  // Only the low four bits count: 17 gives entry 1, and -1 gives 15.
  return kPalette[index & 15];
}
