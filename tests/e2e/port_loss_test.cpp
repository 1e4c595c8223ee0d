// The line goes away under a polling tool (an adapter pulled out) and comes back
// behind the same device name: the tool says so on its status line, keeps its
// window and its module, and polls again by itself, without Start.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/line_fixture.h"
#include "traffic/traffic_meaning.h"
#include "traffic/traffic_record.h"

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

// Another module takes the place of the one polled, at the same address, while the
// line is silent or away: once something answers again, its parameter block is read
// afresh, so the panel names the module that answers; the poll cycle then goes on
// where it was. The record shows the port's loss and return as entries of their own.
class ModuleSwap : public LineTest {
 protected:
  ModuleSwap() { t.Observer = &record; }
  ~ModuleSwap() override { t.Observer = nullptr; }

  void SwapModule() {
    Line().editModule(5, [](sim::Module& m) {
      m.serialNo = 7654321;
      m.year = 2024;
      m.month = 2;
      m.day = 29;
      m.hour = 6;
      m.minute = 1;
      m.second = 2;
    });
  }
  // The requests the next ticks send, by the code the poll served.
  std::vector<std::string> NextRequests(int ticks) {
    std::vector<std::string> meanings;
    for (int i = 0; i < ticks; ++i) {
      const std::size_t before = record.nextSerial();
      PollTick();
      for (uint64_t s = before; s < record.nextSerial(); ++s)
        if (record.bySerial(s)->Direction == TrafficDirection::Sent) meanings.push_back(MeaningOf(*record.bySerial(s)));
    }
    return meanings;
  }

  TrafficRecord record{services};
};

TEST_F(ModuleSwap, AModuleThatAnswersAfterASilenceIsReadAgain) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  ASSERT_EQ(t.Form1.Text4.Text, "1234567");
  ASSERT_EQ(t.Form1.MadeDate.Text, " 2019-11-4");

  sim::FaultPlan silent;
  silent[sim::FaultKind::Silence] = 100;
  Line().setFaults(silent);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PollTick(), Settled::TimedOut);
  SwapModule();
  Line().setFaults({});
  // The first answer is the cycle's own request; the block is read at the next tick,
  // and the cycle then carries on with the request it had come to.
  const std::vector<std::string> sent = NextRequests(4);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1], "读系统参数");
  EXPECT_NE(sent[0], "读系统参数");
  EXPECT_NE(sent[2], "读系统参数");
  EXPECT_EQ(t.Form1.Text4.Text, "7654321");
  EXPECT_EQ(t.Form1.MadeDate.Text, " 2024-2-29");
  EXPECT_EQ(t.Form1.MadeTime.Text, " 6:1:2");
  EXPECT_EQ(t.Form1.Label75.Caption, " 89202402297654321");

  // Answering on, it is not read again.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "读系统参数"), 1);
  const std::vector<std::string> later = NextRequests(12);
  EXPECT_EQ(std::count(later.begin(), later.end(), "读系统参数"), 0);
}

// A single lost reply is no silence: the cycle is not interrupted for it.
TEST_F(ModuleSwap, OneLostReplyDoesNotReadTheBlockAgain) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  sim::FaultPlan silent;
  silent[sim::FaultKind::Silence] = 100;
  Line().setFaults(silent);
  EXPECT_EQ(PollTick(), Settled::TimedOut);
  Line().setFaults({});
  const std::vector<std::string> sent = NextRequests(12);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "读系统参数"), 0);
}

TEST_F(ModuleSwap, AModuleBehindALineThatCameBackIsReadAgain) {
  StartLine({StillModule(5, sim::Framing::Rtu)});
  StartPolling(5);
  ASSERT_TRUE(Line().dropLine());
  ASSERT_TRUE(RunUntil([&] { return PortErrors() > 0; }, kStuck)) << "the hang-up was not noticed";
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  EXPECT_EQ(PollTick(), Settled::NothingSent);
  SwapModule();
  ASSERT_TRUE(Line().restoreLine());
  const std::vector<std::string> sent = NextRequests(3);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "读系统参数"), 1);
  EXPECT_EQ(t.Form1.Text4.Text, "7654321");

  // The loss once, though two requests found the port away; then its return, before
  // the first request that went out again.
  std::size_t lost = 0, back = 0;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const TrafficEntry& e = record.at(i);
    if (e.Direction == TrafficDirection::PortLost) {
      ++lost;
      EXPECT_NE(MeaningOf(e).find(LinkPath()), std::string::npos) << MeaningOf(e);
    }
    if (e.Direction == TrafficDirection::PortReopened) {
      ++back;
      ASSERT_LT(i + 1, record.size());
      EXPECT_EQ(record.at(i + 1).Direction, TrafficDirection::Sent);
    }
  }
  EXPECT_EQ(lost, 1u);
  EXPECT_EQ(back, 1u);
}

}  // namespace
}  // namespace e2e
