#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Watches the line through the link's three steps without taking part: it is told
// what went out and what came in, and changes nothing the steps do. The tool holds
// at most one (Tool::Observer); none by default.
class LinkObserver {
 public:
  virtual ~LinkObserver() = default;

  // The send step wrote a request: the bytes as they went on the wire, the framing,
  // and the length the reply is waited for (characters in ASCII framing).
  virtual void RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) = 0;

  // The receive step read `read` off the line, as it came, before un-framing; the
  // first `counted` bytes were taken as the reply, and its check passed or failed.
  virtual void ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) = 0;

  // The time-out step ran; `waiting` is what had arrived by then (and is now discarded).
  virtual void ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) = 0;

  // The port failed under the link, or would not open or write for a request: `why`
  // in the window's words. Told once for each loss, however many requests fail after.
  virtual void PortLost(const std::string& why) { (void)why; }
  // A request went out again after such a loss.
  virtual void PortReopened() {}
};
