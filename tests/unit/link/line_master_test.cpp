// The link of a program with no window: one request at a time over a fake port, each
// reply filed into its module's image only when it answers.
#include "link/line_master.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_observer.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the link told, in order: "request", "reply", "timeout", "lost", "back".
struct Told : LinkObserver {
  // Only the kind of each event is kept. Frames, flags and counts are ignored, so the tests
  // compare the order of events alone.
  std::vector<std::string> said;
  void RequestWritten(const Bytes&, bool, int) override { said.push_back("request"); }
  void ReplyRead(const Bytes&, int, bool, bool) override { said.push_back("reply"); }
  void ReplyTimedOut(const Bytes&, bool) override { said.push_back("timeout"); }
  void PortLost(const std::string&) override { said.push_back("lost"); }
  void PortReopened() override { said.push_back("back"); }
};

// One master over a fake port and fake services. settled collects each finished exchange, whether
// it ended in a reply or a time-out.
struct Rig {
  FakePort port;
  FakeServices services;
  // Declared after port and services, so both are constructed before the master takes them.
  LineMaster master{port, services};
  Told told;
  std::vector<MasterExchange> settled;

  Rig() {
    master.Observer = &told;
    master.Settled = [this](const MasterExchange& e) { settled.push_back(e); };
  }
  // Puts the bytes where the port will be read, then tells the master that data came, as the
  // port's receive event would.
  void Arrive(const Bytes& wire) {
    port.waiting = wire;
    master.Received();
  }
};

TEST(FrameRequest, FramesBothWaysWithTheReplyLengthOfTheFraming) {
  const Request read = ReadRequest(RequestKind::Image, 1);
  const FramedRequest rtu = FrameRequest(read, false);
  EXPECT_EQ(rtu.Wire, (Bytes{0x01, 0x03, 0x00, 0x30, 0x00, 0x07, 0x04, 0x07}));
  EXPECT_EQ(rtu.ReplyLength, 12);  // station, function, count, 7 bytes, CRC
  const FramedRequest ascii = FrameRequest(read, true);
  EXPECT_EQ(ascii.Wire, WireAscii(read.Pdu));
  // The RTU reply is 12 bytes, 10 without its CRC. In ASCII those 10 become 20 hex characters,
  // plus 5 for the colon, the two-character check and CR LF: 25.
  EXPECT_EQ(ascii.ReplyLength, 2 * (12 - 2) + 5);
  EXPECT_TRUE(rtu.Key.Known);
  EXPECT_EQ(rtu.Key.Address, 1);
}

TEST(LineMaster, AReplyThatAnswersIsFiledUnderItsStationAndAnotherStationsIsNot) {
  struct Case {
    const char* name;
    Bytes reply;
    bool filed;
  } cases[] = {
      {"its own", WireRtu({5, 3, 1, 0x01}), true},
      {"another station's", WireRtu({6, 3, 1, 0x01}), false},
      {"a failed check", [] { Bytes b = WireRtu({5, 3, 1, 0x01}); b.back() ^= 1; return b; }(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    ASSERT_TRUE(rig.master.Send(ReadRequest(RequestKind::RunState, 5), false, 300));
    EXPECT_TRUE(rig.master.Waiting());
    EXPECT_EQ(rig.port.threshold, 6);  // station, function, count, the state byte, CRC
    rig.Arrive(c.reply);
    ASSERT_EQ(rig.settled.size(), 1u);
    EXPECT_FALSE(rig.settled[0].TimedOut);
    EXPECT_FALSE(rig.master.Waiting());
    const ModuleImage* image = rig.master.Images.Find({5, false});
    // An image with RunState 1 exists only when the reply is filed. A reply from another station
    // or one with a failed check still settles the exchange, but it files nothing, not even under
    // station 6.
    EXPECT_EQ(image != nullptr && image->RunState == 1, c.filed);
    EXPECT_EQ(rig.master.Images.Find({6, false}), nullptr);
  }
}

TEST(LineMaster, ARequestStillWaitingTimesOutBeforeTheNextGoesOutAndItsLateReplySettlesNothingNew) {
  Rig rig;
  ASSERT_TRUE(rig.master.Send(ReadRequest(RequestKind::RunState, 5), false, 300));
  // The second Send, with the first still waiting, first times that one out, which the observer
  // sees between the two requests.
  ASSERT_TRUE(rig.master.Send(ReadRequest(RequestKind::RunState, 5), false, 300));
  EXPECT_EQ(rig.told.said, (std::vector<std::string>{"request", "timeout", "request"}));
  ASSERT_EQ(rig.settled.size(), 1u);
  EXPECT_TRUE(rig.settled[0].TimedOut);
  rig.Arrive(WireRtu({5, 3, 1, 0x00}));
  rig.Arrive(WireRtu({5, 3, 1, 0x01}));  // the same reply again, after the exchange ended
  // Three exchanges have settled: the time-out, the reply to the second request and the late copy.
  // RunState 1 comes from the late copy.
  ASSERT_EQ(rig.settled.size(), 3u);
  EXPECT_FALSE(rig.settled[1].Late);
  EXPECT_TRUE(rig.settled[2].Late);
  EXPECT_EQ(rig.master.Images.Find({5, false})->RunState, 1) << "a late reply that answers is still the module's";
  rig.master.TimedOut();
  EXPECT_EQ(rig.settled.size(), 3u) << "a tick with nothing waiting times nothing out";
}

TEST(LineMaster, APortThatWillNotOpenSendsNothingAndIsToldLostOnceUntilItComesBack) {
  Rig rig;
  rig.port.refuseOpen = true;
  EXPECT_FALSE(rig.master.Send(ReadRequest(RequestKind::Image, 1), false, 300));
  // Two refused opens are told as one "lost". The first successful open is told as "back" before
  // its request.
  EXPECT_FALSE(rig.master.Send(ReadRequest(RequestKind::Image, 1), false, 300));
  EXPECT_EQ(rig.master.PortError(), rig.port.error);
  EXPECT_FALSE(rig.master.Waiting());
  EXPECT_TRUE(rig.port.written.empty());
  rig.port.refuseOpen = false;
  EXPECT_TRUE(rig.master.Send(ReadRequest(RequestKind::Image, 1), false, 300));
  EXPECT_TRUE(rig.master.PortError().empty());
  EXPECT_EQ(rig.told.said, (std::vector<std::string>{"lost", "back", "request"}));
}

}  // namespace
