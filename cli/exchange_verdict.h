#pragma once
#include <string>

#include "traffic/traffic_entry.h"

// Whether one exchange did what its request asked, judged from the traffic record's
// entry that ended it (the reply read, or the time-out with whatever had come by
// then) against the request before it. The link decodes any reply that passes its
// check, whoever sent it; here a reply also has to come from the station asked,
// carry the function asked, and hold what was asked: the byte count of a read, the
// address and value of a write's echo.

enum class ReplyError {
  None,
  NoReply,     // nothing came before the time-out
  Exception,   // the module refused the request: function | 0x80 and a code
  BadCheck,    // a whole reply whose CRC or LRC does not match
  Incomplete,  // less than the reply waited for, and no refusal in it
  WrongReply,  // a good frame, but from another station, for another function, or not the echo
  Port,        // the request could not go out: the port would not open or write
};

struct ExchangeVerdict {
  ReplyError error = ReplyError::None;
  int exceptionCode = -1;
  std::string text;  // in the window's words; empty when all is well

  bool ok() const { return error == ReplyError::None; }
};

// `settled` is a Received or TimedOut entry; its Request is the request it answers.
ExchangeVerdict JudgeReply(const TrafficEntry& settled);

// "no_reply", "exception", ...: the stable key of --json.
const char* ErrorKey(ReplyError error);
