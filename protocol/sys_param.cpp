#include "protocol/sys_param.h"

#include "shell/events.h"

void ParseSysInfo(Tool& t) { (void)t; }
void ShowSysInfo(Tool& t) { (void)t; }
void ChangeParameter(Tool& t) { (void)t; }
void PutSys(Tool& t) { (void)t; }
void Command1_Click(Tool& t) { (void)t; }
