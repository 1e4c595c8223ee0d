#include "link/module_scan.h"

#include <gtest/gtest.h>

#include "link/command_queue.h"
#include "link/scan_plan.h"
#include "link/scan_progress.h"
#include <map>
#include <string>
#include <vector>

#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"

namespace {

class ModuleScanTest : public ToolTest {
 protected:
  void SetUp() override {
    for (const char* p : {"COM1", "COM2", "COM3", "COM4"}) t.Form1.ComPort.AddItem(p);
    t.Form1.ComPort.Select(0);
    for (const char* r : {"1200", "2400", "4800", "9600", "19200", "38400"}) t.Form1.CommRate.AddItem(r);
    t.Form1.CommRate.Select(3);
  }

  // The modules on the line: address and the framings each answers in.
  struct Module {
    int address;
    bool ascii;
    bool rtu;
  };
  std::vector<Module> line;

  // One tick of the scan timer, then the line answers the probe it sent, or the
  // reply time-out runs when no module does.
  void Tick() {
    const std::size_t sent = port.written.size();
    ScanModTimer_Timer(t);
    if (port.written.size() == sent) return;
    const std::vector<uint8_t>& probe = port.written.back();
    const auto [address, ascii] = ProbeTargetOf(probe);
    for (const Module& m : line) {
      if (m.address == address && (ascii ? m.ascii : m.rtu)) {
        port.waiting = ascii ? WireAscii(IdentityPdu(address)) : WireRtu(IdentityPdu(address));
        Comm1_OnComm(t);
        return;
      }
    }
    timMscon_Timer(t);
  }

  // A scan is 512 ticks; the bound keeps a scan that never ends from hanging the test.
  void TickUntilAddress(int address) {
    for (int i = 0; i < 600 && t.Form1.ScanModTimer.Enabled && t.ModuleTable.ScanAddr < address; ++i) Tick();
  }

  void FinishScan() {
    for (int i = 0; i < 600 && t.Form1.ScanModTimer.Enabled; ++i) Tick();
    ASSERT_FALSE(t.Form1.ScanModTimer.Enabled);
  }

  void RunScan() {
    Command2_Click(t);
    FinishScan();
  }
};

TEST_F(ModuleScanTest, StartSetsPortIntervalsAndScanState) {
  const struct {
    int rateIndex;
    std::string typedRate;
    int tick, timeout;
    std::string settings;
  } cases[] = {
      {0, "", 800, 600, "1200,N,8,1"},   {1, "", 400, 300, "2400,N,8,1"},
      {2, "", 267, 200, "4800,N,8,1"},   {3, "", 200, 150, "9600,N,8,1"},
      {4, "", 160, 120, "19200,N,8,1"},  {5, "", 133, 100, "38400,N,8,1"},
      {-1, "19200", 160, 120, "19200,N,8,1"},  // a typed rate that is one of the list's
      {-1, "1200", 800, 600, "1200,N,8,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    t.Form1.ComPort.Select(2);
    if (c.rateIndex >= 0) {
      t.Form1.CommRate.Select(c.rateIndex);
    } else {
      t.Form1.CommRate.ListIndex = -1;
      t.Form1.CommRate.Text = c.typedRate;
    }
    t.Form1.ModNO.AddItem("MOD(9)");
    t.Form1.ModNO.Select(0);
    t.Form1.Timer1.Enable();
    port.open = true;
    t.ModuleTable.Current = 4;
    t.ModuleTable.ScanAddr = 77;
    t.ScanMode = -1;
    const int closes = port.closes;

    Command2_Click(t);

    EXPECT_TRUE(t.Form1.ModNO.List.empty());
    EXPECT_EQ(t.Form1.ModNO.ListIndex, -1);
    EXPECT_FALSE(port.open);
    EXPECT_EQ(port.closes, closes + 1);
    EXPECT_EQ(port.commPort, 3);
    EXPECT_EQ(t.ScanPortIndex, 2);
    EXPECT_EQ(port.settings, c.settings);
    EXPECT_TRUE(port.binary);
    EXPECT_FALSE(t.Form1.Timer1.Enabled);
    EXPECT_EQ(t.Form1.ScanModTimer.Interval, c.tick);
    EXPECT_EQ(t.Form1.timMscon.Interval, c.timeout);
    EXPECT_TRUE(t.Form1.ScanModTimer.Enabled);
    EXPECT_EQ(t.ModuleTable.ScanAddr, 0);
    EXPECT_EQ(t.ModuleTable.Current, 0);
    EXPECT_EQ(t.ModuleTable.Scanning, -1);
    EXPECT_EQ(t.ScanMode, 0);
    EXPECT_TRUE(port.written.empty());  // the first probe opens the port
  }
}

TEST_F(ModuleScanTest, TypedRateOutsideTheListStartsNothing) {
  for (const std::string typed : {"115200", "", "9600 ", "abc", "0"}) {
    SCOPED_TRACE(typed);
    t.Form1.CommRate.ListIndex = -1;
    t.Form1.CommRate.Text = typed;
    t.Form1.ModNO.AddItem("MOD(3)");
    t.Form1.ModNO.Select(0);
    t.Form1.Timer1.Enable();
    port.open = true;
    t.Form1.timMscon.Interval = 150;

    Command2_Click(t);

    EXPECT_EQ(t.Form1.Text6.Text, kScanRateRefusedText);
    EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
    EXPECT_EQ(t.ModuleTable.Scanning, 0);
    EXPECT_TRUE(t.Form1.Timer1.Enabled);
    EXPECT_TRUE(port.open);
    EXPECT_EQ(t.Form1.timMscon.Interval, 150);
    EXPECT_EQ(t.Form1.ModNO.ListIndex, 0);
    t.Form1.ModNO.Clear();
  }
}

// Each address twice, ASCII first; address 0 is never probed; the last tick
// sends the RTU probe of 255 and stops the timer.
TEST_F(ModuleScanTest, TickTableProbesEachAddressInAsciiThenRtu) {
  const struct Row {
    int tick;
    int16_t addr;
    int16_t asciiMode;
    std::vector<uint8_t> sent;  // empty: nothing sent
  } rows[] = {
      {1, 0, -1, {}},
      {2, 0, 0, {}},
      {3, 1, -1, Chars(":0111EE\r\n")},
      {4, 1, 0, {0x01, 0x11, 0xC0, 0x2C}},
      {5, 2, -1, Chars(":0211ED\r\n")},
      {6, 2, 0, WireRtu({0x02, 0x11})},
      {21, 10, -1, Chars(":0A11E5\r\n")},
      {22, 10, 0, WireRtu({0x0A, 0x11})},
      {511, 255, -1, Chars(":FF11F0\r\n")},
      {512, 255, 0, WireRtu({0xFF, 0x11})},
  };
  Command2_Click(t);
  std::map<int, const Row*> byTick;
  for (const Row& r : rows) byTick[r.tick] = &r;
  for (int tick = 1; tick <= 512; ++tick) {
    ASSERT_TRUE(t.Form1.ScanModTimer.Enabled) << tick;
    const std::size_t sent = port.written.size();
    ScanModTimer_Timer(t);
    EXPECT_EQ(t.ModuleTable.Current, 0);
    EXPECT_EQ(port.written.size(), sent + (tick > 2 ? 1 : 0)) << tick;
    if (byTick.count(tick)) {
      const Row& r = *byTick[tick];
      SCOPED_TRACE("tick " + std::to_string(tick));
      EXPECT_EQ(t.ModuleTable.Addr[0], r.addr);
      EXPECT_EQ(t.ModuleTable.AsciiMode[0], r.asciiMode);
      if (r.sent.empty()) {
        EXPECT_EQ(port.written.size(), sent);
      } else {
        EXPECT_EQ(port.last(), r.sent);
      }
    }
    if (tick < 512) timMscon_Timer(t);
  }
  EXPECT_EQ(port.written.size(), 510u);
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  // The last probe is still out: the scan ends with its time-out.
  EXPECT_EQ(t.ModuleTable.Scanning, -1);
  timMscon_Timer(t);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
}

// The plan of 扫描模块 is what its ticks do, tick for tick.
TEST_F(ModuleScanTest, TheClassicPlanIsWhatTheTicksDo) {
  t.Form1.CommRate.Select(1);
  Command2_Click(t);
  const ScanPlan plan = ClassicScanPlan(1);
  EXPECT_EQ(t.ScanProgress.Total, 512);
  for (int tick = 1; tick <= 512; ++tick) {
    const std::size_t sent = port.written.size();
    ScanModTimer_Timer(t);
    const ScanProbe probe = ScanProbeAt(plan, tick);
    ASSERT_EQ(port.written.size() > sent, probe.Sent) << tick;
    ASSERT_EQ(t.ModuleTable.Addr[0], probe.Address) << tick;
    ASSERT_EQ(t.ModuleTable.AsciiMode[0], probe.Framing) << tick;
    ASSERT_EQ(t.ScanProgress.Tick, tick);
    ASSERT_EQ(t.ScanProgress.MsLeft, (512 - tick) * 400) << tick;
    if (tick < 512) timMscon_Timer(t);
  }
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
}

// The status bar's texts over a scan of 扫描模块, which itself goes on as before.
TEST_F(ModuleScanTest, ProgressOfTheClassicScan) {
  line = {{3, true, false}, {5, false, true}};
  services.monotonic = 40000;
  Command2_Click(t);
  const ScanProgressRecord& p = t.ScanProgress;
  EXPECT_TRUE(p.Running);
  EXPECT_FALSE(p.Wide);
  EXPECT_EQ(p.Text, "正在扫描：9600 bit/s；已找到 0 个模块；剩余约 1分43秒");  // 102.4 s
  Tick();
  EXPECT_EQ(p.Text, "正在扫描：9600 bit/s；已找到 0 个模块；剩余约 1分43秒");  // 102.2 s, no probe
  Tick();
  Tick();
  EXPECT_EQ(p.Text, "正在探测：地址 1，ASCII，9600 bit/s；已找到 0 个模块；剩余约 1分42秒");
  TickUntilAddress(5);  // through the RTU probe of 4
  EXPECT_EQ(p.Found, 1);
  EXPECT_EQ(p.Text.find("正在探测：地址 4，RTU，9600 bit/s；已找到 1 个模块；剩余约 1分41秒"), 0u) << p.Text;
  services.monotonic = 40000 + 102600;
  FinishScan();
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Text, "扫描结束：找到 2 个模块，用时 1分43秒");
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(3)", "MOD(5)"}));

  // Stopped half way, it says so; a second 停止 changes nothing.
  Command2_Click(t);
  TickUntilAddress(50);
  services.monotonic += 20000;
  Command3_Click(t);
  EXPECT_EQ(p.Text, "扫描已停止：找到 2 个模块，用时 20秒");
  services.monotonic += 5000;
  Command3_Click(t);
  EXPECT_EQ(p.Text, "扫描已停止：找到 2 个模块，用时 20秒");
  // A scan refused for its typed rate leaves the record as it was.
  t.Form1.CommRate.ListIndex = -1;
  t.Form1.CommRate.Text = "115200";
  Command2_Click(t);
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Text, "扫描已停止：找到 2 个模块，用时 20秒");
}

TEST_F(ModuleScanTest, ModulesInEitherFramingAreListedWithTheirFraming) {
  line = {{3, true, false}, {5, false, true}};
  RunScan();
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(3)", "MOD(5)"}));
  EXPECT_EQ(t.ModuleTable.Addr[0], 3);
  EXPECT_EQ(t.ModuleTable.AsciiMode[0], -1);
  EXPECT_EQ(t.ModuleTable.Addr[1], 5);
  EXPECT_EQ(t.ModuleTable.AsciiMode[1], 0);
  EXPECT_EQ(t.Form1.ModNO.ListIndex, 1);
  EXPECT_EQ(t.Form1.Label12.Caption, "VANTROKORVEX88  Version1.0");
  EXPECT_EQ(t.ModuleTable.Scanning, 0);

  // Start polls the selected module in its own framing: the parameter read first.
  Start_Click(t);
  Timer1_Timer(t);
  EXPECT_EQ(t.Form1.Address.Text, "5");
  EXPECT_EQ(port.last(), WireRtu({0x05, 0x03, 0x00, 0x20, 0x00, 0x07}));
  Command3_Click(t);
  t.Form1.ModNO.Select(0);
  Start_Click(t);
  Timer1_Timer(t);
  EXPECT_EQ(t.Form1.Address.Text, "3");
  EXPECT_EQ(port.last(), Chars(":030300200007D3\r\n"));
}

TEST_F(ModuleScanTest, ModuleAnsweringInBothFramingsIsListedTwice) {
  line = {{7, true, true}};
  RunScan();
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(7)", "MOD(7)"}));
  EXPECT_EQ(t.ModuleTable.AsciiMode[0], -1);
  EXPECT_EQ(t.ModuleTable.AsciiMode[1], 0);
  EXPECT_EQ(t.ModuleTable.Addr[0], 7);
  EXPECT_EQ(t.ModuleTable.Addr[1], 7);
}

TEST_F(ModuleScanTest, ModuleAt255AnsweringOnlyInRtuIsFound) {
  line = {{255, false, true}};
  RunScan();
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(255)"}));
  EXPECT_EQ(t.ModuleTable.AsciiMode[0], 0);
  EXPECT_EQ(t.Form1.Text6.Text, "找到模块地址为:255");
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_EQ(t.ModuleTable.Current, 1);
}

TEST_F(ModuleScanTest, ScanEndsWhenTheLastProbeCannotBeSent) {
  Command2_Click(t);
  for (int tick = 1; tick < 512; ++tick) Tick();
  ASSERT_TRUE(t.Form1.ScanModTimer.Enabled);
  port.refuseOpen = true;
  port.open = false;
  Tick();
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
}

// The scan's last probe, sent, ends the scan however it settles.
TEST_F(ModuleScanTest, TheScanEndsOnceItsLastProbeSettlesWhateverSettlesIt) {
  const struct {
    const char* what;
    void (*settle)(Tool&, FakePort&);
  } ways[] = {
      {"its time-out", [](Tool& t, FakePort&) { timMscon_Timer(t); }},
      {"its reply", [](Tool& t, FakePort& p) {
         p.waiting = WireRtu(IdentityPdu(255));
         Comm1_OnComm(t);
       }},
      {"the date dialog opened meanwhile", [](Tool& t, FakePort&) { Command6_Click(t); }},
      {"the date dialog closing", [](Tool& t, FakePort&) { EndTimer_Timer(t); }},
      {"Start at 4800 bit/s, whose first poll comes before the time-out", [](Tool& t, FakePort&) {
         t.Form1.Address.Text = "9";
         Start_Click(t);
         Timer1_Timer(t);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    t.Form1.ModNO.Clear();
    t.Form1.CommRate.Select(2);
    Command2_Click(t);
    t.ModuleTable.ScanAddr = 255;  // the scan has reached its last address
    t.ScanMode = -1;
    ScanModTimer_Timer(t);
    ASSERT_FALSE(t.Form1.ScanModTimer.Enabled);
    ASSERT_TRUE(t.Form1.timMscon.Enabled);
    ASSERT_EQ(t.ModuleTable.Scanning, -1);
    way.settle(t, port);
    EXPECT_EQ(t.ModuleTable.Scanning, 0);
    t.Form1.timMscon.Disable();
  }
}

// Start during a scan moves the slot in use; a module found afterwards is still
// listed, selected, and polled by the next Start.
TEST_F(ModuleScanTest, AModuleFoundAfterStartDuringAScanIsSelected) {
  line = {{3, true, false}, {40, false, true}};
  Command2_Click(t);
  TickUntilAddress(10);
  t.Form1.ModNO.ListIndex = -1;  // a typed address, no module picked
  t.Form1.Address.Text = "9";
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 2);
  FinishScan();
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(3)", "MOD(40)"}));
  EXPECT_EQ(t.Form1.ModNO.ListIndex, 1);
  EXPECT_EQ(t.Form1.ModNO.Text, "MOD(40)");
  EXPECT_EQ(t.ModuleTable.Addr[1], 40);
  EXPECT_EQ(t.ModuleTable.AsciiMode[1], 0);

  Command3_Click(t);
  Start_Click(t);
  Timer1_Timer(t);
  EXPECT_EQ(t.Form1.Address.Text, "40");
  EXPECT_EQ(port.last(), WireRtu({40, 0x03, 0x00, 0x20, 0x00, 0x07}));
}

TEST_F(ModuleScanTest, StopKeepsEntriesAndSelection) {
  line = {{3, true, false}, {4, false, true}, {40, true, false}};
  Command2_Click(t);
  TickUntilAddress(10);
  Command3_Click(t);
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(3)", "MOD(4)"}));
  EXPECT_EQ(t.Form1.ModNO.ListIndex, 1);
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 1);
  EXPECT_EQ(t.Form1.Address.Text, "4");
}

TEST_F(ModuleScanTest, SecondScanStartsAgainAtSlotZero) {
  line = {{3, true, false}, {5, false, true}};
  RunScan();
  t.ModuleTable.Addr[2] = 77;  // beyond what the second scan reaches
  line = {{9, false, true}};
  Command2_Click(t);
  EXPECT_TRUE(t.Form1.ModNO.List.empty());
  Tick();
  EXPECT_EQ(t.ModuleTable.Current, 0);
  EXPECT_EQ(t.ModuleTable.Addr[0], 0);
  FinishScan();
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(9)"}));
  EXPECT_EQ(t.ModuleTable.Addr[0], 9);
  EXPECT_EQ(t.ModuleTable.AsciiMode[0], 0);
  EXPECT_EQ(t.Form1.ModNO.ListIndex, 0);
  // The slots after the new probe slot keep what was there.
  EXPECT_EQ(t.ModuleTable.Addr[2], 77);
}

TEST_F(ModuleScanTest, FoundStepTakesOnlyTheExactIdentityWhileScanning) {
  const struct {
    std::string identity;
    int16_t scanning;
    bool listed;
  } cases[] = {
      {"VANTROKORVEX88", -1, true},  {"VANTROKORVEX88", 0, false}, {"vantrokorvex88", -1, false},
      {"VANTROKORVEX89", -1, false}, {"VANTROKORVEX8", -1, false}, {"VANTROKORVEX88 ", -1, false},
      {"", -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    t.Form1.ModNO.Clear();
    t.ModuleTable.Current = 0;
    t.ModuleTable.Addr[0] = 12;
    t.ModuleTable.AsciiMode[0] = 0;
    t.ScanMode = -1;
    t.ModuleTable.Scanning = c.scanning;
    t.Form1.Text6.Text = "取设备信息成功";
    AddFoundModule(t, c.identity);
    if (c.listed) {
      EXPECT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(12)"});
      EXPECT_EQ(t.Form1.ModNO.ListIndex, 0);
      EXPECT_EQ(t.Form1.Text6.Text, "找到模块地址为:12");
      EXPECT_EQ(t.ModuleTable.AsciiMode[0], -1);
      EXPECT_EQ(t.ModuleTable.Current, 1);
    } else {
      EXPECT_TRUE(t.Form1.ModNO.List.empty());
      EXPECT_EQ(t.Form1.Text6.Text, "取设备信息成功");
      EXPECT_EQ(t.ModuleTable.AsciiMode[0], 0);
      EXPECT_EQ(t.ModuleTable.Current, 0);
    }
  }
}

// A second reply within one probe's window raises the receive event again. Whatever
// answers, and however often, each probe lists at most one module: the scan ends
// after its 512 ticks, every entry names the address probed, and no slot past the
// table is written.
// Module 4 answers its RTU probe late, into the probe of 5: the scan lists module 4,
// where it is, and no module 5. A frame naming a station no probe just asked lists nothing.
TEST_F(ModuleScanTest, ALateIdentityReplyListsTheStationItNames) {
  for (const int named : {4, 200}) {
    SCOPED_TRACE(named);
    Command2_Click(t);
    for (int ticks = 0; ticks < 600 && t.Form1.ScanModTimer.Enabled; ++ticks) {
      const std::size_t sent = port.written.size();
      ScanModTimer_Timer(t);
      if (port.written.size() == sent) continue;
      const auto [address, ascii] = ProbeTargetOf(port.written.back());
      if (address == 5 && !ascii) {
        port.waiting = WireRtu(IdentityPdu(named));
        Comm1_OnComm(t);
      } else {
        timMscon_Timer(t);
      }
    }
    EXPECT_EQ(t.ModuleTable.Scanning, 0);
    if (named == 200) {
      EXPECT_TRUE(t.Form1.ModNO.List.empty());
      continue;
    }
    ASSERT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(4)"});
    EXPECT_EQ(t.ModuleTable.Addr[0], 4);
    EXPECT_EQ(t.ModuleTable.AsciiMode[0], 0);
    ASSERT_EQ(t.FoundModules.size(), 1u);
    EXPECT_EQ(t.FoundModules[0].Address, 4);
  }
}

TEST_F(ModuleScanTest, EachProbeListsAtMostOneModuleHoweverOftenItIsAnswered) {
  const struct {
    const char* device;
    bool everyAddress;  // answers every probe; else only those to station 7
    int station;        // the station its replies carry; 0: the one probed
    std::size_t entries;
  } cases[] = {
      {"a module at 7 answering each probe twice", false, 0, 2},
      // Listed under the station its replies name, once in each framing; never under
      // the addresses probed.
      {"a device answering every probe twice as station 9", true, 9, 2},
      {"a device answering every probe twice as the station probed", true, 0, 510},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    Command2_Click(t);
    int ticks = 0;
    for (; ticks < 1200 && t.Form1.ScanModTimer.Enabled; ++ticks) {
      const std::size_t sent = port.written.size();
      ScanModTimer_Timer(t);
      if (port.written.size() == sent) continue;
      const auto [address, ascii] = ProbeTargetOf(port.written.back());
      if (!c.everyAddress && address != 7) {
        timMscon_Timer(t);
        continue;
      }
      const std::vector<uint8_t> pdu = IdentityPdu(c.station ? c.station : address);
      for (int reply = 0; reply < 2; ++reply) {
        port.waiting = ascii ? WireAscii(pdu) : WireRtu(pdu);
        Comm1_OnComm(t);
      }
    }
    EXPECT_EQ(ticks, 512);
    EXPECT_EQ(t.ModuleTable.Scanning, 0);
    ASSERT_EQ(t.Form1.ModNO.List.size(), c.entries);
    EXPECT_EQ(t.FoundModules.size(), c.entries);
    EXPECT_EQ(t.ModuleTable.Current, static_cast<int16_t>(c.entries));
    for (std::size_t k = 0; k < c.entries; ++k) {
      // Each address is probed in ASCII and then in RTU framing.
      const int address = c.station ? c.station : c.everyAddress ? static_cast<int>(k / 2 + 1) : 7;
      ASSERT_EQ(t.Form1.ModNO.List[k], "MOD(" + std::to_string(address) + ")") << k;
      EXPECT_EQ(t.ModuleTable.Addr[k], address) << k;
      EXPECT_EQ(t.ModuleTable.AsciiMode[k], k % 2 == 0 ? -1 : 0) << k;
    }
    // Start picks an entry or the slot after the list, within the table.
    t.Form1.ModNO.Select(static_cast<int>(c.entries) - 1);
    Start_Click(t);
    EXPECT_EQ(t.ModuleTable.Current, static_cast<int16_t>(c.entries - 1));
    t.Form1.ModNO.ListIndex = -1;
    t.Form1.Address.Text = "12";
    Start_Click(t);
    EXPECT_EQ(t.ModuleTable.Current, static_cast<int16_t>(c.entries + 1));
    EXPECT_EQ(t.ModuleTable.Addr[c.entries + 1], 12);
    Command3_Click(t);
  }
}

// An entry picked from a list longer than the table (a list the scan did not make)
// has no slot: Start starts nothing and says so.
TEST_F(ModuleScanTest, StartRefusesAnEntryWithoutASlot) {
  for (int k = 0; k <= kModuleSlots; ++k) t.Form1.ModNO.AddItem("MOD(1)");
  t.ModuleTable.Current = 3;
  t.Form1.ModNO.Select(kModuleSlots);
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 3);
  EXPECT_FALSE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.Form1.Text6.Text, kNoSlotText);
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "12";
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 3);
  EXPECT_FALSE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.Form1.Text6.Text, kNoSlotText);
}

TEST_F(ModuleScanTest, ListEditSwitchesSlotOnlyWithASelectedEntry) {
  t.Form1.ModNO.AddItem("MOD(3)");
  t.Form1.ModNO.AddItem("MOD(5)");
  t.ModuleTable.Addr[0] = 3;
  t.ModuleTable.Addr[1] = 5;
  t.ModuleTable.Current = 0;
  t.Form1.Address.Text = "3";

  t.Form1.ModNO.Select(1);
  ModNO_Change(t);
  EXPECT_EQ(t.ModuleTable.Current, 1);
  EXPECT_EQ(t.Form1.Address.Text, "5");

  // Typing into the edit field leaves no entry selected.
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.ModNO.Text = "MOD(";
  ModNO_Change(t);
  EXPECT_EQ(t.ModuleTable.Current, 1);
  EXPECT_EQ(t.Form1.Address.Text, "5");
}

}  // namespace
