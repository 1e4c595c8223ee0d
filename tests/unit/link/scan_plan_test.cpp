#include "link/scan_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rate-list indexes.
constexpr int k1200 = 0, k2400 = 1, k4800 = 2, k9600 = 3, k19200 = 4, k38400 = 5;

ScanPlan Plan(int first, int last, bool ascii, bool rtu, std::vector<int> rates) {
  ScanPlan plan;
  plan.FirstAddress = first;
  plan.LastAddress = last;
  plan.Ascii = ascii;
  plan.Rtu = rtu;
  plan.Rates = std::move(rates);
  return plan;
}

struct Row {
  int tick;
  bool sent;
  int address;
  int16_t framing;
  int rateIndex;
  bool rateChanges;
};

void ExpectRows(const ScanPlan& plan, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE("tick " + std::to_string(r.tick));
    const ScanProbe p = ScanProbeAt(plan, r.tick);
    EXPECT_EQ(p.Sent, r.sent);
    EXPECT_EQ(p.Address, r.address);
    EXPECT_EQ(p.Framing, r.framing);
    EXPECT_EQ(p.RateIndex, r.rateIndex);
    EXPECT_EQ(ScanRateChangesAt(plan, r.tick), r.rateChanges);
  }
}

// Addresses 10 to 12 in both framings at 1200, 9600 and 19200: 9600 goes first, then
// the faster rate, then the slower; six ticks a pass.
TEST(ScanPlan, TickTableOfARangeAtThreeRates) {
  const ScanPlan plan = Plan(10, 12, true, true, WideScanRateOrder({true, false, false, true, true, false}));
  ASSERT_EQ(plan.Rates, (std::vector<int>{k9600, k19200, k1200}));
  EXPECT_EQ(ScanTotalTicks(plan), 18);
  ExpectRows(plan, {
                       {0, false, 0, 0, -1, false},
                       {1, true, 10, -1, k9600, false},  // the first probe
                       {2, true, 10, 0, k9600, false},
                       {3, true, 11, -1, k9600, false},
                       {6, true, 12, 0, k9600, false},   // the last probe at 9600
                       {7, true, 10, -1, k19200, true},  // the line moves to 19200
                       {12, true, 12, 0, k19200, false},
                       {13, true, 10, -1, k1200, true},
                       {18, true, 12, 0, k1200, false},  // the last probe of the scan
                       {19, false, 0, 0, -1, false},     // the end
                   });
  const std::vector<ScanPass> passes = ScanPasses(plan);
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0].FirstTick, 1);
  EXPECT_EQ(passes[0].LastTick, 6);
  EXPECT_EQ(passes[1].RateIndex, k19200);
  EXPECT_EQ(passes[1].FirstTick, 7);
  EXPECT_EQ(passes[1].LastTick, 12);
  EXPECT_EQ(passes[2].FirstTick, 13);
  EXPECT_EQ(passes[2].LastTick, 18);
}

TEST(ScanPlan, OneFramingProbesEachAddressOnce) {
  const ScanPlan rtu = Plan(254, 255, false, true, {k38400, k2400});
  EXPECT_EQ(ScanTotalTicks(rtu), 4);
  ExpectRows(rtu, {{1, true, 254, 0, k38400, false},
                   {2, true, 255, 0, k38400, false},
                   {3, true, 254, 0, k2400, true},
                   {4, true, 255, 0, k2400, false}});
  const ScanPlan ascii = Plan(1, 1, true, false, {k4800});
  EXPECT_EQ(ScanTotalTicks(ascii), 1);
  ExpectRows(ascii, {{1, true, 1, -1, k4800, false}, {2, false, 0, 0, -1, false}});
}

TEST(ScanPlan, ChoicesThatProbeNothingMakeNoTicks) {
  EXPECT_EQ(ScanTotalTicks(Plan(1, 255, false, false, {k9600})), 0);
  EXPECT_EQ(ScanTotalTicks(Plan(1, 255, true, true, {})), 0);
  EXPECT_EQ(ScanTotalTicks(Plan(9, 8, true, true, {k9600})), 0);
  EXPECT_EQ(ScanMsLeft(Plan(1, 255, true, true, {}), 0), 0);
  EXPECT_FALSE(ScanProbeAt(Plan(1, 255, true, true, {}), 1).Sent);
}

TEST(ScanPlan, WideRateOrderIs9600ThenUpwardsThenDownwards) {
  EXPECT_EQ(WideScanRateOrder(std::vector<bool>(6, true)),
            (std::vector<int>{k9600, k19200, k38400, k4800, k2400, k1200}));
  EXPECT_EQ(WideScanRateOrder({true, false, false, false, false, true}), (std::vector<int>{k38400, k1200}));
  EXPECT_TRUE(WideScanRateOrder(std::vector<bool>(6, false)).empty());
}

// 扫描模块's scan: two ticks at address 0 that send nothing, then 1 to 255, ASCII
// first; 512 ticks at the one rate.
TEST(ScanPlan, ClassicScanIs512TicksAtOneRate) {
  const ScanPlan plan = ClassicScanPlan(k4800);
  EXPECT_EQ(ScanTotalTicks(plan), 512);
  ExpectRows(plan, {{1, false, 0, -1, k4800, false},
                    {2, false, 0, 0, k4800, false},
                    {3, true, 1, -1, k4800, false},
                    {4, true, 1, 0, k4800, false},
                    {511, true, 255, -1, k4800, false},
                    {512, true, 255, 0, k4800, false},
                    {513, false, 0, 0, -1, false}});
}

TEST(ScanPlan, IntervalsAreThoseOfTheRate) {
  const int tick[] = {800, 400, 267, 200, 160, 133};
  const int timeout[] = {600, 300, 200, 150, 120, 100};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ScanTickMs(k), tick[k]) << k;
    EXPECT_EQ(ScanReplyTimeoutMs(k), timeout[k]) << k;
  }
}

// Each tick waits the interval of the pass of the tick before it (a pass's first tick
// sets its intervals), so the time left is the sum of those waits still to come.
TEST(ScanPlan, TimeLeftIsTheWaitsOfTheTicksToCome) {
  const ScanPlan plan = Plan(10, 12, true, true, {k9600, k19200, k1200});
  const struct {
    int tick;
    int64_t ms;
  } rows[] = {
      {0, 200 + 6 * 200 + 6 * 160 + 5 * 800},  // tick 1 waits 200; 2..7 200; 8..13 160; 14..18 800
      {1, 6 * 200 + 6 * 160 + 5 * 800},
      {6, 200 + 6 * 160 + 5 * 800},  // tick 7 still waits 9600's interval
      {7, 6 * 160 + 5 * 800},
      {12, 160 + 5 * 800},
      {17, 800},
      {18, 0},
      {25, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(ScanMsLeft(plan, r.tick), r.ms) << "tick " << r.tick;
  EXPECT_EQ(ScanWaitBeforeMs(plan, 1), 200);
  EXPECT_EQ(ScanWaitBeforeMs(plan, 7), 200);
  EXPECT_EQ(ScanWaitBeforeMs(plan, 8), 160);
  EXPECT_EQ(ScanWaitBeforeMs(plan, 14), 800);
}

TEST(ScanPlan, FullScansTakeTheirTicksTimesTheirIntervals) {
  // 扫描模块 at 9600: 512 ticks of 200 ms; at 1200, 512 of 800 ms.
  EXPECT_EQ(ScanMsLeft(ClassicScanPlan(k9600), 0), 102400);
  EXPECT_EQ(ScanMsLeft(ClassicScanPlan(k9600), 500), 2400);
  EXPECT_EQ(ScanMsLeft(ClassicScanPlan(k1200), 0), 409600);
  // The wide scan of every address, both framings and all six rates: 510 probes a pass.
  const ScanPlan wide = Plan(1, 255, true, true, WideScanRateOrder(std::vector<bool>(6, true)));
  EXPECT_EQ(ScanTotalTicks(wide), 3060);
  EXPECT_EQ(ScanMsLeft(wide, 0), 200 + 510 * (200 + 160 + 133 + 267 + 400 + 800) - 800);
}

}  // namespace
