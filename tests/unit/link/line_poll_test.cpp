// The line's poll and its figures over a fake port, answered by simulated modules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "history/io_history.h"
#include "link/line_poll.h"
#include "link/line_stats.h"
#include "link/line_table.h"
#include "link/observer_fan.h"
#include "shell/events.h"
#include "sim/line.h"
#include "tests/support/module_wire.h"
#include "tests/support/still_module.h"
#include "tests/support/tool_fixture.h"

namespace {

// One request on the wire: the station, its framing and the rate the port had.
struct Sent {
  int station;
  bool ascii;
  std::string settings;
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << s.station << (s.ascii ? "A" : "R") << "@" << s.settings;
}

class LinePollTest : public ToolTest {
 protected:
  sim::Line line{{StillModule(1, sim::Framing::Rtu, 9600), StillModule(2, sim::Framing::Ascii, 19200),
                  StillModule(3, sim::Framing::Rtu, 9600)}};
  LinePoll poll{t};
  LineStats stats{t};
  ObserverFan fan;
  std::vector<Sent> sent;
  int64_t replyMs = 10;  // how long each module takes to answer

  LinePollTest() {
    Form1_Load(t);
    fan.Add(&stats);
    fan.Add(&poll);
    t.Observer = &fan;
    poll.SetModules({{1, 0, 3}, {2, -1, 4}, {3, 0, 3}});
    poll.Start();
  }

  // One step of the line: the request goes out, the line answers it or keeps silent,
  // and the reply's event or the time-out ends the exchange.
  void Exchange() {
    const std::size_t before = port.written.size();
    poll.Step();
    ASSERT_EQ(port.written.size(), before + 1) << "the step sent no request";
    const auto& wire = port.last();
    const bool ascii = !wire.empty() && wire[0] == ':' && wire.back() == '\n';
    sent.push_back({StationOfRequest(wire, ascii).Address, ascii, port.openSettings});
    line.setLineRate(std::stoi(port.openSettings));
    const sim::Bytes reply = line.respond(wire);
    if (reply.empty()) {
      services.monotonic += t.Form1.timMscon.Interval;
      timMscon_Timer(t);
    } else {
      services.monotonic += replyMs;
      port.waiting = reply;
      Comm1_OnComm(t);
    }
  }
  void Cycle() {
    const int cycles = poll.Cycles();
    while (poll.Cycles() == cycles) Exchange();
  }
};

TEST_F(LinePollTest, EachModuleInTurnItsOwnRequestsAtItsFramingAndRate) {
  Cycle();
  const std::string slow = "9600,N,8,1", fast = "19200,N,8,1";
  const std::vector<Sent> expected{{1, false, slow}, {1, false, slow}, {2, true, fast},
                                   {2, true, fast},  {3, false, slow}, {3, false, slow}};
  EXPECT_EQ(sent, expected);
  // The image read, then the state read; the port reopened at each change of rate only.
  EXPECT_EQ(port.written[0][1], 3);
  EXPECT_EQ(port.opens, 3);
  Cycle();
  EXPECT_EQ(port.opens, 5) << "9600 to 19200 and back, none at the wrap from module 3 to 1";

  // What each module answered is its own, through the window's decoder.
  for (const LineModuleRecord& r : poll.Records()) {
    EXPECT_FALSE(r.Silent);
    EXPECT_TRUE(r.ImageKnown && r.StateKnown);
    const sim::Module& m = *line.find(static_cast<uint8_t>(r.Module.Address));
    for (int i = 0; i < 23; ++i) EXPECT_EQ(r.Di[i] != 0, m.di[i]) << "module " << r.Module.Address << " DI " << i;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(r.Do[i] != 0, m.dout[i]);
  }
  // The window's own poll has nothing to do while the line is polled.
  EXPECT_FALSE(t.Form1.Timer1.Enabled);
}

TEST_F(LinePollTest, ASilentModuleCostsOneTimeOutAVisitAndHoldsUpNoOther) {
  Cycle();
  line.find(2)->address = 99;  // module 2 falls silent
  sent.clear();
  Cycle();
  Cycle();
  const std::string slow = "9600,N,8,1", fast = "19200,N,8,1";
  const std::vector<Sent> cycle{{1, false, slow}, {1, false, slow}, {2, true, fast}, {3, false, slow}, {3, false, slow}};
  std::vector<Sent> two = cycle;
  two.insert(two.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(sent, two);
  EXPECT_EQ(stats.Of({2, true}).TimeOuts, 2);
  EXPECT_EQ(stats.Line().TimeOuts, 2);
  EXPECT_TRUE(poll.Records()[1].Silent);
  EXPECT_FALSE(poll.Records()[0].Silent);
  EXPECT_FALSE(poll.Records()[2].Silent);
  EXPECT_EQ(poll.Records()[1].Health.TimeOutsInRow, 2);

  line.find(99)->address = 2;  // and answers again
  Cycle();
  EXPECT_FALSE(poll.Records()[1].Silent);
  EXPECT_EQ(stats.Of({2, true}).Replies, 4);
}

// A reply is the module's only when its station byte, function and length answer the
// request out: a device answering as another station, a reply of another function
// and a late reply falling into the next module's turn count as wrong replies, and
// write no row, image or history of any module.
TEST_F(LinePollTest, RepliesThatDoNotAnswerTheRequestOutBelongToNoModule) {
  IoHistory history;
  t.ImageHook = &history;
  poll.SetModules({{1, 0, 3}, {3, 0, 3}});
  const auto answer = [&](const std::vector<uint8_t>& pdu) {
    const std::size_t before = port.written.size();
    poll.Step();
    ASSERT_EQ(port.written.size(), before + 1);
    services.monotonic += 10;
    port.waiting = WireRtu(pdu);
    Comm1_OnComm(t);
  };
  answer({7, 3, 7, 0xFF, 0xFF, 0x7F, 0xFF, 0x0F, 0xFF, 0xFF});  // module 1's image read, answered by station 7
  answer({1, 1, 2, 0x01, 0x80});                                // module 1's state read, answered with function 1
  answer({1, 3, 1, 0x00});                                      // module 3's image read, module 1's late state reply
  EXPECT_EQ(stats.Of({1, false}).Replies, 0);
  EXPECT_EQ(stats.Of({1, false}).WrongReplies, 2);
  EXPECT_EQ(stats.Of({3, false}).Replies, 0);
  EXPECT_EQ(stats.Of({3, false}).WrongReplies, 1);
  EXPECT_EQ(stats.Of({7, false}).Replies, 0);
  EXPECT_EQ(stats.Line().WrongReplies, 3);
  for (const LineModuleRecord& r : poll.Records()) {
    EXPECT_FALSE(r.ImageKnown) << r.Module.Address;
    EXPECT_FALSE(r.StateKnown) << r.Module.Address;
    EXPECT_EQ(r.LastReplyMs, -1) << r.Module.Address;
    EXPECT_FALSE(r.Health.EverAnswered) << r.Module.Address;
  }
  EXPECT_TRUE(t.Images.All().empty());
  EXPECT_TRUE(history.Modules().empty());
  EXPECT_NE(FiguresText(stats.Line()).find("错应答 3"), std::string::npos) << FiguresText(stats.Line());

  // Module 3's own answer is its own.
  answer({3, 3, 1, 0x01});
  EXPECT_EQ(stats.Of({3, false}).Replies, 1);
  EXPECT_TRUE(poll.Records()[1].StateKnown);
  EXPECT_EQ(poll.Records()[1].RunState, 1);
  t.ImageHook = nullptr;
}

// A module added by hand is asked for its identity once it answers; once told, its
// visits are the two reads again.
TEST_F(LinePollTest, AModuleAddedByHandHasItsIdentityReadOnItsFirstAnswer) {
  LineModule added{3, 0, 3};
  added.Added = true;
  poll.SetModules({added});
  Cycle();
  ASSERT_EQ(port.written.size(), 3u);
  EXPECT_EQ(port.written[2][1], 17) << "the identity read follows the state read";
  EXPECT_EQ(poll.Records()[0].Module.Identity, "VANTROKORVEX88");
  Cycle();
  EXPECT_EQ(port.written.size(), 5u);
  // Kept when the list is set again, as the overview does when a module is added.
  poll.SetModules({added});
  EXPECT_EQ(poll.Records()[0].Module.Identity, "VANTROKORVEX88");
}

TEST_F(LinePollTest, FiguresFromASequenceOfExchanges) {
  // Reply times 10, 20, ... 100 ms at module 1; one reply with a spoilt check; one silence.
  poll.SetModules({{1, 0, 3}});
  for (int i = 1; i <= 10; ++i) {
    replyMs = 10 * i;
    Exchange();
  }
  line.setFaults([] { sim::FaultPlan p; p[sim::FaultKind::BadCheck] = 100; return p; }());
  Exchange();
  line.setFaults([] { sim::FaultPlan p; p[sim::FaultKind::Silence] = 100; return p; }());
  Exchange();

  const ExchangeFigures& f = stats.Of({1, false});
  EXPECT_EQ(f.Requests, 12);
  EXPECT_EQ(f.Replies, 10);
  EXPECT_EQ(f.FailedChecks, 1);
  EXPECT_EQ(f.TimeOuts, 1);
  EXPECT_EQ(f.MinMs, 10);
  EXPECT_EQ(f.MaxMs, 100);
  EXPECT_DOUBLE_EQ(f.MeanMs(), 55.0);
  EXPECT_EQ(f.PercentileMs(99), 100);
  EXPECT_EQ(f.PercentileMs(50), 50);
  EXPECT_EQ(f.LastMs, 100);
  EXPECT_EQ(stats.Line().Requests, 12);
  EXPECT_EQ(FiguresText(f), "请求 12 · 应答 10 · 超时 1 · 校验错 1 · 应答时间 10/55.0/100 ms (p99 100)");

  std::ostringstream text, json;
  PrintStats(text, f, false);
  PrintStats(json, f, true);
  EXPECT_EQ(text.str(), "统计：请求 12 · 应答 10 · 超时 1 · 校验错 1 · 应答时间 10/55.0/100 ms (p99 100)\n");
  EXPECT_EQ(json.str(),
            R"({"stats":{"failed_checks":1,"replies":10,"reply_ms":{"max":100,"mean":55.0,"min":10,"p99":100},)"
            R"("requests":12,"timeouts":1,"wrong_replies":0}})"
            "\n");

  stats.Reset();
  EXPECT_EQ(stats.Of({1, false}).Requests, 0);
  EXPECT_EQ(FiguresText(stats.Line()), "请求 0 · 应答 0 · 超时 0 · 校验错 0");
}

TEST_F(LinePollTest, TheMainWindowsStartTakesTheLineBackAndStopGivesItBackAsItWas) {
  poll.Stop();
  t.ModuleTable.Current = 4;
  t.ModuleTable.Addr[4] = 9;
  IoHistory trend(100);  // the line's replies go to their own modules' records, none to module 9's
  t.ImageHook = &trend;
  poll.Start();
  Exchange();
  EXPECT_EQ(t.ModuleTable.Current, kLineSlot);
  EXPECT_EQ(trend.Modules(), (std::vector<ModuleKey>{{1, false}}));
  EXPECT_EQ(trend.RowCountOf({1, false}), 3u);  // inputs, outputs and V of module 1's image read
  poll.Stop();
  EXPECT_EQ(t.ImageHook, &trend);
  EXPECT_EQ(t.ModuleTable.Current, 4);
  EXPECT_EQ(t.Form1.timMscon.Interval, 150);
  EXPECT_FALSE(port.open) << "the port opens again at the main window's rate";

  poll.Start();
  Exchange();
  t.Form1.Address.Text = "1";
  Start_Click(t);
  ASSERT_TRUE(t.Form1.Timer1.Enabled);
  const std::size_t before = port.written.size();
  poll.Step();
  EXPECT_EQ(port.written.size(), before);
  EXPECT_FALSE(poll.Running());
  EXPECT_EQ(t.ImageHook, &trend);
  t.ImageHook = nullptr;
}

TEST_F(LinePollTest, TheMainWindowsStartWhileALineRequestIsOutLeavesItsAnswerToNoModule) {
  IoHistory trend(100);
  t.ImageHook = &trend;
  poll.Step();  // module 1's image read is out
  t.Form1.Address.Text = "9";
  Start_Click(t);
  // The port closes: module 1's answer cannot reach the main window's decoder as module 9's.
  EXPECT_FALSE(port.open);
  timMscon_Timer(t);  // the line request's time-out still comes
  EXPECT_FALSE(poll.Running());
  EXPECT_FALSE(poll.Records()[0].Silent) << "module 1 did not fall silent: the line was taken";
  EXPECT_EQ(trend.Modules(), std::vector<ModuleKey>{});
  Timer1_Timer(t);
  EXPECT_EQ(StationOfRequest(port.last(), false).Address, 9);
  EXPECT_FALSE(poll.Running());
  t.ImageHook = nullptr;
}

TEST(LineModules, TheScansModulesAtTheirRatesThenTheUsersOwn) {
  FoundModule a;
  a.Address = 5;
  a.AsciiMode = -1;
  a.RateIndex = 4;
  a.Rate = "19200";
  a.Identity = "VANTROKORVEX88";
  FoundModule b;  // a classic scan's entry, at the rate the scan ran
  b.Address = 7;
  b.RateIndex = 3;
  b.Rate = "9600";
  const auto line = LineModulesOf({a, b}, {{5, -1, 4}, {9, 0, 0}});
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0], (LineModule{5, -1, 4}));
  EXPECT_EQ(line[0].Identity, "VANTROKORVEX88");
  EXPECT_FALSE(line[0].Added);
  EXPECT_EQ(line[1], (LineModule{7, 0, 3}));
  EXPECT_EQ(line[2], (LineModule{9, 0, 0}));
  EXPECT_TRUE(line[2].Added);
}

}  // namespace

namespace {

TEST_F(LinePollTest, DoubleClickPollsTheModuleInTheMainWindowAtItsFramingAndRate) {
  Cycle();
  PollInMainWindow(t, poll.Records()[1].Module);  // station 2, ASCII, 19200
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  poll.Step();
  EXPECT_FALSE(poll.Running());
  const std::size_t before = port.written.size();
  Timer1_Timer(t);
  ASSERT_EQ(port.written.size(), before + 1);
  EXPECT_EQ(StationOfRequest(port.last(), true).Address, 2);
  EXPECT_EQ(port.openSettings, "19200,N,8,1");
}

TEST_F(LinePollTest, TheTableAsCsv) {
  poll.SetModules({{1, 0, 3, "VANTROKORVEX88"}, {2, -1, 4}});
  Exchange();  // module 1's image
  Exchange();  // and its state
  services.monotonic += 1500;
  const std::string csv = LineTableCsv(poll.Records(), stats, services.monotonic);
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF地址,帧格式,速率,标识,状态,"
            "di1,di2,di3,di4,di5,di6,di7,di8,di9,di10,di11,di12,di13,di14,di15,di16,di17,di18,di19,di20,di21,di22,di23,"
            "do0,do1,do2,do3,do4,do5,do6,do7,do8,do9,do10,do11,"
            "应答,超时,校验错,最近 ms,平均 ms,最大 ms,距上次应答 s\n"
            "1,RTU,9600,VANTROKORVEX88,运行,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,0,1,0,0,0,1,0,0,2,0,0,10,10.0,10,1.5\n"
            "2,ASCII,19200,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,0,0,0,,,,\n");
}

}  // namespace
