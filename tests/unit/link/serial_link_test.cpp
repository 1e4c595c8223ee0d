// The link over a fake port: what a request puts on the wire and the window, what
// a receive event and a time-out do, and how port failures are met.
#include "link/serial_link.h"

#include <string>
#include <vector>

#include "link/command_queue.h"
#include "link/port_setup.h"
#include "link/request_builders.h"
#include "shell/events.h"
#include "tests/support/tool_fixture.h"

namespace {

std::vector<uint8_t> Chars(const std::string& s) { return {s.begin(), s.end()}; }

class SerialLink : public ToolTest {
 protected:
  void SetUp() override {
    t.ModuleTable.Current = 1;
    t.ModuleTable.Addr[1] = 1;
  }
  void UseAscii() { t.ModuleTable.AsciiMode[1] = -1; }
};

TEST_F(SerialLink, RtuIdentityRequestOpensWritesArmsDiscardsAndSetsThreshold) {
  port.waiting = Bytes({0x99, 0x98});  // left over from an earlier exchange
  GetDeviceID(t);
  EXPECT_EQ(port.opens, 1);
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last(), Bytes({0x01, 0x11, 0xC0, 0x2C}));
  EXPECT_EQ(t.Form1.Text3.Text, "0111C02C");
  EXPECT_TRUE(t.Form1.timMscon.Enabled);
  EXPECT_TRUE(port.waiting.empty());
  EXPECT_EQ(port.threshold, 21);

  GetDeviceID(t);  // an open port is used as it is
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(port.written.size(), 2u);
}

// The send step's order: write, arm the time-out, discard old input, set the
// threshold; a refused open or write does nothing after it.
TEST_F(SerialLink, SendStepWritesArmsDiscardsThenSetsTheThreshold) {
  const struct {
    const char* what;
    bool refuseOpen, refuseWrite;
    std::vector<std::string> calls;
  } cases[] = {
      {"a request", false, false, {"open", "output", "discard armed", "threshold armed"}},
      {"a port that will not open", true, false, {"open"}},
      {"a port that refuses the bytes", false, true, {"open", "output", "close"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port.open = false;
    port.refuseOpen = c.refuseOpen;
    port.refuseWrite = c.refuseWrite;
    std::vector<std::string> calls;
    port.onCall = [&](const std::string& op) {
      calls.push_back(op + (t.Form1.timMscon.Enabled ? " armed" : ""));
    };
    GetModState(t);
    port.onCall = nullptr;
    EXPECT_EQ(calls, c.calls);
    t.Form1.timMscon.Disable();
  }
}

// A request still waiting for its reply when the next one goes out gets no reply
// any more: it counts once, whatever the time-out's length.
TEST_F(SerialLink, ARequestStillWaitingCountsAsATimeOutWhenTheNextIsSent) {
  t.Form1.timMscon.Interval = 600;  // longer than the poll period, as after a scan at 1200 bit/s
  GetModState(t);
  GetModState(t);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.Form1.Text2.Text, " 1");
  EXPECT_TRUE(t.Form1.timMscon.Enabled);
  const unsigned arms = t.Form1.timMscon.Arms;

  port.waiting = Bytes({0x01, 0x03, 0x01, 0x00, 0xF0, 0x48});  // this one is answered
  Comm1_OnComm(t);
  GetModState(t);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.Form1.timMscon.Arms, arms + 1);  // each send arms a full time-out

  timMscon_Timer(t);  // the last one's own time-out
  EXPECT_EQ(t.ErrCount, 2);
  GetModState(t);
  EXPECT_EQ(t.ErrCount, 2);
}

TEST_F(SerialLink, AsciiIdentityRequestIsNineCharactersWithThreshold43) {
  UseAscii();
  GetDeviceID(t);
  EXPECT_EQ(port.last(), Chars(":0111EE\r\n"));
  EXPECT_EQ(t.Form1.Text3.Text, ":0111EE\r\n");
  EXPECT_EQ(port.threshold, 43);
}

// Receive events, each after a GetModState request (6-byte reply expected).
struct ReceiveCase {
  const char* name;
  bool ascii;
  std::vector<uint8_t> arrived;
  int countSkew;  // bytes that arrive between the count and the read
  std::string text5;
  bool checkFails;
};

TEST_F(SerialLink, ReceiveCountsShowsChecksAndClearsTheStatusLine) {
  const ReceiveCase cases[] = {
      {"good RTU reply", false, {0x01, 0x03, 0x01, 0x00, 0xF0, 0x48}, 0, "01030100F048", false},
      {"RTU reply with a bad CRC", false, {0x01, 0x03, 0x01, 0x00, 0xF0, 0x49}, 0, "01030100F049", true},
      {"bytes after the count are read and ignored", false,
       {0x01, 0x03, 0x01, 0x00, 0xF0, 0x48, 0x55, 0x66}, 2, "01030100F048", false},
      {"fewer bytes than expected (line-signal event)", false, {0x01, 0x83}, 0, "0183", true},
      {"no bytes at all", false, {}, 0, "", true},
      {"good ASCII reply", true, Chars(":01030100FB\r\n"), 0, ":01030100FB\r\n", false},
      {"ASCII reply with a bad LRC", true, Chars(":01030100FC\r\n"), 0, ":01030100FC\r\n", true},
      {"ASCII reply without its colon", true, Chars("001030100FB\r\n"), 0, "001030100FB\r\n", true},
      {"no characters at all", true, {}, 0, "", true},
  };
  int events = 0;
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    t.ModuleTable.AsciiMode[1] = c.ascii ? -1 : 0;
    GetModState(t);
    const int errors = t.ErrCount;
    t.Form1.Text6.Text = "before";
    port.waiting = c.arrived;
    port.countSkew = c.countSkew;

    Comm1_OnComm(t);
    ++events;

    EXPECT_EQ(t.CommCount, events);
    EXPECT_EQ(t.Form1.Text1.Text, std::to_string(events));
    EXPECT_FALSE(t.Form1.timMscon.Enabled);
    EXPECT_EQ(t.Form1.Text5.Text, c.text5);
    EXPECT_TRUE(port.waiting.empty());
    EXPECT_EQ(t.ErrCount, errors);
    if (c.checkFails) {
      EXPECT_EQ(t.Form1.Text6.Text, "CRC 校验错误");
    } else {
      EXPECT_EQ(t.FrameBuffer.Check, 0);
      EXPECT_NE(t.Form1.Text6.Text, "before");
      EXPECT_NE(t.Form1.Text6.Text, "CRC 校验错误");
    }
  }
}

TEST_F(SerialLink, TimeOutCountsWithLeadingBlankAndTouchesNothingElse) {
  GetSys(t);
  port.waiting = Bytes({0x01, 0x03});
  t.CommandState.QueueTop = 2;

  timMscon_Timer(t);
  EXPECT_FALSE(t.Form1.timMscon.Enabled);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.Form1.Text2.Text, " 1");
  EXPECT_TRUE(port.waiting.empty());
  EXPECT_EQ(port.threshold, 19);
  EXPECT_EQ(t.Form1.Text6.Text, "取系统信息");
  EXPECT_EQ(t.CommandState.QueueTop, 2);
  EXPECT_EQ(port.written.size(), 1u);

  timMscon_Timer(t);
  EXPECT_EQ(t.Form1.Text2.Text, " 2");

  // A late reply after the time-out still counts and is decoded like any other.
  port.waiting = Bytes({0x01, 0x03, 0x01, 0x00, 0xF0, 0x48});
  Comm1_OnComm(t);
  EXPECT_EQ(t.CommCount, 1);
  EXPECT_EQ(t.ErrCount, 2);
  EXPECT_EQ(t.FrameBuffer.Check, 0);
}

TEST_F(SerialLink, StartResetsTimeOutsButNotTheirTextNorTheReceiveCount) {
  t.Form1.Address.Text = "1";
  t.Form1.ComPort.List = {"COM1", "COM2", "COM3", "COM4"};
  t.Form1.ComPort.Select(0);
  t.Form1.CommRate.Text = "9600";
  port.waiting = Bytes({0x00});
  Comm1_OnComm(t);
  timMscon_Timer(t);
  timMscon_Timer(t);

  Start_Click(t);
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_EQ(t.Form1.Text2.Text, " 2");
  EXPECT_EQ(t.CommCount, 1);

  timMscon_Timer(t);
  EXPECT_EQ(t.Form1.Text2.Text, " 1");
  port.waiting = Bytes({0x00});
  Comm1_OnComm(t);
  EXPECT_EQ(t.Form1.Text1.Text, "2");
}

TEST_F(SerialLink, PortThatWillNotOpenSendsNothingArmsNothingAndIsTriedAgain) {
  port.refuseOpen = true;
  port.threshold = 5;
  GetSys(t);
  EXPECT_TRUE(port.written.empty());
  EXPECT_FALSE(t.Form1.timMscon.Enabled);
  EXPECT_EQ(port.threshold, 5);
  EXPECT_EQ(t.Form1.Text6.Text, port.error);

  port.refuseOpen = false;
  GetSys(t);
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(port.written.size(), 1u);
  EXPECT_TRUE(t.Form1.timMscon.Enabled);
  EXPECT_EQ(port.threshold, 19);
}

TEST_F(SerialLink, RefusedWriteClosesThePortArmsNothingAndTheNextRequestReopens) {
  port.refuseWrite = true;
  port.error = "向串口 /dev/fake 发送失败";
  GetSys(t);
  EXPECT_FALSE(port.open);
  EXPECT_FALSE(t.Form1.timMscon.Enabled);
  EXPECT_EQ(t.Form1.Text6.Text, "向串口 /dev/fake 发送失败");

  port.refuseWrite = false;
  GetSys(t);
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.written.size(), 1u);
  EXPECT_TRUE(t.Form1.timMscon.Enabled);
}

TEST_F(SerialLink, LostPortShowsItsText) {
  Comm1_OnError(t, "串口 /dev/ttyUSB0 设备已断开，已关闭；下一条命令将重新打开");
  EXPECT_EQ(t.Form1.Text6.Text, "串口 /dev/ttyUSB0 设备已断开，已关闭；下一条命令将重新打开");
}

// The polled module's state, as the status bar says it, follows the steps: silent
// since the first of its time-outs in a row, answering since its last good reply; a
// scan's probes are not its; a port that is away is said before anything else.
TEST_F(SerialLink, TheLinkStateFollowsThePolledModule) {
  const std::vector<uint8_t> reply = {0x01, 0x03, 0x02, 0x00, 0x01, 0x79, 0x84};
  EXPECT_EQ(LinkStateText(t.Link), "");  // nothing polled yet
  t.Form1.Address.Text = "1";
  Start_Click(t);
  EXPECT_EQ(LinkStateText(t.Link), "");
  for (int i = 0; i < 3; ++i) {
    GetModState(t);
    timMscon_Timer(t);
    services.wall.UtcMs += 1000;
  }
  EXPECT_EQ(LinkStateOf(t.Link), LinkState::Silent);
  EXPECT_EQ(LinkStateText(t.Link), "无应答：自 08:05:03 起连续超时 3 次");
  GetModState(t);
  port.waiting = Bytes({0x01, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00});  // a spoilt check: no answer to trust
  Comm1_OnComm(t);
  EXPECT_EQ(LinkStateText(t.Link), "无应答：自 08:05:03 起连续超时 3 次");
  GetModState(t);
  port.waiting = reply;
  Comm1_OnComm(t);
  EXPECT_EQ(LinkStateOf(t.Link), LinkState::Answering);
  EXPECT_EQ(LinkStateText(t.Link), "在线：最后应答 08:05:06");

  t.ModuleTable.Scanning = -1;  // a scan's probes
  GetDeviceID(t);
  timMscon_Timer(t);
  EXPECT_EQ(LinkStateText(t.Link), "在线：最后应答 08:05:06");
  t.ModuleTable.Scanning = 0;

  port.refuseOpen = true;
  port.open = false;
  services.wall.UtcMs += 60000;
  GetModState(t);
  GetModState(t);
  EXPECT_EQ(LinkStateOf(t.Link), LinkState::PortDown);
  EXPECT_EQ(LinkStateText(t.Link), "串口不可用：自 08:06:06 起");
  port.refuseOpen = false;
  GetModState(t);
  EXPECT_EQ(LinkStateText(t.Link), "在线：最后应答 08:05:06");
  Command3_Click(t);  // stopped: nothing is polled
  EXPECT_EQ(LinkStateText(t.Link), "");
}

TEST(PortSetup, IntervalsByRateIndex) {
  struct Row {
    int k, timMscon, timer1;
  } rows[] = {{0, 600, 800}, {1, 300, 400}, {2, 200, 267}, {3, 150, 200}, {4, 120, 160}, {5, 100, 133}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(IntervalFor(600, r.k), r.timMscon);
    EXPECT_EQ(IntervalFor(800, r.k), r.timer1);
  }
}

TEST_F(SerialLink, PortChoiceByListEntryDeviceOrTypedText) {
  t.Form1.ComPort.List = {"COM1", "COM2", "COM3", "COM4", "ttyUSB0"};
  struct Choice {
    int index;
    std::string typed;
    int number;
    std::string name;
  } choices[] = {
      {0, "", 1, ""},
      {3, "", 4, ""},
      {4, "", 0, "ttyUSB0"},
      {-1, "/dev/ttyUSB1", 0, "/dev/ttyUSB1"},
      {-1, "COM2", 2, ""},  // a typed entry of the list is that entry
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.index);
    t.Form1.ComPort.Select(c.index);
    if (c.index == -1) t.Form1.ComPort.Text = c.typed;
    SelectPort(t, c.index, t.Form1.ComPort.Text);
    EXPECT_EQ(port.commPort, c.number);
    EXPECT_EQ(port.commPortName, c.name);
  }
}

TEST_F(SerialLink, StartRowClosesAndConfiguresButDoesNotOpen) {
  t.Form1.Address.Text = "1";
  t.Form1.ComPort.List = {"COM1", "COM2", "COM3", "COM4"};
  t.Form1.ComPort.Select(2);
  t.Form1.CommRate.List = {"1200", "2400", "4800", "9600", "19200", "38400"};
  t.Form1.CommRate.Select(5);
  t.Form1.Timer1.Interval = 200;
  t.Form1.timMscon.Interval = 150;
  port.open = true;

  Start_Click(t);

  EXPECT_FALSE(port.open);
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(port.opens, 0);
  EXPECT_EQ(port.commPort, 3);
  EXPECT_EQ(port.settings, "38400,N,8,1");
  EXPECT_TRUE(port.binary);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.Form1.Timer1.Interval, 200);
  EXPECT_EQ(t.Form1.timMscon.Interval, 150);
}

}  // namespace
