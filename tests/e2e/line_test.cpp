// The tool on a real serial port with simulated modules at the other end: polling,
// output clicks, the scan and the parameter write, each against the module's truth.
#include <string>

#include "tests/e2e/line_fixture.h"

namespace e2e {
namespace {

std::string Bits(const int16_t* bits, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += bits[i] ? '1' : '0';
  return s;
}
template <std::size_t N>
std::string Bits(const std::array<bool, N>& bits) {
  std::string s;
  for (bool b : bits) s += b ? '1' : '0';
  return s;
}

// The I/O image and the value boxes hold what the module holds.
void ExpectImageOf(const Tool& t, const sim::Module& m) {
  EXPECT_EQ(Bits(t.DiBit.data(), 23), Bits(m.di));
  EXPECT_EQ(Bits(t.DoBit.data(), 12), Bits(m.dout));
  EXPECT_EQ(Bits(t.VoBit.data(), 16), Bits(m.v));
  EXPECT_EQ(Bits(t.TimerBit.data(), 16), Bits(m.timerFlag));
  EXPECT_EQ(Bits(t.CounterBit.data(), 16), Bits(m.counterFlag));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(t.TimerValue[i], m.timerValue[i]) << "timer " << i;
    EXPECT_EQ(t.CounterValue[i], m.counterValue[i]) << "counter " << i;
    EXPECT_EQ(t.Form1.ChnalT[i].Text, std::to_string(m.timerValue[i])) << "timer box " << i;
    EXPECT_EQ(t.Form1.ChnalC[i].Text, std::to_string(m.counterValue[i])) << "counter box " << i;
  }
  EXPECT_EQ(t.RunState, m.debug ? 1 : 0);
}

TEST_F(LineTest, PollingFillsTheImageAndThePanelWithTheModulesTruth) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);

  const sim::Module m = Truth(5);
  ExpectImageOf(t, m);
  EXPECT_EQ(t.Form1.Text4.Text, "1234567");
  EXPECT_EQ(t.Form1.Address.Text, "5");
  EXPECT_EQ(t.Form1.Baud.Text, "9600");
  EXPECT_EQ(t.Form1.MadeDate.Text, " 2019-11-4");
  EXPECT_EQ(t.Form1.MadeTime.Text, " 17:42:9");
  EXPECT_EQ(t.Form1.Label75.Caption, " 89201911041234567");
  EXPECT_EQ(t.Form1.Command4.Caption, "运行状态");
  // Seven requests, seven whole replies, no time-out.
  EXPECT_EQ(t.CommCount, 7);
  EXPECT_EQ(ReceiveEvents(), 7);
  EXPECT_EQ(t.ErrCount, 0);
  // The last of them was the counter values, as sent: 05 03 00 10 00 10 and its CRC.
  EXPECT_EQ(t.Form1.Text3.Text, "0503001000104447");
  EXPECT_EQ(t.Form1.Text6.Text, "取计数器当前值成功");

  // The module moves; the next pass of the cycle shows it.
  Line().editModule(5, [](sim::Module& mod) {
    mod.di[22] = !mod.di[22];
    mod.timerValue[15] = 4242;
    mod.counterFlag[0] = !mod.counterFlag[0];
    mod.debug = true;
  });
  PollTicks(6);
  ExpectImageOf(t, Truth(5));
  EXPECT_EQ(t.Form1.Command4.Caption, "调试状态");
}

TEST_F(LineTest, OutputAndVBitClicksChangeTheModuleAndTheNextImageShowsThem) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  ASSERT_EQ(t.DoBit[3], 0);
  ASSERT_EQ(t.VoBit[2], 1);

  DOoutP_Click(t, 3);
  ASSERT_EQ(PollTick(), Settled::Received);
  EXPECT_EQ(t.Form1.Text6.Text, "开关量设定成功");
  EXPECT_TRUE(Truth(5).dout[3]);
  // The window follows once the bit image is read again, within one pass.
  EXPECT_EQ(t.DoBit[3], 0);
  PollTicks(6);
  EXPECT_EQ(t.DoBit[3], 1);
  EXPECT_EQ(t.Form1.DOoutP[3].FaceColor, QBColor(14));

  vbo_Click(t, 2);  // on in the image, so the click switches it off
  ASSERT_EQ(PollTick(), Settled::Received);
  EXPECT_FALSE(Truth(5).v[2]);
  PollTicks(6);
  EXPECT_EQ(t.VoBit[2], 0);
  EXPECT_EQ(t.Form1.vbo[2].FaceColor, QBColor(7));

  // The state button: the write, then its read-back.
  Command4_Click(t);
  PollTicks(2);
  EXPECT_TRUE(Truth(5).debug);
  EXPECT_EQ(t.Form1.Command4.Caption, "调试状态");
  ExpectImageOf(t, Truth(5));
  EXPECT_EQ(t.ErrCount, 0);
}

TEST_F(LineTest, ScanFindsEachModuleInItsFramingAndPollsThePickedOne) {
  StartLine({StillModule(2, sim::Framing::Both), StillModule(3, sim::Framing::Ascii),
             StillModule(5, sim::Framing::Rtu)});
  Line().editModule(3, [](sim::Module& m) {
    m.dout.fill(true);
    m.timerValue[0] = 333;
  });

  Command2_Click(t);
  ASSERT_TRUE(t.Form1.ScanModTimer.Enabled);
  // Address a is probed on ticks 2a + 1 (ASCII) and 2a + 2 (RTU): 14 ticks cover 0 to 6.
  int timeOuts = 0;
  for (int tick = 1; tick <= 14; ++tick) {
    if (ScanTick() == Settled::TimedOut) ++timeOuts;
    if (tick == 7) {
      EXPECT_EQ(t.Form1.Text6.Text, "找到模块地址为:3");
    }
  }
  Command3_Click(t);

  // A module answering in both framings is listed once for each, ASCII first.
  EXPECT_EQ(t.Form1.ModNO.List, (std::vector<std::string>{"MOD(2)", "MOD(2)", "MOD(3)", "MOD(5)"}));
  EXPECT_EQ(t.Form1.ModNO.ListIndex, 3);
  const int16_t addr[] = {2, 2, 3, 5};
  const int16_t ascii[] = {-1, 0, -1, 0};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(t.ModuleTable.Addr[slot], addr[slot]) << slot;
    EXPECT_EQ(t.ModuleTable.AsciiMode[slot], ascii[slot]) << slot;
  }
  EXPECT_EQ(t.Form1.Label12.Caption, "VANTROKORVEX88  Version1.0");
  // Twelve probes went out (addresses 1 to 6, two framings each); four were answered.
  EXPECT_EQ(timeOuts, 8);
  EXPECT_EQ(t.ErrCount, 8);
  EXPECT_EQ(t.CommCount, 4);

  // Picking the ASCII module and starting polls it in ASCII framing.
  t.Form1.ModNO.Select(2);
  Start_Click(t);
  EXPECT_EQ(t.Form1.Address.Text, "3");
  PollTicks(7);
  ExpectImageOf(t, Truth(3));
  EXPECT_EQ(t.Form1.Text3.Text, ":030300100010DA\r\n");
  EXPECT_EQ(t.ErrCount, 0);
}

// The module runs at 19200 and the tool polls it there, so the write keeps the
// rate and the re-read is answered; a write that moves the rate is the next test.
TEST_F(LineTest, ParameterWriteChangesTheModulesBlockAndTheReReadShowsIt) {
  sim::Module at19200 = StillModule(5, sim::Framing::Rtu);
  ASSERT_TRUE(at19200.setRate(19200));
  StartLine({at19200});
  t.Form1.CommRate.Select(4);
  StartPolling(5);

  t.Form1.Text4.Text = "65536";
  t.Form1.Baud.Select(4);
  t.Form2.Calendar1 = {2024, 2, 29};
  services.now = {2026, 12, 12, 13, 14, 15};
  services.answerOk = true;
  Command1_Click(t);

  EXPECT_EQ(PollTick(), Settled::Received);  // the write and its echo
  EXPECT_EQ(t.Form1.Text6.Text, "写系统参数成功");
  const sim::Module m = Truth(5);
  EXPECT_EQ(m.serialNo, 65536u);
  EXPECT_EQ(m.baudIndex, 4);
  EXPECT_EQ(m.address, 5);
  EXPECT_EQ(m.year, 2024);
  EXPECT_EQ(m.month, 2);
  EXPECT_EQ(m.day, 29);
  EXPECT_EQ(m.hour, 13);
  EXPECT_EQ(m.minute, 14);
  EXPECT_EQ(m.second, 15);
  EXPECT_FALSE(m.debug);

  EXPECT_EQ(PollTick(), Settled::NothingSent);  // two codes without a request
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  EXPECT_EQ(PollTick(), Settled::Received);  // the re-read
  EXPECT_EQ(t.Form1.Text6.Text, "取系统信息成功");
  EXPECT_EQ(t.Form1.Text4.Text, "65536");
  EXPECT_EQ(t.Form1.Baud.Text, "19200");
  EXPECT_EQ(t.Form1.MadeDate.Text, " 2024-2-29");
  EXPECT_EQ(t.Form1.MadeTime.Text, " 13:14:15");
  EXPECT_EQ(t.Form1.Label75.Caption, " 892024022965536");
  EXPECT_EQ(t.ErrCount, 0);
}

// A module answers only at its own rate. The write that moves it to 19200 and
// station 7 is echoed at 9600 from 5; from then on the tool's polls at 9600 get
// silence, at the new address too, until Start with 19200 picked in the rate list.
TEST_F(LineTest, AWriteToANewRateAndAddressIsAnsweredOnlyThereFromThenOn) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  ASSERT_EQ(t.Form1.CommRate.Text, "9600");
  StartPolling(5);
  ASSERT_EQ(t.ErrCount, 0);
  ASSERT_EQ(t.Form1.Baud.Text, "9600");

  t.Form1.Address.Text = "7";
  t.Form1.Baud.Select(4);
  Command1_Click(t);
  EXPECT_EQ(PollTick(), Settled::Received);  // the write, echoed from 5 at 9600
  EXPECT_EQ(t.Form1.Text5.Text, "051001F000078180");
  EXPECT_EQ(t.Form1.Text6.Text, "写系统参数成功");
  EXPECT_EQ(Truth(7).baudIndex, 4);
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  EXPECT_EQ(PollTick(), Settled::TimedOut);  // the re-read, to 5 at 9600
  EXPECT_EQ(t.ErrCount, 1);

  // The new address at the old rate: every request reaches the line, none is answered.
  const std::size_t takenBefore = TakenCount();
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "7";
  Start_Click(t);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(PollTick(), Settled::TimedOut) << "request " << i;
    EXPECT_EQ(Last().exchange.station, 7);
    EXPECT_TRUE(Last().exchange.reply.empty());
  }
  EXPECT_EQ(TakenCount(), takenBefore + 7);
  EXPECT_EQ(t.ErrCount, 7);
  EXPECT_EQ(t.Form1.Text2.Text, " 7");

  // The new rate picked and Start again: station 7 answers every request at 19200.
  t.Form1.CommRate.Select(4);
  StartPolling(7);
  EXPECT_EQ(t.ErrCount, 0);
  int lineRate = 0;
  Line().withLine([&](sim::Line& l) { lineRate = l.lineRate(); });
  EXPECT_EQ(lineRate, 19200);
  ExpectImageOf(t, Truth(7));
  EXPECT_EQ(t.Form1.Address.Text, "7");
  EXPECT_EQ(t.Form1.Baud.Text, "19200");
  EXPECT_EQ(t.Form1.Text6.Text, "取计数器当前值成功");
}

TEST_F(LineTest, ANewStationAddressIsAnsweredFromThenOnWhileTheToolStaysOnTheOldOne) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  t.Form1.Address.Text = "9";
  Command1_Click(t);
  EXPECT_EQ(PollTick(), Settled::Received);  // the write, answered from 5
  EXPECT_EQ(Truth(9).address, 9);
  PollTicks(2);
  // The re-read still goes to 5, where nobody answers now.
  EXPECT_EQ(PollTick(), Settled::TimedOut);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.Form1.Text2.Text, " 1");

  // Starting again on the new address polls it.
  StartPolling(9);
  EXPECT_EQ(t.ErrCount, 0);
  ExpectImageOf(t, Truth(9));
  EXPECT_EQ(t.Form1.Address.Text, "9");
}

// A rate typed into the rate box goes to the port, which refuses it with its reason
// at the first request; nothing is sent and nothing is counted.
TEST_F(LineTest, ATypedRateThePortRefusesIsShownAndNothingIsSent) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  for (const std::string rate : {"abc", "0"}) {
    t.Form1.CommRate.Text = rate;
    t.Form1.CommRate.ListIndex = -1;
    t.Form1.Address.Text = "5";
    Start_Click(t);
    EXPECT_EQ(PollTick(), Settled::NothingSent) << rate;
    EXPECT_NE(t.Form1.Text6.Text.find("“" + rate + ",N,8,1”"), std::string::npos) << t.Form1.Text6.Text;
    EXPECT_NE(t.Form1.Text6.Text.find(LinkPath()), std::string::npos) << t.Form1.Text6.Text;
  }
  EXPECT_EQ(TakenCount(), 0u);
  EXPECT_EQ(t.CommCount, 0);
  EXPECT_EQ(t.ErrCount, 0);

  // A rate picked from the list again polls.
  t.Form1.CommRate.Select(3);
  StartPolling(5);
  ExpectImageOf(t, Truth(5));
}

}  // namespace
}  // namespace e2e
