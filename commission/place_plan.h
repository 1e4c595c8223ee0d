#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/block_fields.h"

// Where new modules go, one after another: a plan of places (from a list in the CSV of
// docs/modules.csv, or addresses counting up from one at a rate with serial numbers
// counting up), the place the next module found is given, the verify of a module
// written, what has been placed so far (a small record a wizard keeps, so that one
// closed half-way resumes) and a log line per module. No port here: the program's
// link reads and writes the modules and hands over the blocks.

struct PlaceDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const PlaceDate&) const = default;
};

struct Place {
  int row = 0;      // the list's line (the header is line 1); 0 for a series
  int address = 0;  // 1..255
  int rateIndex = 3;
  std::optional<int64_t> serial;  // none: the module keeps its own
  std::optional<PlaceDate> date;  // none: the module keeps its own date and time
};

struct PlacePlan {
  std::vector<Place> places;
};

// A list with a header line naming its columns in any order: new_address (required),
// serial, date (YYYY-MM-DD), new_rate (bit/s; else `rateIndex`); other columns, as the
// address and framing a module is found at, are left to the caller. A UTF-8 byte-order
// mark, CR LF line ends, quoted fields and blank lines are taken. Refused with the line
// and the reason: a value out of range, an address given twice, no place at all.
bool ParsePlaceList(const std::string& csv, int rateIndex, PlacePlan& plan, std::string& error);

// The free addresses from `firstAddress` up to 255 (those in `taken`, found on the line
// already, are passed over) at `rateIndex`, with serial numbers counting up from
// `firstSerial` one a place (while the block can carry them), each made on `date`.
PlacePlan SeriesPlan(int firstAddress, int rateIndex, int64_t firstSerial, const PlaceDate& date,
                     const std::set<int>& taken = {});

// What has been placed: the index of each place done, in order, and the plan's name
// (the list's path, or the series), so that a record kept for one plan is not taken
// for another.
struct PlaceProgress {
  std::string plan;
  std::vector<int> placed;
};
std::string ProgressText(const PlaceProgress& progress);
// False with the reason for a record that is not one (it is then begun afresh).
bool ParseProgress(const std::string& text, PlaceProgress& progress, std::string& error);
void MarkPlaced(PlaceProgress& progress, int place);
bool IsPlaced(const PlaceProgress& progress, int place);

enum class PlaceStep {
  Write,          // write `block`, then verify it at the place
  AlreadyPlaced,  // the module is at a place of the list already: nothing is written
  ListDone,       // every place of the list is taken
};
struct PlaceDecision {
  PlaceStep step = PlaceStep::ListDone;
  int place = -1;     // the place's index in the plan
  BlockFields block;  // Write: the block to write
};
// The next place for a module found with `found` as its block (read where it was
// found). A module whose address, rate and serial number (where the place gives one)
// are those of a place of the list is there already. Otherwise it takes the first place
// not yet placed: its address, rate and, where the place gives them, serial and date
// with the time of day `now` (hour, minute, second); the rest as read.
PlaceDecision NextPlaceFor(const PlacePlan& plan, const PlaceProgress& progress, const BlockFields& found, int hour,
                           int minute, int second);

enum class PlaceResult {
  Placed,         // every field read back as written
  AlreadyPlaced,  // nothing written
  Differs,        // read back, but a field is not as written
  Silent,         // no reply at the new place after the write
};
const char* PlaceResultKey(PlaceResult result);  // "placed", "already_placed", "differs", "silent"

struct PlaceVerdict {
  PlaceResult result = PlaceResult::Silent;
  std::vector<std::string> differs;  // DifferingFields' keys
};
// The block read back at the new place (none: the module did not answer there).
PlaceVerdict VerifyPlace(const BlockFields& written, const std::optional<BlockFields>& readBack);

// One line of the log of modules placed, CSV with the tool's byte-order mark on the header.
struct PlaceLogEntry {
  std::string time;  // when it was done, ISO 8601
  int oldAddress = 0, oldRateIndex = 0;
  int newAddress = 0, newRateIndex = 0;
  int64_t serial = 0;
  PlaceDate date;
  PlaceVerdict verdict;
};
std::string PlaceLogHeader();
std::string PlaceLogLine(const PlaceLogEntry& entry);
