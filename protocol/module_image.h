#pragma once
#include <array>
#include <optional>
#include <cstdint>
#include <string>

#include "protocol/param_block.h"
#include "protocol/reply.h"

// The parts of the I/O image that one reply writes.
enum class ImagePart : uint8_t {
  BitImage,       // inputs, outputs and V bits
  TimerFlags,
  CounterFlags,
  TimerValues,
  CounterValues,
  RunState,       // from the run-state reply or the parameter block
};
constexpr int kImageParts = 6;

// A station as the line knows it: its address and framing.
struct StationKey {
  int Address = 0;
  bool Ascii = false;
  auto operator<=>(const StationKey&) const = default;
};

// What the tool knows of one module from the replies that answered its requests:
// each part with the time it was read (the monotonic clock in ms), -1 never. A part
// never read is unknown, not zero.
struct ModuleImage {
  std::array<int16_t, 23> Di{};
  std::array<int16_t, 12> Do{};
  std::array<int16_t, 16> V{};
  std::array<int16_t, 16> TimerFlags{};
  std::array<int16_t, 16> CounterFlags{};
  std::array<int32_t, 16> TimerValues{};
  std::array<int32_t, 16> CounterValues{};
  int16_t RunState = 0;  // 1 debug, 0 run
  SysParamRecord Params;
  std::string Identity;
  std::string Version;

  std::array<int64_t, kImageParts> ReadAtMs{-1, -1, -1, -1, -1, -1};
  int64_t ParamsReadAtMs = -1;
  int64_t IdentityReadAtMs = -1;
  int64_t LastReplyMs = -1;  // the last reply that answered a request of the tool's

  bool Known(ImagePart part) const { return ReadAtMs[static_cast<int>(part)] >= 0; }
  bool ParamsKnown() const { return ParamsReadAtMs >= 0; }
};

// Writes what a reply that answered its request carries into the image, read at
// `nowMs`. Returns the image part it wrote, if any (a parameter block writes the run
// state too; a write's echo and a refusal write none).
std::optional<ImagePart> ApplyToImage(ModuleImage& image, const ReplyResult& reply, int64_t nowMs);
