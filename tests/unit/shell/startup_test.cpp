// Start-up of the main window, the fixed lists, the clock line and the exit button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/port_setup.h"
#include "shell/events.h"
#include "shell/startup.h"
#include "tests/support/tool_fixture.h"

namespace {

// A calendar time and the exact clock line expected for it.
struct ClockCase {
  DateTime now;
  const char* text;
};

TEST(ClockText, TwoDigitFieldsAndFourBlanks) {
  // Month, day, hour, minute and second are each padded to two digits, and four blanks separate
  // the date from the time. For example, {2007, 1, 2, 3, 4, 5} gives "2007年01月02日    03:04:05".
  const ClockCase cases[] = {
      {{2026, 12, 12, 0, 0, 5}, "2026年12月12日    00:00:05"},
      {{2007, 1, 2, 3, 4, 5}, "2007年01月02日    03:04:05"},
      {{2026, 12, 31, 23, 59, 59}, "2026年12月31日    23:59:59"},
      {{2000, 2, 29, 10, 0, 0}, "2000年02月29日    10:00:00"},
  };
  for (const ClockCase& c : cases) EXPECT_EQ(ClockText(c.now), c.text);
}

// The poll period 800 / (k + 1) and the time-out 600 / (k + 1) for every rate
// index k, to the nearest millisecond with a tie going to the even number.
TEST(IntervalFor, NearestWholeNumberTiesToEven) {
  // Worked values: k = 2 gives 800 / 3 = 266.67, which rounds to 267. k = 5 gives 800 / 6 =
  // 133.33, which rounds to 133. For the time-out, k = 3 gives 600 / 4 = 150 exactly.
  const int poll[6] = {800, 400, 267, 200, 160, 133};
  const int timeout[6] = {600, 300, 200, 150, 120, 100};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(IntervalFor(800, k), poll[k]) << k;
    EXPECT_EQ(IntervalFor(600, k), timeout[k]) << k;
  }
  // Ties go to the even neighbour: 5 / 2 = 2.5 gives 2, 7 / 2 = 3.5 gives 4, and 45 / (9 + 1) =
  // 4.5 gives 4.
  EXPECT_EQ(IntervalFor(5, 1), 2);   // 2.5
  EXPECT_EQ(IntervalFor(7, 1), 4);   // 3.5
  EXPECT_EQ(IntervalFor(45, 9), 4);  // 4.5
}

class StartupTest : public ToolTest {};

TEST_F(StartupTest, ClockLineReadsNowDisUntilTheFirstTickThenTheTime) {
  Form1_Load(t);
  // Until DisTimer ticks, the caption keeps its design-time text.
  EXPECT_EQ(t.Form1.NowDis.Caption, "NowDis");
  services.now = {2026, 3, 7, 0, 0, 5};
  DisTimer_Timer(t);
  EXPECT_EQ(t.Form1.NowDis.Caption, "2026年03月07日    00:00:05");
}

TEST_F(StartupTest, TimersAfterLoad) {
  Form1_Load(t);
  const MainWindow& w = t.Form1;
  // After the load only DisTimer and the date dialog's EndTimer run. Timer1 and timMscon have
  // their intervals set but stay disabled, so nothing polls yet.
  EXPECT_TRUE(w.DisTimer.Enabled);
  EXPECT_EQ(w.DisTimer.Interval, 1000);
  EXPECT_FALSE(w.Timer1.Enabled);
  EXPECT_EQ(w.Timer1.Interval, 200);
  EXPECT_FALSE(w.timMscon.Enabled);
  EXPECT_EQ(w.timMscon.Interval, 150);
  EXPECT_FALSE(w.ScanModTimer.Enabled);
  EXPECT_TRUE(t.Form2.EndTimer.Enabled);
  EXPECT_EQ(t.Form2.EndTimer.Interval, 300);
  EXPECT_FALSE(t.Form2.Window.Visible);
}

TEST_F(StartupTest, LoadFillsTheListsAndSelectsCom1At9600) {
  Form1_Load(t);
  const std::vector<std::string> ports = {"COM1", "COM2", "COM3", "COM4"};
  const std::vector<std::string> rates = {"1200", "2400", "4800", "9600", "19200", "38400"};
  EXPECT_EQ(t.Form1.ComPort.List, ports);
  EXPECT_EQ(t.Form1.Baud.List, rates);
  EXPECT_EQ(t.Form1.CommRate.List, rates);
  EXPECT_TRUE(t.Form1.ModNO.List.empty());
  EXPECT_EQ(t.Form1.ComPort.ListIndex, 0);
  EXPECT_EQ(t.Form1.ComPort.Text, "COM1");
  EXPECT_EQ(t.Form1.CommRate.ListIndex, 3);
  EXPECT_EQ(t.Form1.CommRate.Text, "9600");
  // The panel's rate list is filled, but it starts with no selection and empty text, unlike
  // CommRate, which sits on index 3.
  EXPECT_EQ(t.Form1.Baud.ListIndex, -1);
  EXPECT_EQ(t.Form1.Baud.Text, "");
}

TEST_F(StartupTest, LoadConfiguresThePortWithoutOpeningIt) {
  // Scanning is preset to -1 so the check below proves that the load resets it to 0.
  t.ModuleTable.Scanning = -1;
  Form1_Load(t);
  EXPECT_EQ(port.commPort, 1);
  EXPECT_EQ(port.settings, "9600,N,8,1");
  EXPECT_TRUE(port.binary);
  // The load only configures the port; no open, no frame.
  EXPECT_FALSE(port.open);
  EXPECT_EQ(port.opens, 0);
  EXPECT_TRUE(port.written.empty());
  EXPECT_EQ(t.ModuleTable.Scanning, 0);
}

TEST_F(StartupTest, FirstSecondsWithoutAClickSendNothing) {
  Form1_Load(t);
  // EndTimer runs from creation, so it fires once after the load. That tick enables Timer1 and
  // disables EndTimer itself.
  EndTimer_Timer(t);  // the date dialog's one tick after the load
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_FALSE(t.Form2.EndTimer.Enabled);
  for (int tick = 0; tick < 5; ++tick) {
    // Clearing the status first proves that each tick writes "无此功能号" again, rather than the text
    // surviving from an earlier tick.
    t.Form1.Text6.Text.clear();
    Timer1_Timer(t);
    EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");
  }
  EXPECT_TRUE(port.written.empty());
  EXPECT_EQ(t.Form1.Timer1.Interval, 200);
}

TEST_F(StartupTest, DevicesListedFollowTheFourNumberedPortsOnce) {
  Form1_Load(t);
  // The second call lists ttyUSB0 again, and it is not added a second time. The selection stays on
  // COM1.
  DevicesListed(t, {"ttyACM1", "ttyUSB0"});
  DevicesListed(t, {"ttyUSB0"});
  const std::vector<std::string> ports = {"COM1", "COM2", "COM3", "COM4", "ttyACM1", "ttyUSB0"};
  EXPECT_EQ(t.Form1.ComPort.List, ports);
  EXPECT_EQ(t.Form1.ComPort.ListIndex, 0);
  EXPECT_EQ(t.Form1.ComPort.Text, "COM1");
}

// The port kept from the last run stands typed until its device is listed; it then
// is that entry, and Start opens the same device either way.
TEST_F(StartupTest, ADeviceStandingTypedBecomesItsEntryWhenListed) {
  struct Case {
    std::string typed;
    int index;
  } cases[] = {{"ttyUSB0", 5}, {"ttyUSB7", -1}, {"COM2", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case uses a fresh Tool on the fixture's shared port and services.
    Tool tool(port, services);
    Form1_Load(tool);
    tool.Form1.ComPort.ListIndex = -1;
    tool.Form1.ComPort.Text = c.typed;
    DevicesListed(tool, {"ttyACM1", "ttyUSB0"});
    EXPECT_EQ(tool.Form1.ComPort.ListIndex, c.index);
    EXPECT_EQ(tool.Form1.ComPort.Text, c.typed);
  }
}

TEST_F(StartupTest, EndBeepsOnceAndEnds) {
  Form1_Load(t);
  Command5_Click(t);
  EXPECT_EQ(services.beeps, 1);
  EXPECT_TRUE(services.ended);
  // Ending does not close the port.
  EXPECT_EQ(port.closes, 0);
}

TEST_F(StartupTest, ClosingTheWindowEndsWithoutABeep) {
  Form1_Load(t);
  Form1_Close(t);
  EXPECT_TRUE(services.ended);
  EXPECT_EQ(services.beeps, 0);
}

TEST_F(StartupTest, TypingAnAddressChangesNothing) {
  Form1_Load(t);
  const MainWindow before = t.Form1;
  t.Form1.Address.Text = "17";
  // Editing the address moves no slot, queue, frame or status; Start reads the typed text only
  // when clicked.
  Address_Change(t);
  EXPECT_EQ(t.ModuleTable.Current, 0);
  EXPECT_EQ(t.ModuleTable.Addr[0], 0);
  EXPECT_TRUE(port.written.empty());
  EXPECT_EQ(t.Form1.Text6.Text, before.Text6.Text);
  EXPECT_EQ(t.CommandState.QueueTop, 0);
}

}  // namespace
