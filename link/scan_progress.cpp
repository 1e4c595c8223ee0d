/*
 * Keeps the scan's progress record and its status text current over a scan: Begin resets the
 * record from the plan, each tick advances it and recomputes probe and time left from the plan, a
 * found module updates the count, and End writes the closing sentence. The Record functions work
 * on the record alone, with a callback for rate text; the Tool versions supply the clock, the rate
 * list and the found list.
 */
#include "link/scan_progress.h"

#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

const char* const kScanListFullText = TR_NOOP("Scan", "模块列表已满（510 个），扫描停止，其后的模块未列出");

namespace {

const char* FramingText(int16_t framing) { return framing == 0 ? "RTU" : "ASCII"; }

// One sentence for each kind of running scan, the modules found counted in it.
void RefreshRunningText(ScanProgressRecord& p) {
  const std::string left = DurationText(p.MsLeft);
  const std::size_t passes = p.Plan.Rates.size();
  if (passes > 1) {
    // Before the first tick Tick is 0, so the pass shown is that of tick 1.
    const ScanProbe probe = ScanProbeAt(p.Plan, p.Tick < 1 ? 1 : p.Tick);
    const std::string pass = PlainDecimal(probe.Pass + 1);
    const std::string of = PlainDecimal(static_cast<int64_t>(passes));
    p.Text = p.Probing
                 ? Placed(Tr("Scan", "正在探测：地址 %1，%2，%3 bit/s（速率 %4/%5）；已找到 %n 个模块；剩余约 %6",
                             nullptr, p.Found),
                          {PlainDecimal(p.Address), FramingText(p.Framing), p.Rate, pass, of, left})
                 : Placed(Tr("Scan", "正在扫描：%1 bit/s（速率 %2/%3）；已找到 %n 个模块；剩余约 %4", nullptr, p.Found),
                          {p.Rate, pass, of, left});
  } else {
    p.Text =
        p.Probing
            ? Placed(Tr("Scan", "正在探测：地址 %1，%2，%3 bit/s；已找到 %n 个模块；剩余约 %4", nullptr, p.Found),
                     {PlainDecimal(p.Address), FramingText(p.Framing), p.Rate, left})
            : Placed(Tr("Scan", "正在扫描：%1 bit/s；已找到 %n 个模块；剩余约 %2", nullptr, p.Found), {p.Rate, left});
  }
}

}  // namespace

std::string RateText(const Tool& t, int rateIndex) {
  const ComboBox& rates = t.Form1.CommRate;
  // An index outside the list, such as the -1 of a tick beyond the plan, gives empty text.
  return rateIndex >= 0 && rateIndex < rates.ListCount() ? rates.List[rateIndex] : std::string();
}

std::string DurationText(int64_t ms) {
  // Whole seconds, a part of one counting as one: a time left reads 0 only at the end.
  const int64_t s = ms <= 0 ? 0 : (ms + 999) / 1000;
  if (s < 60) return Placed(Tr("Scan", "%1秒"), {PlainDecimal(s)});
  // 1001 ms rounds up to 2 seconds; 61000 ms gives 1 and 01; 3725000 ms gives 1, 02 and 05.
  if (s < 3600) return Placed(Tr("Scan", "%1分%2秒"), {PlainDecimal(s / 60), ZeroPadded(s % 60, 2)});
  return Placed(Tr("Scan", "%1小时%2分%3秒"),
                {PlainDecimal(s / 3600), ZeroPadded(s / 60 % 60, 2), ZeroPadded(s % 60, 2)});
}

void BeginScanRecord(ScanProgressRecord& p, const ScanPlan& plan, bool wide, int64_t nowMs, const RateTextOf& rate) {
  // Reset first, so no tick, count or text of an earlier scan carries over; a plan with no rates
  // shows rate index 0.
  p = ScanProgressRecord();
  p.Running = true;
  p.Wide = wide;
  p.Plan = plan;
  p.Total = ScanTotalTicks(plan);
  p.RateIndex = plan.Rates.empty() ? 0 : plan.Rates.front();
  p.Rate = rate(p.RateIndex);
  p.MsLeft = ScanMsLeft(plan, 0);
  p.StartMs = nowMs;
  RefreshRunningText(p);
}

void BeginScanProgress(Tool& t, const ScanPlan& plan, bool wide) {
  BeginScanRecord(t.ScanProgress, plan, wide, t.System.MonotonicMs(), [&t](int k) { return RateText(t, k); });
  t.FoundModules.clear();
  t.ScanProbeNow = {};
  t.ScanProbeBefore = {};
  // Polling has stopped for the scan: its probes say nothing of the module polled.
  t.Link.Watching = false;
}

void NoteScanTickRecord(ScanProgressRecord& p, const RateTextOf& rate) {
  if (!p.Running) return;
  // The tick is counted before it is looked up, so the first call reads tick 1. Past the plan's
  // end the probe's rate is -1 and the rate last shown stays.
  ++p.Tick;
  const ScanProbe probe = ScanProbeAt(p.Plan, p.Tick);
  p.Probing = probe.Sent;
  p.Address = probe.Address;
  p.Framing = probe.Framing;
  if (probe.RateIndex >= 0) {
    p.RateIndex = probe.RateIndex;
    p.Rate = rate(probe.RateIndex);
  }
  p.MsLeft = ScanMsLeft(p.Plan, p.Tick);
  RefreshRunningText(p);
}

void NoteScanTick(Tool& t) {
  NoteScanTickRecord(t.ScanProgress, [&t](int k) { return RateText(t, k); });
}

void NoteScanFoundRecord(ScanProgressRecord& p, int found) {
  p.Found = found;
  // The count is stored after the end too, but the text is rewritten only while running, so the
  // end sentence stays.
  if (p.Running) RefreshRunningText(p);
}

void NoteScanFound(Tool& t) { NoteScanFoundRecord(t.ScanProgress, static_cast<int>(t.FoundModules.size())); }

void EndScanRecord(ScanProgressRecord& p, ScanEnd how, const std::string& reason, int64_t nowMs) {
  // Only the first end counts; later calls leave the end text as it is.
  if (!p.Running) return;
  p.Running = false;
  p.MsLeft = 0;
  // Stopped with every probe out, the scan had only its last reply to wait for.
  if (how == ScanEnd::Stopped && p.Tick >= p.Total) how = ScanEnd::Finished;
  // In the Tool versions both times come from MonotonicMs.
  const std::string took = DurationText(nowMs - p.StartMs);
  switch (how) {
    case ScanEnd::Finished:
      p.Text = Placed(Tr("Scan", "扫描结束：找到 %n 个模块，用时 %1", nullptr, p.Found), {took});
      break;
    case ScanEnd::Stopped:
      p.Text = Placed(Tr("Scan", "扫描已停止：找到 %n 个模块，用时 %1", nullptr, p.Found), {took});
      break;
    case ScanEnd::ListFull:
      p.Text = Placed(Tr("Scan", "模块列表已满，扫描停止：找到 %n 个模块，用时 %1", nullptr, p.Found), {took});
      break;
    case ScanEnd::PortLost:
      p.Text = Placed(Tr("Scan", "扫描已停止：%1；找到 %n 个模块，用时 %2", nullptr, p.Found), {reason, took});
      break;
  }
}

void EndScanProgress(Tool& t, ScanEnd how, const std::string& reason) {
  EndScanRecord(t.ScanProgress, how, reason, t.System.MonotonicMs());
}
