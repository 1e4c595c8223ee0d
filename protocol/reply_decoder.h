#pragma once
#include "shell/tool.h"

// Turns a reply that passed its frame check into updates of the I/O image, the
// window and the status line, routed by function code, StartAddr and byte count.
void DecodeReply(Tool& t);

// Status text for a reply that ends before the positions its function reads.
extern const char* const kReplyTooShortText;
