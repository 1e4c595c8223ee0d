// The poll of a program with no window, over a fake port whose modules the test plays:
// the order of the requests on the line, silent modules, and writes between the reads.
#include "link/module_poll.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/unframe.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rig wires a LineMaster and a ModulePoll over the fake port and services, and plays the modules
// from two maps: which stations answer, and which exception code their writes get. The online and
// done vectors record the poll's callbacks in the order they came.
struct Rig {
  FakePort port;
  FakeServices services;
  // Members are built in the order they are declared, so port and services exist before master
  // takes them, and master exists before poll does.
  LineMaster master{port, services};
  ModulePoll poll{master, services};
  // Exchange reads this with operator[], so a station missing from the map is added as false and
  // stays silent.
  std::map<int, bool> answering;  // by station: answers, or is silent
  // Only write requests (function codes 5 and 6) look here; a station listed gets an exception
  // reply instead of the echo.
  std::map<int, int> refuse;      // by station: the exception code its writes get
  std::vector<std::string> online;
  std::vector<CommandOutcome> done;

  Rig() {
    // Routes each exchange the master settles into the poll, which is how the poll sees answers
    // and time-outs.
    master.Settled = [this](const MasterExchange& e) { poll.Settled(e); };
    poll.OnlineChanged = [this](const PolledState& s) {
      // Recorded as, for example, "2 offline", the form the tests compare against.
      online.push_back(std::to_string(s.Module.Address) + (s.Online ? " online" : " offline"));
    };
    poll.CommandDone = [this](const CommandOutcome& o) { done.push_back(o); };
  }

  // The last request as the line carries it: station and kind.
  RequestKey Last() const {
    // Needs at least one frame written, since back() on an empty vector is undefined. A leading
    // ':' selects ASCII unframing, anything else RTU, and KeyOfPdu reads station and kind from the
    // PDU at offset 0.
    const Bytes& wire = port.written.back();
    const bool ascii = !wire.empty() && wire[0] == ':';
    const UnframedBytes f = Unframe(wire, static_cast<int>(wire.size()), ascii);
    return KeyOfPdu(f.Pdu, 0);
  }
  std::string LastText() {
    const RequestKey k = Last();
    const auto kind = KindOf(k);
    // Gives "station:kind" in the same form as K, with "?" when KindOf cannot name the request.
    return std::to_string(k.Address) + ":" + (kind ? std::to_string(static_cast<int>(*kind)) : "?");
  }

  // One exchange: the poll's gap ends, the module answers as it is set to, or the
  // time-out comes.
  void Exchange() {
    const std::size_t before = port.written.size();
    poll.GapTick();
    // A failed ASSERT returns from Exchange, so the unchecked wire[0] below always has a frame to
    // read.
    ASSERT_EQ(port.written.size(), before + 1) << "a request at each tick";
    const Bytes& wire = port.written.back();
    const bool ascii = wire[0] == ':';
    const Bytes pdu = Unframe(wire, static_cast<int>(wire.size()), ascii).Pdu;
    const int station = pdu[0];
    // The silent path: the request goes unanswered and the master is told the time-out has run.
    if (!answering[station]) return master.TimedOut();
    Bytes reply;
    const auto kind = KindOf(Last());
    if (pdu[1] == 5 || pdu[1] == 6) {
      if (refuse.count(station)) {
        // The exception form sets the high bit of the function code, so function 6 becomes 0x86,
        // followed by the station's code; for example, 4 for station 2 in the writes test.
        reply = {pdu[0], static_cast<uint8_t>(pdu[1] | 0x80), static_cast<uint8_t>(refuse[station])};
        port.waiting = ascii ? WireAscii(reply) : WireRtu(reply);
        return master.TimedOut();  // shorter than the echo: it shows at the time-out
      }
      // A write that is not refused is answered with the request itself.
      reply = pdu;  // the echo
    } else if (*kind == RequestKind::Identity) {
      reply = IdentityPdu(station);
    } else {
      // Any other read is answered with station, function, a byte count d, and d zero bytes: 3 + d
      // bytes in all.
      const int data = EntryOf(*kind).DataBytes;
      reply = {pdu[0], pdu[1], static_cast<uint8_t>(data)};
      reply.resize(3 + data, 0);
      // The parameter block carries its own station number in its second data byte, so each
      // module's block differs.
      if (*kind == RequestKind::ParamBlock) reply[4] = static_cast<uint8_t>(station);
    }
    // The reply uses the request's framing and waits in the port before Received reads it.
    port.waiting = ascii ? WireAscii(reply) : WireRtu(reply);
    master.Received();
  }
};

std::string K(int station, RequestKind kind) { return std::to_string(station) + ":" + std::to_string(static_cast<int>(kind)); }

// Eighteen exchanges cover both modules' first visits of eight requests each, plus two requests
// into module 1's second visit. That second visit starts at Image: identity and block are read
// only once. The port settings change with the module: rates[7] is module 1's last request, and
// rates[8] is module 2's first.
TEST(ModulePoll, VisitsEachModuleWholeAtItsOwnRateItsIdentityAndBlockFirst) {
  Rig rig;
  rig.answering = {{1, true}, {2, true}};
  rig.poll.SetModules({{1, false, 3, "a"}, {2, true, 4, "b"}});
  rig.poll.Start();
  std::vector<std::string> seen, rates;
  for (int i = 0; i < 18; ++i) {
    rig.Exchange();
    seen.push_back(rig.LastText());
    rates.push_back(rig.port.openSettings);
  }
  using R = RequestKind;
  const std::vector<std::string> expected = {
      K(1, R::Identity),     K(1, R::ParamBlock),  K(1, R::Image),         K(1, R::RunState),
      K(1, R::TimerFlags),   K(1, R::CounterFlags), K(1, R::TimerValues),  K(1, R::CounterValues),
      K(2, R::Identity),     K(2, R::ParamBlock),  K(2, R::Image),         K(2, R::RunState),
      K(2, R::TimerFlags),   K(2, R::CounterFlags), K(2, R::TimerValues),  K(2, R::CounterValues),
      K(1, R::Image),        K(1, R::RunState)};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(rates[7], "9600,N,8,1");
  EXPECT_EQ(rates[8], "19200,N,8,1");
  EXPECT_EQ(rates[16], "9600,N,8,1");
  EXPECT_EQ(rig.poll.Passes(), 1);
  EXPECT_EQ(rig.online, (std::vector<std::string>{"1 online", "2 online"}));
  EXPECT_EQ(rig.poll.Gap.Interval, QuietGapMs(3)) << "the line rests between two requests";
  ASSERT_NE(rig.master.Images.Find({2, true}), nullptr);
  EXPECT_TRUE(rig.master.Images.Find({2, true})->ParamsKnown());
  EXPECT_EQ(rig.master.Images.Find({2, true})->Identity, "VANTROKORVEX88");
}

// The first loop after the initial visit spends one exchange per pass on silent module 2, which is
// asked for Identity and times out. Module 1 then gets six reads, its visit without identity and
// block.
TEST(ModulePoll, ASilentModuleCostsOneTimeOutAPassAndIsReadAfreshWhenItAnswersAgain) {
  Rig rig;
  rig.answering = {{1, true}, {2, false}};
  rig.poll.SetModules({{1, false, 3, ""}, {2, false, 3, ""}});
  rig.poll.Start();
  for (int i = 0; i < 8; ++i) rig.Exchange();  // module 1's first visit
  std::vector<std::string> toTwo;
  for (int pass = 0; pass < 3; ++pass) {
    rig.Exchange();
    toTwo.push_back(rig.LastText());
    for (int i = 0; i < 6; ++i) rig.Exchange();  // module 1
  }
  EXPECT_EQ(toTwo, std::vector<std::string>(3, K(2, RequestKind::Identity)));
  EXPECT_EQ(rig.online, (std::vector<std::string>{"1 online", "2 offline"})) << "told once, after two time-outs";

  // Writes to a silent module are refused at once.
  EXPECT_FALSE(rig.poll.Queue({7, 2, RequestKind::WriteDo, 3, true}));
  ASSERT_EQ(rig.done.size(), 1u);
  EXPECT_EQ(rig.done[0].Error, "offline");

  // Once module 2 answers again, its visit starts over from Identity and ParamBlock.
  rig.answering[2] = true;
  rig.Exchange();
  EXPECT_EQ(rig.LastText(), K(2, RequestKind::Identity));
  rig.Exchange();
  EXPECT_EQ(rig.LastText(), K(2, RequestKind::ParamBlock));
  rig.Exchange();
  EXPECT_EQ(rig.LastText(), K(2, RequestKind::Image)) << "identity and block once, then the rest of the visit";
  EXPECT_EQ(rig.online.back(), "2 online");
}

TEST(ModulePoll, WritesGoOneBetweenTwoReadsAndEndWithTheModulesAnswer) {
  Rig rig;
  rig.answering = {{1, true}, {2, true}};
  rig.refuse = {{2, 4}};
  rig.poll.SetModules({{1, false, 3, ""}, {2, false, 3, ""}});
  rig.poll.Start();
  // These two exchanges are module 1's Identity and ParamBlock, so the visit stands at Image when
  // the writes are queued.
  rig.Exchange();
  rig.Exchange();
  EXPECT_TRUE(rig.poll.Queue({1, 1, RequestKind::WriteDo, 3, true}));
  EXPECT_TRUE(rig.poll.Queue({2, 2, RequestKind::WriteV, 15, false}));
  EXPECT_TRUE(rig.poll.Queue({3, 1, RequestKind::WriteState, 0, true}));
  // One of the poll's reads between two writes: writes coming fast hold the poll up by
  // one exchange each, no more.
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    rig.Exchange();
    seen.push_back(rig.LastText());
    if (i == 0) EXPECT_EQ(rig.port.written.back(), WireRtu({1, 5, 0x00, 0x1B, 0xFF}));
  }
  using R = RequestKind;
  EXPECT_EQ(seen, (std::vector<std::string>{K(1, R::WriteDo), K(1, R::Image), K(2, R::WriteV), K(1, R::RunState),
                                            K(1, R::WriteState), K(1, R::ParamBlock), K(1, R::TimerFlags)}))
      << "a state written is read back with the block, and the visit goes on where it was";
  ASSERT_EQ(rig.done.size(), 3u);
  EXPECT_TRUE(rig.done[0].Ok);
  EXPECT_EQ(rig.done[1].Error, "exception");
  EXPECT_TRUE(rig.done[2].Ok);

  // Refused before they go out: no such module, no such output, a full queue.
  EXPECT_FALSE(rig.poll.Queue({4, 9, RequestKind::WriteDo, 0, true}));
  EXPECT_FALSE(rig.poll.Queue({5, 1, RequestKind::WriteDo, 12, true}));
  EXPECT_FALSE(rig.poll.Queue({6, 1, RequestKind::Image, 0, true}));
  for (std::size_t i = 0; i < ModulePoll::kMostQueued; ++i) EXPECT_TRUE(rig.poll.Queue({100 + i, 1, RequestKind::WriteV, 0, true}));
  EXPECT_FALSE(rig.poll.Queue({7, 1, RequestKind::WriteV, 0, true}));
  std::vector<std::string> errors;
  // The first three outcomes belong to the writes that went out; the refusals start at index 3.
  for (std::size_t i = 3; i < rig.done.size(); ++i) errors.push_back(rig.done[i].Error);
  EXPECT_EQ(errors, (std::vector<std::string>{"no_module", "bad_command", "bad_command", "queue_full"}));
}

}  // namespace
