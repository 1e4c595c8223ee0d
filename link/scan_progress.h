#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "shell/tool.h"

// The scan's progress record: the scan's handlers write it, the status bar shows it.

// The same steps on a scan's record alone, for a scan with no window: `rate` gives a
// rate-list index's text.
using RateTextOf = std::function<std::string(int)>;
void BeginScanRecord(ScanProgressRecord& p, const ScanPlan& plan, bool wide, int64_t nowMs, const RateTextOf& rate);
void NoteScanTickRecord(ScanProgressRecord& p, const RateTextOf& rate);
void NoteScanFoundRecord(ScanProgressRecord& p, int found);
enum class ScanEnd;
void EndScanRecord(ScanProgressRecord& p, ScanEnd how, const std::string& reason, int64_t nowMs);

// A scan has started on this plan: nothing found yet, the found list emptied, the
// clock started, the time left that of the whole plan.
void BeginScanProgress(Tool& t, const ScanPlan& plan, bool wide);

// A scan tick has begun: counts it and takes its probe and the time left from the plan.
void NoteScanTick(Tool& t);

// The found step has listed a module.
void NoteScanFound(Tool& t);

enum class ScanEnd {
  Finished,  // its last probe has settled
  Stopped,   // 停止, or Start ending a wide scan
  ListFull,  // the module list holds no more entries
  PortLost,  // a probe could not go out: the port would not open or write
};

// The scan is over: the end text with the modules found and the time taken, and for
// a lost port the reason.
void EndScanProgress(Tool& t, ScanEnd how, const std::string& reason = "");

// The rate text of a rate-list index ("19200"), empty outside the list.
std::string RateText(const Tool& t, int rateIndex);

// "42秒", "1分42秒", "1小时05分00秒": a duration rounded to whole seconds, in the language in force.
std::string DurationText(int64_t ms);

// The most entries a wide scan lists: the slot after them stays free for Start's
// typed address (slot n + 1 of n entries), as after the largest scan of 扫描模块.
constexpr int kScanListLimit = 510;
extern const char* const kScanListFullText;
