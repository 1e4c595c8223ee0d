/*
 * Holds a module's data layouts and moves its clock. The rate lookups map between line-rate
 * indices and kModuleRates. block and setBlock encode and decode the 14-byte parameter block, and
 * image packs the bit arrays. advance moves the module's clock: it toggles live inputs, records
 * the toggles and counts timers and counters through Count. MakeModule builds a moving module from
 * these pieces.
 */
#include "sim/module.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

constexpr int64_t kTimerTickMs = 100;

// Adds n counts to a timer or counter: at its preset the flag toggles and the
// value starts again from 0. Without a preset the value just wraps at 65536.
void Count(uint16_t& value, bool& flag, uint16_t preset, int64_t n) {
  if (n <= 0) return;
  if (preset == 0) {
    value = static_cast<uint16_t>((value + n) & 0xFFFF);
    return;
  }
  // Example: preset 5, value 3 and n 4 give total 7, one pass of the preset, so the flag toggles
  // and the value becomes 2; with n 8 the total is 11, the two passes cancel and the value is 1.
  const int64_t total = value + n;
  if ((total / preset) % 2 == 1) flag = !flag;
  value = static_cast<uint16_t>(total % preset);
}

template <std::size_t N>
uint8_t PackByte(const std::array<bool, N>& bits, std::size_t first) {
  uint8_t b = 0;
  // Bit i of the byte is bits[first + i], least significant first; past the array end bits stay 0,
  // so the third input byte holds inputs 16-22 and a zero top bit.
  for (std::size_t i = 0; i < 8 && first + i < N; ++i)
    if (bits[first + i]) b |= static_cast<uint8_t>(1u << i);
  return b;
}

}  // namespace

int RateOfIndex(uint8_t index) { return index < kModuleRates.size() ? kModuleRates[index] : 0; }

std::optional<uint8_t> IndexOfRate(int bitsPerSecond) {
  for (std::size_t i = 0; i < kModuleRates.size(); ++i)
    if (kModuleRates[i] == bitsPerSecond) return static_cast<uint8_t>(i);
  return std::nullopt;
}

bool Module::setRate(int bitsPerSecond) {
  const auto index = IndexOfRate(bitsPerSecond);
  // An unknown rate leaves baudIndex as it was.
  if (index) baudIndex = *index;
  return index.has_value();
}

bool Module::answersIn(Wire wire) const {
  if (framing == Framing::Both) return true;
  return (framing == Framing::Ascii) == (wire == Wire::Ascii);
}

std::array<uint8_t, 14> Module::block() const {
  return {static_cast<uint8_t>(debug ? 1 : 0),
          address,
          baudIndex,
          static_cast<uint8_t>(serialNo >> 24),
          static_cast<uint8_t>(serialNo >> 16),
          static_cast<uint8_t>(serialNo >> 8),
          static_cast<uint8_t>(serialNo),
          static_cast<uint8_t>(year >> 8),
          static_cast<uint8_t>(year),
          month,
          day,
          hour,
          minute,
          second};
}

void Module::setBlock(const uint8_t* b) {
  // Only bit 0 of the state byte counts, and b must hold 14 bytes.
  debug = (b[0] & 1) != 0;
  address = b[1];
  baudIndex = b[2];
  serialNo = (uint32_t{b[3]} << 24) | (uint32_t{b[4]} << 16) | (uint32_t{b[5]} << 8) | b[6];
  year = static_cast<uint16_t>((b[7] << 8) | b[8]);
  month = b[9];
  day = b[10];
  hour = b[11];
  minute = b[12];
  second = b[13];
}

std::array<uint8_t, 7> Module::image() const {
  return {PackByte(di, 0), PackByte(di, 8),   PackByte(di, 16), PackByte(dout, 0),
          PackByte(dout, 8), PackByte(v, 0), PackByte(v, 8)};
}

void Module::advance(int64_t ms) {
  if (ms <= 0) return;
  const int64_t t0 = clockMs;
  const int64_t t1 = clockMs + ms;
  // Only 23 inputs exist, so liveInputs is clamped to 0..23.
  const int live = liveInputs < 0 ? 0 : (liveInputs > 23 ? 23 : liveInputs);
  const std::size_t recorded = toggles.size();
  for (int k = 0; k < live; ++k) {
    const int64_t period = 2000 + 1000 * k;
    // Counts the period boundaries crossed in (t0, t1]; because both ends are absolute times,
    // short steps still add up. Example: k 0, t0 1500 and t1 4500 give 2 - 0, so 2 toggles.
    const int64_t count = t1 / period - t0 / period;
    if (k < 16 && counterEnabled[k]) {
      // Toggles alternate, so from a low start the odd-numbered ones rise: 3 toggles from low give
      // 2 rising edges, and from high 1.
      const int64_t rising = di[k] ? count / 2 : (count + 1) / 2;
      Count(counterValue[k], counterFlag[k], counterPreset[k], rising);
    }
    // Only the toggles the record can hold are written down.
    const int64_t first = std::max(t0 / period + 1, t1 / period - static_cast<int64_t>(kToggleRecord) + 1);
    // first skips ahead to this input's last kToggleRecord boundaries, so a long step writes no
    // more than the record keeps. The level at boundary n is the start level flipped when n lies
    // an odd number of boundaries after t0.
    for (int64_t n = first; n <= t1 / period; ++n)
      toggles.push_back({n * period, k, ((n - t0 / period) % 2 == 1) != di[k]});
    // The level changes only here, after the recorded levels were worked out from the start level.
    if (count % 2 == 1) di[k] = !di[k];
  }
  if (toggles.size() != recorded) {
    // New toggles arrive input by input, so sorting by time and then by input keeps the record
    // oldest first before the oldest beyond kToggleRecord are dropped.
    std::sort(toggles.begin() + static_cast<std::ptrdiff_t>(recorded), toggles.end(),
              [](const InputToggle& a, const InputToggle& b) {
                return a.atMs != b.atMs ? a.atMs < b.atMs : a.input < b.input;
              });
    if (toggles.size() > kToggleRecord)
      toggles.erase(toggles.begin(), toggles.end() - static_cast<std::ptrdiff_t>(kToggleRecord));
  }
  // Ticks are counted on absolute 100 ms boundaries too: two 50 ms steps from 0 give 0 ticks and
  // then 1.
  const int64_t ticks = t1 / kTimerTickMs - t0 / kTimerTickMs;
  for (int k = 0; k < 16; ++k)
    if (timerEnabled[k]) Count(timerValue[k], timerFlag[k], timerPreset[k], ticks);
  clockMs = t1;
}

Module MakeModule(uint8_t address, Framing framing, int rate) {
  Module m;
  m.address = address;
  m.framing = framing;
  if (!m.setRate(rate)) throw std::invalid_argument("no module runs at " + std::to_string(rate) + " bit/s");
  // Serial numbers differ by address: station 7 gets 1007.
  m.serialNo = 1000u + address;
  m.di[16] = true;
  m.di[20] = true;
  m.liveInputs = 6;
  for (int k = 0; k < 4; ++k) {
    m.timerEnabled[k] = true;
    m.timerPreset[k] = static_cast<uint16_t>(50 * (k + 1));  // 5 s, 10 s, 15 s, 20 s
    m.counterEnabled[k] = true;
    m.counterPreset[k] = static_cast<uint16_t>(5 * (k + 1));
  }
  return m;
}

const char* FramingName(Framing framing) {
  switch (framing) {
    case Framing::Rtu: return "rtu";
    case Framing::Ascii: return "ascii";
    case Framing::Both: return "both";
  }
  // Reached only for a value outside the three enumerators.
  return "rtu";
}

}  // namespace sim
