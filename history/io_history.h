#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "history/history_channels.h"
#include "protocol/image_observer.h"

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

// What the module polled did over time: each read of a group of the I/O image
// as a row with its time, taken from the image right after the decoder wrote it.
// One module at a time: a read from another address or framing than the rows
// before it clears them first. Bounded: each group keeps its newest rows only,
// and the rows let go are counted.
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
class IoHistory : public ImageObserver {
 public:
  static constexpr std::size_t kRowsPerGroup = 5 * 86400;
  // A read holds its level until the next read of its group, for at most this
  // long: past it (polling stopped, the module silent) nothing is known.
  static constexpr uint32_t kStaleMs = 5000;

  static constexpr std::size_t kBoundBytes = HistoryBytes(kRowsPerGroup);

  // rowsPerGroup: how many reads each group keeps.
  explicit IoHistory(std::size_t rowsPerGroup = kRowsPerGroup);

  void ImageWritten(const Tool& t, ImagePart part) override;
  // Forgets every row and the module they came from.
  void Clear();

  // Called after every read taken, on the thread that decodes replies; it may
  // look at the history but must not feed it.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // The module whose reads these are: its station address and framing.
  bool HasModule() const { return started_; }
  int Address() const { return address_; }
  bool Ascii() const { return ascii_; }

  // Time 0 of the rows on the wall clock (ms since 1970 UTC) and the local time's
  // offset from UTC then, in minutes.
  int64_t StartUtcMs() const { return startUtc_; }
  int OffsetMinutes() const { return offsetMinutes_; }
  // The time of the newest read, 0 before the first; of the oldest read kept.
  uint32_t Latest() const { return latest_; }
  uint32_t Earliest() const;

  const std::deque<BitRow>& Rows(BitGroup group) const { return bits_[static_cast<int>(group)]; }
  const std::deque<ValueRow>& Rows(ValueGroup group) const { return values_[static_cast<int>(group)]; }
  std::size_t RowCount() const;
  std::size_t Capacity() const { return capacity_; }
  // Rows let go to stay within the bound, since the history last started.
  uint64_t Dropped() const { return dropped_; }
  // Moves on with every read taken and every clear; Generation with every clear.
  uint64_t Revision() const { return revision_; }
  uint64_t Generation() const { return generation_; }
  // The bytes the rows take, counted as kBoundBytes counts them.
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
  uint32_t Stamp(const Tool& t);
  void Rebase(uint32_t shift);
  void AddBits(BitGroup group, uint32_t at, uint32_t bits);
  void AddValues(ValueGroup group, uint32_t at, const std::array<int32_t, 16>& values);

  std::size_t capacity_;
  std::array<std::deque<BitRow>, kBitGroups> bits_;
  std::array<std::deque<ValueRow>, kValueGroups> values_;
  bool started_ = false;
  int address_ = 0;
  bool ascii_ = false;
  int64_t startUtc_ = 0;
  int64_t startMonotonic_ = 0;
  int offsetMinutes_ = 0;
  uint32_t latest_ = 0;
  uint64_t dropped_ = 0;
  uint64_t revision_ = 0;
  uint64_t generation_ = 0;
  std::function<void()> listener_;
};

static_assert(IoHistory::kBoundBytes <= 64u * 1024 * 1024, "the history must fit in 64 MiB");
