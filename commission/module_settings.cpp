/*
 * Writes a module's saved settings as an indented JSON object and reads such a file back, checking
 * keys one after another and refusing at the first that is missing, of the wrong type or out of
 * range. A small Fields reader over one JSON object fetches each key and writes the reason into a
 * shared error string, while Digits, DateOf and TimeOf check the block's date and time texts. The
 * parsed result is built in a local copy and handed to the caller only once every field has
 * passed. IsoLocalTime formats a wall-clock moment with its offset.
 */
#include "commission/module_settings.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string DateText(const SysParamRecord& sp) {
  char text[16];
  // The year is printed with at least four digits, so a year above 9999 comes out as five, which
  // DateOf accepts back.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(sp.Year), sp.Month, sp.Day);
  return text;
}

std::string TimeText(const SysParamRecord& sp) { return Two(sp.Hour) + ":" + Two(sp.Minute) + ":" + Two(sp.Second); }

// Digits only, at most `width` of them (at least `least`), within lo..hi.
std::optional<int> Digits(const std::string& text, std::size_t least, std::size_t width, int lo, int hi) {
  // The length check comes first, so at most five digits are summed and n cannot overflow an int;
  // "0042" with least 2, width 4 and range 0..99 gives 42.
  if (text.size() < least || text.size() > width) return std::nullopt;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// YYYY-MM-DD (the year of the block's two bytes: four or five digits), a day the
// calendar has.
bool DateOf(const std::string& text, SysParamRecord& sp) {
  const auto dash = text.find('-');
  // The first dash splits off the year and the rest must be exactly "-MM-DD": for "2006-09-15" the
  // dash is at 4, the size is 4 + 6 = 10 and index 7 holds the second dash.
  if (dash == std::string::npos || text.size() != dash + 6 || text[dash + 3] != '-') return false;
  const auto y = Digits(text.substr(0, dash), 4, 5, 0, 65535);
  const auto m = Digits(text.substr(dash + 1, 2), 2, 2, 1, 12);
  const auto d = Digits(text.substr(dash + 4, 2), 2, 2, 1, 31);
  if (!y || !m || !d) return false;
  // The calendar's check, at a leap year of the same kind for years past its range.
  const std::chrono::year_month_day day{std::chrono::year(*y <= 32767 ? *y : 2000 + *y % 400),
                                        std::chrono::month(static_cast<unsigned>(*m)),
                                        std::chrono::day(static_cast<unsigned>(*d))};
  // Leap years repeat every 400 years, so a year such as 40000 is checked as 2000 + 0 = 2000; ok()
  // then refuses 31 April, or 29 February in a common year.
  if (!day.ok()) return false;
  // The record is written only after every part has passed, so a refused date leaves sp as it was.
  sp.Year = *y;
  sp.Month = static_cast<uint8_t>(*m);
  sp.Day = static_cast<uint8_t>(*d);
  return true;
}

bool TimeOf(const std::string& text, SysParamRecord& sp) {
  // Exactly HH:MM:SS with colons at 2 and 5; each part two digits, hours 0..23, minutes and
  // seconds 0..59.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  const auto h = Digits(text.substr(0, 2), 2, 2, 0, 23);
  const auto m = Digits(text.substr(3, 2), 2, 2, 0, 59);
  const auto s = Digits(text.substr(6, 2), 2, 2, 0, 59);
  if (!h || !m || !s) return false;
  sp.Hour = static_cast<uint8_t>(*h);
  sp.Minute = static_cast<uint8_t>(*m);
  sp.Second = static_cast<uint8_t>(*s);
  return true;
}

// Reads keys of one object, saying which one is missing or of the wrong type.
struct Fields {
  // Held by reference: the object and the error string must outlive the reader, and each failing
  // accessor overwrites error.
  const Json& object;
  std::string prefix;  // "block." for the block's keys
  std::string& error;

  const Json* Get(const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) {
      error = Placed(Tr("Commission", "文件缺少“%1”"), {prefix + key});
      return nullptr;
    }
    return &*it;
  }
  std::optional<std::string> Text(const char* key) {
    const Json* v = Get(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
      error = Placed(Tr("Commission", "文件中“%1”应为文本"), {prefix + key});
      return std::nullopt;
    }
    return v->get<std::string>();
  }
  std::optional<int64_t> Number(const char* key, int64_t lo, int64_t hi, const std::string& range) {
    const Json* v = Get(key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) {
      error = Placed(Tr("Commission", "文件中“%1”应为整数"), {prefix + key});
      return std::nullopt;
    }
    // An unsigned number beyond int64_t is out of every range here.
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(hi)) {
      error = Placed(Tr("Commission", "文件中“%1”超出范围：%2"), {prefix + key, range});
      return std::nullopt;
    }
    // Past the unsigned check the value fits int64_t, so get<int64_t> is exact and a negative
    // number fails only against lo.
    const int64_t n = v->get<int64_t>();
    if (n < lo || n > hi) {
      error = Placed(Tr("Commission", "文件中“%1”超出范围：%2"), {prefix + key, range});
      return std::nullopt;
    }
    return n;
  }
};

}  // namespace

std::string IsoLocalTime(int64_t utcMs, int offsetMinutes) {
  using namespace std::chrono;
  // Adding the offset turns UTC seconds into local seconds, and splitting at the day boundary
  // gives date and time of day; utcMs 0 with offset 480 gives 1970-01-01T08:00:00+08:00.
  const sys_seconds local{seconds(utcMs / 1000 + offsetMinutes * 60LL)};
  // floor rounds toward the earlier day, so a moment before the epoch still gives a time of day
  // from 00:00:00 to 23:59:59.
  const auto day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss time{local - day};
  // The sign is printed apart from the magnitude: -90 minutes becomes "-01:30".
  const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string SettingsFileText(const ModuleSettings& s) {
  const SysParamRecord& sp = s.block.sp;
  Json block;
  block["address"] = sp.Address;
  // An index outside the rate table writes rate as null, while rate_index keeps the raw index.
  block["rate"] = sp.BaudIndex < kLineRateCount ? Json(std::stoi(kLineRates[sp.BaudIndex])) : Json(nullptr);
  block["rate_index"] = sp.BaudIndex;
  block["serial"] = sp.SerialNo;
  block["date"] = DateText(sp);
  block["time"] = TimeText(sp);
  // Any nonzero state is written as debug; state_byte carries the whole byte as StateByte gives
  // it.
  block["state"] = s.block.state ? "debug" : "run";
  block["state_byte"] = StateByte(s.block);
  Json o;
  o["format"] = kSettingsFormat;
  o["format_version"] = kSettingsFormatVersion;
  o["identity"] = s.identity;
  o["version"] = s.version;
  o["saved_at"] = s.savedAt;
  o["block"] = block;
  return o.dump(2) + "\n";
}

bool ParseSettingsFile(const std::string& text, ModuleSettings& out, std::string& error) {
  // With exceptions off, parse returns a discarded value for text that is not JSON instead of
  // throwing.
  const Json o = Json::parse(text, nullptr, false);
  if (o.is_discarded()) {
    error = Tr("Commission", "文件已损坏：不是 JSON");
    return false;
  }
  if (!o.is_object()) {
    error = Tr("Commission", "文件已损坏：不是 JSON 对象");
    return false;
  }
  Fields top{o, "", error};
  const auto format = top.Text("format");
  if (!format) return false;
  if (*format != kSettingsFormat) {
    error = Placed(Tr("Commission", "不是模块参数文件（格式为“%1”）"), {*format});
    return false;
  }
  // Any version from 1 up passes this read; only one above kSettingsFormatVersion is refused next,
  // so older formats are taken.
  const auto version = top.Number("format_version", 1, INT32_MAX, "1");
  if (!version) return false;
  if (*version > kSettingsFormatVersion) {
    error = Placed(Tr("Commission", "文件格式版本 %1 较新，本工具只读版本 %2"),
                   {std::to_string(*version), std::to_string(kSettingsFormatVersion)});
    return false;
  }
  // Fields go into a local ModuleSettings; out is assigned only at the end, so any refusal leaves
  // the caller's settings untouched.
  ModuleSettings s;
  const auto identity = top.Text("identity");
  if (!identity) return false;
  const auto moduleVersion = top.Text("version");
  if (!moduleVersion) return false;
  const auto savedAt = top.Text("saved_at");
  if (!savedAt) return false;
  const Json* block = top.Get("block");
  if (!block) return false;
  if (!block->is_object()) {
    error = Tr("Commission", "文件中“block”应为 JSON 对象");
    return false;
  }
  s.identity = *identity;
  s.version = *moduleVersion;
  s.savedAt = *savedAt;

  Fields b{*block, "block.", error};
  SysParamRecord& sp = s.block.sp;
  const auto address = b.Number("address", 1, 255, Tr("Commission", "地址为 1 到 255"));
  if (!address) return false;
  const auto rateIndex = b.Number("rate_index", 0, kLineRateCount - 1, Tr("Commission", "波特率序号为 0 到 5"));
  if (!rateIndex) return false;
  // The rate in bit/s is for people; one that names another rate than the index is a
  // file edited by hand in one place only.
  if (const auto it = block->find("rate"); it != block->end() && *it != Json(std::stoi(kLineRates[*rateIndex]))) {
    error = Placed(Tr("Commission", "文件中“block.rate”与“block.rate_index”不符（序号 %1 为 %2 bit/s）"),
                   {std::to_string(*rateIndex), kLineRates[*rateIndex]});
    return false;
  }
  // The serial range is that of an unsigned 32-bit value: 0 to 4294967295.
  const auto serial = b.Number("serial", 0, 4294967295LL, Tr("Commission", "系列号为 0 到 4294967295"));
  if (!serial) return false;
  const auto date = b.Text("date");
  if (!date) return false;
  if (!DateOf(*date, sp)) {
    error = Placed(Tr("Commission", "文件中“block.date”不是有效的日期（YYYY-MM-DD）：%1"), {*date});
    return false;
  }
  const auto time = b.Text("time");
  if (!time) return false;
  if (!TimeOf(*time, sp)) {
    error = Placed(Tr("Commission", "文件中“block.time”不是有效的时间（HH:MM:SS）：%1"), {*time});
    return false;
  }
  const auto stateByte = b.Number("state_byte", 0, 255, Tr("Commission", "状态字节为 0 到 255"));
  if (!stateByte) return false;
  // The state key is optional; when present it must agree with bit 0 of state_byte, so 3 requires
  // "debug" and 2 requires "run".
  if (const auto it = block->find("state"); it != block->end() && *it != Json((*stateByte & 1) ? "debug" : "run")) {
    error = Tr("Commission", "文件中“block.state”与“block.state_byte”的第 0 位不符");
    return false;
  }
  sp.Address = static_cast<uint8_t>(*address);
  sp.BaudIndex = static_cast<uint8_t>(*rateIndex);
  sp.SerialNo = *serial;
  // The whole state byte is kept, and block.state is its bit 0 alone.
  sp.State = static_cast<uint8_t>(*stateByte);
  s.block.state = static_cast<int16_t>(*stateByte & 1);
  out = s;
  return true;
}
