#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/link_observer.h"
#include "shell/services.h"
#include "traffic/traffic_entry.h"

// The history of the line: one entry per request written, reply read and time-out,
// fed by the link's steps (set it as the tool's Observer). It keeps the newest
// entries, at most maxEntries of them and at most maxBytes of memory between them
// (a noisy line can hand over thousands of bytes in one read), and counts the
// entries it dropped to stay within both. Nothing is reserved ahead: it grows with
// the traffic.
class TrafficRecord : public LinkObserver {
 public:
  static constexpr std::size_t kMaxEntries = 100000;
  static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;

  explicit TrafficRecord(Services& clock, std::size_t maxEntries = kMaxEntries, std::size_t maxBytes = kMaxBytes);

  void RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) override;
  void ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) override;
  void ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) override;
  void PortLost(const std::string& why) override;
  void PortReopened() override;
  // An entry of a line another master drives, heard rather than sent or read: added as
  // it was made (direction, bytes, check, request and delay as heard), its serial given here.
  void Heard(TrafficEntry entry) { Append(std::move(entry)); }

  // Entries kept, oldest first; serials run on without gaps from firstSerial().
  std::size_t size() const { return entries_.size(); }
  const TrafficEntry& at(std::size_t index) const { return entries_[index]; }
  uint64_t firstSerial() const { return nextSerial_ - entries_.size(); }
  uint64_t nextSerial() const { return nextSerial_; }
  // The entry of this serial, or null when it has been dropped or cleared (or is yet to come).
  const TrafficEntry* bySerial(uint64_t serial) const;

  uint64_t dropped() const { return dropped_; }
  // Memory the kept entries take, as counted against maxBytes.
  std::size_t memoryUsed() const { return memory_; }
  // Removes every entry (not counted as dropped). A reply still reads against the
  // request written before the clearing.
  void Clear();

  // Called with each entry as it is added.
  void AddListener(std::function<void(const TrafficEntry&)> listener);

 private:
  TrafficEntry Begin(TrafficDirection direction, bool ascii);
  void Append(TrafficEntry&& entry);
  static std::size_t MemoryOf(const TrafficEntry& entry);

  Services& clock_;
  std::size_t maxEntries_;
  std::size_t maxBytes_;
  std::deque<TrafficEntry> entries_;
  uint64_t nextSerial_ = 0;
  uint64_t dropped_ = 0;
  std::size_t memory_ = 0;
  RequestKey lastRequest_;
  int64_t lastRequestAt_ = 0;
  std::vector<std::function<void(const TrafficEntry&)>> listeners_;
};
