#pragma once
#include <cstdint>
#include <vector>

// Which probe a scan makes at each tick of the scan timer, at which line rate, and
// how long what is left of it takes. Ticks count from 1, one probe a tick. A pass
// probes the addresses in order, each in ASCII framing and then in RTU (or in the
// one framing chosen); the passes follow the rates in the order given.
struct ScanPlan {
  int FirstAddress = 1;
  int LastAddress = 255;
  bool Ascii = true;
  bool Rtu = true;
  std::vector<int> Rates;  // rate-list indexes (0 for 1200 .. 5 for 38400), one pass each
  int LeadingTicks = 0;    // ticks before the first probe that probe nothing, at address 0
};

// What one tick does.
struct ScanProbe {
  bool Sent = false;    // false: the tick probes nothing
  int Address = 0;
  int16_t Framing = 0;  // -1 ASCII, 0 RTU
  int RateIndex = -1;   // -1 for a tick outside the plan
  int Pass = -1;        // index into Rates
};

// The ticks of one rate's pass; the leading ticks belong to the first pass.
struct ScanPass {
  int RateIndex = 0;
  int FirstTick = 0;
  int LastTick = 0;
};

constexpr int kRateCount = 6;      // 1200, 2400, 4800, 9600, 19200, 38400
constexpr int kDefaultRateIndex = 3;  // 9600, the rate the tool starts with

// The scan of 扫描模块 at one rate: addresses 1 to 255, ASCII then RTU, after two
// ticks at address 0 that probe nothing; 512 ticks.
ScanPlan ClassicScanPlan(int rateIndex);

// The rates chosen (by rate-list index) in the order a wide scan passes them:
// 9600 first, then the faster rates upwards, then the slower ones downwards.
std::vector<int> WideScanRateOrder(const std::vector<bool>& chosen);

int ScanTotalTicks(const ScanPlan& plan);
std::vector<ScanPass> ScanPasses(const ScanPlan& plan);
ScanProbe ScanProbeAt(const ScanPlan& plan, int tick);
// True for the first tick of every pass after the first: the tick that moves the
// line to the pass's rate.
bool ScanRateChangesAt(const ScanPlan& plan, int tick);

// The scan tick and reply time-out at a rate: 800 / (k + 1) and 600 / (k + 1) ms.
int ScanTickMs(int rateIndex);
int ScanReplyTimeoutMs(int rateIndex);

// The wait before a tick: the tick interval of the pass the tick before it belongs
// to (the first pass's for tick 1), since a pass's intervals are set by its first tick.
int ScanWaitBeforeMs(const ScanPlan& plan, int tick);
// The time from tick `tick` (0: the scan's start) to the last tick.
int64_t ScanMsLeft(const ScanPlan& plan, int tick);
