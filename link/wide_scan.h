#pragma once
#include <string>

#include "shell/tool.h"

// The wide scan: the probes of 扫描模块 over a chosen address range, in the chosen
// framings and at each chosen rate in turn, each pass at its rate's intervals. It is
// started by the 开始 of its dialog (WideScanStart_Click) and driven by the ticks of
// ScanModTimer like 扫描模块; 停止 ends it.

// The plan of the choices: the range, the framings, the rates in the wide order.
ScanPlan WideScanPlanFor(const WideScanChoice& choice);

// One tick of a wide scan: moves the line to the next pass's rate where one begins,
// then probes as the plan says.
void WideScanTick(Tool& t);

// A wide scan has filled the module list: it ends, and the status line says so.
void EndWideScanListFull(Tool& t);

// A probe could not go out, the port would not open or write: the scan ends as
// stopped, with the reason the status line gives.
void EndWideScanPortLost(Tool& t);

// A wide scan running ends, as 停止 ends it: Start is about to take the port to the
// list's rate, at which the scan's probes would be made and recorded at the wrong one.
void EndWideScanForStart(Tool& t);

// The status text of a choice that makes no probe.
extern const char* const kWideScanEmptyText;
