#pragma once
#include <string>

#include "shell/tool.h"

// Frames the request that a builder left in FrameBuffer for the slot in use, shows
// it in Text3, opens the port if needed, writes it, arms the reply time-out,
// discards old input and sets the receive threshold to the expected reply length.
void SendCommand(Tool& t);

// The framing of the slot in use: true for ASCII.
bool CurrentSlotIsAscii(const Tool& t);

// Whether the exchange under way is the main window's: the line's poll (总线总览)
// sends in its own slot, and its exchanges leave the main window as it was.
bool WindowsExchange(const Tool& t);

// The status line's text, where the exchange is the main window's.
void SayStatus(Tool& t, const std::string& text);
