#pragma once
#include "shell/tool.h"

// Frames the request that a builder left in FrameBuffer for the slot in use, shows
// it in Text3, opens the port if needed, writes it, arms the reply time-out,
// discards old input and sets the receive threshold to the expected reply length.
void SendCommand(Tool& t);

// The framing of the slot in use: true for ASCII.
bool CurrentSlotIsAscii(const Tool& t);
