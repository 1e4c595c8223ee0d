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
  if (at > latest) return nullptr;
  const auto after = After(rows, at);
  if (after == rows.begin()) return nullptr;
  const auto& row = *std::prev(after);
  return at - row.At <= IoHistory::kStaleMs ? &row : nullptr;
}

bool BitOf(const BitRow& row, int bit) { return ((row.Bits >> bit) & 1u) != 0; }

}  // namespace

IoHistory::IoHistory(std::size_t rowsPerGroup) : capacity_(std::max<std::size_t>(rowsPerGroup, 1)) {}

void IoHistory::Clear() {
  for (auto& rows : bits_) std::deque<BitRow>().swap(rows);
  for (auto& rows : values_) std::deque<ValueRow>().swap(rows);
  started_ = false;
  latest_ = 0;
  dropped_ = 0;
  ++generation_;
  ++revision_;
}

void IoHistory::ImageWritten(const Tool& t, ImagePart part) {
  const ModuleTableRecord& m = t.ModuleTable;
  const int address = m.Addr[m.Current];
  const bool ascii = m.AsciiMode[m.Current] != 0;
  // Another module's reads start a history of their own.
  if (started_ && (address != address_ || ascii != ascii_)) Clear();
  address_ = address;
  ascii_ = ascii;
  const uint32_t at = Stamp(t);
  switch (part) {
    case ImagePart::BitImage:
      AddBits(BitGroup::Inputs, at, Packed(t.DiBit));
      AddBits(BitGroup::Outputs, at, Packed(t.DoBit));
      AddBits(BitGroup::VBits, at, Packed(t.VoBit));
      break;
    case ImagePart::TimerFlags: AddBits(BitGroup::TimerFlags, at, Packed(t.TimerBit)); break;
    case ImagePart::CounterFlags: AddBits(BitGroup::CounterFlags, at, Packed(t.CounterBit)); break;
    case ImagePart::RunState: AddBits(BitGroup::RunState, at, t.RunState != 0 ? 1u : 0u); break;
    case ImagePart::TimerValues: AddValues(ValueGroup::Timers, at, t.TimerValue); break;
    case ImagePart::CounterValues: AddValues(ValueGroup::Counters, at, t.CounterValue); break;
  }
  ++revision_;
  if (listener_) listener_();
}

// The time of a read: the wall clock at the first read, then the monotonic clock's
// progress since, so that setting the wall clock never reorders the rows.
uint32_t IoHistory::Stamp(const Tool& t) {
  const int64_t now = t.System.MonotonicMs();
  if (!started_) {
    started_ = true;
    startMonotonic_ = now;
    const WallTime wall = t.System.WallClock();
    startUtc_ = wall.UtcMs;
    offsetMinutes_ = wall.OffsetMinutes;
  }
  int64_t at = now - startMonotonic_;
  if (at >= kRebaseAtMs) {
    Rebase(static_cast<uint32_t>(at - kKeptOnRebaseMs));
    at = now - startMonotonic_;
  }
  latest_ = static_cast<uint32_t>(std::max<int64_t>(at, latest_));
  return latest_;
}

void IoHistory::Rebase(uint32_t shift) {
  auto move = [this, shift](auto& rows) {
    while (!rows.empty() && rows.front().At < shift) {
      rows.pop_front();
      ++dropped_;
    }
    for (auto& row : rows) row.At -= shift;
  };
  for (auto& rows : bits_) move(rows);
  for (auto& rows : values_) move(rows);
  startMonotonic_ += shift;
  startUtc_ += shift;
  latest_ = latest_ > shift ? latest_ - shift : 0;
  ++generation_;
}

void IoHistory::AddBits(BitGroup group, uint32_t at, uint32_t bits) {
  auto& rows = bits_[static_cast<int>(group)];
  if (rows.size() >= capacity_) {
    rows.pop_front();
    ++dropped_;
  }
  rows.push_back({at, bits});
}

void IoHistory::AddValues(ValueGroup group, uint32_t at, const std::array<int32_t, 16>& values) {
  auto& rows = values_[static_cast<int>(group)];
  if (rows.size() >= capacity_) {
    rows.pop_front();
    ++dropped_;
  }
  ValueRow row{at, {}};
  for (int k = 0; k < kGroupValues; ++k) row.Values[k] = static_cast<uint16_t>(std::clamp(values[k], 0, 65535));
  rows.push_back(row);
}

uint32_t IoHistory::Earliest() const {
  uint32_t first = latest_;
  for (const auto& rows : bits_)
    if (!rows.empty()) first = std::min(first, rows.front().At);
  for (const auto& rows : values_)
    if (!rows.empty()) first = std::min(first, rows.front().At);
  return first;
}

std::size_t IoHistory::RowCount() const {
  std::size_t n = 0;
  for (const auto& rows : bits_) n += rows.size();
  for (const auto& rows : values_) n += rows.size();
  return n;
}

std::size_t IoHistory::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const auto& rows : bits_) bytes += RingBytes(rows.size(), sizeof(BitRow));
  for (const auto& rows : values_) bytes += RingBytes(rows.size(), sizeof(ValueRow));
  return bytes;
}

std::vector<BitEdge> IoHistory::Edges(int bitChannel, uint32_t from, uint32_t to) const {
  const BitChannel c = BitChannelAt(bitChannel);
  const auto& rows = Rows(c.group);
  std::vector<BitEdge> edges;
  auto it = AtOrAfter(rows, from);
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
  const BitRow* row = InForce(Rows(c.group), at, latest_);
  if (row == nullptr) return std::nullopt;
  return BitOf(*row, c.bit);
}

std::optional<uint16_t> IoHistory::ValueAt(int valueChannel, uint32_t at) const {
  const ValueChannel c = ValueChannelAt(valueChannel);
  const ValueRow* row = InForce(Rows(c.group), at, latest_);
  if (row == nullptr) return std::nullopt;
  return row->Values[c.index];
}

std::optional<BitEdge> IoHistory::EdgeNear(int bitChannel, uint32_t at, uint32_t within) const {
  const uint32_t from = at > within ? at - within : 0;
  const uint32_t to = at > UINT32_MAX - within ? UINT32_MAX : at + within;
  std::optional<BitEdge> nearest;
  auto distance = [at](uint32_t t) { return t > at ? t - at : at - t; };
  for (const BitEdge& e : Edges(bitChannel, from, to)) {
    const bool firstLevel = e.Before == e.At;
    if (!firstLevel && (!nearest || distance(e.At) < distance(nearest->At))) nearest = e;
  }
  return nearest;
}

std::optional<BitEdge> IoHistory::PreviousEdge(int bitChannel, uint32_t at) const {
  const BitChannel c = BitChannelAt(bitChannel);
  const auto& rows = Rows(c.group);
  std::size_t i = After(rows, at) - rows.begin();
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
  for (i = std::max<std::size_t>(i, 1); i < rows.size(); ++i) {
    const bool level = BitOf(rows[i], c.bit);
    if (BitOf(rows[i - 1], c.bit) != level) return BitEdge{rows[i].At, rows[i - 1].At, level};
  }
  return std::nullopt;
}
