#pragma once
#include "shell/tool.h"

// The module's system-parameter block: read into SysParam, shown in the module
// panel, edited there and written back.
void ParseSysInfo(Tool& t);
void ShowSysInfo(Tool& t);
void ChangeParameter(Tool& t);
void PutSys(Tool& t);

// Status texts of a parameter write refused for a field the block cannot carry.
extern const char* const kBadParamAddressText;
extern const char* const kBadSerialText;
// Status text of a parameter-block reply too short to hold the block.
extern const char* const kShortSysReplyText;
