/*
 * Records, per module read, the I/O image as time-stamped rows. Each Record holds one deque per
 * bit group, with the bits packed into a word, and one per value group, stamped in ms from the
 * record's first read. ImageWritten adds rows: it finds or makes the record, picks the shown
 * module, stamps the read through Stamp (which may Rebase), trims that group across all records to
 * the shared capacity, then appends. The queries look rows up by binary search, so every deque
 * must stay sorted by At. generation_ counts changes of the shown record or its time base, and
 * revision_ counts every change.
 */
#include "history/io_history.h"

#include <algorithm>

#include "shell/tool.h"

namespace {

// Offsets are 32-bit: once the newest read is this far from the start, the start
// moves up and the rows older than kKeptOnRebaseMs are let go (after 24.8 days of
// one module, rows older than 12.4 days).
constexpr int64_t kRebaseAtMs = int64_t{1} << 31;
constexpr int64_t kKeptOnRebaseMs = int64_t{1} << 30;

template <std::size_t N>
uint32_t Packed(const std::array<int16_t, N>& bits) {
  // Entry j sets bit j, so Di's 23 entries fit in the 32 bits.
  uint32_t packed = 0;
  for (std::size_t j = 0; j < N; ++j)
    if (bits[j] != 0) packed |= uint32_t{1} << j;
  return packed;
}

// The first row read after `at`.
template <class Rows>
auto After(const Rows& rows, uint32_t at) {
  return std::upper_bound(rows.begin(), rows.end(), at, [](uint32_t t, const auto& row) { return t < row.At; });
}

// The first row read at or after `at`.
template <class Rows>
auto AtOrAfter(const Rows& rows, uint32_t at) {
  return std::lower_bound(rows.begin(), rows.end(), at, [](const auto& row, uint32_t t) { return row.At < t; });
}

// The read in force at `at`, or nothing.
template <class Rows>
const typename Rows::value_type* InForce(const Rows& rows, uint32_t at, uint32_t latest) {
  // A time past the newest read has no value yet.
  if (at > latest) return nullptr;
  const auto after = After(rows, at);
  if (after == rows.begin()) return nullptr;
  const auto& row = *std::prev(after);
  // Returns the last row at or before `at`, unless it is older than kStaleMs.
  return at - row.At <= IoHistory::kStaleMs ? &row : nullptr;
}

bool BitOf(const BitRow& row, int bit) { return ((row.Bits >> bit) & 1u) != 0; }

}  // namespace

// Keeps at least one row per group, even for a capacity of 0.
IoHistory::IoHistory(std::size_t rowsPerGroup) : capacity_(std::max<std::size_t>(rowsPerGroup, 1)) {}

void IoHistory::Clear() {
  records_.clear();
  shown_.reset();
  lastRead_.reset();
  chosen_ = false;
  // generation_ counts changes to what is shown or to its time base; revision_ counts every
  // change.
  ++generation_;
  ++revision_;
}

std::vector<ModuleKey> IoHistory::Modules() const {
  std::vector<ModuleKey> modules;
  for (const auto& [key, record] : records_) modules.push_back(key);
  return modules;
}

void IoHistory::Show(const ModuleKey& module) {
  // An unknown module is ignored. A known one is marked chosen even if it is already shown, so
  // reads of other modules no longer take over the view.
  if (!records_.contains(module)) return;
  chosen_ = true;
  if (shown_ == module) return;
  shown_ = module;
  ++generation_;
  ++revision_;
}

std::size_t IoHistory::RowCountOf(const ModuleKey& module) const {
  const auto it = records_.find(module);
  if (it == records_.end()) return 0;
  std::size_t n = 0;
  for (const auto& rows : it->second.bits) n += rows.size();
  for (const auto& rows : it->second.values) n += rows.size();
  return n;
}

const IoHistory::Record* IoHistory::shownRecord() const {
  if (!shown_) return nullptr;
  const auto it = records_.find(*shown_);
  return it == records_.end() ? nullptr : &it->second;
}

const IoHistory::Record& IoHistory::shown() const {
  // An empty record for when nothing is shown, so callers get empty rows rather than a null.
  static const Record none;
  const Record* r = shownRecord();
  return r != nullptr ? *r : none;
}

void IoHistory::ImageWritten(const Tool& t, const StationKey& station, const ModuleImage& image, ImagePart part) {
  const ModuleKey key{static_cast<int16_t>(station.Address), station.Ascii};
  const bool added = !records_.contains(key);
  Record& r = records_[key];
  // A new record raises the rows reserved for the other records, so every group is first trimmed
  // to the smaller budget.
  if (added) TrimAll();  // one record more leaves less room for rows
  lastRead_ = key;
  // Until a module is chosen or held, the one read last is shown.
  if ((!chosen_ || !shown_) && shown_ != key) {
    // Until Show has chosen a module, or while nothing is shown, the module just read becomes the
    // shown one.
    shown_ = key;
    ++generation_;
  }
  const bool wasStarted = r.started;
  const int64_t startBefore = r.startMonotonic;
  const uint32_t at = Stamp(t, r);
  // A rebase in Stamp moved this record's start, so every stored time has shifted.
  if (wasStarted && r.startMonotonic != startBefore) ++generation_;  // its start moved up
  switch (part) {
    case ImagePart::BitImage:
      AddBits(r, BitGroup::Inputs, at, Packed(image.Di));
      AddBits(r, BitGroup::Outputs, at, Packed(image.Do));
      AddBits(r, BitGroup::VBits, at, Packed(image.V));
      break;
    case ImagePart::TimerFlags: AddBits(r, BitGroup::TimerFlags, at, Packed(image.TimerFlags)); break;
    case ImagePart::CounterFlags: AddBits(r, BitGroup::CounterFlags, at, Packed(image.CounterFlags)); break;
    case ImagePart::RunState: AddBits(r, BitGroup::RunState, at, image.RunState != 0 ? 1u : 0u); break;
    case ImagePart::TimerValues: AddValues(r, ValueGroup::Timers, at, image.TimerValues); break;
    case ImagePart::CounterValues: AddValues(r, ValueGroup::Counters, at, image.CounterValues); break;
  }
  ++revision_;
  // The listener runs after the row is stored and revision_ is counted.
  if (listener_) listener_();
}

// The time of a read: the wall clock at the record's first read, then the monotonic
// clock's progress since, so that setting the wall clock never reorders the rows.
uint32_t IoHistory::Stamp(const Tool& t, Record& r) {
  // at is capped: reaching 2^31 ms calls Rebase with a shift of at - 2^30, after which at is
  // exactly 2^30.
  const int64_t now = t.System.MonotonicMs();
  if (!r.started) {
    r.started = true;
    r.startMonotonic = now;
    const WallTime wall = t.System.WallClock();
    r.startUtc = wall.UtcMs;
    r.offsetMinutes = wall.OffsetMinutes;
  }
  int64_t at = now - r.startMonotonic;
  if (at >= kRebaseAtMs) {
    Rebase(r, static_cast<uint32_t>(at - kKeptOnRebaseMs));
    at = now - r.startMonotonic;
  }
  // The stamp never goes below the last one, so rows stay sorted for the binary searches.
  r.latest = static_cast<uint32_t>(std::max<int64_t>(at, r.latest));
  return r.latest;
}

void IoHistory::Rebase(Record& r, uint32_t shift) {
  auto move = [&r, shift](auto& rows) {
    // Rows older than the shift are dropped and counted; the rest move back by the shift.
    while (!rows.empty() && rows.front().At < shift) {
      rows.pop_front();
      ++r.dropped;
    }
    for (auto& row : rows) row.At -= shift;
  };
  for (auto& rows : r.bits) move(rows);
  for (auto& rows : r.values) move(rows);
  r.startMonotonic += shift;
  // The UTC start moves with the offsets, so the start plus a row's offset still gives that row's
  // wall time.
  r.startUtc += shift;
  r.latest = r.latest > shift ? r.latest - shift : 0;
}

// Two blocks' worth of rows for each record beyond the first: with N rows over M
// records, the blocks summed (rows_m / perBlock + 2 each) stay within
// N / perBlock + 2M, so N <= capacity - 2(M-1) perBlock keeps them within one full
// group's capacity / perBlock + 2. At least one row, for a capacity too small to
// share (tests).
std::size_t IoHistory::Budget(std::size_t rowBytes) const {
  // For 8-byte rows, a capacity of 1000 and three records: each other record reserves 2*(512/8) =
  // 128 rows, 256 in all, leaving a budget of 744.
  const std::size_t perRecord = 2 * (512 / rowBytes);
  const std::size_t others = records_.empty() ? 0 : records_.size() - 1;
  const std::size_t reserved = others * perRecord;
  return reserved + 1 > capacity_ ? 1 : capacity_ - reserved;
}

template <class RowsOf>
void IoHistory::Trim(RowsOf rows, std::size_t rowBytes, std::size_t room) {
  const std::size_t budget = Budget(rowBytes);
  std::size_t total = 0;
  for (auto& [key, r] : records_) total += rows(r).size();
  // The budget covers one group across all records. The fullest record's oldest row goes first,
  // with ties going to the first in key order, until `room` more rows fit.
  while (total > 0 && total + room > budget) {
    Record* fullest = nullptr;
    for (auto& [key, r] : records_)
      if (fullest == nullptr || rows(r).size() > rows(*fullest).size()) fullest = &r;
    rows(*fullest).pop_front();
    ++fullest->dropped;
    --total;
  }
}

void IoHistory::TrimAll() {
  for (int g = 0; g < kBitGroups; ++g)
    Trim([g](Record& r) -> std::deque<BitRow>& { return r.bits[g]; }, sizeof(BitRow), 0);
  for (int g = 0; g < kValueGroups; ++g)
    Trim([g](Record& r) -> std::deque<ValueRow>& { return r.values[g]; }, sizeof(ValueRow), 0);
}

void IoHistory::AddBits(Record& r, BitGroup group, uint32_t at, uint32_t bits) {
  const int g = static_cast<int>(group);
  Trim([g](Record& x) -> std::deque<BitRow>& { return x.bits[g]; }, sizeof(BitRow), 1);
  r.bits[g].push_back({at, bits});
}

void IoHistory::AddValues(Record& r, ValueGroup group, uint32_t at, const std::array<int32_t, 16>& values) {
  const int g = static_cast<int>(group);
  Trim([g](Record& x) -> std::deque<ValueRow>& { return x.values[g]; }, sizeof(ValueRow), 1);
  ValueRow row{at, {}};
  // Values are stored in 16 bits: -5 becomes 0 and 70000 becomes 65535.
  for (int k = 0; k < kGroupValues; ++k) row.Values[k] = static_cast<uint16_t>(std::clamp(values[k], 0, 65535));
  r.values[g].push_back(row);
}

uint32_t IoHistory::Earliest() const {
  const Record& r = shown();
  // Returns the oldest row of any group, or latest when the record has no rows.
  uint32_t first = r.latest;
  for (const auto& rows : r.bits)
    if (!rows.empty()) first = std::min(first, rows.front().At);
  for (const auto& rows : r.values)
    if (!rows.empty()) first = std::min(first, rows.front().At);
  return first;
}

std::size_t IoHistory::RowCount() const { return shown_ ? RowCountOf(*shown_) : 0; }

std::size_t IoHistory::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const auto& [key, r] : records_) {
    for (const auto& rows : r.bits) bytes += RingBytes(rows.size(), sizeof(BitRow));
    for (const auto& rows : r.values) bytes += RingBytes(rows.size(), sizeof(ValueRow));
  }
  return bytes;
}

std::vector<BitEdge> IoHistory::Edges(int bitChannel, uint32_t from, uint32_t to) const {
  const BitChannel c = BitChannelAt(bitChannel);
  const auto& rows = Rows(c.group);
  std::vector<BitEdge> edges;
  auto it = AtOrAfter(rows, from);
  // The row before `from` sets the level the first edge is judged against. With no such row, the
  // first row gives an edge whose Before equals At, marking a starting level.
  const BitRow* before = it == rows.begin() ? nullptr : &*std::prev(it);
  for (; it != rows.end() && it->At <= to; ++it) {
    const bool level = BitOf(*it, c.bit);
    if (before == nullptr)
      edges.push_back({it->At, it->At, level});
    else if (BitOf(*before, c.bit) != level)
      edges.push_back({it->At, before->At, level});
    before = &*it;
  }
  return edges;
}

std::vector<ValueSample> IoHistory::Samples(int valueChannel, uint32_t from, uint32_t to) const {
  const ValueChannel c = ValueChannelAt(valueChannel);
  const auto& rows = Rows(c.group);
  std::vector<ValueSample> samples;
  for (auto it = AtOrAfter(rows, from); it != rows.end() && it->At <= to; ++it)
    samples.push_back({it->At, it->Values[c.index]});
  return samples;
}

std::optional<bool> IoHistory::LevelAt(int bitChannel, uint32_t at) const {
  const BitChannel c = BitChannelAt(bitChannel);
  const BitRow* row = InForce(Rows(c.group), at, Latest());
  if (row == nullptr) return std::nullopt;
  return BitOf(*row, c.bit);
}

std::optional<uint16_t> IoHistory::ValueAt(int valueChannel, uint32_t at) const {
  const ValueChannel c = ValueChannelAt(valueChannel);
  const ValueRow* row = InForce(Rows(c.group), at, Latest());
  if (row == nullptr) return std::nullopt;
  return row->Values[c.index];
}

std::optional<BitEdge> IoHistory::EdgeNear(int bitChannel, uint32_t at, uint32_t within) const {
  const uint32_t from = at > within ? at - within : 0;
  // The window is clamped at both ends: at 100 with within 500 searches from 0.
  const uint32_t to = at > UINT32_MAX - within ? UINT32_MAX : at + within;
  std::optional<BitEdge> nearest;
  auto distance = [at](uint32_t t) { return t > at ? t - at : at - t; };
  for (const BitEdge& e : Edges(bitChannel, from, to)) {
    // Starting levels are not changes, so they are never picked.
    const bool firstLevel = e.Before == e.At;
    if (!firstLevel && (!nearest || distance(e.At) < distance(nearest->At))) nearest = e;
  }
  return nearest;
}

std::optional<BitEdge> IoHistory::PreviousEdge(int bitChannel, uint32_t at) const {
  const BitChannel c = BitChannelAt(bitChannel);
  const auto& rows = Rows(c.group);
  std::size_t i = After(rows, at) - rows.begin();
  // Searches back from the last row at or before `at` for the latest change between neighbours.
  // Rows at 10, 20 and 30 with levels 0, 1, 1 and at = 35 give the edge at 20, with Before 10.
  for (; i >= 2; --i) {
    const bool level = BitOf(rows[i - 1], c.bit);
    if (BitOf(rows[i - 2], c.bit) != level) return BitEdge{rows[i - 1].At, rows[i - 2].At, level};
  }
  return std::nullopt;
}

std::optional<BitEdge> IoHistory::NextEdge(int bitChannel, uint32_t at) const {
  const BitChannel c = BitChannelAt(bitChannel);
  const auto& rows = Rows(c.group);
  std::size_t i = After(rows, at) - rows.begin();
  // Starting at the first row after `at` (at least index 1), finds the first change strictly after
  // `at`.
  for (i = std::max<std::size_t>(i, 1); i < rows.size(); ++i) {
    const bool level = BitOf(rows[i], c.bit);
    if (BitOf(rows[i - 1], c.bit) != level) return BitEdge{rows[i].At, rows[i - 1].At, level};
  }
  return std::nullopt;
}
