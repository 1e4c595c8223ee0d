// The traffic record as the link's observer: what each step hands it, that the steps
// do exactly what they did without it, and the ring's bounds.
#include "traffic/traffic_record.h"

#include <string>
#include <vector>

#include "link/serial_link.h"
#include "link/request_builders.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "tests/support/module_wire.h"
#include "traffic/traffic_meaning.h"
#include "traffic/traffic_text.h"
#include "tests/support/tool_fixture.h"
#include "tests/support/tool_snapshot.h"

namespace {

using B = std::vector<uint8_t>;

class TrafficRecordTest : public ToolTest {
 protected:
  TrafficRecord record{services};
  void SetUp() override {
    t.ModuleTable.Current = 1;
    t.ModuleTable.Addr[1] = 5;
    t.Observer = &record;
  }
  // Last() indexes size() - 1, so the record must hold at least one entry; on an empty record the
  // index wraps to a huge value.
  const TrafficEntry& Last() { return record.at(record.size() - 1); }
};

// A run of exchanges with every kind of ending, the same on any tool it is played on.
void PlayExchanges(Tool& t, FakePort& port) {
  GetModState(t);
  port.waiting = WireRtu({5, 3, 1, 1});
  Comm1_OnComm(t);
  GetTVALUE(t);
  // Four raw bytes with no CRC and no receive event, so the time-out step is the one that finds
  // this exception reply.
  port.waiting = {5, 0x83, 2, 0x00};  // an exception reply, cut short
  timMscon_Timer(t);
  GetSys(t);
  port.waiting = WireRtu({5, 3, 1, 1});
  // Spoiling the last CRC byte makes this receive a failed check rather than a good reply.
  port.waiting.back() ^= 0xFF;
  Comm1_OnComm(t);
  t.ModuleTable.AsciiMode[1] = -1;
  GetALLDVALUE(t);
  port.waiting = WireAscii({5, 3, 7, 1, 2, 3, 4, 5, 6, 7});
  // The port's count and the bytes it holds disagree by three, so the record must keep what was
  // read apart from what was counted.
  port.countSkew = 3;
  Comm1_OnComm(t);
  port.countSkew = 0;
  GetDeviceID(t);
  timMscon_Timer(t);
  // A refused write puts no request on the line, and the record takes a port-lost entry instead.
  port.refuseWrite = true;
  GetCSTATE(t);
  port.refuseWrite = false;
  // Back to RTU, so the last receive is read with the CRC framing its frame was built with.
  t.ModuleTable.AsciiMode[1] = 0;
  port.waiting = WireRtu({5, 1, 2, 0xFF, 0xFF});
  Comm1_OnComm(t);
}

TEST_F(TrafficRecordTest, TheLinkDoesExactlyWhatItDidWithoutAnObserver) {
  FakePort plainPort;
  FakeServices plainServices;
  Tool plain(plainPort, plainServices);
  plain.ModuleTable.Current = 1;
  plain.ModuleTable.Addr[1] = 5;

  PlayExchanges(t, port);
  PlayExchanges(plain, plainPort);

  // The snapshot covers the whole tool, so an observer that changed any field or any port call
  // would show up here or in the port checks below. The count is 5 sent, 1 port loss, 4 receives
  // and 2 time-outs, 12 in all.
  EXPECT_EQ(Snapshot(t), Snapshot(plain));
  EXPECT_EQ(port.written, plainPort.written);
  EXPECT_EQ(port.discards, plainPort.discards);
  EXPECT_EQ(port.opens, plainPort.opens);
  EXPECT_EQ(port.closes, plainPort.closes);
  EXPECT_EQ(port.threshold, plainPort.threshold);
  EXPECT_EQ(port.waiting, plainPort.waiting);
  // Five requests written (the refused one is not on the wire, the port's loss is),
  // four receives, two time-outs.
  EXPECT_EQ(record.size(), 12u);
}

TEST_F(TrafficRecordTest, EachStepHandsOverItsBytesTimeAndDelay) {
  services.wall = {1797033903123, 480};
  services.monotonic = 1000;
  GetModState(t);
  services.wall.UtcMs += 42;
  services.monotonic += 42;
  // Two bytes arrive between the count and the read: read, kept, not counted.
  port.waiting = WireRtu({5, 3, 1, 0});
  port.waiting.insert(port.waiting.end(), {0xAA, 0xBB});
  port.countSkew = 2;
  Comm1_OnComm(t);
  services.monotonic += 150;
  timMscon_Timer(t);

  ASSERT_EQ(record.size(), 3u);
  const TrafficEntry& sent = record.at(0);
  // Serials start at 0 with the first entry.
  EXPECT_EQ(sent.Serial, 0u);
  EXPECT_EQ(sent.Direction, TrafficDirection::Sent);
  EXPECT_EQ(sent.Bytes, B({0x05, 0x03, 0x00, 0x20, 0x00, 0x01, 0x84, 0x44}));
  EXPECT_EQ(sent.Address, 5);
  EXPECT_EQ(sent.UtcMs, 1797033903123);
  EXPECT_EQ(sent.OffsetMinutes, 480);
  // A request has no delay, which the record marks as -1.
  EXPECT_EQ(sent.DelayMs, -1);
  EXPECT_FALSE(sent.Ascii);

  const TrafficEntry& reply = record.at(1);
  EXPECT_EQ(reply.Direction, TrafficDirection::Received);
  EXPECT_EQ(reply.Bytes, B({0x05, 0x03, 0x01, 0x00, 0xF1, 0x78, 0xAA, 0xBB}));
  // Of the 8 bytes kept, only the 6 the port counted are Counted, because countSkew is 2.
  EXPECT_EQ(reply.Counted, 6);
  EXPECT_EQ(reply.Check, TrafficCheck::Ok);
  EXPECT_EQ(reply.Address, 5);
  EXPECT_EQ(reply.DelayMs, 42);
  // UtcMs comes from the wall clock (+42), while DelayMs comes from the monotonic clock.
  EXPECT_EQ(reply.UtcMs, 1797033903165);
  EXPECT_FALSE(reply.IsError());

  const TrafficEntry& timeOut = record.at(2);
  EXPECT_EQ(timeOut.Direction, TrafficDirection::TimedOut);
  EXPECT_TRUE(timeOut.Bytes.empty());
  EXPECT_EQ(timeOut.Check, TrafficCheck::None);
  // The time-out's delay runs from its request, not from the reply: 1000 + 42 + 150 = 1192, and
  // 1192 - 1000 = 192.
  EXPECT_EQ(timeOut.DelayMs, 192);
  EXPECT_TRUE(timeOut.IsError());
}

// A request the port refused is not on the line; the port's loss is, once however
// many requests fail after it, and so is its return before the first request sent again.
TEST_F(TrafficRecordTest, ARequestThePortRefusedIsNotOnTheLineButTheLossIs) {
  port.refuseOpen = true;
  GetSys(t);
  port.refuseOpen = false;
  port.refuseWrite = true;
  GetSys(t);
  // A refused open and then a refused write leave a single port-lost entry, not one per failed
  // request.
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(Last().Direction, TrafficDirection::PortLost);
  EXPECT_TRUE(Last().IsError());
  EXPECT_EQ(MeaningOf(Last()), "串口断开或无法打开：" + port.error);
  EXPECT_EQ(JsonLine(Last()), "{\"t\":\"2026-12-12T08:05:03.000+08:00\",\"dir\":\"port_lost\",\"addr\":null,"
                              "\"framing\":null,\"hex\":\"\",\"meaning\":\"串口断开或无法打开：" +
                                  port.error + "\"}");
  EXPECT_EQ(ColumnTexts(Last()), (std::vector<std::string>{"2026-12-12 08:05:03.000", "串口", "", "", "", "", "",
                                                           "串口断开或无法打开：" + port.error}));
  port.refuseWrite = false;
  // The first request that gets through brings a PortReopened entry before its Sent entry, giving
  // 3 entries.
  GetSys(t);
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record.at(1).Direction, TrafficDirection::PortReopened);
  EXPECT_FALSE(record.at(1).IsError());
  EXPECT_EQ(MeaningOf(record.at(1)), "串口已重新打开");
  EXPECT_EQ(record.at(2).Direction, TrafficDirection::Sent);
}

TEST_F(TrafficRecordTest, ParameterWriteIsRecordedWithItsBlock) {
  t.RunState = 0;
  t.Form1.Address.Text = "1";
  t.SysParam = {300, 3, 1, 2006, 9, 15, 8, 5, 3};
  PutSys(t);
  ASSERT_EQ(record.size(), 1u);
  // The 23-byte write PDU (7 registers, 14 data bytes) plus 2 CRC bytes is 25.
  EXPECT_EQ(Last().Bytes.size(), 25u);
  // The entry's address is the station the frame went to, from the module table (5), not the
  // form's address text "1".
  EXPECT_EQ(Last().Address, 5);
}

TEST_F(TrafficRecordTest, RingKeepsTheNewestHundredThousandAndCountsTheRest) {
  const B request = WireRtu({5, 17});
  // 100003 entries against a cap of 100000 drop serials 0, 1 and 2. Serial 2 is then gone, and
  // serial 100003 has not been given out yet.
  for (int i = 0; i < 100003; ++i) record.RequestWritten(request, false, 21);
  EXPECT_EQ(record.size(), 100000u);
  EXPECT_EQ(record.dropped(), 3u);
  EXPECT_EQ(record.firstSerial(), 3u);
  EXPECT_EQ(record.nextSerial(), 100003u);
  EXPECT_EQ(record.at(0).Serial, 3u);
  EXPECT_EQ(record.bySerial(2), nullptr);
  ASSERT_NE(record.bySerial(100002), nullptr);
  EXPECT_EQ(record.bySerial(100002)->Serial, 100002u);
  EXPECT_EQ(record.bySerial(100003), nullptr);
  EXPECT_LE(record.memoryUsed(), TrafficRecord::kMaxBytes);
}

TEST_F(TrafficRecordTest, MemoryStaysWithinItsBoundWhateverTheLineHandsOver) {
  record.RequestWritten(WireRtu({5, 17}), false, 21);
  const B noise(64 * 1024, 0x55);
  // One request (serial 0) and 1000 reads of 64 KiB (serials 1 to 1000). The lower bound shows the
  // ring stays filled to within two reads of kMaxBytes rather than emptying early.
  for (int i = 0; i < 1000; ++i) record.ReplyRead(noise, 32767, false, false);
  EXPECT_LE(record.memoryUsed(), TrafficRecord::kMaxBytes);
  EXPECT_GT(record.memoryUsed(), TrafficRecord::kMaxBytes - 2 * noise.size());
  EXPECT_EQ(record.size() + record.dropped(), 1001u);
  EXPECT_GE(record.dropped(), 1001u - TrafficRecord::kMaxBytes / noise.size());
  EXPECT_EQ(Last().Serial, 1000u);

  // A read larger than the whole bound is kept alone.
  TrafficRecord small(services, 100, 1000);
  // The newest entry is always kept, even when it alone passes the byte bound. The 6000-byte read
  // pushes out both older ones, leaving 1 entry and 2 dropped.
  small.ReplyRead(B(5000, 1), 5000, false, false);
  small.ReplyRead(B(10, 2), 10, false, false);
  small.ReplyRead(B(6000, 3), 6000, false, false);
  EXPECT_EQ(small.size(), 1u);
  EXPECT_EQ(small.dropped(), 2u);
  EXPECT_EQ(small.at(0).Bytes.size(), 6000u);
}

TEST_F(TrafficRecordTest, ClearingDropsNothingAndTheNextReplyStillKnowsItsRequest) {
  GetTSTATE(t);
  // Clear empties the ring without counting anything as dropped, but serials go on: the request
  // took 0, so the reply gets 1.
  record.Clear();
  EXPECT_EQ(record.size(), 0u);
  EXPECT_EQ(record.dropped(), 0u);
  EXPECT_EQ(record.memoryUsed(), 0u);
  port.waiting = WireRtu({5, 1, 2, 0x01, 0x00});
  Comm1_OnComm(t);
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(Last().Serial, 1u);
  EXPECT_EQ(record.firstSerial(), 1u);
  // The reply still carries its pending request's start register (36), so its meaning decodes
  // after the request's entry was cleared.
  EXPECT_EQ(Last().Request.Start, 36);
  EXPECT_EQ(Last().Check, TrafficCheck::Ok);
}

TEST_F(TrafficRecordTest, ListenersHearEveryEntryInOrder) {
  std::vector<uint64_t> heard;
  record.AddListener([&](const TrafficEntry& e) { heard.push_back(e.Serial); });
  GetDeviceID(t);
  timMscon_Timer(t);
  GetDeviceID(t);
  // Request, time-out and request arrive at the listener as serials 0, 1 and 2, in the order they
  // were recorded.
  EXPECT_EQ(heard, (std::vector<uint64_t>{0, 1, 2}));
}

}  // namespace
