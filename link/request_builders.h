#pragma once
#include <cstdint>
#include <string>

#include "protocol/requests.h"
#include "shell/tool.h"

// One builder per request of the poll: each takes the request from the module's
// table for Addr(Current), fills FrameBuffer with it, sets SendLen, ReplyLen,
// StartAddr (but GetDeviceID) and its status text, then calls SendCommand.
void GetDeviceID(Tool& t);
void GetTVALUE(Tool& t);
void GetCVALUE(Tool& t);
void GetTSTATE(Tool& t);
void GetCSTATE(Tool& t);
void GetALLDVALUE(Tool& t);
void GetModState(Tool& t);
void GetSys(Tool& t);
void PutDO(Tool& t);
void PutVO(Tool& t);
void PutModState(Tool& t);

// A request of the table on its way: FrameBuffer and the lengths from it, StartAddr
// from its start where the exchange is the window's, then the send step.
void SendRequest(Tool& t, const Request& request);

// The station of the slot in use, as the request's address byte carries it.
uint8_t CurrentStation(const Tool& t);

// A station address that does not fit the address byte is refused before anything
// is built: the status line says so and false means send nothing.
bool StationFits(Tool& t);

// The common start of every build: the two lengths and a zero-filled Data of
// sendLen bytes with the station address in byte 0.
void BeginRequest(Tool& t, int16_t sendLen, int16_t replyLen);

// The status text for a station address outside 0 to 255.
std::string AddressRefusedText(int address);
