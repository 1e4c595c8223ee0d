#pragma once
#include "shell/tool.h"

// Applies a reply that passed its frame check to the main window: the reply is decoded
// (protocol/reply.h), routed by its function code and StartAddr, into the window's
// I/O image, lamps, buttons, value boxes, identity line and status line.
void DecodeReply(Tool& t);

// Status text for a reply that ends before the positions its function reads.
extern const char* const kReplyTooShortText;
