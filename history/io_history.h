#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "history/history_channels.h"
#include "link/image_observer.h"

// One read of a group of bits: bit j of Bits is element j of the group's array.
// At is the time of the read in ms from the history's start.
struct BitRow {
  uint32_t At;
  uint32_t Bits;
};

// One read of sixteen values (0..65535 each).
struct ValueRow {
  uint32_t At;
  std::array<uint16_t, kGroupValues> Values;
};

// A bit found at a new level: by the read at At, while the read before it (at
// Before) still had the old one, so the edge itself lies between the two. The first
// read of a bit gives its first level, with Before equal to At.
struct BitEdge {
  uint32_t At;
  uint32_t Before;
  bool Level;
  bool operator==(const BitEdge&) const = default;
};

struct ValueSample {
  uint32_t At;
  uint16_t Value;
  bool operator==(const ValueSample&) const = default;
};

// The bytes that rows of one group take in a deque: blocks of 512 bytes (or of
// as many whole rows as fit), each with the allocator's 16 bytes and a pointer in
// the deque's map, and a block more at either end.
constexpr std::size_t RingBytes(std::size_t rows, std::size_t rowBytes) {
  const std::size_t perBlock = 512 / rowBytes;
  return (rows / perBlock + 2) * (perBlock * rowBytes + 16 + sizeof(void*));
}
constexpr std::size_t HistoryBytes(std::size_t rowsPerGroup) {
  return kBitGroups * RingBytes(rowsPerGroup, sizeof(BitRow)) + kValueGroups * RingBytes(rowsPerGroup, sizeof(ValueRow));
}

// A module as the history tells modules apart: its station address and framing.
struct ModuleKey {
  int Address = 0;
  bool Ascii = false;
  auto operator<=>(const ModuleKey&) const = default;
};

// What the modules polled did over time: each read of a group of the I/O image
// as a row with its time, taken from the image right after the decoder wrote it.
// A record per module (address and framing): a read goes to the record of the
// module the request went out to (the module table's current slot), so the main
// window's poll and the overview's poll feed the same history and no module's
// reads land in another's record. Each record has its own time 0, its first read. The queries
// below answer for the module shown: the one last read, until Show picks one.
// Bounded: each group keeps its newest rows only, and the rows let go are counted.
//
// The bound. The poll sends one request every 200 ms and a request brings one reply,
// so at the poll's pace no group is read more than 5 times a second, 432 000 times
// in 24 hours. Each group keeps that many rows, whatever the reads found: a row
// holds the whole group, so a bit that toggles at every read costs no more than a
// bit that never moves. In the worst case, every group read at every tick:
//   6 bit groups   × 432 000 rows × 8 bytes  = 20 736 000 bytes
//   2 value groups × 432 000 rows × 36 bytes = 31 104 000 bytes
// 51 840 000 bytes of rows. The deque keeps rows in blocks of 512 bytes (64 bit rows,
// or 14 value rows in 504 bytes), each block costing the allocator's 16 bytes and
// a pointer more: 54 301 536 bytes in all (kBoundBytes, 51.8 MiB), within 64 MiB. A line that
// brought replies faster could only shorten the hours kept, never grow the memory.
// The poll cycle reads each group once in six ticks, so in practice the rows
// reach back six days.
//
// Many modules share that bound. A group's rows over all M records number at most
// the capacity less two blocks' worth for each record beyond the first (the ends
// each further deque costs); when a group is full, the record holding the most
// rows of it lets its oldest row go. Summed over the records, each group then
// takes no more blocks than one record's full group, so the whole stays within
// kBoundBytes. A lone module keeps the full capacity, as before.
class IoHistory : public ImageObserver {
 public:
  static constexpr std::size_t kRowsPerGroup = 5 * 86400;
  // A read holds its level until the next read of its group, for at most this
  // long: past it (polling stopped, the module silent) nothing is known.
  static constexpr uint32_t kStaleMs = 5000;

  static constexpr std::size_t kBoundBytes = HistoryBytes(kRowsPerGroup);

  // rowsPerGroup: how many reads each group keeps.
  explicit IoHistory(std::size_t rowsPerGroup = kRowsPerGroup);

  void ImageWritten(const Tool& t, const StationKey& station, const ModuleImage& image, ImagePart part) override;
  // Forgets every record.
  void Clear();

  // The modules with a record, by address then framing.
  std::vector<ModuleKey> Modules() const;
  // The module read last; nullopt before the first read.
  std::optional<ModuleKey> LastRead() const { return lastRead_; }
  // Shows a module's record from now on (a module with no record: nothing changes).
  // Until the first Show or Hold, the module shown is the one read last.
  void Show(const ModuleKey& module);
  // Keeps the module shown now (with none yet, the next one read) while other
  // modules are read, as when the overview polls the line.
  void Hold() { chosen_ = true; }
  // Rows of one module, for tests and figures.
  std::size_t RowCountOf(const ModuleKey& module) const;

  // Called after every read taken, on the thread that decodes replies; it may
  // look at the history but must not feed it.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // The module shown: its station address and framing.
  bool HasModule() const { return shownRecord() != nullptr; }
  int Address() const { return shown_ ? shown_->Address : 0; }
  bool Ascii() const { return shown_ && shown_->Ascii; }
  std::optional<ModuleKey> Shown() const { return shown_; }

  // Time 0 of the module shown's rows on the wall clock (ms since 1970 UTC) and the local time's
  // offset from UTC then, in minutes.
  int64_t StartUtcMs() const { return shown().startUtc; }
  int OffsetMinutes() const { return shown().offsetMinutes; }
  // The module shown: the time of its newest read, 0 before the first; of its oldest read kept.
  uint32_t Latest() const { return shown().latest; }
  uint32_t Earliest() const;

  const std::deque<BitRow>& Rows(BitGroup group) const { return shown().bits[static_cast<int>(group)]; }
  const std::deque<ValueRow>& Rows(ValueGroup group) const { return shown().values[static_cast<int>(group)]; }
  // The module shown's rows.
  std::size_t RowCount() const;
  std::size_t Capacity() const { return capacity_; }
  // The module shown's rows let go to stay within the bound, since the history last started.
  uint64_t Dropped() const { return shown().dropped; }
  // Moves on with every read taken, every clear and every change of the module shown;
  // Generation with every clear and change of the module shown.
  uint64_t Revision() const { return revision_; }
  uint64_t Generation() const { return generation_; }
  // The bytes the rows of all records take, counted as kBoundBytes counts them.
  std::size_t MemoryBytes() const;

  // A bit's first level and each later read that found it changed, for reads at
  // from..to (the read before `from` decides whether the first one is a change).
  std::vector<BitEdge> Edges(int bitChannel, uint32_t from = 0, uint32_t to = UINT32_MAX) const;
  std::vector<ValueSample> Samples(int valueChannel, uint32_t from = 0, uint32_t to = UINT32_MAX) const;
  // The level or value at a time: the last read at or before it, unless that read
  // is older than kStaleMs or the time is past the newest read.
  std::optional<bool> LevelAt(int bitChannel, uint32_t at) const;
  std::optional<uint16_t> ValueAt(int valueChannel, uint32_t at) const;
  // The edge of a bit nearest to `at`, within `within` ms either side.
  std::optional<BitEdge> EdgeNear(int bitChannel, uint32_t at, uint32_t within) const;
  // The bit's last edge at or before `at`, and its first edge after `at`.
  std::optional<BitEdge> PreviousEdge(int bitChannel, uint32_t at) const;
  std::optional<BitEdge> NextEdge(int bitChannel, uint32_t at) const;

 private:
  struct Record {
    std::array<std::deque<BitRow>, kBitGroups> bits;
    std::array<std::deque<ValueRow>, kValueGroups> values;
    bool started = false;
    int64_t startUtc = 0;
    int64_t startMonotonic = 0;
    int offsetMinutes = 0;
    uint32_t latest = 0;
    uint64_t dropped = 0;
  };
  const Record& shown() const;
  const Record* shownRecord() const;
  static uint32_t Stamp(const Tool& t, Record& r);
  static void Rebase(Record& r, uint32_t shift);
  // How many rows of a group, over all records, the bound leaves room for.
  std::size_t Budget(std::size_t rowBytes) const;
  // Lets the oldest rows of the fullest records go until the group has room for
  // `room` rows more. rows(record) gives the record's rows of the group.
  template <class RowsOf>
  void Trim(RowsOf rows, std::size_t rowBytes, std::size_t room);
  void TrimAll();
  void AddBits(Record& r, BitGroup group, uint32_t at, uint32_t bits);
  void AddValues(Record& r, ValueGroup group, uint32_t at, const std::array<int32_t, 16>& values);

  std::size_t capacity_;
  std::map<ModuleKey, Record> records_;
  std::optional<ModuleKey> shown_;
  std::optional<ModuleKey> lastRead_;
  bool chosen_ = false;  // Show picked the module shown
  uint64_t revision_ = 0;
  uint64_t generation_ = 0;
  std::function<void()> listener_;
};

static_assert(IoHistory::kBoundBytes <= 64u * 1024 * 1024, "the history must fit in 64 MiB");
