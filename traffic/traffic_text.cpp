/*
 * Renders an entry as text in three shapes: one JSON object per line for the log file, columns for
 * the view, and CSV or tab-separated rows built from those columns. Times are the stored UTC
 * milliseconds shifted by the stored offset, so an entry shows the local time at which it was
 * made, not the time at which it is shown. Every shape asks MeaningOf again, so the meaning
 * follows the language in force when it is written.
 */
#include "traffic/traffic_text.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <cstdio>

#include "frame/hex_text.h"
#include "shell/csv_text.h"
#include "shell/translation.h"
#include "traffic/traffic_meaning.h"

namespace {

struct Civil {
  int year, month, day, hour, minute, second, millis;
};

Civil LocalCivil(int64_t utcMs, int offsetMinutes) {
  using namespace std::chrono;
  // The offset is applied in milliseconds before the split into date and time: an offset of 60
  // minutes adds 3600000.
  const milliseconds local{utcMs + int64_t{offsetMinutes} * 60000};
  // floor, unlike truncation, keeps times before 1970 on the right day: -1 ms gives the previous
  // day at 23:59:59.999.
  const sys_days day = floor<days>(sys_time<milliseconds>(local));
  const year_month_day date{day};
  // inDay is the milliseconds since local midnight, from 0 to 86399999, and the hour, minute,
  // second and millisecond are cut from it.
  const int64_t inDay = (local - day.time_since_epoch()).count();
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(inDay / 3600000),
          static_cast<int>(inDay / 60000 % 60), static_cast<int>(inDay / 1000 % 60), static_cast<int>(inDay % 1000)};
}

std::string CivilText(int64_t utcMs, int offsetMinutes, char between) {
  const Civil c = LocalCivil(utcMs, offsetMinutes);
  // 48 bytes leave room for the formatted text even with a year wider than four digits.
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d.%03d", c.year, c.month, c.day, between, c.hour,
                c.minute, c.second, c.millis);
  return text;
}

const char* JsonDirection(TrafficDirection d) {
  switch (d) {
    case TrafficDirection::Sent: return "tx";
    case TrafficDirection::Received: return "rx";
    case TrafficDirection::PortLost: return "port_lost";
    case TrafficDirection::PortReopened: return "port_reopened";
    // Any direction without its own case, which is the time-out, is written as "timeout".
    default: return "timeout";
  }
}

const char* JsonCheck(TrafficCheck c) {
  switch (c) {
    case TrafficCheck::Ok: return "ok";
    case TrafficCheck::Crc: return "crc";
    case TrafficCheck::Lrc: return "lrc";
    case TrafficCheck::Short: return "short";
    // A null here leaves the "check" key out of the JSON line entirely.
    default: return nullptr;
  }
}

// A tab or a line end inside a field would split the row.
std::string TabField(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

template <class Field>
std::string JoinLine(const std::vector<std::string>& fields, char separator, Field field) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += separator;
    line += field(fields[i]);
  }
  return line + "\n";
}

}  // namespace

std::string IsoTime(int64_t utcMs, int offsetMinutes) {
  // The sign comes from the offset and the digits from its size: 330 gives +05:30 and -90 gives
  // -01:30. The % 100 keeps the hours to two digits.
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60 % 100,
                magnitude % 60);
  return CivilText(utcMs, offsetMinutes, 'T') + offset;
}

std::string LocalTimeText(int64_t utcMs, int offsetMinutes) { return CivilText(utcMs, offsetMinutes, ' '); }

std::string HexText(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  // The characters for each byte are joined with no separator, unlike the spaced column text of
  // WireText.
  for (const uint8_t b : bytes) text += ByteToASC(b);
  return text;
}

std::string WireText(const TrafficEntry& e) {
  std::string text;
  if (e.IsPortEvent()) return text;
  // RTU bytes are shown as spaced hex. ASCII frames are shown as their characters, with line ends,
  // backslashes and unprintable bytes escaped, so that the text stays on one line.
  if (!e.Ascii) {
    text.reserve(e.Bytes.size() * 3);
    for (const uint8_t b : e.Bytes) {
      if (!text.empty()) text += ' ';
      text += ByteToASC(b);
    }
    return text;
  }
  for (const uint8_t b : e.Bytes) {
    // The backslash itself is doubled so that an escape such as \r cannot be confused with a
    // received backslash followed by r.
    if (b == '\r') text += "\\r";
    else if (b == '\n') text += "\\n";
    else if (b == '\\') text += "\\\\";
    else if (b < 0x20 || b >= 0x7F) text += "\\x" + ByteToASC(b);
    else text += static_cast<char>(b);
  }
  return text;
}

std::string DirectionText(TrafficDirection d) {
  switch (d) {
    case TrafficDirection::Sent: return Tr("Traffic", "发送");
    case TrafficDirection::Received: return Tr("Traffic", "接收");
    case TrafficDirection::PortLost:
    case TrafficDirection::PortReopened: return Tr("Traffic", "串口");
    default: return Tr("Traffic", "超时");
  }
}

const char* FramingText(bool ascii) { return ascii ? "ASCII" : "RTU"; }

std::string CheckText(TrafficCheck c) {
  switch (c) {
    case TrafficCheck::Ok: return Tr("Traffic", "正确");
    case TrafficCheck::Crc: return Tr("Traffic", "CRC 错误");
    case TrafficCheck::Lrc: return Tr("Traffic", "LRC 错误");
    case TrafficCheck::Short: return Tr("Traffic", "太短");
    default: return "";
  }
}

// A negative delay means none, and is shown as an empty cell.
std::string DelayText(const TrafficEntry& e) { return e.DelayMs < 0 ? std::string() : std::to_string(e.DelayMs); }

std::string JsonLine(const TrafficEntry& e) {
  // ordered_json keeps the keys in the order they are set here.
  nlohmann::ordered_json line;
  line["t"] = IsoTime(e.UtcMs, e.OffsetMinutes);
  line["dir"] = JsonDirection(e.Direction);
  // An unknown address, held as -1, is written as JSON null.
  line["addr"] = e.Address < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(e.Address);
  // A port entry has no frame: no framing and no bytes.
  line["framing"] = e.IsPortEvent() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.Ascii ? "ascii" : "rtu");
  line["hex"] = e.IsPortEvent() ? std::string() : HexText(e.Bytes);
  // The check and the delay keys are written only when the entry has them.
  if (const char* check = JsonCheck(e.Check)) line["check"] = check;
  if (e.DelayMs >= 0) line["delay_ms"] = e.DelayMs;
  line["meaning"] = MeaningOf(e);
  // A module's identity is whatever bytes it sent: anything that is no UTF-8 is replaced.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<std::string> ColumnTitles() {
  return {Tr("Traffic", "时间"), Tr("Traffic", "方向"), Tr("Traffic", "地址"), Tr("Traffic", "格式"),
          Tr("Traffic", "校验"), Tr("Traffic", "延时(ms)"), Tr("Traffic", "帧"), Tr("Traffic", "含义")};
}

std::string ColumnText(const TrafficEntry& e, int column) {
  // The column numbers must follow the order of ColumnTitles.
  switch (column) {
    case 0: return LocalTimeText(e.UtcMs, e.OffsetMinutes);
    case 1: return DirectionText(e.Direction);
    case 2: return e.Address < 0 ? std::string() : std::to_string(e.Address);
    case 3: return e.IsPortEvent() ? std::string() : FramingText(e.Ascii);
    case 4: return CheckText(e.Check);
    case 5: return DelayText(e);
    case 6: return WireText(e);
    case kMeaningColumn: return MeaningOf(e);
    default: return {};
  }
}

std::vector<std::string> ColumnTexts(const TrafficEntry& e) {
  std::vector<std::string> texts;
  // One text per column, in column order, from 0 up to kTrafficColumns.
  for (int column = 0; column < kTrafficColumns; ++column) texts.push_back(ColumnText(e, column));
  return texts;
}

// The CSV lines quote their fields through CsvField. The tab lines instead turn a tab or a line
// end inside a field into a space.
std::string CsvHeader() { return JoinLine(ColumnTitles(), ',', CsvField); }
std::string CsvLine(const TrafficEntry& e) { return JoinLine(ColumnTexts(e), ',', CsvField); }
std::string TabHeader() { return JoinLine(ColumnTitles(), '\t', TabField); }
std::string TabLine(const TrafficEntry& e) { return JoinLine(ColumnTexts(e), '\t', TabField); }
