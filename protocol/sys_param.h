#pragma once
#include "shell/tool.h"

// The module's system-parameter block: read into SysParam, shown in the module
// panel, edited there and written back.
void ParseSysInfo(Tool& t);
void ShowSysInfo(Tool& t);
void ChangeParameter(Tool& t);
void PutSys(Tool& t);
