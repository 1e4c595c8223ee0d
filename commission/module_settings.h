#pragma once
#include <string>

#include "protocol/block_fields.h"

// A module's settings saved to a file: the parameter block as read (address, rate,
// serial number, date, time, state byte) with the identity and version the module
// answered, and when it was saved. The file is a small JSON object:
//
//   {"format": "korvex88-module-settings", "format_version": 1,
//    "identity": "VANTROKORVEX88", "version": "1.0", "saved_at": "2026-12-12T08:05:03+08:00",
//    "block": {"address": 1, "rate": 9600, "rate_index": 3, "serial": 300,
//              "date": "2006-09-15", "time": "08:05:03", "state": "run", "state_byte": 0}}
//
// A file is read as hostile: whatever it holds, it is either taken whole with every
// field in the range the block can carry, or refused with the reason.

inline constexpr const char* kSettingsFormat = "korvex88-module-settings";
inline constexpr int kSettingsFormatVersion = 1;
// Far larger than any file this tool writes; a larger one is no settings file.
inline constexpr std::size_t kSettingsFileLimit = 64 * 1024;

struct ModuleSettings {
  std::string identity;  // as the module answered function 17
  std::string version;   // "1.0"
  std::string savedAt;   // local time, ISO 8601 with its offset
  BlockFields block;
};

// The file's text, one JSON object over a few lines, ending with a line end.
std::string SettingsFileText(const ModuleSettings& settings);

// Takes the file's text: false with the reason in `error` (not JSON, another kind of
// file or a newer format, a key missing or of the wrong type, a field out of range).
bool ParseSettingsFile(const std::string& text, ModuleSettings& out, std::string& error);

// "2026-12-12T08:05:03+08:00" for a moment on the wall clock.
std::string IsoLocalTime(int64_t utcMs, int offsetMinutes);
