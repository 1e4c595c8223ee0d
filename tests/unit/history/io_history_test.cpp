// The I/O history fed by the receive path: replies as a module puts them on the
// line, each read stamped with the fake clock's time.
#include "history/io_history.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/module_report.h"
#include "history/history_csv.h"
#include "history/trace_columns.h"
#include "protocol/requests.h"
#include "shell/events.h"
#include "tests/support/image_feed.h"
#include "tests/support/module_wire.h"
#include "tests/support/tool_fixture.h"

namespace {

// Channels by the names the window gives them.
constexpr int kInput1 = 0, kInput17 = 16, kInput23 = 22;
constexpr int kDOout0 = 23, kDOout11 = 34;
constexpr int kV01 = 35, kV16 = 50;
constexpr int kTimer1Flag = 51, kTimer16Flag = 66, kCounter8Flag = 74;
constexpr int kRunState = 83;
constexpr int kTimer1 = 0, kTimer2 = 1, kCounter16 = 31;

class IoHistoryTest : public ToolTest {
 protected:
  IoHistory history;

  void SetUp() override {
    t.ImageHook = &history;
    t.ModuleTable.Addr[0] = 1;
  }

  // A reply of the module in the slot in use to the read starting at `startAddr`, as
  // it sends it at time `ms`: the request out is that read, to that station.
  void Reply(int64_t ms, int16_t startAddr, std::vector<uint8_t> pdu) {
    services.monotonic = 1000000 + ms;
    t.StartAddr = startAddr;
    const uint8_t station = static_cast<uint8_t>(t.ModuleTable.Addr[t.ModuleTable.Current]);
    pdu[0] = station;
    t.LastRequest = Asked(station, startAddr, pdu);
    port.waiting = t.ModuleTable.AsciiMode[t.ModuleTable.Current] != 0 ? WireAscii(pdu) : WireRtu(pdu);
    Comm1_OnComm(t);
  }
  // The read a reply of this layout answers.
  static RequestKey Asked(uint8_t station, int16_t start, const std::vector<uint8_t>& pdu) {
    std::optional<RequestKind> kind;
    if (pdu[1] == 1 && (start == 36 || start == 52)) kind = start == 36 ? RequestKind::TimerFlags : RequestKind::CounterFlags;
    if (pdu[1] == 3 && start == 0) kind = RequestKind::TimerValues;
    if (pdu[1] == 3 && start == 16) kind = RequestKind::CounterValues;
    if (pdu[1] == 3 && start == 48) kind = RequestKind::Image;
    if (pdu[1] == 3 && start == 32) kind = pdu.size() > 2 && pdu[2] == 1 ? RequestKind::RunState : RequestKind::ParamBlock;
    if (!kind) return KeyOfPdu({station, pdu[1], uint8_t(start / 256), uint8_t(start % 256), 0, 1}, 8);
    const Request r = ReadRequest(*kind, station);
    return KeyOfPdu(r.Pdu, r.ReplyLen);
  }
  // Inputs 1-8, 9-16, 17-23; DOout0-7, DOout8-11; v01-08, v09-16.
  void BitImage(int64_t ms, int in0, int in1, int in2, int do0, int do1, int v0, int v1) {
    Reply(ms, 48, {1, 3, 7, uint8_t(in0), uint8_t(in1), uint8_t(in2), uint8_t(do0), uint8_t(do1), uint8_t(v0),
                   uint8_t(v1)});
  }
  // Timer values: timer 1 and timer 2, the others 0.
  void TimerValues(int ms, int hi1, int lo1, int hi2, int lo2) {
    std::vector<uint8_t> pdu{1, 3, 32, uint8_t(hi1), uint8_t(lo1), uint8_t(hi2), uint8_t(lo2)};
    pdu.resize(3 + 32, 0);
    Reply(ms, 0, pdu);
  }
};

TEST_F(IoHistoryTest, ABitThatTogglesEveryReadHasAnEdgeAtEveryRead) {
  // Input 1 toggles at every read; input 17, DOout11 and v16 are set throughout.
  for (int i = 0; i < 6; ++i) BitImage(200 * i, i % 2, 0x00, 0x01, 0x00, 0x08, 0x00, 0x80);

  const std::vector<BitEdge> expected{{0, 0, false},   {200, 0, true},   {400, 200, false},
                                      {600, 400, true}, {800, 600, false}, {1000, 800, true}};
  EXPECT_EQ(history.Edges(kInput1), expected);
  for (int channel : {kInput17, kDOout11, kV16}) {
    EXPECT_EQ(history.Edges(channel), (std::vector<BitEdge>{{0, 0, true}})) << BitChannelName(channel);
  }
  for (int channel : {kInput23, kDOout0, kV01}) {
    EXPECT_EQ(history.Edges(channel), (std::vector<BitEdge>{{0, 0, false}})) << BitChannelName(channel);
  }
  EXPECT_EQ(history.Rows(BitGroup::Inputs).size(), 6u);
  EXPECT_EQ(history.Rows(BitGroup::Outputs).size(), 6u);
  EXPECT_EQ(history.Rows(BitGroup::TimerFlags).size(), 0u);

  // Edges of a span: the read before it decides whether its first read is a change.
  EXPECT_EQ(history.Edges(kInput1, 400, 600), (std::vector<BitEdge>{{400, 200, false}, {600, 400, true}}));
  EXPECT_EQ(history.Edges(kInput17, 400, 600), std::vector<BitEdge>{});
  EXPECT_EQ(history.EdgeNear(kInput1, 530, 100), (BitEdge{600, 400, true}));
  EXPECT_EQ(history.EdgeNear(kInput17, 530, 1000), std::nullopt);
  EXPECT_EQ(history.PreviousEdge(kInput1, 599), (BitEdge{400, 200, false}));
  EXPECT_EQ(history.PreviousEdge(kInput1, 600), (BitEdge{600, 400, true}));
  EXPECT_EQ(history.NextEdge(kInput1, 600), (BitEdge{800, 600, false}));
  EXPECT_EQ(history.NextEdge(kInput1, 1000), std::nullopt);
  EXPECT_EQ(history.PreviousEdge(kInput17, 1000), std::nullopt);
}

TEST_F(IoHistoryTest, FlagsAndRunStateFromTheirReplies) {
  Reply(0, 36, {1, 1, 2, 0x01, 0x80});  // timer flags 1 and 16
  Reply(200, 52, {1, 1, 2, 0x80, 0x00});  // counter flag 8
  Reply(400, 32, {1, 3, 1, 0x03});  // debug
  // The parameter block carries the state too: run.
  Reply(600, 32, {1, 3, 14, 0x00, 1, 3, 0, 0, 0x01, 0x2C, 0x07, 0xD6, 9, 15, 8, 5, 3});

  EXPECT_EQ(history.LevelAt(kTimer1Flag, 100), true);
  EXPECT_EQ(history.LevelAt(kTimer16Flag, 100), true);
  EXPECT_EQ(history.LevelAt(kTimer1Flag + 1, 100), false);
  EXPECT_EQ(history.LevelAt(kCounter8Flag, 300), true);
  EXPECT_EQ(history.Edges(kRunState), (std::vector<BitEdge>{{400, 400, true}, {600, 400, false}}));
  // Before its first read a bit is not known.
  EXPECT_EQ(history.LevelAt(kCounter8Flag, 100), std::nullopt);
}

TEST_F(IoHistoryTest, ValuesKeepTheirSixteenBitsThroughTheWrap) {
  TimerValues(0, 0xFF, 0xFE, 0x00, 0x10);
  TimerValues(1200, 0xFF, 0xFF, 0x00, 0x11);
  TimerValues(2400, 0x00, 0x00, 0x00, 0x12);
  TimerValues(3600, 0x00, 0x01, 0x00, 0x13);

  EXPECT_EQ(history.Samples(kTimer1),
            (std::vector<ValueSample>{{0, 65534}, {1200, 65535}, {2400, 0}, {3600, 1}}));
  EXPECT_EQ(history.Samples(kTimer2, 1200, 2400), (std::vector<ValueSample>{{1200, 17}, {2400, 18}}));
  EXPECT_EQ(history.ValueAt(kTimer1, 2000), 65535);
  // Counter values are a group of their own, not read yet.
  EXPECT_EQ(history.ValueAt(kCounter16, 2000), std::nullopt);
  EXPECT_TRUE(history.Rows(ValueGroup::Counters).empty());
}

TEST_F(IoHistoryTest, ReplyThatWritesNothingAddsNoRow) {
  Reply(0, 0, {1, 3, 0});                    // a value reply with no values
  Reply(200, 48, {1, 3, 7, 0xFF, 0xFF});     // too short for its positions
  Reply(400, 36, {1, 1, 2, 0x01, 0x80});     // timer flags: the one read
  port.waiting = WireRtu({1, 1, 2, 0x01, 0x80});
  port.waiting[3] ^= 0x40;                   // a spoilt CRC
  Comm1_OnComm(t);
  Reply(600, 68, {1, 3, 7, 1, 2, 3, 4, 5, 6, 7});  // "无此起始地址号"
  Reply(800, 0, {1, 5, 0x00, 0x1B, 0xFF, 0x00});   // a write's echo
  EXPECT_EQ(history.RowCount(), 1u);
  EXPECT_EQ(history.Revision(), 1u);
}

TEST_F(IoHistoryTest, AnotherModuleStartsAHistoryOfItsOwn) {
  BitImage(0, 0x01, 0, 0, 0, 0, 0, 0);
  TimerValues(200, 0, 5, 0, 0);
  ASSERT_EQ(history.Address(), 1);
  const uint64_t generation = history.Generation();

  // Another slot with the same address and framing is the same module.
  t.ModuleTable.Current = 2;
  t.ModuleTable.Addr[2] = 1;
  BitImage(400, 0x00, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(history.Edges(kInput1).size(), 2u);
  EXPECT_EQ(history.Generation(), generation);

  // Another address: the rows of module 1 are gone, time starts again.
  t.ModuleTable.Addr[2] = 5;
  BitImage(5000, 0x01, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(history.Address(), 5);
  EXPECT_GT(history.Generation(), generation);
  EXPECT_EQ(history.Edges(kInput1), (std::vector<BitEdge>{{0, 0, true}}));
  EXPECT_TRUE(history.Rows(ValueGroup::Timers).empty());

  // The same address in ASCII framing is another module again.
  const uint64_t before = history.Generation();
  t.ModuleTable.AsciiMode[2] = -1;
  BitImage(6000, 0x00, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(history.Ascii());
  EXPECT_GT(history.Generation(), before);
  EXPECT_EQ(history.RowCount(), 3u);  // inputs, outputs and V of the one read
}

TEST_F(IoHistoryTest, ReadsHoldUntilTheNextReadOrFiveSeconds) {
  BitImage(0, 0x01, 0, 0, 0, 0, 0, 0);
  BitImage(1200, 0x01, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(history.LevelAt(kInput1, 1199), true);
  // Past the newest read nothing is known yet.
  EXPECT_EQ(history.LevelAt(kInput1, 1201), std::nullopt);
  BitImage(20000, 0x00, 0, 0, 0, 0, 0, 0);  // polling stopped, then went on
  EXPECT_EQ(history.LevelAt(kInput1, 1200 + 5000), true);
  EXPECT_EQ(history.LevelAt(kInput1, 1200 + 5001), std::nullopt);
  EXPECT_EQ(history.LevelAt(kInput1, 20000), false);
}

TEST_F(IoHistoryTest, PixelColumnsShowLevelsEdgesPulsesAndSilence) {
  // Reads every 100 ms: input 1 high from 300 on, input 2 high only at 500 (a pulse),
  // then nothing from 700 until 8000.
  const int in[] = {0, 0, 0, 1, 1, 3, 1, 1};
  for (int i = 0; i < 8; ++i) BitImage(100 * i, in[i], 0, 0, 0, 0, 0, 0);
  BitImage(8000, 0x00, 0, 0, 0, 0, 0, 0);
  // Columns of 250 ms from -250 on: [-250,0) [0,250) [250,500) [500,750) ... [7750,8000) [8000,8250)
  std::vector<BitColumn> columns;
  BitColumns(history, BitGroup::Inputs, {-250, 250, 34}, columns);
  ASSERT_EQ(columns.size(), 34u);
  EXPECT_FALSE(columns[0].Known);
  EXPECT_TRUE(columns[1].Known);
  EXPECT_EQ(columns[1].Last, 0u);
  EXPECT_EQ(columns[2].Changed, 1u);  // input 1 rises at 300
  EXPECT_EQ(columns[2].Last, 1u);
  EXPECT_EQ(columns[3].Changed, 2u);  // input 2 up at 500, down at 600: a pulse
  EXPECT_EQ(columns[3].First, 1u);
  EXPECT_EQ(columns[3].Last, 1u);
  // The read at 700 holds until 5700; [5750, 6000) and later are silence.
  EXPECT_TRUE(columns[23].Known);   // [5500, 5750)
  EXPECT_FALSE(columns[24].Known);  // [5750, 6000)
  EXPECT_FALSE(columns[32].Known);  // [7750, 8000)
  // After the silence the level is found again, with no edge.
  EXPECT_TRUE(columns[33].Known);
  EXPECT_EQ(columns[33].Changed, 0u);
  EXPECT_EQ(columns[33].First, 0u);
}

TEST_F(IoHistoryTest, ValueColumnsTakeTheRangeOfTheirReads) {
  TimerValues(0, 0, 10, 0, 0);
  TimerValues(100, 0, 30, 0, 0);
  TimerValues(200, 0, 20, 0, 0);
  TimerValues(700, 0, 40, 0, 0);
  std::vector<ValueColumn> columns(7);  // what a buffer held before counts for nothing
  columns[0].Reads = 9;
  ValueColumns(history, kTimer1, {0, 500, 2}, columns);
  ASSERT_EQ(columns.size(), 2u);
  const ValueColumn& first = columns[0];
  EXPECT_EQ(first.Reads, 3);
  EXPECT_EQ(first.Min, 10);
  EXPECT_EQ(first.Max, 30);
  EXPECT_EQ(first.First, 10);
  EXPECT_EQ(first.Last, 20);
  EXPECT_EQ(first.LastAt, 200u);
  const ValueColumn& second = columns[1];
  EXPECT_EQ(second.Reads, 1);
  EXPECT_EQ(second.First, 40);
  EXPECT_EQ(second.FirstAt, 700u);
}

// The main window polls module 1 (RTU) in slot 0 while the line polls module 2
// (ASCII) in the last slot: each read lands in the record of the module in the
// slot its request went out in, and a module's record survives the polls of another.
TEST_F(IoHistoryTest, ModulesReadInTurnKeepRecordsApart) {
  const int lineSlot = kModuleSlots - 1;
  t.ModuleTable.Addr[lineSlot] = 2;
  t.ModuleTable.AsciiMode[lineSlot] = -1;
  auto module = [this](int slot) { t.ModuleTable.Current = static_cast<int16_t>(slot); };
  for (int i = 0; i < 4; ++i) {
    module(0);
    BitImage(400 * i, 0x01, 0, 0, 0, 0, 0, 0);        // module 1: input 1 steady on
    module(lineSlot);
    BitImage(400 * i + 200, i % 2, 0, 0, 0, 0, 0, 0);  // module 2: input 1 toggling
    TimerValues(400 * i + 250, 0, i, 0, 0);
  }
  EXPECT_EQ(history.Modules(), (std::vector<ModuleKey>{{1, false}, {2, true}}));
  EXPECT_EQ(history.LastRead(), (ModuleKey{2, true}));
  EXPECT_EQ(history.RowCountOf({1, false}), 4u * 3);
  EXPECT_EQ(history.RowCountOf({2, true}), 4u * 3 + 4);

  // Until one is chosen, the module read last is shown; each record has its own time 0.
  EXPECT_TRUE(history.Ascii());
  EXPECT_EQ(history.Edges(kInput1).size(), 4u);
  EXPECT_EQ(history.Samples(kTimer1).size(), 4u);
  history.Show({1, false});
  EXPECT_EQ(history.Address(), 1);
  EXPECT_FALSE(history.Ascii());
  EXPECT_EQ(history.Edges(kInput1), (std::vector<BitEdge>{{0, 0, true}}));
  EXPECT_TRUE(history.Rows(ValueGroup::Timers).empty()) << "module 2's timers stay in its record";
  EXPECT_EQ(history.Latest(), 1200u);

  // Module 2 alone polled for a while: module 1's record is still there, still shown.
  module(lineSlot);
  BitImage(5000, 0x01, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(history.Address(), 1);
  EXPECT_EQ(history.RowCountOf({1, false}), 4u * 3);
  // Module 1 polled again: its record goes on from its old rows.
  module(0);
  BitImage(6000, 0x00, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(history.Edges(kInput1), (std::vector<BitEdge>{{0, 0, true}, {6000, 1200, false}}));

  // Showing a module with no record changes nothing; Clear forgets every record.
  history.Show({7, false});
  EXPECT_EQ(history.Address(), 1);
  history.Clear();
  EXPECT_TRUE(history.Modules().empty());
  EXPECT_FALSE(history.HasModule());
}

// Many modules share the one bound: a full group lets the oldest rows of the
// record holding the most go first, and the bytes of all the records stay within
// what one module's full history may take.
TEST(IoHistoryBound, ModulesShareTheBoundOldestRowsOfTheFullestGoFirst) {
  FakePort port;
  FakeServices services;
  Tool t(port, services);
  constexpr std::size_t kCapacity = 2000;
  IoHistory history(kCapacity);
  auto read = [&](int address, int n) {
    t.ModuleTable.Addr[0] = static_cast<int16_t>(address);
    for (int i = 0; i < n; ++i) {
      services.monotonic += 200;
      Feed(history, t, ImagePart::BitImage);
      Feed(history, t, ImagePart::CounterValues);
    }
  };
  read(1, 3000);  // a lone module keeps the full capacity
  EXPECT_EQ(history.Rows(BitGroup::Inputs).size(), kCapacity);
  EXPECT_EQ(history.Rows(ValueGroup::Counters).size(), kCapacity);
  EXPECT_LE(history.MemoryBytes(), HistoryBytes(kCapacity));

  // Two more modules: their rows are taken from module 1's, the fullest, not from each other.
  read(2, 300);
  read(3, 300);
  EXPECT_LE(history.MemoryBytes(), HistoryBytes(kCapacity));
  for (int address : {2, 3}) {
    history.Show({address, false});
    EXPECT_EQ(history.Rows(BitGroup::Inputs).size(), 300u) << address;
    EXPECT_EQ(history.Rows(ValueGroup::Counters).size(), 300u) << address;
    EXPECT_EQ(history.Dropped(), 0u) << address;
  }
  history.Show({1, false});
  const std::size_t inputs1 = history.Rows(BitGroup::Inputs).size();
  EXPECT_EQ(inputs1, kCapacity - 2 * 2 * 64 - 600) << "two blocks' worth for each further record";
  EXPECT_EQ(history.Rows(BitGroup::Inputs).back().At, 3000u * 200 - 200) << "its newest rows stay";

  // All three polled in turn for long: the records even out, the bound still holds.
  for (int round = 0; round < 2000; ++round)
    for (int address : {1, 2, 3}) read(address, 1);
  EXPECT_LE(history.MemoryBytes(), HistoryBytes(kCapacity));
  std::size_t inputs = 0, counters = 0;
  for (int address : {1, 2, 3}) {
    history.Show({address, false});
    inputs += history.Rows(BitGroup::Inputs).size();
    counters += history.Rows(ValueGroup::Counters).size();
    EXPECT_GE(history.Rows(BitGroup::Inputs).size(), 500u) << address;
  }
  EXPECT_EQ(inputs, kCapacity - 2 * 2 * 64);
  EXPECT_EQ(counters, kCapacity - 2 * 2 * 14);  // 14 value rows a block
}

// A small bound: the oldest rows go, and are counted.
TEST_F(IoHistoryTest, BoundKeepsTheNewestRowsAndCountsTheRest) {
  IoHistory small(10);
  t.ImageHook = &small;
  for (int i = 0; i < 25; ++i) BitImage(200 * i, i % 2, 0, 0, 0, 0, 0, 0);
  for (BitGroup g : {BitGroup::Inputs, BitGroup::Outputs, BitGroup::VBits}) {
    EXPECT_EQ(small.Rows(g).size(), 10u);
    EXPECT_EQ(small.Rows(g).front().At, 200u * 15);
  }
  EXPECT_EQ(small.Dropped(), 3u * 15);
  // The oldest read kept gives the first level; every later read is an edge.
  const std::vector<BitEdge> edges = small.Edges(kInput1);
  ASSERT_EQ(edges.size(), 10u);
  EXPECT_EQ(edges.front(), (BitEdge{3000, 3000, true}));
  EXPECT_EQ(edges.back(), (BitEdge{4800, 4600, false}));
}

// The real bound: 24 hours of every group read at every 200 ms tick, every bit
// toggling and every value moving at every read, stay within 64 MiB and lose
// nothing; an hour more lets the oldest hour go.
TEST(IoHistoryBound, TwentyFourHoursOfTheWorstCaseFitIn64MiB) {
  FakePort port;
  FakeServices services;
  Tool t(port, services);
  t.ModuleTable.Addr[0] = 1;
  const ImagePart parts[] = {ImagePart::BitImage,     ImagePart::TimerFlags,  ImagePart::CounterFlags,
                             ImagePart::TimerValues,  ImagePart::CounterValues, ImagePart::RunState};
  constexpr int kTicksPerDay = 24 * 3600 * 5;
  constexpr std::size_t kMiB64 = 64u * 1024 * 1024;

  const std::size_t heapBefore = mallinfo2().uordblks;
  auto history = std::make_unique<IoHistory>();
  auto tick = [&](int n) {
    const int16_t level = static_cast<int16_t>(n % 2);
    t.DiBit.fill(level);
    t.DoBit.fill(level);
    t.VoBit.fill(level);
    t.TimerBit.fill(level);
    t.CounterBit.fill(level);
    t.RunState = level;
    t.TimerValue.fill(n % 65536);
    t.CounterValue.fill((n * 7) % 65536);
    services.monotonic = int64_t{200} * n;
    for (ImagePart part : parts) Feed(*history, t, part);
  };
  int n = 0;
  for (; n < kTicksPerDay; ++n) tick(n);
  EXPECT_EQ(history->Dropped(), 0u);
  EXPECT_EQ(history->Rows(BitGroup::Inputs).size(), static_cast<std::size_t>(kTicksPerDay));
  EXPECT_EQ(history->Edges(0).size(), static_cast<std::size_t>(kTicksPerDay));
  EXPECT_LE(history->MemoryBytes(), IoHistory::kBoundBytes);
  EXPECT_LE(IoHistory::kBoundBytes, kMiB64);
#ifndef __SANITIZE_ADDRESS__
  // What the allocator really handed out, beside the history's own count.
  const std::size_t heap = mallinfo2().uordblks - heapBefore;
  EXPECT_LE(heap, IoHistory::kBoundBytes);
  EXPECT_LE(heap, kMiB64);
#else
  (void)heapBefore;
#endif

  const std::size_t full = history->MemoryBytes();
  constexpr int kHour = 3600 * 5;
  for (; n < kTicksPerDay + kHour; ++n) tick(n);
  EXPECT_EQ(history->Dropped(), 8u * kHour);  // six bit groups and two value groups
  EXPECT_EQ(history->MemoryBytes(), full);
  for (BitGroup g : {BitGroup::Inputs, BitGroup::RunState}) {
    EXPECT_EQ(history->Rows(g).back().At - history->Rows(g).front().At, 200u * (kTicksPerDay - 1));
  }
  EXPECT_EQ(history->Rows(ValueGroup::Counters).front().At, 200u * kHour);
}

// Offsets are 32-bit ms: past 24.8 days the start moves up and old rows go.
TEST_F(IoHistoryTest, StartMovesUpBeforeTheOffsetsOverflow) {
  BitImage(0, 0x01, 0, 0, 0, 0, 0, 0);
  BitImage(86400000, 0x00, 0, 0, 0, 0, 0, 0);
  const int64_t start = history.StartUtcMs();
  const int64_t late = (int64_t{1} << 31) + 5;
  BitImage(late, 0x01, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(history.Rows(BitGroup::Inputs).size(), 1u);
  EXPECT_EQ(history.Rows(BitGroup::Inputs).back().At, uint32_t{1} << 30);
  EXPECT_EQ(history.StartUtcMs() + history.Latest(), start + late);
  EXPECT_EQ(history.Dropped(), 2u * 3);
}

// Splits one CSV line at its commas.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) out.push_back(field);
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

TEST_F(IoHistoryTest, CsvOfAShortSpan) {
  BitImage(0, 0x01, 0, 0, 0x08, 0, 0, 0);  // input 1, DOout3
  Reply(200, 36, {1, 1, 2, 0x01, 0x00});   // timer flag 1
  TimerValues(400, 0xFF, 0xFF, 0, 7);
  BitImage(1234, 0x00, 0, 0, 0x08, 0, 0, 0);
  BitImage(9000, 0x00, 0, 0, 0, 0, 0, 0);  // after five seconds without a read of the others

  std::ostringstream csv;
  WriteHistoryCsv(csv, history, 200, 1234);
  std::string text = csv.str();
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  text = text.substr(3);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 4u);  // the header and the reads at 200, 400 and 1234

  const std::vector<std::string> header = Fields(lines[0]);
  ASSERT_EQ(header.size(), 2u + 84 + 32);
  // Regular names a script can find, never the window's captions ("DOou3", "v01").
  const std::pair<int, const char*> names[] = {
      {0, "time"},          {1, "seconds"},        {2, "di1"},              {24, "di23"},
      {25, "do0"},          {28, "do3"},           {33, "do8"},             {34, "do9"},
      {36, "do11"},         {37, "v1"},            {52, "v16"},             {53, "timer1_flag"},
      {69, "counter1_flag"}, {84, "counter16_flag"}, {85, "state"},          {86, "timer1_value"},
      {102, "counter1_value"}, {117, "counter16_value"}};
  for (const auto& [column, name] : names) EXPECT_EQ(header[column], name) << column;

  // Each line: the image as known at its moment; the run state was never read.
  const std::vector<std::string> at200 = Fields(lines[1]);
  ASSERT_EQ(at200.size(), header.size());
  EXPECT_EQ(at200[0], "2026-12-12 08:05:03.200");
  EXPECT_EQ(at200[1], "0.200");
  EXPECT_EQ(at200[2], "1");    // input 1, read at 0, before the span
  EXPECT_EQ(at200[3], "0");
  EXPECT_EQ(at200[28], "1");   // DOout3
  EXPECT_EQ(at200[53], "1");   // timer flag 1
  EXPECT_EQ(at200[54], "0");
  EXPECT_EQ(at200[69], "");    // counter flags: never read
  EXPECT_EQ(at200[85], "");
  EXPECT_EQ(at200[86], "");    // timer values: not read yet

  const std::vector<std::string> at400 = Fields(lines[2]);
  EXPECT_EQ(at400[1], "0.400");
  EXPECT_EQ(at400[86], "65535");
  EXPECT_EQ(at400[87], "7");
  EXPECT_EQ(at400[102], "");

  const std::vector<std::string> at1234 = Fields(lines[3]);
  EXPECT_EQ(at1234[0], "2026-12-12 08:05:04.234");
  EXPECT_EQ(at1234[2], "0");
  EXPECT_EQ(at1234[86], "65535");

  // The whole history: the read at 9000 finds the flags and values stale.
  std::ostringstream all;
  WriteHistoryCsv(all, history);
  const std::string whole = all.str();
  const std::string last = whole.substr(whole.rfind("2026-12-12"));
  const std::vector<std::string> at9000 = Fields(last.substr(0, last.size() - 2));
  EXPECT_EQ(at9000[0], "2026-12-12 08:05:12.000");
  EXPECT_EQ(at9000[28], "0");
  EXPECT_EQ(at9000[53], "");
  EXPECT_EQ(at9000[86], "");
}

// One name per output in every file a script reads: the CSV's columns are the items
// korvex88-cli's watch names, each once.
TEST(ChannelKeys, AreTheNamesKorvex88CliGivesTheSameItems) {
  WatchImage before, after;
  after.di.fill(1);
  after.dout.fill(1);
  after.v.fill(1);
  after.timerFlag.fill(1);
  after.counterFlag.fill(1);
  after.timerValue.fill(1);
  after.counterValue.fill(1);
  after.state = 1;
  std::set<std::string> cli;
  for (const ImageChange& c : Changes(before, after)) cli.insert(c.item);
  std::set<std::string> keys;
  for (int c = 0; c < kBitChannels; ++c) keys.insert(BitChannelKey(c));
  for (int c = 0; c < kValueChannels; ++c) keys.insert(ValueChannelKey(c));
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(kBitChannels + kValueChannels));
  EXPECT_EQ(keys, cli);
}

}  // namespace
