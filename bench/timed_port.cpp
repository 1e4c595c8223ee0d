/*
 * Stamps NowNs after the inner port finishes each write or discard, so each time marks the end of
 * that call.
 */
#include "bench/timed_port.h"

#include "bench/line_recorder.h"

bool TimedPort::Output(const std::vector<uint8_t>& bytes) {
  const bool written = inner_.Output(bytes);
  lastOutputNs_ = NowNs();
  return written;
}

void TimedPort::DiscardInput() {
  inner_.DiscardInput();
  lastDiscardNs_ = NowNs();
}
