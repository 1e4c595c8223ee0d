// Finding modules of unknown address and rate on the simulated line, through the real
// serial port: 扫描模块 at 9600 misses them, 全面扫描 finds each at its own rate, and
// picking one polls it. The fixture fires each tick once the exchange before it has
// settled, so a scan of thousands of probes takes seconds.
#include <string>
#include <vector>

#include "link/scan_progress.h"
#include "tests/e2e/line_fixture.h"

namespace e2e {
namespace {

class WideScanLine : public LineTest {
 protected:
  // An RTU module at 7 running at 19200 and an ASCII module at 200 at 4800.
  void StartTwoModulesOfUnknownRate() {
    sim::Module rtu = StillModule(7, sim::Framing::Rtu);
    ASSERT_TRUE(rtu.setRate(19200));
    sim::Module ascii = StillModule(200, sim::Framing::Ascii);
    ASSERT_TRUE(ascii.setRate(4800));
    ascii.timerValue[0] = 4242;
    StartLine({rtu, ascii});
  }

  // Runs the scan's ticks until its last probe has settled; the number of ticks.
  int RunScan() {
    int ticks = 0;
    while (t.Form1.ScanModTimer.Enabled && ticks < 4000) {
      ScanTick();
      ++ticks;
    }
    EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
    EXPECT_EQ(t.ModuleTable.Scanning, 0);
    return ticks;
  }

  // Picks entry k as the user does, clicks 运行 and serves the seven requests after it.
  void PickAndPoll(int entry) {
    Command3_Click(t);
    t.Form1.ModNO.Select(entry);
    ModNO_Click(t);
    Start_Click(t);
    PollTicks(7);
  }
};

TEST_F(WideScanLine, TheScanOf9600MissesModulesAtOtherRates) {
  StartTwoModulesOfUnknownRate();
  ASSERT_EQ(t.Form1.CommRate.Text, "9600");
  Command2_Click(t);
  EXPECT_EQ(RunScan(), 512);
  EXPECT_TRUE(t.Form1.ModNO.List.empty());
  EXPECT_EQ(t.ErrCount, 510);  // every probe went out; none was answered
  EXPECT_EQ(t.ScanProgress.Text.rfind("扫描结束：找到 0 个模块", 0), 0u) << t.ScanProgress.Text;
}

TEST_F(WideScanLine, TheWideScanFindsBothAtTheirRatesAndPickingEitherPollsIt) {
  StartTwoModulesOfUnknownRate();
  WideScanStart_Click(t);
  ASSERT_TRUE(t.ScanProgress.Wide);
  EXPECT_EQ(RunScan(), 3060);
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(7) RTU 19200", "MOD(200) ASCII 4800"}));
  EXPECT_EQ(t.CommCount, 2);
  EXPECT_EQ(t.ErrCount, 3058);
  EXPECT_EQ(t.ScanProgress.Text.rfind("扫描结束：找到 2 个模块", 0), 0u) << t.ScanProgress.Text;

  PickAndPoll(0);
  EXPECT_EQ(t.Form1.CommRate.Text, "19200");
  EXPECT_EQ(t.Form1.Address.Text, "7");
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_EQ(t.Form1.Text3.Text, "070300100010" "45A5");  // the counter values, from 7
  EXPECT_EQ(t.Form1.Text4.Text, "1234567");
  EXPECT_EQ(t.Form1.Baud.Text, "19200");

  PickAndPoll(1);
  EXPECT_EQ(t.Form1.CommRate.Text, "4800");
  EXPECT_EQ(t.Form1.Address.Text, "200");
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_EQ(t.Form1.Text3.Text, ":C80300100010" "15\r\n");
  EXPECT_EQ(t.Form1.ChnalT[0].Text, "4242");
  EXPECT_EQ(t.Form1.Baud.Text, "4800");
}

// A module found by the wide scan at 19200 and polled there: the date dialog closes the
// port and, as it is left, sets it again to that line at 19200, so the poll goes on
// answered and a parameter write after it reaches this module, not one on another
// line or at another rate.
TEST_F(WideScanLine, LeavingTheDateDialogKeepsPollingTheModuleAt19200) {
  sim::Module rtu = StillModule(5, sim::Framing::Rtu);
  ASSERT_TRUE(rtu.setRate(19200));
  StartLine({rtu});
  t.WideScan.FirstAddress = 4;
  t.WideScan.LastAddress = 6;
  WideScanStart_Click(t);
  RunScan();
  ASSERT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(5) RTU 19200"});
  PickAndPoll(0);
  ASSERT_EQ(t.ErrCount, 0);
  t.Form1.CommRate.Select(0);  // the box shows another rate, not yet used
  for (const auto leave : {Form2_Command1_Click, Form2_Command2_Click}) {
    Command6_Click(t);
    EXPECT_FALSE(port_.PortOpen());
    leave(t);
    EndTimer_Timer(t);
    const int32_t errors = t.ErrCount;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PollTick(), Settled::Received) << "tick " << i << ": " << t.Form1.Text6.Text;
    EXPECT_EQ(t.ErrCount, errors);
    EXPECT_EQ(port_.DevicePath().toStdString(), LinkPath());
  }
}

// The line drops in the middle of a wide scan (an adapter pulled out): the scan ends
// as stopped with the reason the port gives, keeping the module it found, rather than
// running its ticks through with nothing sent and claiming to have finished.
TEST_F(WideScanLine, AScanWhoseLineIsLostEndsAsStoppedWithTheReason) {
  StartLine({StillModule(3, sim::Framing::Rtu)});
  t.WideScan.FirstAddress = 1;
  t.WideScan.LastAddress = 20;
  WideScanStart_Click(t);
  for (int i = 0; i < 10; ++i) ScanTick();
  ASSERT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(3) RTU 9600"});
  ASSERT_TRUE(Line().dropLine());
  RunUntil([&] { return PortErrors() > 0; }, std::chrono::milliseconds(200));
  for (int i = 0; i < 3 && t.Form1.ScanModTimer.Enabled; ++i) ScanTick();
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_FALSE(t.ScanProgress.Running);
  const std::string& end = t.ScanProgress.Text;
  EXPECT_EQ(end.rfind("扫描已停止：", 0), 0u) << end;
  EXPECT_NE(end.find(LinkPath()), std::string::npos) << end;
  EXPECT_NE(end.find("；找到 1 个模块，用时 "), std::string::npos) << end;
  EXPECT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(3) RTU 9600"});
}

}  // namespace
}  // namespace e2e
