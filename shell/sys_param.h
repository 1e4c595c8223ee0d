#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/tool.h"

// The module's system-parameter block: read into SysParam, shown in the module
// panel, edited there and written back.
void ParseSysInfo(Tool& t);
void ShowSysInfo(Tool& t);
// The product serial the module panel shows (Label75): " 89", the date, the serial's last four digits.
std::string ProductSerialText(const SysParamRecord& sp);
// The parameters a write carries: SysParam with the panel's address, rate and serial
// (where they can be carried), the date picked in the calendar and the clock's time
// of day `now`; the MadeDate and MadeTime texts are not read.
SysParamRecord ChangeParameter(const Tool& t, const DateTime& now);
// The write of the block: the one confirmed at the click, or (with none confirmed, as
// the command line writes) SysParam with the panel's address.
void PutSys(Tool& t);

// What the confirmation of a write lists below its question: the address, rate,
// serial number, date and time read back from the block as it goes on the wire.
std::string ParamConfirmationList(const Tool& t, const std::array<uint8_t, 14>& block);

// The end of a write's exchange: the reply's PDU (station address first, nothing
// when no reply came) and whether its check passed. Keeps its outcome in view:
// confirmed, refused with the module's exception code, or unanswered.
void ParamWriteSettled(Tool& t, const std::vector<uint8_t>& pdu, bool checkPassed);

// Status texts of a parameter write refused for a field the block cannot carry.
extern const char* const kBadParamAddressText;
extern const char* const kBadSerialText;
extern const char* const kBadParamRateText;
// The confirmation's question and title, and the title of a write's outcome in a box.
extern const char* const kConfirmParamText;
extern const char* const kConfirmParamTitle;
extern const char* const kParamWriteTitle;
// Status text of a parameter-block reply too short to hold the block.
extern const char* const kShortSysReplyText;
