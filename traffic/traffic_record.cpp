/*
 * Keeps the line's history as a deque of entries with consecutive serials, trimmed from the front
 * to stay within both an entry count and an estimated memory total. Each observer call starts an
 * entry through Begin, which stamps the wall time, fills it from the call and from the last
 * request written, and hands it to Append, which numbers it, trims the history and calls every
 * listener. Replies and time-outs are read against lastRequest_, which RequestWritten sets and
 * Clear leaves alone. Their delay is measured on the monotonic clock.
 */
#include "traffic/traffic_record.h"

#include <algorithm>
#include <limits>

#include "traffic/traffic_meaning.h"

// A limit of zero entries is raised to one, matching Append's rule that the newest entry stays.
TrafficRecord::TrafficRecord(Services& clock, std::size_t maxEntries, std::size_t maxBytes)
    : clock_(clock), maxEntries_(std::max<std::size_t>(maxEntries, 1)), maxBytes_(maxBytes) {}

const TrafficEntry* TrafficRecord::bySerial(uint64_t serial) const {
  if (serial < firstSerial() || serial >= nextSerial_) return nullptr;
  // Kept serials run without gaps from firstSerial, so the index is the distance from it: with
  // serials 40 to 49 kept, serial 43 is at index 3.
  return &entries_[static_cast<std::size_t>(serial - firstSerial())];
}

void TrafficRecord::Clear() {
  // nextSerial_ and dropped_ stay as they are, so serials run on after the clearing and
  // firstSerial becomes nextSerial. shrink_to_fit hands the deque's memory back.
  entries_.clear();
  entries_.shrink_to_fit();
  memory_ = 0;
}

int TrafficRecord::AddListener(std::function<void(const TrafficEntry&)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids only increase, so an id is never handed out twice.
  return nextListener_++;
}

void TrafficRecord::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// The entry's own size, its bytes' block and what the allocator keeps beside a block.
std::size_t TrafficRecord::MemoryOf(const TrafficEntry& entry) {
  constexpr std::size_t kBlockOverhead = 16;
  // This is an estimate: the vector's capacity counts rather than its size, and a vector with no
  // capacity adds nothing beyond the struct.
  return sizeof(TrafficEntry) + (entry.Bytes.capacity() ? entry.Bytes.capacity() + kBlockOverhead : 0);
}

TrafficEntry TrafficRecord::Begin(TrafficDirection direction, bool ascii) {
  TrafficEntry e;
  const WallTime now = clock_.WallClock();
  e.UtcMs = now.UtcMs;
  e.OffsetMinutes = static_cast<int16_t>(now.OffsetMinutes);
  e.Direction = direction;
  e.Ascii = ascii;
  return e;
}

void TrafficRecord::Append(TrafficEntry&& entry) {
  // The serial is always given here, so an entry passed to Heard loses whatever serial it carried.
  entry.Serial = nextSerial_++;
  memory_ += MemoryOf(entry);
  entries_.push_back(std::move(entry));
  // The newest entry always stays, however large.
  while (entries_.size() > 1 && (entries_.size() > maxEntries_ || memory_ > maxBytes_)) {
    memory_ -= MemoryOf(entries_.front());
    entries_.pop_front();
    ++dropped_;
  }
  const TrafficEntry& added = entries_.back();
  // Listeners see the entry only after trimming, when the history already holds it.
  for (const auto& [id, listener] : listeners_) listener(added);
}

void TrafficRecord::RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) {
  TrafficEntry e = Begin(TrafficDirection::Sent, ascii);
  lastRequest_ = KeyOfWire(wire, ascii, replyLength);
  // The delay is taken on the monotonic clock, so changing the wall clock does not distort it.
  lastRequestAt_ = clock_.MonotonicMs();
  if (lastRequest_.Known) e.Address = lastRequest_.Address;
  e.Request = lastRequest_;
  e.Bytes = wire;
  e.Counted = static_cast<int32_t>(std::min<std::size_t>(wire.size(), std::numeric_limits<int32_t>::max()));
  Append(std::move(e));
}

namespace {

int32_t SinceMs(int64_t now, int64_t then) {
  // A negative difference gives 0 and a very large one gives the int32 maximum.
  return static_cast<int32_t>(std::clamp<int64_t>(now - then, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TrafficRecord::ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) {
  TrafficEntry e = Begin(TrafficDirection::Received, ascii);
  e.Request = lastRequest_;
  if (lastRequest_.Known) {
    e.Address = lastRequest_.Address;
    e.DelayMs = SinceMs(clock_.MonotonicMs(), lastRequestAt_);
  }
  // Counted is kept within the bytes read and within 32767, so a read of 40000 bytes counts at
  // most 32767.
  e.Counted = std::clamp(counted, 0, static_cast<int>(std::min<std::size_t>(read.size(), 32767)));
  e.Check = ReplyVerdict(read, e.Counted, ascii, checkPassed, e.Request);
  e.Bytes = read;
  Append(std::move(e));
}

void TrafficRecord::ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) {
  TrafficEntry e = Begin(TrafficDirection::TimedOut, ascii);
  e.Request = lastRequest_;
  if (lastRequest_.Known) {
    e.Address = lastRequest_.Address;
    e.DelayMs = SinceMs(clock_.MonotonicMs(), lastRequestAt_);
  }
  e.Counted = static_cast<int32_t>(std::min<std::size_t>(waiting.size(), 32767));
  // A time-out gets no check result from the link, so the check is run here. With nothing
  // received, Check stays None.
  if (e.Counted > 0) {
    const bool passed = Unframe(waiting, e.Counted, ascii).CheckPassed;
    e.Check = ReplyVerdict(waiting, e.Counted, ascii, passed, e.Request);
  }
  e.Bytes = waiting;
  Append(std::move(e));
}

void TrafficRecord::PortLost(const std::string& why) {
  TrafficEntry e = Begin(TrafficDirection::PortLost, false);
  e.Bytes.assign(why.begin(), why.end());
  Append(std::move(e));
}

void TrafficRecord::PortReopened() { Append(Begin(TrafficDirection::PortReopened, false)); }
