// The command stack and the poll tick: what goes on the wire tick by tick after
// Start and after clicks, and the edges of the stack and of Start's inputs.
#include "link/command_queue.h"

#include <map>
#include <string>
#include <vector>

#include "link/module_list.h"
#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"

namespace {

// Station 1 requests of the poll, written out by hand.
const std::map<std::vector<uint8_t>, std::string>& KnownFrames() {
  // Built once on first call and shared by every test. Keys are whole frames, check bytes
  // included, so a frame for another station, in another framing or with other check bytes finds
  // no entry and Ticks names it "unknown".
  static const std::map<std::vector<uint8_t>, std::string> frames = {
      {{0x01, 0x03, 0x00, 0x00, 0x00, 0x10, 0x44, 0x06}, "GetTVALUE"},
      {{0x01, 0x03, 0x00, 0x10, 0x00, 0x10, 0x45, 0xC3}, "GetCVALUE"},
      {{0x01, 0x01, 0x00, 0x24, 0x00, 0x10, 0x7D, 0xCD}, "GetTSTATE"},
      {{0x01, 0x01, 0x00, 0x34, 0x00, 0x10, 0x7C, 0x08}, "GetCSTATE"},
      {{0x01, 0x03, 0x00, 0x30, 0x00, 0x07, 0x04, 0x07}, "GetALLDVALUE"},
      {{0x01, 0x03, 0x00, 0x20, 0x00, 0x01, 0x85, 0xC0}, "GetModState"},
      {{0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}, "GetSys"},
      {{0x01, 0x05, 0x00, 0x1B, 0xFF, 0x53, 0xBC}, "PutDO 3 on"},
      {{0x01, 0x05, 0x00, 0x1B, 0x00, 0x13, 0xFC}, "PutDO 3 off"},
      {{0x01, 0x05, 0x00, 0x1A, 0xFF, 0x52, 0x2C}, "PutDO 2 on"},
      {{0x01, 0x05, 0x00, 0x53, 0xFF, 0x65, 0xBC}, "PutVO 15 on"},
      {{0x01, 0x06, 0x00, 0x20, 0x00, 0x01, 0x49, 0xC0}, "PutModState debug"},
  };
  return frames;
}

// SetUp gives each test the same selections: the first port, rate index 3 ("9600") and the address
// "1". A bare Start therefore polls station 1, whose frames KnownFrames names.
class CommandQueue : public ToolTest {
 protected:
  void SetUp() override {
    t.Form1.ComPort.List = {"COM1", "COM2", "COM3", "COM4"};
    t.Form1.ComPort.Select(0);
    t.Form1.CommRate.List = {"1200", "2400", "4800", "9600", "19200", "38400"};
    t.Form1.CommRate.Select(3);
    t.Form1.Address.Text = "1";
  }

  // The requests of the next n ticks, by name ("-" for a tick that sent nothing).
  std::vector<std::string> Ticks(int n) {
    std::vector<std::string> sent;
    for (int i = 0; i < n; ++i) {
      // A tick counts as silent only when it adds no write to the port. A tick that writes is
      // named by its last write alone.
      const std::size_t before = port.written.size();
      Timer1_Timer(t);
      if (port.written.size() == before) {
        sent.push_back("-");
      } else {
        const auto known = KnownFrames().find(port.last());
        sent.push_back(known == KnownFrames().end() ? "unknown" : known->second);
      }
    }
    return sent;
  }

  // The steady six-step rotation after Start's opening, repeated passes times. Cycle(2) gives
  // twelve names, and with Start's seven that makes the nineteen ticks checked below.
  static std::vector<std::string> Cycle(int passes) {
    std::vector<std::string> out;
    for (int i = 0; i < passes; ++i) {
      for (const char* name : {"GetALLDVALUE", "GetModState", "GetTSTATE", "GetCSTATE", "GetTVALUE", "GetCVALUE"})
        out.push_back(name);
    }
    return out;
  }
};

// Before Start the tick has no code to send, and the status box shows its no-such-code text. A
// click still pushes onto the stack, and the next tick serves it.
TEST_F(CommandQueue, BeforeStartEveryTickIsNoSuchCodeButAClickIsStillServed) {
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");

  t.ModuleTable.Addr[0] = 1;  // slot 0 is the slot in use until a scan or Start
  DOoutP_Click(t, 3);
  // The click's write goes out at the next tick. The tick after is silent again, since the stack
  // is empty and no Start has put codes on it.
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"PutDO 3 on", "-"}));
  EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");
}

TEST_F(CommandQueue, StartSendsSevenRequestsThenTheSixStepCycle) {
  Start_Click(t);
  std::vector<std::string> expected = {"GetSys", "GetALLDVALUE", "GetModState", "GetTSTATE",
                                       "GetCSTATE", "GetTVALUE", "GetCVALUE"};
  for (const std::string& s : Cycle(2)) expected.push_back(s);
  EXPECT_EQ(Ticks(19), expected);
  // After the nineteen ticks QueueTop is zero: the rotation runs without leaving entries behind.
  EXPECT_EQ(t.CommandState.QueueTop, 0);
}

TEST_F(CommandQueue, ClicksAreServedAtTheNextTickNewestFirstAndTheCycleResumes) {
  Start_Click(t);
  Ticks(8);  // through GetSys .. GetCVALUE and the cycle's GetALLDVALUE
  // DoBit[3] at 0 is the last image's output 3 off, so the click asks for on.
  t.DoBit[3] = 0;
  DOoutP_Click(t, 3);
  vbo_Click(t, 15);
  // DO was pushed before VO, but VO comes out first, as from a stack. The third tick resumes the
  // cycle at GetModState, the step after the GetALLDVALUE sent on tick eight.
  EXPECT_EQ(Ticks(3), (std::vector<std::string>{"PutVO 15 on", "PutDO 3 on", "GetModState"}));

  // The state write goes first, its read-back second; neither advances the cycle.
  t.RunState = 0;
  Command4_Click(t);
  EXPECT_EQ(t.WantRunState, -1);
  // GetTSTATE follows the read-back because that GetModState did not count as the cycle's own
  // step.
  EXPECT_EQ(Ticks(4), (std::vector<std::string>{"PutModState debug", "GetModState", "GetTSTATE", "GetCSTATE"}));
}

TEST_F(CommandQueue, OutputClickAsksForTheOppositeOfTheLastImageAndALaterClickWins) {
  Start_Click(t);
  // With the last image showing output 3 on, the click asks for off.
  t.DoBit[3] = 1;
  DOoutP_Click(t, 3);
  EXPECT_EQ(Ticks(1), (std::vector<std::string>{"PutDO 3 off"}));

  t.DoBit[2] = 0;
  t.DoBit[3] = 0;
  // Both PutDO entries write the single pending DO request, and the later click to output 2
  // overwrote it. So both ticks write output 2 on. The third tick returns to GetSys, since Start's
  // opening had not advanced.
  DOoutP_Click(t, 3);
  DOoutP_Click(t, 2);
  EXPECT_EQ(Ticks(3), (std::vector<std::string>{"PutDO 2 on", "PutDO 2 on", "GetSys"}));
}

TEST_F(CommandQueue, FullStackRefusesAPushWithAStatusText) {
  Start_Click(t);
  // After Start, 24 pushes bring QueueTop to 30. Start therefore leaves six entries, and 30 is the
  // top at which the next push is refused.
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(PushCommand(t, kPutDO));
  EXPECT_EQ(t.CommandState.QueueTop, 30);
  // A copy of the whole stack, to show that the refused push changed no entry.
  const auto before = t.CommandState.Queue;

  // Cleared so that the check below sees the text written by the refused push itself.
  t.Form1.Text6.Text = "";
  EXPECT_FALSE(PushCommand(t, kPutVO));
  EXPECT_EQ(t.Form1.Text6.Text, kQueueFullText);
  EXPECT_EQ(t.CommandState.QueueTop, 30);
  EXPECT_EQ(t.CommandState.Queue, before);

  // A refused click leaves its pending write as it was.
  t.DoRequest = {-1, 4};
  DOoutP_Click(t, 7);
  vbo_Click(t, 7);
  t.RunState = 1;
  t.WantRunState = -1;
  Command4_Click(t);
  EXPECT_EQ(t.DoRequest.Index, 4);
  EXPECT_EQ(t.VoRequest.Index, 0);
  EXPECT_EQ(t.WantRunState, -1);
  EXPECT_EQ(t.CommandState.Queue, before);
  EXPECT_EQ(t.Form1.Text6.Text, kQueueFullText);

  // One tick frees one place.
  Timer1_Timer(t);
  EXPECT_TRUE(PushCommand(t, kPutVO));
}

TEST_F(CommandQueue, StateButtonNeedsRoomForBothItsCodes) {
  Start_Click(t);
  // 23 pushes leave QueueTop at 29, one place free. The state button needs two places, so it
  // pushes neither and leaves WantRunState at 0.
  for (int i = 0; i < 23; ++i) PushCommand(t, kPutDO);
  t.RunState = 0;
  t.WantRunState = 0;
  Command4_Click(t);
  EXPECT_EQ(t.CommandState.QueueTop, 29);
  EXPECT_EQ(t.WantRunState, 0);
  EXPECT_EQ(t.Form1.Text6.Text, kQueueFullText);
}

TEST_F(CommandQueue, StartWithATypedAddressThatIsNoStationAddressDoesNotStart) {
  // Each text fails as a station address: empty, not a number, below 0, above 255, fractional, far
  // out of range, or two numbers.
  for (const char* typed : {"", "abc", "-1", "256", "1.5", "99999", "1 2"}) {
    SCOPED_TRACE(typed);
    t.Form1.Address.Text = typed;
    // Disabled first, so Enabled false shows that Start did not enable the timer, rather than a
    // state left from an earlier case.
    t.Form1.Timer1.Disable();
    Start_Click(t);
    EXPECT_FALSE(t.Form1.Timer1.Enabled);
    EXPECT_EQ(t.Form1.Text6.Text, kBadAddressText);
    EXPECT_EQ(t.CommandState.QueueTop, 0);
    EXPECT_EQ(t.CommandState.Queue[0], 0);
    EXPECT_EQ(t.ModuleTable.Current, 0);
    EXPECT_EQ(port.closes, 0);
    EXPECT_EQ(Ticks(1), (std::vector<std::string>{"-"}));
  }
}

TEST_F(CommandQueue, StartTakesATypedAddressIntoTheSlotAfterTheList) {
  // The slot is the first one after the listed modules: slot 1 with none listed, slot 3 with two.
  // Surrounding spaces are accepted, and 0 counts as an address.
  struct Case {
    std::vector<std::string> modules;
    std::string typed;
    int16_t slot, addr;
  } cases[] = {
      {{}, "12", 1, 12},
      {{}, "0", 1, 0},
      {{}, " 255 ", 1, 255},
      {{"1", "7"}, "12", 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cleared for each case so the entries of one case do not move the next case's slot.
    t.Form1.ModNO.Clear();
    for (const std::string& m : c.modules) t.Form1.ModNO.AddItem(m);
    t.Form1.Address.Text = c.typed;
    Start_Click(t);
    EXPECT_EQ(t.ModuleTable.Current, c.slot);
    EXPECT_EQ(t.ModuleTable.Addr[c.slot], c.addr);
    EXPECT_TRUE(t.Form1.Timer1.Enabled);
  }
}

// A module typed into the list with its framing is polled in it at once, without a
// scan; the address box then shows its address.
TEST_F(CommandQueue, StartPollsAModuleTypedIntoTheListInItsFraming) {
  const auto ascii3 = Chars(":030300200007D3\r\n");
  const auto rtu3 = Bytes({0x03, 0x03, 0x00, 0x20, 0x00, 0x07, 0x04, 0x20});
  // A or ASCII before or after the number, in any case and with loose spaces around MOD(...),
  // chooses ASCII. R, RTU or no letter chooses RTU. With two modules listed, the typed one goes to
  // slot 3.
  const struct {
    const char* typed;
    std::vector<std::string> listed;
    std::vector<uint8_t> firstRequest;  // the block read, to the station in its framing
    int16_t slot;
    const char* address;
  } cases[] = {
      {"3A", {}, ascii3, 1, "3"},
      {"a3", {}, ascii3, 1, "3"},
      {" MOD(3) ASCII ", {}, ascii3, 1, "3"},
      {"mod ( 3 )ascii", {}, ascii3, 1, "3"},
      {"ASCII 3", {}, ascii3, 1, "3"},
      {"200A", {}, Chars(":C803002000070E\r\n"), 1, "200"},
      {"3R", {}, rtu3, 1, "3"},
      {"MOD(3) RTU", {}, rtu3, 1, "3"},
      {"3", {}, rtu3, 1, "3"},
      {"255 r", {}, Bytes({0xFF, 0x03, 0x00, 0x20, 0x00, 0x07, 0x10, 0x1C}), 1, "255"},
      {"3A", {"MOD(1)", "MOD(5)"}, ascii3, 3, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Slot 1 in ASCII from the case before must not make an RTU module ASCII.
    t.Form1.ModNO.Clear();
    for (const std::string& m : c.listed) t.Form1.ModNO.AddItem(m);
    t.Form1.ModNO.Text = c.typed;
    // Not a station address, so only the list text can give the station the first request goes to.
    t.Form1.Address.Text = "abc";
    Start_Click(t);
    EXPECT_TRUE(t.Form1.Timer1.Enabled);
    EXPECT_EQ(t.ModuleTable.Current, c.slot);
    Timer1_Timer(t);
    EXPECT_EQ(port.last(), c.firstRequest);
    EXPECT_EQ(t.Form1.Address.Text, c.address);
  }
}

TEST_F(CommandQueue, StartWithAListTextThatIsNoModuleDoesNotStart) {
  // An unknown letter, station 0 or 256, letters on both sides, an unclosed MOD(, a rate where the
  // framing belongs, a lone framing word, two numbers or a clipped framing word. 0 is refused here
  // even though the address box accepts it.
  for (const char* typed : {"3X", "0A", "256A", "A3A", "MOD(3", "MOD(7) 19200", "ASCII", "1 2A", "3 AS"}) {
    SCOPED_TRACE(typed);
    t.Form1.ModNO.Clear();
    t.Form1.ModNO.Text = typed;
    t.Form1.Address.Text = "1";
    t.Form1.Timer1.Disable();
    Start_Click(t);
    EXPECT_FALSE(t.Form1.Timer1.Enabled);
    EXPECT_EQ(t.Form1.Text6.Text, kBadModuleText);
    EXPECT_EQ(t.CommandState.QueueTop, 0);
    EXPECT_EQ(Ticks(1), (std::vector<std::string>{"-"}));
  }
}

// An entry's caption left in the list's field with no entry selected is no module
// typed: the address box is polled, as without the list.
TEST_F(CommandQueue, AnEntrysCaptionLeftInTheListIsNoModuleTyped) {
  // Slot 0 matches the caption's station, yet Start takes slot 2, the one after the single listed
  // entry. It sends the same request to station 12 as TypedAddressIsPolledFromItsSlot.
  t.ModuleTable.Addr[0] = 3;
  t.ModuleTable.AsciiMode[0] = -1;
  t.Form1.ModNO.List = {"MOD(3)"};
  t.Form1.ModNO.Select(0);
  // Resetting ListIndex after Select leaves the caption as the field's text with nothing selected.
  t.Form1.ModNO.ListIndex = -1;
  t.Form1.Address.Text = "12";
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 2);
  Timer1_Timer(t);
  EXPECT_EQ(port.last(), Bytes({0x0C, 0x03, 0x00, 0x20, 0x00, 0x07, 0x04, 0xDF}));
}

TEST_F(CommandQueue, StartWithASelectedModuleShowsItsAddress) {
  // The selected entry's index picks slot 1. Its stored address 7, not the box's "abc", is polled
  // and written back to the box.
  t.ModuleTable.Addr[1] = 7;
  t.Form1.ModNO.List = {"5", "7"};
  t.Form1.ModNO.Select(1);
  t.Form1.Address.Text = "abc";
  Start_Click(t);
  EXPECT_EQ(t.ModuleTable.Current, 1);
  EXPECT_EQ(t.Form1.Address.Text, "7");
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
}

TEST_F(CommandQueue, StartDropsPendingClicksAndClearsTheValueBoxes) {
  DOoutP_Click(t, 1);
  DOoutP_Click(t, 2);
  t.Form1.ChnalT[15].Text = "123";
  t.Form1.ChnalC[0].Text = "9";
  Start_Click(t);
  EXPECT_EQ(t.Form1.ChnalT[15].Text, "");
  EXPECT_EQ(t.Form1.ChnalC[0].Text, "");
  // The clicks pushed before Start are gone: the first tick sends GetSys, not either PutDO.
  EXPECT_EQ(Ticks(1), (std::vector<std::string>{"GetSys"}));
}

TEST_F(CommandQueue, StopFreezesTheQueueAndStartBeginsAgainWithGetSys) {
  Start_Click(t);
  // Nine ticks are the opening seven plus the cycle's GetALLDVALUE and GetModState, which leaves
  // GetTSTATE on top.
  Ticks(9);
  t.ModuleTable.Scanning = -1;
  t.Form1.ScanModTimer.Enable();
  Command3_Click(t);
  EXPECT_FALSE(t.Form1.Timer1.Enabled);
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
  // Stop leaves the unsent code on the stack, and the next Start discards it, beginning again at
  // GetSys.
  EXPECT_EQ(t.CommandState.Queue[0], kGetTSTATE);

  Start_Click(t);
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"GetSys", "GetALLDVALUE"}));
}

TEST_F(CommandQueue, StartWithTypedRateOrPortNeverCrashesAndAPortFailureIsShown) {
  struct Case {
    std::string port, rate;
  } cases[] = {{"", "abc"}, {"/dev/nothing", "9600"}, {"COM9", ""}, {"COM1", "-5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port + "|" + c.rate);
    t.Form1.ComPort.ListIndex = -1;
    t.Form1.ComPort.Text = c.port;
    t.Form1.CommRate.ListIndex = -1;
    t.Form1.CommRate.Text = c.rate;
    port.refuseOpen = true;
    Start_Click(t);
    EXPECT_TRUE(t.Form1.Timer1.Enabled);
    // The settings are the rate text as typed, joined to ",N,8,1".
    EXPECT_EQ(port.settings, c.rate + ",N,8,1");
    EXPECT_EQ(Ticks(1), (std::vector<std::string>{"-"}));
    EXPECT_EQ(t.Form1.Text6.Text, port.error);
    // Nothing was written, so timMscon, whose tick ends an exchange with a time-out, stays off.
    EXPECT_FALSE(t.Form1.timMscon.Enabled);
  }
}

// A port that was away says nothing of the port Start sets up now: the link state
// shows it away again only once the new one refuses its first request.
TEST_F(CommandQueue, StartOnAnotherPortLeavesNoPortDownOfTheOldOne) {
  port.refuseOpen = true;
  Start_Click(t);
  Ticks(1);
  ASSERT_EQ(LinkStateOf(t.Link), LinkState::PortDown);
  Command3_Click(t);
  t.Form1.ComPort.Select(1);
  // The second port is selected while stopped, so this Start sets up a port that has not yet been
  // tried.
  Start_Click(t);
  EXPECT_NE(LinkStateOf(t.Link), LinkState::PortDown) << "before the new port was tried";
  Ticks(1);
  EXPECT_EQ(LinkStateOf(t.Link), LinkState::PortDown) << "the new port refused too";
  port.refuseOpen = false;
  Ticks(1);
  EXPECT_NE(LinkStateOf(t.Link), LinkState::PortDown);
}

TEST_F(CommandQueue, TypedAddressIsPolledFromItsSlot) {
  t.Form1.Address.Text = "12";
  Start_Click(t);
  Timer1_Timer(t);
  EXPECT_EQ(port.last(), Bytes({0x0C, 0x03, 0x00, 0x20, 0x00, 0x07, 0x04, 0xDF}));
}

}  // namespace
