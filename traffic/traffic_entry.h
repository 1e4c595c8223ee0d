#pragma once
#include <cstdint>
#include <vector>

#include "protocol/request_key.h"

enum class TrafficDirection : uint8_t {
  Sent,      // a request the tool wrote
  Received,  // bytes a receive event read
  TimedOut,  // the reply time-out, with whatever had arrived by then
  PortLost,      // the port failed under the link or would not open: Bytes hold why, as text
  PortReopened,  // a request went out again after a loss
};

// The check's verdict on a reply. None for a request and for a time-out with no bytes.
enum class TrafficCheck : uint8_t {
  None,
  Ok,     // the CRC or LRC checks out and the reply holds every byte its layout reads
  Crc,    // RTU: the CRC does not match
  Lrc,    // ASCII: the LRC does not match, or the frame does not begin with a colon
  Short,  // fewer bytes than the reply waited for and no good frame in them, or a good
          // frame that ends before the positions its function reads
};

// One frame on the line, or one time-out. The meaning in words is not kept: it is
// read from these fields again whenever it is shown or written.
struct TrafficEntry {
  uint64_t Serial = 0;            // running number since start-up
  int64_t UtcMs = 0;              // wall clock, ms since 1970 UTC
  int16_t OffsetMinutes = 0;      // local time's offset from UTC then
  TrafficDirection Direction = TrafficDirection::Sent;
  bool Ascii = false;
  TrafficCheck Check = TrafficCheck::None;
  int16_t Address = -1;           // station of the exchange; -1 unknown
  int32_t DelayMs = -1;           // replies and time-outs: ms since the request; -1 none
  int32_t Counted = 0;            // of Bytes, those taken as the frame (a receive may read more)
  RequestKey Request;             // a request: its own; replies and time-outs: the request before them
  std::vector<uint8_t> Bytes;     // as on the wire (a port entry: the reason's UTF-8 text)

  // An entry of the port rather than of a frame: it concerns every station.
  bool IsPortEvent() const {
    return Direction == TrafficDirection::PortLost || Direction == TrafficDirection::PortReopened;
  }

  // Only the scans ask a module for its identity: the probe, its reply or its time-out.
  bool IsScanProbe() const { return Request.Known && Request.Function == 17; }

  bool IsError() const {
    return Direction == TrafficDirection::TimedOut || Direction == TrafficDirection::PortLost ||
           Check == TrafficCheck::Crc || Check == TrafficCheck::Lrc || Check == TrafficCheck::Short;
  }
};
