#pragma once
#include <array>
#include <cstdint>
#include <string>

// The I/O image as rows of a history: six groups of bits, each written whole by
// one kind of reply (the bit-image reply writes the first three at once), and two
// groups of sixteen values.
enum class BitGroup : uint8_t { Inputs, Outputs, VBits, TimerFlags, CounterFlags, RunState };
constexpr int kBitGroups = 6;
constexpr std::array<int, kBitGroups> kGroupBits{23, 12, 16, 16, 16, 1};

enum class ValueGroup : uint8_t { Timers, Counters };
constexpr int kValueGroups = 2;
constexpr int kGroupValues = 16;

// Every bit of the image, in the window's order: inputs 1..23, DOout0..11, v01..16,
// the timer flags, the counter flags and the run/debug state (1 debug).
constexpr int kBitChannels = 23 + 12 + 16 + 16 + 16 + 1;
// Every value: the 16 timers, then the 16 counters.
constexpr int kValueChannels = 2 * kGroupValues;

struct BitChannel {
  BitGroup group;
  int bit;  // index within the group
};
BitChannel BitChannelAt(int channel);
int BitChannelOf(BitGroup group, int bit);

struct ValueChannel {
  ValueGroup group;
  int index;
};
ValueChannel ValueChannelAt(int channel);

// Names as the main window shows them, for the trend window's rows: "1".."23", the
// output buttons' captions, "v01".."v16", "定时器1".., "计数器1".., and "状态" for the
// run/debug bit. These and the group captions come in the language in force when
// they are asked for (Tr); the keys below never change.
std::string BitChannelName(int channel);
std::string ValueChannelName(int channel);
// The window's caption of a group ("DI输入", "定时器标志", ...).
std::string BitGroupName(BitGroup group);
std::string ValueGroupName(ValueGroup group);
// One regular name per channel for what scripts read (the CSV's header), the names
// korvex88-cli gives the same items: "di1".."di23", "do0".."do11", "v1".."v16",
// "timer1_flag".., "counter1_flag".., "state", "timer1_value".., "counter1_value"..
// A button's caption ("DOou3") is the window's and never one of these.
std::string BitChannelKey(int channel);
std::string ValueChannelKey(int channel);
