#pragma once
#include <cstdint>

#include "shell/tool.h"

// Command codes: identifiers of the requests the poll tick serves.
enum CommandCode : int16_t {
  kGetTVALUE = 3,
  kPutDO = 5,
  kPutModState = 6,
  kPutSys = 16,
  kGetTSTATE = 4150,
  kGetCSTATE = 4178,
  kGetCVALUE = 12304,
  kGetSys = 12320,
  kGetModState = 12321,
  kGetALLDVALUE = 12336,
  kPutVO = 20548,
};

constexpr int kQueueLast = 30;  // the stack's top index at most

// Puts a code on top of the stack. A push onto a full stack is refused with a
// status text; false then.
bool PushCommand(Tool& t, int16_t code);

// How many more codes the stack takes.
int QueueRoom(const Tool& t);

// The status text of a refused push.
extern const char* const kQueueFullText;
// The status text of a typed address that is no station address.
extern const char* const kBadAddressText;
// The status text of a Start whose module would have no slot in the module table.
extern const char* const kNoSlotText;
