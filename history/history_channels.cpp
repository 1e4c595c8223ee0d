/*
 * Numbers every bit and value of the image as a flat channel, and gives each its group and index,
 * its shown name and its fixed key. Bit channels run through the groups in the order of
 * kGroupFirst; value channels are 16 timers, then 16 counters.
 */
#include "history/history_channels.h"

#include "shell/main_window.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

namespace {

// The running sums of kGroupBits, that is the first channel of each group; they must change
// whenever kGroupBits does.
constexpr std::array<int, kBitGroups> kGroupFirst{0, 23, 35, 51, 67, 83};

// The window's own captions of the output and V buttons.
const MainWindow& Captions() {
  // Built once on first use, and only read for its buttons' captions.
  static const MainWindow window;
  return window;
}

}  // namespace

BitChannel BitChannelAt(int channel) {
  // Picks the last group starting at or before the channel: channel 40 is VBits bit 5, and 83 is
  // the run state.
  for (int g = kBitGroups - 1; g >= 0; --g)
    if (channel >= kGroupFirst[g]) return {static_cast<BitGroup>(g), channel - kGroupFirst[g]};
  return {BitGroup::Inputs, 0};
}

int BitChannelOf(BitGroup group, int bit) { return kGroupFirst[static_cast<int>(group)] + bit; }

ValueChannel ValueChannelAt(int channel) {
  // Channel 20 is counter index 4.
  return {channel < kGroupValues ? ValueGroup::Timers : ValueGroup::Counters, channel % kGroupValues};
}

std::string BitChannelName(int channel) {
  const BitChannel c = BitChannelAt(channel);
  // Numbers are shown counting from 1; outputs and V bits take the window's captions instead.
  const std::string n = std::to_string(c.bit + 1);
  switch (c.group) {
    case BitGroup::Inputs: return n;
    case BitGroup::Outputs: return Captions().DOoutP[c.bit].Caption;
    case BitGroup::VBits: return Captions().vbo[c.bit].Caption;
    case BitGroup::TimerFlags: return Placed(Tr("History", "定时器%1"), {n});
    case BitGroup::CounterFlags: return Placed(Tr("History", "计数器%1"), {n});
    case BitGroup::RunState: return Tr("History", "状态");
  }
  return n;
}

std::string ValueChannelName(int channel) {
  const ValueChannel c = ValueChannelAt(channel);
  return Placed(c.group == ValueGroup::Timers ? Tr("History", "定时器%1") : Tr("History", "计数器%1"),
                {std::to_string(c.index + 1)});
}

std::string BitGroupName(BitGroup group) {
  switch (group) {
    case BitGroup::Inputs: return Tr("History", "DI输入");
    case BitGroup::Outputs: return Tr("History", "DO输出");
    case BitGroup::VBits: return Tr("History", "V区");
    case BitGroup::TimerFlags: return Tr("History", "定时器标志");
    case BitGroup::CounterFlags: return Tr("History", "计数器标志");
    case BitGroup::RunState: return Tr("History", "运行/调试");
  }
  return "";
}

std::string ValueGroupName(ValueGroup group) {
  return group == ValueGroup::Timers ? Tr("History", "定时器当前值") : Tr("History", "计数器当前值");
}

std::string BitChannelKey(int channel) {
  const BitChannel c = BitChannelAt(channel);
  switch (c.group) {
    case BitGroup::Inputs: return "di" + std::to_string(c.bit + 1);
    // Outputs keep their 0-based number; every other group counts from 1.
    case BitGroup::Outputs: return "do" + std::to_string(c.bit);
    case BitGroup::VBits: return "v" + std::to_string(c.bit + 1);
    case BitGroup::TimerFlags: return "timer" + std::to_string(c.bit + 1) + "_flag";
    case BitGroup::CounterFlags: return "counter" + std::to_string(c.bit + 1) + "_flag";
    case BitGroup::RunState: return "state";
  }
  return "";
}

std::string ValueChannelKey(int channel) {
  const ValueChannel c = ValueChannelAt(channel);
  // Channel 17 gives counter2_value.
  return (c.group == ValueGroup::Timers ? "timer" : "counter") + std::to_string(c.index + 1) + "_value";
}
