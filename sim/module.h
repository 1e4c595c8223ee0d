#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// The framing of one frame on the line.
enum class Wire { Rtu, Ascii };

// The framings a module is set up to answer in.
enum class Framing { Rtu, Ascii, Both };

// The line rates a module can run at, in bit/s, in the order of the line-rate
// index its parameter block holds (0 1200 ... 5 38400).
inline constexpr std::array<int, 6> kModuleRates{1200, 2400, 4800, 9600, 19200, 38400};

// The rate a line-rate index names, or 0 for an index that names none (6, 7, ...).
int RateOfIndex(uint8_t index);
// The line-rate index of a rate, or nothing when no module runs at that rate.
std::optional<uint8_t> IndexOfRate(int bitsPerSecond);

// A live input found at a new level by the module's own clock.
struct InputToggle {
  int64_t atMs;  // the module's time since power-up
  int input;     // 0..22
  bool level;
  bool operator==(const InputToggle&) const = default;
};

// One simulated KORVEX88 module: everything a tool can read or write, plus the
// program that makes it live (which timers run, which counters count).
struct Module {
  uint8_t address = 1;
  Framing framing = Framing::Rtu;
  std::string identity = "VANTROKORVEX88";  // always sent as 14 characters
  uint8_t versionMajor = 1;
  uint8_t versionMinor = 0;

  std::array<bool, 23> di{};
  std::array<bool, 12> dout{};
  std::array<bool, 16> v{};
  bool debug = false;  // run state: false run, true debug
  // A module cut off the line (its supply switched off, its cable pulled): it hears
  // nothing and answers nothing until woken.
  bool silenced = false;

  // The system-parameter block besides the state bit and the address. The
  // line-rate index is the module's rate: it hears requests, and answers them,
  // only while the line runs at that rate.
  uint8_t baudIndex = 3;  // 9600
  uint32_t serialNo = 300;
  uint16_t year = 2006;
  uint8_t month = 9, day = 15, hour = 8, minute = 5, second = 3;

  std::array<uint16_t, 16> timerValue{};
  std::array<uint16_t, 16> counterValue{};
  std::array<bool, 16> timerFlag{};
  std::array<bool, 16> counterFlag{};

  // The module's program. An enabled timer counts 100 ms ticks up to its preset,
  // then toggles its flag and starts again; an enabled counter counts the rising
  // edges of the input with its own number the same way.
  std::array<bool, 16> timerEnabled{};
  std::array<uint16_t, 16> timerPreset{};
  std::array<bool, 16> counterEnabled{};
  std::array<uint16_t, 16> counterPreset{};
  // Inputs 0 to liveInputs - 1 toggle by themselves, input k every 2 + k seconds.
  int liveInputs = 0;
  int64_t clockMs = 0;  // the module's own time since power-up
  // The newest toggles of the live inputs, oldest first (at most kToggleRecord).
  std::vector<InputToggle> toggles;
  static constexpr std::size_t kToggleRecord = 4096;

  bool answersIn(Wire wire) const;
  // The module's rate in bit/s, 0 when its index names none.
  int rate() const { return RateOfIndex(baudIndex); }
  // Whether the module hears a line running at this rate. An index that names no
  // rate matches no line.
  bool runsAt(int lineRate) const { return rate() != 0 && rate() == lineRate; }
  // Sets the line-rate index to that of a rate; false (nothing changed) when no
  // module runs at that rate.
  bool setRate(int bitsPerSecond);

  // The 14-byte system-parameter block: state, address, line-rate index, serial
  // number (most significant byte first), year (high byte first), month, day,
  // hour, minute, second.
  std::array<uint8_t, 14> block() const;
  void setBlock(const uint8_t* block14);

  // The 7-byte bit image: inputs 0-7, 8-15, 16-22; DO 0-7, 8-11; V 0-7, 8-15.
  std::array<uint8_t, 7> image() const;

  // Lets time pass: live inputs toggle, enabled timers and counters count.
  void advance(int64_t ms);
};

// A module as it leaves the factory, set to a line rate (one of kModuleRates;
// any other throws std::invalid_argument), with a program that keeps it moving:
// inputs 0 to 5 toggle, timers 0 to 3 and counters 0 to 3 run.
Module MakeModule(uint8_t address, Framing framing, int rate = 9600);

// "rtu", "ascii", "both".
const char* FramingName(Framing framing);

}  // namespace sim
