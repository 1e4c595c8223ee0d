#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "link/module_images.h"
#include "protocol/block_fields.h"
#include "protocol/module_image.h"
#include "protocol/param_block.h"

// The texts and JSON objects of what korvex88-cli read from a module, taken from the
// module's image: the replies that answered the command's requests.

// The line a module was reached on.
struct ModulePlace {
  int address = 0;
  bool ascii = false;
  int rateIndex = 3;
};

std::string PlaceText(const ModulePlace& place);  // "地址 5，RTU，9600 bit/s"
const char* FramingKey(bool ascii);               // "rtu", "ascii"
int RateOf(int rateIndex);                        // 9600; 0 when the index names none

// The module's image at its place; an empty one before any reply answered.
const ModuleImage& ImageAt(const ModuleImages& images, const ModulePlace& place);

// The whole module: run state, parameter block, inputs, outputs, V bits, flags, values.
std::string ModuleText(const ModuleImage& image, const ModulePlace& place);
Json ModuleJson(const ModuleImage& image, const ModulePlace& place);

// The block as a module's image holds it (as read).
BlockFields BlockOf(const ModuleImage& image);
std::string BlockText(const BlockFields& block);
Json BlockJson(const BlockFields& block);
// A field's name as people read it: "系列号".
std::string FieldName(const std::string& key);
// A field's value as people read it: "19200", "调试"; the state with its whole byte
// when `stateByte`.
std::string FieldValue(const BlockFields& block, const std::string& key, bool stateByte = false);

// What `watch` compares from one reply to the next.
struct WatchImage {
  std::array<int16_t, 23> di{};
  std::array<int16_t, 12> dout{};
  std::array<int16_t, 16> v{};
  std::array<int16_t, 16> timerFlag{};
  std::array<int16_t, 16> counterFlag{};
  std::array<int32_t, 16> timerValue{};
  std::array<int32_t, 16> counterValue{};
  int16_t state = 0;
};
WatchImage ImageOf(const ModuleImage& image);

struct ImageChange {
  std::string item;  // the --json name: "di4", "do3", "v12", "timer2_value", "state"
  std::string name;  // as people read it: "DI4", "DOout3", "v12", "定时器2 当前值", "运行状态"
  Json from, to;     // numbers; the state as "run" or "debug"
  std::string fromText, toText;
};
std::vector<ImageChange> Changes(const WatchImage& before, const WatchImage& after);
