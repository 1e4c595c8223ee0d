/*
 * Builds plans of module places, from a CSV list or as a counting series, and decides, checks and
 * logs each placement. SplitCsv breaks text into records with their starting line; ParsePlaceList
 * maps header names to columns and turns each later record into a Place, refusing at the first bad
 * value. NextPlaceFor picks a place for a module found, against a PlaceProgress of indices done
 * that ProgressText and ParseProgress carry between runs; VerifyPlace compares the block read
 * back, and PlaceLogHeader and PlaceLogLine write the log as CSV.
 */
#include "commission/place_plan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "shell/csv_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

constexpr int kLastAddress = 255;
constexpr int64_t kLastSerial = 4294967295LL;

// Only spaces and tabs are stripped; text of nothing else becomes empty.
std::string Trim(const std::string& text) {
  const char* const space = " \t";
  const auto from = text.find_first_not_of(space);
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(space) - from + 1);
}

std::optional<int64_t> Whole(const std::string& text, int64_t lo, int64_t hi) {
  // Empty text is refused and at most 12 digits are taken, so n stays below 10^12 without
  // overflow; signs and spaces are refused.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<PlaceDate> DateOf(const std::string& text) {
  // Exactly ten characters with dashes at 4 and 7, a year of 1..9999, and ok() refuses days the
  // month lacks, as 2023-02-29.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = Whole(text.substr(0, 4), 1, 9999);
  const auto m = Whole(text.substr(5, 2), 1, 12);
  const auto d = Whole(text.substr(8, 2), 1, 31);
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(static_cast<int>(*y)),
                                        std::chrono::month(static_cast<unsigned>(*m)),
                                        std::chrono::day(static_cast<unsigned>(*d))};
  if (!day.ok()) return std::nullopt;
  return PlaceDate{static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)};
}

std::optional<int> RateIndexOf(const std::string& text) {
  // The text must equal a table entry exactly, as "9600"; the entry's position is the index.
  for (int k = 0; k < kLineRateCount; ++k)
    if (text == kLineRates[k]) return k;
  return std::nullopt;
}

// The records of a CSV text: fields split at commas outside quotes, "" in quotes a
// quote; each record with the line it starts on.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

bool SplitCsv(const std::string& text, std::vector<CsvRecord>& records, std::string& error) {
  // A leading UTF-8 byte-order mark, three bytes, is skipped.
  std::size_t i = text.rfind(kUtf8Bom, 0) == 0 ? 3 : 0;
  int line = 1;
  CsvRecord record{line, {""}};
  bool quoted = false, any = false;
  const auto end = [&] {
    // A record is blank only as one field of spaces or tabs with no comma or quote seen; such
    // lines are dropped, while a line of just "" or a lone comma is kept.
    const bool blank = record.fields.size() == 1 && Trim(record.fields[0]).empty() && !any;
    if (!blank) records.push_back(record);
    record = {line, {""}};
    any = false;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote; a single one closes quoting but the
      // field goes on, so "a"b reads as ab.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        record.fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Line ends inside quotes stay in the field and still advance the count, so later records
        // keep their true line.
        if (c == '\n') ++line;
        record.fields.back() += c;
      }
    } else if (c == '"') {
      // A quote anywhere outside quotes opens quoting, not only at a field's start.
      quoted = any = true;
    } else if (c == ',') {
      record.fields.emplace_back();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end; a lone CR or a lone LF also ends a record.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      end();
    } else {
      record.fields.back() += c;
    }
  }
  if (quoted) {
    error = Placed(Tr("Commission", "第 %1 行：引号没有结束"), {std::to_string(record.line)});
    return false;
  }
  // Closes the last record when the text does not end with a line end; a blank one is dropped as
  // before.
  end();
  return true;
}

}  // namespace

bool ParsePlaceList(const std::string& csv, int rateIndex, PlacePlan& plan, std::string& error) {
  std::vector<CsvRecord> records;
  if (!SplitCsv(csv, records, error)) return false;
  if (records.empty()) {
    error = Tr("Commission", "列表是空的：第一行须为列名，如 address,framing,new_address,serial,date");
    return false;
  }
  int addressColumn = -1, serialColumn = -1, dateColumn = -1, rateColumn = -1;
  const std::vector<std::string>& header = records.front().fields;
  // Names are trimmed; for a name given twice the later column wins, and other names are ignored.
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::string name = Trim(header[c]);
    if (name == "new_address") addressColumn = static_cast<int>(c);
    if (name == "serial") serialColumn = static_cast<int>(c);
    if (name == "date") dateColumn = static_cast<int>(c);
    if (name == "new_rate") rateColumn = static_cast<int>(c);
  }
  if (addressColumn < 0) {
    error = Tr("Commission", "列表的第一行没有 new_address 列");
    return false;
  }
  PlacePlan out;
  std::set<int> addresses;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    const std::string line = std::to_string(rec.line);
    // A row shorter than the header gives empty text for the missing cells, so an absent serial,
    // date or rate is simply not set.
    const auto field = [&](int column) { return column >= 0 && column < static_cast<int>(rec.fields.size()) ? Trim(rec.fields[column]) : std::string(); };
    Place place;
    place.row = rec.line;
    place.rateIndex = rateIndex;
    const auto address = Whole(field(addressColumn), 1, kLastAddress);
    if (!address) {
      error = Placed(Tr("Commission", "第 %1 行：new_address“%2”须为 1 到 255 的整数"), {line, field(addressColumn)});
      return false;
    }
    place.address = static_cast<int>(*address);
    // insert fails for an address already seen, refusing the later row that repeats it.
    if (!addresses.insert(place.address).second) {
      error = Placed(Tr("Commission", "第 %1 行：地址 %2 在列表中已出现过"), {line, field(addressColumn)});
      return false;
    }
    if (const std::string text = field(serialColumn); !text.empty()) {
      place.serial = Whole(text, 0, kLastSerial);
      if (!place.serial) {
        error = Placed(Tr("Commission", "第 %1 行：serial“%2”须为 0 到 4294967295 的整数"), {line, text});
        return false;
      }
    }
    if (const std::string text = field(dateColumn); !text.empty()) {
      place.date = DateOf(text);
      if (!place.date) {
        error = Placed(Tr("Commission", "第 %1 行：date“%2”不是有效的日期（YYYY-MM-DD）"), {line, text});
        return false;
      }
    }
    if (const std::string text = field(rateColumn); !text.empty()) {
      const auto k = RateIndexOf(text);
      if (!k) {
        error = Placed(Tr("Commission", "第 %1 行：new_rate“%2”须为 1200、2400、4800、9600、19200 或 38400"), {line, text});
        return false;
      }
      // A new_rate replaces the rateIndex passed in, for this row only.
      place.rateIndex = *k;
    }
    out.places.push_back(place);
  }
  // A header with no rows after it, or only blank lines, is refused here.
  if (out.places.empty()) {
    error = Tr("Commission", "列表中没有模块的位置");
    return false;
  }
  plan = out;
  return true;
}

PlacePlan SeriesPlan(int firstAddress, int rateIndex, int64_t firstSerial, const PlaceDate& date,
                     const std::set<int>& taken) {
  PlacePlan plan;
  // Serials start at 0 at least and addresses at 1; the loop stops after 255 or once the serial
  // passes 4294967295. Start 3, taken {4}, serial 100 gives 3→100, 5→101, 6→102, and a taken
  // address uses no serial.
  int64_t serial = std::max<int64_t>(firstSerial, 0);
  for (int a = std::max(firstAddress, 1); a <= kLastAddress && serial <= kLastSerial; ++a) {
    if (taken.count(a)) continue;
    plan.places.push_back({0, a, rateIndex, serial++, date});
  }
  return plan;
}

std::string ProgressText(const PlaceProgress& progress) {
  nlohmann::ordered_json o;
  o["plan"] = progress.plan;
  o["placed"] = progress.placed;
  return o.dump();
}

bool ParseProgress(const std::string& text, PlaceProgress& progress, std::string& error) {
  const auto o = nlohmann::json::parse(text, nullptr, false);
  const auto bad = [&] {
    error = Tr("Commission", "保存的进度已损坏，从头开始");
    return false;
  };
  // The record must be an object with a text plan and an array placed of at most 255 entries.
  if (!o.is_object() || !o.contains("plan") || !o["plan"].is_string() || !o.contains("placed") ||
      !o["placed"].is_array() || o["placed"].size() > kLastAddress)
    return bad();
  PlaceProgress p;
  p.plan = o["plan"].get<std::string>();
  for (const auto& v : o["placed"]) {
    // Each entry must be a whole number from 0 to 254; MarkPlaced drops repeats.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= kLastAddress) return bad();
    MarkPlaced(p, v.get<int>());
  }
  progress = p;
  return true;
}

void MarkPlaced(PlaceProgress& progress, int place) {
  // Keeps the order first seen and never adds an index twice.
  if (!IsPlaced(progress, place)) progress.placed.push_back(place);
}

bool IsPlaced(const PlaceProgress& progress, int place) {
  return std::find(progress.placed.begin(), progress.placed.end(), place) != progress.placed.end();
}

PlaceDecision NextPlaceFor(const PlacePlan& plan, const PlaceProgress& progress, const BlockFields& found, int hour,
                           int minute, int second) {
  PlaceDecision d;
  const int count = static_cast<int>(plan.places.size());
  // The first pass looks at every place, done or not: a module already at a place's address, rate
  // and, when given, serial needs no write, and the first such place wins.
  for (int i = 0; i < count; ++i) {
    const Place& p = plan.places[i];
    if (found.sp.Address == p.address && found.sp.BaudIndex == p.rateIndex &&
        (!p.serial || found.sp.SerialNo == *p.serial)) {
      d.step = PlaceStep::AlreadyPlaced;
      d.place = i;
      d.block = found;
      return d;
    }
  }
  for (int i = 0; i < count; ++i) {
    // The second pass takes the first place in plan order not yet done; the block starts as read
    // and only the place's fields are overwritten.
    if (IsPlaced(progress, i)) continue;
    const Place& p = plan.places[i];
    d.step = PlaceStep::Write;
    d.place = i;
    d.block = found;
    SysParamRecord& sp = d.block.sp;
    sp.Address = static_cast<uint8_t>(p.address);
    sp.BaudIndex = static_cast<uint8_t>(p.rateIndex);
    if (p.serial) sp.SerialNo = *p.serial;
    // The time of day is set only with a date; without one the module's own date and time stay.
    if (p.date) {
      sp.Year = p.date->year;
      sp.Month = static_cast<uint8_t>(p.date->month);
      sp.Day = static_cast<uint8_t>(p.date->day);
      sp.Hour = static_cast<uint8_t>(hour);
      sp.Minute = static_cast<uint8_t>(minute);
      sp.Second = static_cast<uint8_t>(second);
    }
    return d;
  }
  // No match and every place done: ListDone with place -1.
  return d;
}

const char* PlaceResultKey(PlaceResult result) {
  switch (result) {
    case PlaceResult::Placed: return "placed";
    case PlaceResult::AlreadyPlaced: return "already_placed";
    case PlaceResult::Differs: return "differs";
    case PlaceResult::Silent: return "silent";
  }
  // Reached only for a value outside the enumerators, giving an empty key.
  return "";
}

PlaceVerdict VerifyPlace(const BlockFields& written, const std::optional<BlockFields>& readBack) {
  if (!readBack) return {PlaceResult::Silent, {}};
  PlaceVerdict v;
  v.differs = DifferingFields(written, *readBack);
  // Placed only when DifferingFields names no key.
  v.result = v.differs.empty() ? PlaceResult::Placed : PlaceResult::Differs;
  return v;
}

std::string PlaceLogHeader() {
  // Byte-order mark first, then the columns in the order PlaceLogLine writes them, with a CR LF
  // line end.
  return std::string(kUtf8Bom) + "time,old_address,old_rate,new_address,new_rate,serial,date,result,differs\r\n";
}

std::string PlaceLogLine(const PlaceLogEntry& e) {
  // An index outside the rate table leaves the rate cell empty.
  const auto rate = [](int k) { return k >= 0 && k < kLineRateCount ? std::string(kLineRates[k]) : std::string(); };
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", e.date.year, e.date.month, e.date.day);
  std::string differs;
  // The differing keys share one cell, separated by spaces.
  for (const std::string& key : e.verdict.differs) differs += (differs.empty() ? "" : " ") + key;
  const std::vector<std::string> fields = {e.time,
                                           std::to_string(e.oldAddress),
                                           rate(e.oldRateIndex),
                                           std::to_string(e.newAddress),
                                           rate(e.newRateIndex),
                                           std::to_string(e.serial),
                                           date,
                                           PlaceResultKey(e.verdict.result),
                                           differs};
  std::string line;
  // Each value goes through CsvField before commas join them.
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + CsvField(fields[i]);
  return line + "\r\n";
}
