/*
 * Turns a module's image and the place it was reached at into text lines and JSON objects for the
 * CLI commands. BlockOf takes the run state and parameter record out of an image. BlockText,
 * BlockJson, FieldName and FieldValue render that block, and FieldValue reuses BlockJson for every
 * key except state and rate. ModuleText and ModuleJson render the whole image. ImageOf and Changes
 * reduce two images to the list of items that differ. Rate indexes are masked to three bits before
 * they are looked up in kLineRates.
 */
#include "cli/module_report.h"

#include "shell/sys_param.h"

#include "frame/hex_text.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

std::string D(int64_t n) { return PlainDecimal(n); }
std::string Two(int n) { return ZeroPadded(n, 2); }

// Any nonzero state reads as debug and zero as run; StateKey makes the same split for JSON.
std::string StateText(int16_t state) { return state ? Tr("Cli", "调试") : Tr("Cli", "运行"); }
const char* StateKey(int16_t state) { return state ? "debug" : "run"; }

// Bits in groups of eight, the first element first: "10010010 01001001 0010010".
template <std::size_t N>
std::string BitGroups(const std::array<int16_t, N>& bits) {
  std::string text;
  for (std::size_t j = 0; j < N; ++j) {
    // A blank goes before every eighth element except the first, so the 23 inputs come out as
    // groups of 8, 8 and 7.
    if (j && j % 8 == 0) text += ' ';
    text += bits[j] ? '1' : '0';
  }
  return text;
}

template <std::size_t N>
std::string Numbers(const std::array<int32_t, N>& values) {
  std::string text;
  // The first value gets an empty prefix, so the text has no leading blank.
  for (std::size_t k = 0; k < N; ++k) text += (k ? " " : "") + D(values[k]);
  return text;
}

template <class T, std::size_t N>
Json Array(const std::array<T, N>& values) {
  Json a = Json::array();
  // Each element becomes its own JSON number, in array order.
  for (const T v : values) a.push_back(v);
  return a;
}

std::string RateName(uint8_t index) {
  const int k = index & 7;  // the module keeps the index in three bits
  // The mask folds a stored 9 onto 1 (9 & 7 = 1). A masked index beyond the table shows the
  // unmasked index in the message instead of a rate.
  return k < kLineRateCount ? std::string(kLineRates[k]) : Placed(Tr("Cli", "（序号 %1，无此波特率）"), {D(index)});
}

// The year with four digits at least, as --date takes it: 0999-01-02.
std::string DateText(const SysParamRecord& sp) {
  // ZeroPadded to four digits turns year 999 into "0999".
  return ZeroPadded(sp.Year, 4) + "-" + Two(sp.Month) + "-" + Two(sp.Day);
}
std::string TimeText(const SysParamRecord& sp) { return Two(sp.Hour) + ":" + Two(sp.Minute) + ":" + Two(sp.Second); }

// The product serial as the window's Label75 shows it, without its leading blank.
// The product serial as the module panel shows it, without its leading blank.
std::string ProductSerial(const ModuleImage& image) {
  // An image whose parameters are not yet known has no serial, and the result is empty.
  if (!image.ParamsKnown()) return {};
  const std::string caption = ProductSerialText(image.Params);
  // A caption that is empty or all blanks yields an empty string.
  const auto first = caption.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : caption.substr(first);
}

// `name`: the item as people read it, %1 its number.
template <class T, std::size_t N>
void Compare(std::vector<ImageChange>& out, const std::array<T, N>& before, const std::array<T, N>& after,
             const std::string& itemPrefix, const std::string& itemSuffix, const std::string& name, int first,
             int nameWidth = 0) {
  for (std::size_t j = 0; j < N; ++j) {
    if (before[j] == after[j]) continue;
    // With first = 1, element 0 is item 1. nameWidth pads only the readable name: for V bits,
    // element 0 gives item "v1" but name "v01".
    const int n = static_cast<int>(j) + first;
    const std::string number = nameWidth ? ZeroPadded(n, nameWidth) : D(n);
    out.push_back({itemPrefix + D(n) + itemSuffix, Placed(name, {number}), before[j], after[j], D(before[j]),
                   D(after[j])});
  }
}

}  // namespace

const char* FramingKey(bool ascii) { return ascii ? "ascii" : "rtu"; }

int RateOf(int rateIndex) {
  const int k = rateIndex & 7;
  // The sign check comes first because -1 & 7 is 7, which could name a real rate; a negative index
  // gives 0.
  return rateIndex >= 0 && k < kLineRateCount ? std::stoi(kLineRates[k]) : 0;
}

std::string PlaceText(const ModulePlace& p) {
  return Placed(Tr("Cli", "地址 %1，%2，%3 bit/s"), {D(p.address), p.ascii ? "ASCII" : "RTU", D(RateOf(p.rateIndex))});
}

BlockFields BlockOf(const ModuleImage& image) { return {image.RunState, image.Params}; }

const ModuleImage& ImageAt(const ModuleImages& images, const ModulePlace& place) {
  static const ModuleImage none;
  // Lookup is by address and framing only. When nothing is found, the function-local static empty
  // image is returned, so the reference stays valid after the call.
  const ModuleImage* image = images.Find({place.address, place.ascii});
  return image != nullptr ? *image : none;
}

std::string BlockText(const BlockFields& b) {
  const SysParamRecord& sp = b.sp;
  // The state chooses between two whole templates rather than a word placed into one.
  const std::string text = b.state ? Tr("Cli", "地址 %1，波特率 %2，系列号 %3，制造日期 %4，制造时间 %5，调试状态")
                                   : Tr("Cli", "地址 %1，波特率 %2，系列号 %3，制造日期 %4，制造时间 %5，运行状态");
  // The rate goes through RateName, so an unknown index shows as text here, while BlockJson gives
  // null.
  return Placed(text, {D(sp.Address), RateName(sp.BaudIndex), D(sp.SerialNo), DateText(sp), TimeText(sp)});
}

Json BlockJson(const BlockFields& b) {
  const SysParamRecord& sp = b.sp;
  const int rate = RateOf(sp.BaudIndex);
  Json o;
  o["state"] = StateKey(b.state);
  o["state_byte"] = StateByte(b);
  o["address"] = sp.Address;
  // A rate of 0 from RateOf becomes JSON null; rate_index still carries the raw index.
  o["rate"] = rate ? Json(rate) : Json(nullptr);
  o["rate_index"] = sp.BaudIndex;
  o["serial"] = sp.SerialNo;
  o["date"] = DateText(sp);
  o["time"] = TimeText(sp);
  return o;
}

std::string FieldValue(const BlockFields& b, const std::string& key, bool stateByte) {
  if (key == "state") {
    if (!stateByte) return StateText(b.state);
    return Placed(Tr("Cli", "%1，状态字节 0x%2"), {StateText(b.state), ByteToASC(StateByte(b))});
  }
  const Json o = BlockJson(b);
  // An unknown rate reads as "序号 n" instead of a null.
  if (key == "rate") return o["rate"].is_null() ? Placed(Tr("Cli", "序号 %1"), {D(b.sp.BaudIndex)}) : D(o["rate"].get<int>());
  const Json& v = o[key];
  // String fields such as date come back unquoted; numbers such as address come back through dump.
  return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string FieldName(const std::string& key) {
  if (key == "state") return Tr("Cli", "运行状态");
  if (key == "address") return Tr("Cli", "地址");
  if (key == "rate") return Tr("Cli", "波特率");
  if (key == "serial") return Tr("Cli", "系列号");
  if (key == "date") return Tr("Cli", "制造日期");
  if (key == "time") return Tr("Cli", "制造时间");
  // Any other key is returned unchanged as its own name.
  return key;
}

std::string ModuleText(const ModuleImage& m, const ModulePlace& place) {
  // One line a text, its label padded so that the values stand in one column.
  const auto line = [](const std::string& text, const std::string& value) { return Placed(text, {value}) + "\n"; };
  // The place line comes first, and every following part ends in its own newline.
  std::string text = PlaceText(place) + "\n";
  text += line(Tr("Cli", "运行状态：%1"), StateText(m.RunState));
  text += line(Tr("Cli", "系统参数：%1"), BlockText(BlockOf(m)));
  text += line(Tr("Cli", "产品系列号：%1"), ProductSerial(m));
  text += line(Tr("Cli", "输入 DI1-DI23：          %1"), BitGroups(m.Di));
  text += line(Tr("Cli", "输出 DOout0-DOout11：    %1"), BitGroups(m.Do));
  text += line(Tr("Cli", "中间变量 v01-v16：       %1"), BitGroups(m.V));
  text += line(Tr("Cli", "定时器标志 1-16：        %1"), BitGroups(m.TimerFlags));
  text += line(Tr("Cli", "计数器标志 1-16：        %1"), BitGroups(m.CounterFlags));
  text += line(Tr("Cli", "定时器当前值 1-16：      %1"), Numbers(m.TimerValues));
  text += line(Tr("Cli", "计数器当前值 1-16：      %1"), Numbers(m.CounterValues));
  return text;
}

Json ModuleJson(const ModuleImage& m, const ModulePlace& place) {
  Json o;
  o["ok"] = true;
  o["address"] = place.address;
  o["framing"] = FramingKey(place.ascii);
  // Unlike the block's rate, an index that names no rate gives 0 here, not null.
  o["rate"] = RateOf(place.rateIndex);
  o["state"] = StateKey(m.RunState);
  Json params = BlockJson(BlockOf(m));
  // The state already sits at the top level as "state", so the block's copies are dropped.
  params.erase("state");
  params.erase("state_byte");
  // This is empty when the image's parameters are not known.
  params["product_serial"] = ProductSerial(m);
  o["params"] = params;
  o["inputs"] = Array(m.Di);
  o["outputs"] = Array(m.Do);
  o["v"] = Array(m.V);
  o["timer_flags"] = Array(m.TimerFlags);
  o["counter_flags"] = Array(m.CounterFlags);
  o["timer_values"] = Array(m.TimerValues);
  o["counter_values"] = Array(m.CounterValues);
  return o;
}

WatchImage ImageOf(const ModuleImage& m) {
  // The initializer follows WatchImage's field order, with the state last.
  return {m.Di, m.Do, m.V, m.TimerFlags, m.CounterFlags, m.TimerValues, m.CounterValues, m.RunState};
}

std::vector<ImageChange> Changes(const WatchImage& a, const WatchImage& b) {
  std::vector<ImageChange> out;
  // The state is compared first, so a state change always heads the list.
  if (a.state != b.state) {
    out.push_back(
        {"state", Tr("Cli", "运行状态"), StateKey(a.state), StateKey(b.state), StateText(a.state), StateText(b.state)});
  }
  // Named as the window names them: input lamps 1..23, DOout0.., v01.., timers and counters from 1.
  Compare(out, a.di, b.di, "di", "", "DI%1", 1);
  Compare(out, a.dout, b.dout, "do", "", "DOout%1", 0);
  Compare(out, a.v, b.v, "v", "", "v%1", 1, 2);
  // Timer flags and timer values share the prefix "timer"; the suffix tells them apart, as in
  // timer2_flag and timer2_value.
  Compare(out, a.timerFlag, b.timerFlag, "timer", "_flag", Tr("Cli", "定时器%1 标志"), 1);
  Compare(out, a.counterFlag, b.counterFlag, "counter", "_flag", Tr("Cli", "计数器%1 标志"), 1);
  Compare(out, a.timerValue, b.timerValue, "timer", "_value", Tr("Cli", "定时器%1 当前值"), 1);
  Compare(out, a.counterValue, b.counterValue, "counter", "_value", Tr("Cli", "计数器%1 当前值"), 1);
  return out;
}
