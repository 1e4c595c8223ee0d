// The date dialog: opening it stops the main window's timers and closes the port,
// leaving it (accept, cancel or the frame's close) arms a one-shot timer whose
// tick brings the main window back and sets the port to the one in use before, or
// to what the lists show when nothing had been opened.
#include <gtest/gtest.h>

#include "link/command_queue.h"
#include "shell/events.h"
#include "shell/startup.h"
#include "tests/support/tool_fixture.h"

namespace {

class DateDialogTest : public ToolTest {
 protected:
  // The port and rate lists as the load fills them: COM1, 9600.
  void Lists() {
    InitialComboBox(t);
    t.Form1.ComPort.Select(0);
    t.Form1.CommRate.Select(3);
  }

  // The main window shown and polling, the port open on COM1 at 9600, as before a
  // click of "制造日期".
  void Polling() {
    port.SetCommPort(1);
    port.SetSettings("9600,N,8,1");
    t.Form1.Window.Visible = true;
    t.Form2.Window.Visible = false;
    t.Form2.EndTimer.Disable();
    t.Form1.Timer1.Enable();
    t.Form1.timMscon.Enable();
    t.Form1.DisTimer.Enable();
    port.Open();
  }

  void ExpectMainWindowBack() {
    EXPECT_FALSE(t.Form2.Window.Visible);
    EXPECT_TRUE(t.Form1.Window.Visible);
    EXPECT_FALSE(t.Form1.timMscon.Enabled);
    EXPECT_TRUE(t.Form1.Timer1.Enabled);
    EXPECT_TRUE(t.Form1.DisTimer.Enabled);
    EXPECT_FALSE(t.Form2.EndTimer.Enabled);
    EXPECT_EQ(port.settings, "9600,N,8,1");
    EXPECT_TRUE(port.binary);
  }
};

TEST_F(DateDialogTest, DialogIsCreatedHiddenWithItsCalendarOnTheFifteenthOfSeptember2006) {
  EXPECT_FALSE(t.Form2.Window.Visible);
  EXPECT_EQ(t.Form2.Calendar1.Year, 2006);
  EXPECT_EQ(t.Form2.Calendar1.Month, 9);
  EXPECT_EQ(t.Form2.Calendar1.Day, 15);
  EXPECT_EQ(t.Form2.Command1.Caption, "确定");
  EXPECT_EQ(t.Form2.Command2.Caption, "取消");
  // The switch-back timer runs from creation, so it also fires once at start-up.
  EXPECT_TRUE(t.Form2.EndTimer.Enabled);
  EXPECT_EQ(t.Form2.EndTimer.Interval, 300);
}

TEST_F(DateDialogTest, TheStartUpTickStartsPollingOnThePortAndRateTheListsShow) {
  Lists();
  t.Form1.CommRate.Select(4);  // 19200, as a rate kept from the last run
  t.Form1.ComPort.Select(1);
  EndTimer_Timer(t);
  EXPECT_EQ(port.commPort, 2);
  EXPECT_EQ(port.settings, "19200,N,8,1");
  EXPECT_TRUE(port.binary);
  EXPECT_EQ(port.opens, 0);  // the next request opens it
  EXPECT_EQ(port.closes, 0);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);

  Timer1_Timer(t);  // nothing queued until Start
  EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");
  EXPECT_TRUE(port.written.empty());
}

TEST_F(DateDialogTest, AcceptWritesTheShortDateAndTheWindowsSwapOnlyAtTheTick) {
  Polling();
  Command6_Click(t);
  t.Form1.MadeDate.Text = " 1999-1-1";
  const unsigned armsBefore = t.Form2.EndTimer.Arms;
  Form2_Command1_Click(t);
  EXPECT_EQ(t.Form1.MadeDate.Text, "2006/9/15");
  EXPECT_TRUE(t.Form2.EndTimer.Enabled);
  EXPECT_EQ(t.Form2.EndTimer.Arms, armsBefore + 1);
  EXPECT_TRUE(t.Form2.Window.Visible);
  EXPECT_FALSE(t.Form1.Window.Visible);
  EXPECT_FALSE(t.Form1.Timer1.Enabled);

  EndTimer_Timer(t);
  ExpectMainWindowBack();
  EXPECT_FALSE(port.open);
}

TEST_F(DateDialogTest, AcceptShowsTheDateLeftSelectedByTheLastUse) {
  Command6_Click(t);
  t.Form2.Calendar1 = {2027, 1, 31};
  Form2_Command1_Click(t);
  EndTimer_Timer(t);
  Command6_Click(t);
  Form2_Command1_Click(t);  // the calendar kept its selection
  EXPECT_EQ(t.Form1.MadeDate.Text, "2027/1/31");
}

TEST_F(DateDialogTest, CancelLeavesTheTextButThePickedDateIsWhatTheWriteCarries) {
  t.ModuleTable.Current = 1;
  t.ModuleTable.Addr[1] = 1;
  t.Form1.Address.Text = "1";
  t.Form1.Text4.Text = "300";
  Polling();
  Command6_Click(t);
  t.Form1.MadeDate.Text = " 2006-9-15";
  t.Form2.Calendar1 = {2010, 3, 4};
  Form2_Command2_Click(t);
  EXPECT_EQ(t.Form1.MadeDate.Text, " 2006-9-15");
  EXPECT_TRUE(t.Form2.EndTimer.Enabled);
  EXPECT_TRUE(t.Form2.Window.Visible);
  EndTimer_Timer(t);
  ExpectMainWindowBack();

  Command1_Click(t);
  Timer1_Timer(t);
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last()[14], 0x07);  // 2010
  EXPECT_EQ(port.last()[15], 0xDA);
  EXPECT_EQ(port.last()[16], 3);
  EXPECT_EQ(port.last()[17], 4);
}

TEST_F(DateDialogTest, ClosingThroughTheFrameActsAsCancel) {
  Polling();
  Command6_Click(t);
  t.Form1.MadeDate.Text = "kept";
  Form2_Close(t);
  EXPECT_EQ(t.Form1.MadeDate.Text, "kept");
  EXPECT_TRUE(t.Form2.EndTimer.Enabled);
  EndTimer_Timer(t);
  ExpectMainWindowBack();
}

// Whatever a scan or the lists did since, leaving the dialog goes back to the line
// the module was on: a local port by number or name, or a network port, at its rate.
TEST_F(DateDialogTest, SwitchBackTakesThePortAndRateInUseBeforeTheDialogOpened) {
  Lists();
  const struct {
    int number;
    std::string name;
    std::string settings;
  } cases[] = {{2, "", "19200,N,8,1"},
               {0, "/dev/ttyUSB3", "38400,N,8,1"},
               {0, "socket://127.0.0.1:40572", "19200,N,8,1"}};
  for (const auto& c : cases) {
    if (c.number != 0) {
      port.SetCommPort(c.number);
    } else {
      port.SetCommPortName(c.name);
    }
    port.SetSettings(c.settings);
    port.Open();
    t.ScanPortIndex = 0;  // a scan ran on COM1 before
    t.Form1.ComPort.Select(3);
    t.Form1.CommRate.Select(0);
    Command6_Click(t);
    EXPECT_FALSE(port.open);
    Form2_Command2_Click(t);
    EndTimer_Timer(t);
    EXPECT_EQ(port.commPort, c.number) << c.settings;
    EXPECT_EQ(port.commPortName, c.name);
    EXPECT_EQ(port.settings, c.settings);
    EXPECT_TRUE(port.binary);
    EXPECT_FALSE(port.open);  // the next request opens it
  }
}

TEST_F(DateDialogTest, SwitchBackNeitherOpensNorClosesAPortAScanReopened) {
  Lists();
  Command6_Click(t);
  port.Open();  // a scan still running sent a probe meanwhile
  Form2_Command1_Click(t);
  EndTimer_Timer(t);
  EXPECT_TRUE(port.open);
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(port.closes, 0);
  EXPECT_EQ(port.commPort, 1);
}

TEST_F(DateDialogTest, PollingResumesAfterTheDialogEvenIfStoppedWithPendingCodesServed) {
  t.ModuleTable.Current = 1;
  t.ModuleTable.Addr[1] = 1;
  Polling();
  Command3_Click(t);  // "停止"
  PushCommand(t, kGetSys);
  Command6_Click(t);
  Form2_Command2_Click(t);
  EndTimer_Timer(t);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  Timer1_Timer(t);
  ASSERT_EQ(port.written.size(), 1u);
  EXPECT_EQ(port.last(), Bytes({0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}));
}

}  // namespace
