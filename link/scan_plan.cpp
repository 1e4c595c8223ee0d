/*
 * Derives everything about a scan from its plan by arithmetic on the tick number, keeping no
 * state: total ticks, each pass's tick range, the probe at a tick, and the waits before and after
 * it. The leading ticks open the first pass, and the timing functions take each wait from the pass
 * of the tick before.
 */
#include "link/scan_plan.h"

#include <algorithm>

#include "link/port_setup.h"

namespace {

// 0 when neither framing is chosen: a pass then has no ticks, the total is the leading ticks
// alone, and no tick reaches the division in ScanProbeAt.
int FramingsPerAddress(const ScanPlan& plan) { return (plan.Ascii ? 1 : 0) + (plan.Rtu ? 1 : 0); }

// A last address below the first gives no addresses, not a negative count.
int AddressCount(const ScanPlan& plan) { return std::max(0, plan.LastAddress - plan.FirstAddress + 1); }

int TicksPerPass(const ScanPlan& plan) { return AddressCount(plan) * FramingsPerAddress(plan); }

}  // namespace

// The default fields give addresses 1 to 255 in both framings: 2 + 255 × 2 = 512 ticks.
ScanPlan ClassicScanPlan(int rateIndex) {
  ScanPlan plan;
  plan.Rates = {rateIndex};
  plan.LeadingTicks = 2;
  return plan;
}

// With all six chosen the order is 3, 4, 5, 2, 1, 0; indexes beyond chosen are skipped.
std::vector<int> WideScanRateOrder(const std::vector<bool>& chosen) {
  std::vector<int> order;
  const int n = static_cast<int>(chosen.size());
  auto take = [&](int k) {
    if (k >= 0 && k < n && chosen[k]) order.push_back(k);
  };
  take(kDefaultRateIndex);
  for (int k = kDefaultRateIndex + 1; k < n; ++k) take(k);
  for (int k = kDefaultRateIndex - 1; k >= 0; --k) take(k);
  return order;
}

int ScanTotalTicks(const ScanPlan& plan) {
  return plan.LeadingTicks + TicksPerPass(plan) * static_cast<int>(plan.Rates.size());
}

std::vector<ScanPass> ScanPasses(const ScanPlan& plan) {
  std::vector<ScanPass> passes;
  const int perPass = TicksPerPass(plan);
  int first = 1;
  for (std::size_t p = 0; p < plan.Rates.size(); ++p) {
    // The classic plan at two rates: pass 0 covers ticks 1 to 512, pass 1 ticks 513 to 1022.
    const int last = (p == 0 ? plan.LeadingTicks : first - 1) + perPass;
    passes.push_back({plan.Rates[p], first, last});
    first = last + 1;
  }
  return passes;
}

ScanProbe ScanProbeAt(const ScanPlan& plan, int tick) {
  ScanProbe probe;
  if (tick < 1 || tick > ScanTotalTicks(plan) || plan.Rates.empty()) return probe;
  if (tick <= plan.LeadingTicks) {
    // The leading ticks stand at address 0, ASCII then RTU, as the probes after them.
    probe.Framing = tick % 2 == 1 ? -1 : 0;
    probe.RateIndex = plan.Rates.front();
    probe.Pass = 0;
    return probe;
  }
  const int perPass = TicksPerPass(plan);
  // Classic plan: tick 3 gives i 0, address 1, ASCII; tick 4 address 1, RTU; tick 512 gives i 509,
  // address 255, RTU.
  const int i = tick - plan.LeadingTicks - 1;  // 0-based among the probing ticks
  const int pass = i / perPass;
  const int inPass = i % perPass;
  const int framings = FramingsPerAddress(plan);
  probe.Sent = true;
  probe.Address = plan.FirstAddress + inPass / framings;
  probe.Framing = framings == 2 ? (inPass % 2 == 0 ? -1 : 0) : (plan.Ascii ? -1 : 0);
  probe.RateIndex = plan.Rates[pass];
  probe.Pass = pass;
  return probe;
}

bool ScanRateChangesAt(const ScanPlan& plan, int tick) {
  const std::vector<ScanPass> passes = ScanPasses(plan);
  for (std::size_t p = 1; p < passes.size(); ++p)
    if (passes[p].FirstTick == tick) return true;
  return false;
}

int ScanTickMs(int rateIndex) { return IntervalFor(800, rateIndex); }
int ScanReplyTimeoutMs(int rateIndex) { return IntervalFor(600, rateIndex); }

int ScanWaitBeforeMs(const ScanPlan& plan, int tick) {
  // Tick 1 has no tick before it and uses its own; a tick outside the plan has rate -1 and waits
  // 0.
  const ScanProbe before = ScanProbeAt(plan, std::max(tick - 1, 1));
  return before.RateIndex < 0 ? 0 : ScanTickMs(before.RateIndex);
}

int64_t ScanMsLeft(const ScanPlan& plan, int tick) {
  // The ticks still to come are tick + 1 .. total; each waits the interval of the
  // pass of the tick before it, tick 1 that of the first pass.
  const int total = ScanTotalTicks(plan);
  int64_t ms = 0;
  const int from = std::max(tick, 0);
  if (from >= total || plan.Rates.empty()) return 0;
  for (const ScanPass& pass : ScanPasses(plan)) {
    // Tick t stands for the wait before t + 1, so tick 0 is added below and the last counted is
    // total − 1. Classic plan: from 511 one interval is left; from 0, 511 plus 1.
    const int lo = std::max(pass.FirstTick, std::max(from, 1));
    const int hi = std::min(pass.LastTick, total - 1);
    if (hi >= lo) ms += static_cast<int64_t>(hi - lo + 1) * ScanTickMs(pass.RateIndex);
  }
  if (from == 0) ms += ScanTickMs(plan.Rates.front());
  return ms;
}
