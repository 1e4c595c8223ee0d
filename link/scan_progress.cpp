#include "link/scan_progress.h"

#include "shell/number_text.h"

const char* const kScanListFullText = "模块列表已满（510 个），扫描停止，其后的模块未列出";

namespace {

const char* FramingText(int16_t framing) { return framing == 0 ? "RTU" : "ASCII"; }

std::string FoundText(int found) { return "已找到 " + PlainDecimal(found) + " 个模块"; }

void RefreshRunningText(Tool& t) {
  ScanProgressRecord& p = t.ScanProgress;
  std::string where = p.Rate + " bit/s";
  if (p.Probing) where = "地址 " + PlainDecimal(p.Address) + "，" + FramingText(p.Framing) + "，" + where;
  const std::size_t passes = p.Plan.Rates.size();
  if (passes > 1) {
    const ScanProbe probe = ScanProbeAt(p.Plan, p.Tick < 1 ? 1 : p.Tick);
    where += "（速率 " + PlainDecimal(probe.Pass + 1) + "/" + PlainDecimal(static_cast<int64_t>(passes)) + "）";
  }
  p.Text = std::string(p.Probing ? "正在探测：" : "正在扫描：") + where + "；" + FoundText(p.Found) + "；剩余约 " +
           DurationText(p.MsLeft);
}

}  // namespace

std::string RateText(const Tool& t, int rateIndex) {
  const ComboBox& rates = t.Form1.CommRate;
  return rateIndex >= 0 && rateIndex < rates.ListCount() ? rates.List[rateIndex] : std::string();
}

std::string DurationText(int64_t ms) {
  // Whole seconds, a part of one counting as one: a time left reads 0 only at the end.
  const int64_t s = ms <= 0 ? 0 : (ms + 999) / 1000;
  if (s < 60) return PlainDecimal(s) + "秒";
  if (s < 3600) return PlainDecimal(s / 60) + "分" + ZeroPadded(s % 60, 2) + "秒";
  return PlainDecimal(s / 3600) + "小时" + ZeroPadded(s / 60 % 60, 2) + "分" + ZeroPadded(s % 60, 2) + "秒";
}

void BeginScanProgress(Tool& t, const ScanPlan& plan, bool wide) {
  ScanProgressRecord& p = t.ScanProgress;
  p = ScanProgressRecord();
  p.Running = true;
  p.Wide = wide;
  p.Plan = plan;
  p.Total = ScanTotalTicks(plan);
  p.RateIndex = plan.Rates.empty() ? 0 : plan.Rates.front();
  p.Rate = RateText(t, p.RateIndex);
  p.MsLeft = ScanMsLeft(plan, 0);
  p.StartMs = t.System.MonotonicMs();
  t.FoundModules.clear();
  // Polling has stopped for the scan: its probes say nothing of the module polled.
  t.Link.Watching = false;
  RefreshRunningText(t);
}

void NoteScanTick(Tool& t) {
  ScanProgressRecord& p = t.ScanProgress;
  if (!p.Running) return;
  ++p.Tick;
  const ScanProbe probe = ScanProbeAt(p.Plan, p.Tick);
  p.Probing = probe.Sent;
  p.Address = probe.Address;
  p.Framing = probe.Framing;
  if (probe.RateIndex >= 0) {
    p.RateIndex = probe.RateIndex;
    p.Rate = RateText(t, probe.RateIndex);
  }
  p.MsLeft = ScanMsLeft(p.Plan, p.Tick);
  RefreshRunningText(t);
}

void NoteScanFound(Tool& t) {
  ScanProgressRecord& p = t.ScanProgress;
  p.Found = static_cast<int>(t.FoundModules.size());
  if (p.Running) RefreshRunningText(t);
}

void EndScanProgress(Tool& t, ScanEnd how, const std::string& reason) {
  ScanProgressRecord& p = t.ScanProgress;
  if (!p.Running) return;
  p.Running = false;
  p.MsLeft = 0;
  // Stopped with every probe out, the scan had only its last reply to wait for.
  if (how == ScanEnd::Stopped && p.Tick >= p.Total) how = ScanEnd::Finished;
  const std::string found = "找到 " + PlainDecimal(p.Found) + " 个模块，用时 " +
                            DurationText(t.System.MonotonicMs() - p.StartMs);
  switch (how) {
    case ScanEnd::Finished: p.Text = "扫描结束：" + found; break;
    case ScanEnd::Stopped: p.Text = "扫描已停止：" + found; break;
    case ScanEnd::ListFull: p.Text = "模块列表已满，扫描停止：" + found; break;
    case ScanEnd::PortLost: p.Text = "扫描已停止：" + reason + "；" + found; break;
  }
}
