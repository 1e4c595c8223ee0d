#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "traffic/traffic_entry.h"

// The texts of a traffic entry: for the log file (one JSON object a line), for the
// monitor's columns, and for saving and copying entries (CSV and tab-separated text).

// ISO 8601 local time with milliseconds and the offset: "2026-12-13T09:41:07.123+08:00".
std::string IsoTime(int64_t utcMs, int offsetMinutes);
// The same moment for people: "2026-12-13 09:41:07.123".
std::string LocalTimeText(int64_t utcMs, int offsetMinutes);

// The bytes as uppercase hexadecimal digit pairs without separators.
std::string HexText(const std::vector<uint8_t>& bytes);
// The frame as the window shows frames: RTU as hexadecimal pairs with a blank between,
// ASCII as its characters, CR and LF as \r and \n and other control bytes as \xNN.
std::string WireText(const TrafficEntry& entry);

std::string DirectionText(TrafficDirection direction);  // 发送, 接收, 超时, 串口
const char* FramingText(bool ascii);                   // RTU, ASCII
std::string CheckText(TrafficCheck check);             // 正确, CRC 错误, … ; empty for none
std::string DelayText(const TrafficEntry& entry);      // milliseconds, or empty

// One object without the line's end: t, dir (tx, rx, timeout, port_lost, port_reopened),
// addr (null when not known), framing (rtu, ascii; null for a port entry), hex (empty
// for a port entry), check (ok, crc, lrc, short; left out for a request, a port entry
// and a time-out with nothing received), delay_ms (replies and time-outs), meaning.
std::string JsonLine(const TrafficEntry& entry);

// Columns of the monitor, of a saved file and of copied rows, in this order: time,
// direction, station, framing, check, delay, frame, meaning.
constexpr int kTrafficColumns = 8;
constexpr int kMeaningColumn = 7;
std::vector<std::string> ColumnTitles();
std::string ColumnText(const TrafficEntry& entry, int column);
std::vector<std::string> ColumnTexts(const TrafficEntry& entry);

// Saved and copied entries: a header line, then one line an entry, each ending in "\n".
std::string CsvHeader();
std::string CsvLine(const TrafficEntry& entry);
std::string TabHeader();
std::string TabLine(const TrafficEntry& entry);
