#include "link/wide_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/module_scan.h"
#include "link/scan_progress.h"
#include "link/scan_results.h"
#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"

namespace {

class WideScanTest : public ToolTest {
 protected:
  void SetUp() override {
    Form1_Load(t);  // the lists as the window has them: COM1..COM4, the six rates, 9600 picked
    t.Form2.EndTimer.Disable();
  }

  // A module on the line: its address, the framings it answers in and its line rate.
  struct Module {
    int address;
    bool ascii;
    bool rtu;
    std::string rate;
  };
  std::vector<Module> line;
  int repliesEach = 1;  // how often a module answers one probe, each reply a receive event
  int answerAs = 0;     // the station its replies carry; 0: the one probed

  // One tick of the scan timer; a module answers the probe only when the port was
  // opened at its rate, else the reply time-out runs.
  void Tick() {
    const std::size_t sent = port.written.size();
    ScanModTimer_Timer(t);
    if (port.written.size() == sent) return;
    const std::vector<uint8_t>& probe = port.written.back();
    const auto [address, ascii] = ProbeTargetOf(probe);
    for (const Module& m : line) {
      if (m.address == address && (ascii ? m.ascii : m.rtu) && port.openSettings == m.rate + ",N,8,1") {
        const int station = answerAs ? answerAs : address;
        for (int reply = 0; reply < repliesEach; ++reply) {
          port.waiting = ascii ? WireAscii(IdentityPdu(station, "VANTROKORVEX88", 2, 1))
                               : WireRtu(IdentityPdu(station, "VANTROKORVEX88", 2, 1));
          Comm1_OnComm(t);
        }
        return;
      }
    }
    timMscon_Timer(t);
  }

  void TickUntil(int tick) {
    for (int i = 0; i < 4000 && t.Form1.ScanModTimer.Enabled && t.ScanProgress.Tick < tick; ++i) Tick();
  }

  void FinishScan() {
    for (int i = 0; i < 4000 && t.Form1.ScanModTimer.Enabled; ++i) Tick();
    ASSERT_FALSE(t.Form1.ScanModTimer.Enabled);
  }

  void StartWide(int first = 1, int last = 255) {
    t.WideScan.FirstAddress = first;
    t.WideScan.LastAddress = last;
    WideScanStart_Click(t);
  }

  // Picks entry k of the list as the user does, then Start and its first request.
  void PickAndStart(int entry) {
    t.Form1.ModNO.Select(entry);
    ModNO_Click(t);
    Start_Click(t);
    Timer1_Timer(t);
  }
};

// The two modules nobody knows the rate of: 7 in RTU at 19200, 200 in ASCII at 4800,
// and a module at 9600 answering in both framings.
TEST_F(WideScanTest, FindsEachModuleAtItsRateAndPickingOneSelectsThatRate) {
  line = {{7, false, true, "19200"}, {200, true, false, "4800"}, {5, true, true, "9600"}};
  t.Form1.Timer1.Enable();
  StartWide();
  EXPECT_FALSE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(port.settings, "9600,N,8,1");
  EXPECT_EQ(t.Form1.ScanModTimer.Interval, 200);
  EXPECT_EQ(t.Form1.timMscon.Interval, 150);
  FinishScan();

  EXPECT_EQ(t.Form1.ModNO.List,
            (std::vector<std::string>{"MOD(5) ASCII 9600", "MOD(5) RTU 9600", "MOD(7) RTU 19200", "MOD(200) ASCII 4800"}));
  EXPECT_EQ(port.written.size(), 3060u);  // 255 addresses, two framings, six rates
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_EQ(t.ModuleTable.Current, 4);
  const int16_t addr[] = {5, 5, 7, 200};
  const int16_t framing[] = {-1, 0, 0, -1};
  const char* const rate[] = {"9600", "9600", "19200", "4800"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(t.ModuleTable.Addr[k], addr[k]);
    EXPECT_EQ(t.ModuleTable.AsciiMode[k], framing[k]);
    ASSERT_EQ(t.FoundModules.size(), 4u);
    EXPECT_EQ(t.FoundModules[k].Address, addr[k]);
    EXPECT_EQ(t.FoundModules[k].AsciiMode, framing[k]);
    EXPECT_EQ(t.FoundModules[k].Rate, rate[k]);
    EXPECT_EQ(t.FoundModules[k].Version, "2.1");
    EXPECT_TRUE(t.FoundModules[k].ListedWithRate);
  }
  // The slowest pass came last: its intervals stand.
  EXPECT_EQ(t.Form1.ScanModTimer.Interval, 800);
  EXPECT_EQ(t.Form1.timMscon.Interval, 600);
  // The rate list is untouched until an entry is picked.
  EXPECT_EQ(t.Form1.CommRate.Text, "9600");

  PickAndStart(2);
  EXPECT_EQ(t.Form1.CommRate.ListIndex, 4);
  EXPECT_EQ(t.Form1.CommRate.Text, "19200");
  EXPECT_EQ(t.Form1.Address.Text, "7");
  EXPECT_EQ(port.settings, "19200,N,8,1");
  EXPECT_EQ(port.last(), WireRtu({7, 0x03, 0x00, 0x20, 0x00, 0x07}));

  Command3_Click(t);
  PickAndStart(3);
  EXPECT_EQ(t.Form1.CommRate.Text, "4800");
  EXPECT_EQ(t.Form1.Address.Text, "200");
  EXPECT_EQ(port.openSettings, "4800,N,8,1");
  EXPECT_EQ(port.last(), Chars(":C80300200007" "0E\r\n"));
}

// The first tick of a pass closes the port and sets the pass's rate and intervals; the
// probe opens the port again at that rate.
TEST_F(WideScanTest, EachPassMovesTheLineToItsRateAtItsFirstTick) {
  t.WideScan.Rates = {true, false, false, true, false, true};  // 1200, 9600, 38400
  StartWide(1, 2);
  ASSERT_EQ(t.ScanProgress.Total, 12);
  TickUntil(4);
  EXPECT_EQ(port.openSettings, "9600,N,8,1");
  EXPECT_EQ(port.opens, 1);
  const int closes = port.closes;
  Tick();  // the first probe of 38400
  EXPECT_EQ(port.closes, closes + 1);
  EXPECT_EQ(port.openSettings, "38400,N,8,1");
  EXPECT_EQ(t.Form1.ScanModTimer.Interval, 133);
  EXPECT_EQ(t.Form1.timMscon.Interval, 100);
  EXPECT_EQ(port.last(), Chars(":0111EE\r\n"));
  TickUntil(8);
  EXPECT_EQ(port.opens, 2);  // the rest of the pass keeps the port open
  Tick();
  EXPECT_EQ(port.openSettings, "1200,N,8,1");
  EXPECT_EQ(t.Form1.ScanModTimer.Interval, 800);
  EXPECT_EQ(t.Form1.timMscon.Interval, 600);
}

TEST_F(WideScanTest, StopInTheMiddleKeepsWhatWasFound) {
  line = {{7, false, true, "19200"}, {200, true, false, "4800"}};
  services.monotonic = 5000;
  StartWide();
  TickUntil(2 * 510 + 100);  // through 9600 and 19200, into 38400
  services.monotonic = 5000 + 218000;
  Command3_Click(t);

  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(7) RTU 19200"});
  EXPECT_EQ(t.Form1.ModNO.ListIndex, 0);
  ASSERT_EQ(t.FoundModules.size(), 1u);
  EXPECT_FALSE(t.ScanProgress.Running);
  EXPECT_EQ(t.ScanProgress.Text, "扫描已停止：找到 1 个模块，用时 3分38秒");

  // A reply still on its way after the stop adds nothing.
  port.waiting = WireRtu(IdentityPdu(7));
  Comm1_OnComm(t);
  EXPECT_EQ(t.Form1.ModNO.ListCount(), 1);
  EXPECT_EQ(t.FoundModules.size(), 1u);

  PickAndStart(0);
  EXPECT_EQ(t.Form1.CommRate.Text, "19200");
  EXPECT_EQ(port.last(), WireRtu({7, 0x03, 0x00, 0x20, 0x00, 0x07}));
}

// The status bar's record: the probe of each tick, the modules found, the time left
// from the plan, and at the end the count and the time taken.
TEST_F(WideScanTest, ProgressShowsTheProbeTheFindsAndTheTimeLeft) {
  line = {{2, false, true, "19200"}};
  t.WideScan.Rates = {false, false, false, true, true, false};  // 9600, 19200
  services.monotonic = 1000;
  StartWide(1, 3);
  const ScanProgressRecord& p = t.ScanProgress;
  EXPECT_TRUE(p.Running);
  EXPECT_EQ(p.Total, 12);
  EXPECT_EQ(p.Tick, 0);
  EXPECT_EQ(p.MsLeft, 200 + 6 * 200 + 5 * 160);
  EXPECT_EQ(p.Text, "正在扫描：9600 bit/s（速率 1/2）；已找到 0 个模块；剩余约 3秒");

  Tick();
  EXPECT_EQ(p.Tick, 1);
  EXPECT_EQ(p.Text, "正在探测：地址 1，ASCII，9600 bit/s（速率 1/2）；已找到 0 个模块；剩余约 2秒");
  TickUntil(10);  // the RTU probe of 2 at 19200 found it
  EXPECT_EQ(p.MsLeft, 2 * 160);
  EXPECT_EQ(p.Text, "正在探测：地址 2，RTU，19200 bit/s（速率 2/2）；已找到 1 个模块；剩余约 1秒");
  TickUntil(11);
  ScanModTimer_Timer(t);  // the last probe
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(p.MsLeft, 0);
  EXPECT_TRUE(p.Running);  // until the last probe settles
  services.monotonic = 1000 + 62500;
  timMscon_Timer(t);
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Tick, 12);
  EXPECT_EQ(p.Text, "扫描结束：找到 1 个模块，用时 1分03秒");
}

// 510 entries fill the list as far as Start's typed address leaves room: the scan
// ends there with a status text, and nothing is written past the table.
TEST_F(WideScanTest, AFullListEndsTheScanWithAText) {
  for (int a = 1; a <= 255; ++a) {
    line.push_back({a, true, true, "9600"});
    line.push_back({a, true, true, "19200"});
  }
  StartWide();
  FinishScan();
  EXPECT_EQ(t.ScanProgress.Tick, 510);  // the 9600 pass alone filled it
  EXPECT_EQ(t.Form1.ModNO.ListCount(), kScanListLimit);
  EXPECT_EQ(t.FoundModules.size(), static_cast<std::size_t>(kScanListLimit));
  EXPECT_EQ(t.ModuleTable.Current, kScanListLimit);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_EQ(t.Form1.Text6.Text, kScanListFullText);
  EXPECT_EQ(t.ScanProgress.Text.rfind("模块列表已满，扫描停止：找到 510 个模块", 0), 0u) << t.ScanProgress.Text;
  EXPECT_EQ(t.ModuleTable.Addr[509], 255);
  EXPECT_EQ(t.ModuleTable.Addr[510], 0);

  // A typed address still has its slot after the list.
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "9";
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 511);
  EXPECT_EQ(t.ModuleTable.Addr[511], 9);
}

// A module that answers each probe twice is listed once a probe, with the address
// probed: the second reply finds the probe listed already.
TEST_F(WideScanTest, AModuleAnsweringEachProbeTwiceIsListedOnceAProbe) {
  line = {{7, true, true, "9600"}, {9, false, true, "19200"}};
  repliesEach = 2;
  t.WideScan.Rates = {false, false, false, true, true, false};
  StartWide(5, 10);
  FinishScan();
  EXPECT_EQ(t.ScanProgress.Tick, 24);
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(7) ASCII 9600", "MOD(7) RTU 9600", "MOD(9) RTU 19200"}));
  ASSERT_EQ(t.FoundModules.size(), 3u);
  EXPECT_EQ(t.FoundModules[0].Address, 7);
  EXPECT_EQ(t.FoundModules[1].Address, 7);
  EXPECT_EQ(t.FoundModules[2].Address, 9);
  EXPECT_EQ(t.ModuleTable.Current, 3);
  EXPECT_EQ(t.ScanProgress.Text.rfind("扫描结束：找到 3 个模块", 0), 0u) << t.ScanProgress.Text;

  // A device answering every probe twice with station 9's identity: station 9 is
  // listed once in each framing, never under the addresses probed.
  line.clear();
  for (int a = 5; a <= 10; ++a) line.push_back({a, true, true, "9600"});
  answerAs = 9;
  t.WideScan.Rates = {false, false, false, true, false, false};
  StartWide(5, 10);
  FinishScan();
  EXPECT_EQ(t.ScanProgress.Tick, 12);
  ASSERT_EQ(t.FoundModules.size(), 2u);
  for (const FoundModule& f : t.FoundModules) EXPECT_EQ(f.Address, 9);
  EXPECT_NE(t.FoundModules[0].AsciiMode, t.FoundModules[1].AsciiMode);
  EXPECT_EQ(t.ModuleTable.Current, 2);
}

// The port goes away in the middle of a wide scan (an adapter pulled out): the next
// probe cannot go out, nor could any after it. The scan ends there, stopped, with the
// reason, and keeps what it found; it does not claim to have finished.
TEST_F(WideScanTest, APortLostEndsTheScanAsStoppedWithTheReason) {
  line = {{3, false, true, "9600"}};
  StartWide(1, 10);
  TickUntil(8);
  ASSERT_EQ(t.FoundModules.size(), 1u);
  port.open = false;
  port.refuseOpen = true;
  port.error = "无法打开串口 /dev/ttyUSB0：设备不存在";
  const std::size_t sent = port.written.size();
  Tick();
  EXPECT_EQ(port.written.size(), sent);
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_FALSE(t.ScanProgress.Running);
  EXPECT_EQ(t.ScanProgress.Tick, 9);
  EXPECT_EQ(t.Form1.Text6.Text, port.error);
  EXPECT_EQ(t.ScanProgress.Text.rfind("扫描已停止：无法打开串口 /dev/ttyUSB0：设备不存在；找到 1 个模块，用时 ", 0), 0u)
      << t.ScanProgress.Text;
  EXPECT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(3) RTU 9600"});

  // A port that takes no write ends it the same way.
  port.refuseOpen = false;
  StartWide(1, 10);
  TickUntil(2);
  port.refuseWrite = true;
  port.error = "串口 /dev/ttyUSB0 写入失败，设备可能已断开";
  Tick();
  EXPECT_FALSE(t.ScanProgress.Running);
  EXPECT_EQ(t.ScanProgress.Text.rfind("扫描已停止：串口 /dev/ttyUSB0 写入失败，设备可能已断开；找到 0 个模块", 0), 0u)
      << t.ScanProgress.Text;
}

TEST_F(WideScanTest, ChoicesThatProbeNothingStartNothing) {
  const struct {
    const char* what;
    int first, last;
    bool ascii, rtu;
    std::vector<bool> rates;
  } cases[] = {
      {"no framing", 1, 255, false, false, std::vector<bool>(6, true)},
      {"no rate", 1, 255, true, true, std::vector<bool>(6, false)},
      {"range backwards", 9, 8, true, true, std::vector<bool>(6, true)},
      {"address 0", 0, 255, true, true, std::vector<bool>(6, true)},
      {"address 256", 1, 256, true, true, std::vector<bool>(6, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    t.Form1.ModNO.AddItem("MOD(3)");
    t.Form1.ModNO.Select(0);
    t.Form1.Timer1.Enable();
    t.WideScan = {c.first, c.last, c.ascii, c.rtu, c.rates};
    WideScanStart_Click(t);
    EXPECT_EQ(t.Form1.Text6.Text, kWideScanEmptyText);
    EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
    EXPECT_TRUE(t.Form1.Timer1.Enabled);
    EXPECT_EQ(t.Form1.ModNO.ListCount(), 1);
    EXPECT_FALSE(t.ScanProgress.Running);
    t.Form1.ModNO.Clear();
  }
}

// Start takes the port to the list's rate: a wide scan would go on probing there and
// record what answers at the wrong rate, so it ends.
TEST_F(WideScanTest, StartEndsAWideScan) {
  StartWide();
  TickUntil(20);
  t.Form1.Address.Text = "9";
  Start_Click(t);
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.ScanProgress.Text.rfind("扫描已停止：找到 0 个模块", 0), 0u) << t.ScanProgress.Text;
  // A refused Start (a bad address) leaves a wide scan running.
  StartWide();
  TickUntil(3);
  t.Form1.Address.Text = "300";
  Start_Click(t);
  EXPECT_TRUE(t.Form1.ScanModTimer.Enabled);
  EXPECT_TRUE(t.ScanProgress.Running);
}

// The date dialog closes the port and, on its return, sets it to what it was open on:
// the scan's next probe opens the port at its pass's rate.
TEST_F(WideScanTest, AProbeAfterTheDateDialogGoesOutAtItsPasssRate) {
  line = {{7, false, true, "19200"}};
  StartWide();
  TickUntil(510 + 4);  // into the 19200 pass
  Command6_Click(t);
  EndTimer_Timer(t);
  EXPECT_EQ(port.settings, "19200,N,8,1");
  TickUntil(510 + 14);
  EXPECT_EQ(port.openSettings, "19200,N,8,1");
  EXPECT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(7) RTU 19200"});
}

// Entries of 扫描模块 keep their text and picking one changes no rate; they carry the
// rate scanned for the export.
TEST_F(WideScanTest, ClassicEntriesCarryTheirRateButPickingThemChangesNoRate) {
  line = {{7, false, true, "19200"}};
  t.Form1.CommRate.Select(4);
  Command2_Click(t);
  FinishScan();
  EXPECT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(7)"});
  ASSERT_EQ(t.FoundModules.size(), 1u);
  EXPECT_EQ(t.FoundModules[0].Rate, "19200");
  EXPECT_FALSE(t.FoundModules[0].ListedWithRate);
  t.Form1.CommRate.Select(1);
  t.Form1.ModNO.Select(0);
  ModNO_Click(t);
  EXPECT_EQ(t.Form1.CommRate.Text, "2400");
  // A pick with no entry behind it (the list edited meanwhile) changes nothing either.
  t.Form1.ModNO.ListIndex = 3;
  ModNO_Click(t);
  EXPECT_EQ(t.Form1.CommRate.Text, "2400");
}

TEST_F(WideScanTest, FoundModulesAsCsv) {
  FoundModule rtu{7, 0, 4, "19200", "VANTROKORVEX88", "1.0", {2026, 3, 4, 9, 5, 7}, true};
  FoundModule ascii{200, -1, 2, "4800", "VANTROKORVEX88", "2.1", {2026, 12, 12, 18, 0, 59}, true};
  // The byte-order mark first, for spreadsheet programs.
  EXPECT_EQ(ScanResultsCsv({rtu, ascii}),
            "\xEF\xBB\xBF"
            "address,framing,rate,identity,version,found\n"
            "7,RTU,19200,VANTROKORVEX88,1.0,2026-03-04 09:05:07\n"
            "200,ASCII,4800,VANTROKORVEX88,2.1,2026-12-12 18:00:59\n");
  EXPECT_EQ(ScanResultsCsv({}), "\xEF\xBB\xBF" "address,framing,rate,identity,version,found\n");
  // A field with a comma or a quote is quoted, its quotes doubled.
  rtu.Identity = "A,\"B\"";
  EXPECT_EQ(ScanResultsCsv({rtu}),
            "\xEF\xBB\xBF" "address,framing,rate,identity,version,found\n"
            "7,RTU,19200,\"A,\"\"B\"\"\",1.0,2026-03-04 09:05:07\n");
  // A version of characters the module sent (version number 13 is '=') stays text.
  rtu.Identity = "VANTROKORVEX88";
  rtu.Version = "=.-3";
  EXPECT_EQ(ScanResultsCsv({rtu}),
            "\xEF\xBB\xBF" "address,framing,rate,identity,version,found\n"
            "7,RTU,19200,VANTROKORVEX88,'=.-3,2026-03-04 09:05:07\n");
}

TEST_F(WideScanTest, FoundModulesCarryTheTimeTheyWereFound) {
  line = {{3, false, true, "9600"}};
  services.now = {2026, 5, 6, 7, 8, 9};
  t.WideScan.Rates = {false, false, false, true, false, false};
  StartWide(1, 5);
  FinishScan();
  ASSERT_EQ(t.FoundModules.size(), 1u);
  EXPECT_EQ(ScanResultsCsv(t.FoundModules),
            "\xEF\xBB\xBF" "address,framing,rate,identity,version,found\n"
            "3,RTU,9600,VANTROKORVEX88,2.1,2026-05-06 07:08:09\n");
}

}  // namespace
