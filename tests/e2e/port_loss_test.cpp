// The line goes away under a polling tool (an adapter pulled out) and comes back
// behind the same device name: the tool says so on its status line, keeps its
// window and its module, and polls again by itself, without Start.
#include <string>

#include "tests/e2e/line_fixture.h"

namespace e2e {
namespace {

class PortLoss : public LineTest {};

TEST_F(PortLoss, ALostLineIsShownAndPollingResumesWhenItComesBack) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  ASSERT_EQ(t.DoBit[1], 1);
  ASSERT_TRUE(port_.PortOpen());
  const int commBefore = t.CommCount;

  // A request is out and the module is silent when the line drops.
  sim::FaultPlan silent;
  silent[sim::FaultKind::Silence] = 100;
  Line().setFaults(silent);
  const std::size_t taken = TakenCount();
  Line().withLine([&](sim::Line&) { Timer1_Timer(t); });
  ASSERT_TRUE(RunUntil([&] { return TakenCount() > taken; }, kStuck));
  ASSERT_TRUE(Line().dropLine());

  ASSERT_TRUE(RunUntil([&] { return PortErrors() > 0; }, kStuck)) << "the hang-up was not noticed";
  EXPECT_FALSE(port_.PortOpen());
  const std::string lost = t.Form1.Text6.Text;
  EXPECT_NE(lost.find(LinkPath()), std::string::npos) << lost;
  EXPECT_NE(lost.find("已断开"), std::string::npos) << lost;
  // The request's time-out still comes, with the port closed, and counts as usual.
  timMscon_Timer(t);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.Form1.Text6.Text, lost);

  // While the line is away every tick says why nothing goes out; nothing is counted.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PollTick(), Settled::NothingSent);
    EXPECT_EQ(t.Form1.Text6.Text, "无法打开串口 " + LinkPath() + "：设备不存在");
  }
  EXPECT_EQ(TakenCount(), taken + 1);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.CommCount, commBefore);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.Form1.Address.Text, "5");

  // The module changed meanwhile; the line comes back under the same name.
  Line().setFaults({});
  Line().editModule(5, [](sim::Module& m) {
    m.dout[1] = false;
    m.timerValue[7] = 7777;
  });
  std::string why;
  ASSERT_TRUE(Line().restoreLine(&why)) << why;

  PollTicks(6);
  EXPECT_TRUE(port_.PortOpen());
  EXPECT_EQ(t.CommCount, commBefore + 6);
  EXPECT_EQ(t.ErrCount, 1);
  EXPECT_EQ(t.DoBit[1], 0);
  EXPECT_EQ(t.TimerValue[7], 7777);
  EXPECT_EQ(t.Form1.ChnalT[7].Text, "7777");
  EXPECT_EQ(t.Form1.Text6.Text.find(LinkPath()), std::string::npos) << t.Form1.Text6.Text;
}

// The line is gone between two exchanges: the next request finds the port dead.
TEST_F(PortLoss, ALineLostBetweenExchangesIsShownAtTheNextRequest) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  ASSERT_TRUE(Line().dropLine());
  // Whether the adapter hears the hang-up first or the next write fails, the
  // status line names the device and nothing is sent or counted.
  RunUntil([&] { return PortErrors() > 0; }, std::chrono::milliseconds(100));
  const int errBefore = t.ErrCount;
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  EXPECT_NE(t.Form1.Text6.Text.find(LinkPath()), std::string::npos) << t.Form1.Text6.Text;
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  EXPECT_EQ(t.Form1.Text6.Text, "无法打开串口 " + LinkPath() + "：设备不存在");
  EXPECT_EQ(t.ErrCount, errBefore);

  ASSERT_TRUE(Line().restoreLine());
  EXPECT_EQ(PollTick(), Settled::Received);
  EXPECT_EQ(t.ErrCount, errBefore);
}

}  // namespace
}  // namespace e2e
