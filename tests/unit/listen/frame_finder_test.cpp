// Streams as a listener hears them on a line another master drives: the frames it
// must find, the bytes it must show as no frame, and how the frames pair up. The wire
// bytes are built by the tests' own CRC and LRC (tests/support/module_wire.h).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listen/frame_finder.h"
#include "listen/pairing.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The role a segment must be heard in. Request and Reply segments must come out as one frame each
// with that direction. Noise segments must come out as bytes that are no frame.
enum class As : uint8_t { Request, Reply, Noise };

// A stretch of the stream: its bytes, what the listener must make of it, and when
// its bytes arrive.
struct Segment {
  Bytes bytes;
  As as;
  // This only matters for Request and Reply segments. Noise keeps Rtu, and the framing of a piece
  // that is no frame is never compared.
  FrameFraming framing = FrameFraming::Rtu;
  int64_t ms = 0;
};

// A request and a reply built from the same PDU give the same wire bytes and differ only in the
// role expected of them. That is why WriteState serves as both the write and its echo.
Segment RtuRequest(const Bytes& pdu) { return {WireRtu(pdu), As::Request, FrameFraming::Rtu}; }
Segment RtuReply(const Bytes& pdu) { return {WireRtu(pdu), As::Reply, FrameFraming::Rtu}; }
Segment AsciiRequest(const Bytes& pdu) { return {WireAscii(pdu), As::Request, FrameFraming::Ascii}; }
Segment AsciiReply(const Bytes& pdu) { return {WireAscii(pdu), As::Reply, FrameFraming::Ascii}; }
// Noise is taken as given, with no check bytes added, so the listener must not find a frame in it.
Segment Noise(const Bytes& bytes) { return {bytes, As::Noise}; }
// A master that writes its hex digits in lower case.
Segment LowerCase(Segment s) {
  // Only bytes from 'A' to 'F' change, so in an ASCII frame just the hex digits are lowered. The
  // ':' start and the CR LF end lie outside that range and stay as they are. This is applied only
  // to ASCII segments here.
  for (auto& b : s.bytes)
    if (b >= 'A' && b <= 'F') b = static_cast<uint8_t>(b - 'A' + 'a');
  return s;
}

// The module's requests and replies, written out byte by byte.
Bytes ReadTimers(uint8_t st) { return {st, 3, 0x00, 0x00, 0x00, 16}; }
Bytes ReadImage(uint8_t st) { return {st, 3, 0x00, 48, 0x00, 7}; }
Bytes ReadTimerFlags(uint8_t st) { return {st, 1, 0x00, 36, 0x00, 16}; }
// The byte count 32 is followed by 16 registers, each written high byte 0 then low byte first + i,
// so with first = 0 they hold 0 to 15. The PDU is 3 + 32 = 35 bytes, or 37 on the RTU wire with
// its CRC, which is the length the idle check further down waits for.
Bytes TimersReply(uint8_t st, int first = 0) {
  Bytes pdu{st, 3, 32};
  for (int i = 0; i < 16; ++i) {
    pdu.push_back(0);
    pdu.push_back(static_cast<uint8_t>(first + i));
  }
  return pdu;
}
Bytes ImageReply(uint8_t st) { return {st, 3, 7, 0x05, 0x00, 0x40, 0x03, 0x00, 0x01, 0x80}; }
Bytes FlagsReply(uint8_t st) { return {st, 1, 2, 0x81, 0x00}; }
// This is five bytes, one short of WriteDoEcho. The shape test expects it to read only as a
// request, while the six-byte echo can read either way.
Bytes WriteDo(uint8_t st) { return {st, 5, 0x00, 24, 0xFF}; }
Bytes WriteDoEcho(uint8_t st) { return {st, 5, 0x00, 24, 0xFF, 0x00}; }
Bytes WriteState(uint8_t st) { return {st, 6, 0x00, 32, 0x00, 0x01}; }
// This is just address and function. The reply it pairs with is IdentityPdu from the support
// header.
Bytes Identity(uint8_t st) { return {st, 17}; }
// The 14 block bytes carry their own CRC16, appended low byte first, inside the PDU. The byte
// count 16 therefore covers 14 data bytes plus 2 CRC bytes, and WireRtu adds the frame's own CRC
// on top.
Bytes BlockWrite(uint8_t st) {
  Bytes block{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const uint16_t crc = WireCrc16(block);
  Bytes pdu{st, 16, 0x01, 0xF0, 0x00, 7, 16};
  pdu.insert(pdu.end(), block.begin(), block.end());
  pdu.push_back(static_cast<uint8_t>(crc & 0xFF));
  pdu.push_back(static_cast<uint8_t>(crc >> 8));
  return pdu;
}
// The echo repeats the first six bytes of the block write, without its count or data.
Bytes BlockWriteEcho(uint8_t st) { return {st, 16, 0x01, 0xF0, 0x00, 7}; }

// n must not exceed bytes.size(), or the iterator runs before the start.
Bytes Tail(const Bytes& bytes, std::size_t n) { return {bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end()}; }
Bytes Head(const Bytes& bytes, std::size_t n) { return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)}; }
// This flips bit 4 of the byte at index `at`, which must be in range. A single flipped bit makes
// the frame's CRC or LRC fail, so the listener must show the bytes as no frame.
Bytes Spoilt(Bytes bytes, std::size_t at) {
  bytes[at] ^= 0x10;
  return bytes;
}

// Pairs are compared in order with the defaulted ==, so both the verdict and the station address
// of each exchange must match.
struct Verdict {
  HeardVerdict verdict;
  int station;
  bool operator==(const Verdict&) const = default;
};

struct StreamCase {
  const char* name;
  FindFraming framing;
  std::vector<Segment> segments;
  // These are the exchanges in the order the pairing gives them out, including those only the
  // final Tick in the pairing test releases.
  std::vector<Verdict> verdicts;
};

// Segments are listed in arrival order. The expected pieces follow from them through
// ExpectedPieces, while the verdicts are written by hand.
std::vector<StreamCase> Streams() {
  const Bytes noise{0xFF, 0x00, 0xFE, 0x55};
  // Some verdicts need tracing. In "a reply of another station", the image reply from 2 is
  // StrayReply, and request 1 is TimedOut once its next request arrives. In "a broadcast", the
  // write to address 0 is Broadcast without waiting for a reply. The final ReadImage(9) there is
  // TimedOut only by the closing Tick.
  return {
      {"clean RTU", FindFraming::Rtu,
       {RtuRequest(ReadTimers(1)), RtuReply(TimersReply(1)), RtuRequest(ReadImage(1)), RtuReply(ImageReply(1))},
       {{HeardVerdict::Answered, 1}, {HeardVerdict::Answered, 1}}},
      {"clean ASCII", FindFraming::Ascii,
       {AsciiRequest(ReadTimerFlags(7)), AsciiReply(FlagsReply(7)), AsciiRequest(ReadImage(7)),
        AsciiReply(ImageReply(7))},
       {{HeardVerdict::Answered, 7}, {HeardVerdict::Answered, 7}}},
      {"ASCII in lower-case digits", FindFraming::Ascii,
       {LowerCase(AsciiRequest(ReadImage(0xAB))), LowerCase(AsciiReply(ImageReply(0xAB)))},
       {{HeardVerdict::Answered, 0xAB}}},
      {"auto with both framings", FindFraming::Auto,
       {RtuRequest(ReadImage(2)), RtuReply(ImageReply(2)), AsciiRequest(ReadTimers(3)), AsciiReply(TimersReply(3)),
        RtuRequest(ReadTimerFlags(2)), RtuReply(FlagsReply(2))},
       {{HeardVerdict::Answered, 2}, {HeardVerdict::Answered, 3}, {HeardVerdict::Answered, 2}}},
      {"an RTU station whose address is a colon", FindFraming::Auto,
       {RtuRequest(ReadImage(58)), RtuReply(ImageReply(58))},
       {{HeardVerdict::Answered, 58}}},
      {"start in the middle of a reply", FindFraming::Rtu,
       {Noise(Tail(WireRtu(TimersReply(1)), 12)), RtuRequest(ReadImage(1)), RtuReply(ImageReply(1))},
       {{HeardVerdict::Answered, 1}}},
      {"start in the middle of an ASCII frame", FindFraming::Auto,
       {Noise(Tail(WireAscii(TimersReply(4)), 20)), AsciiRequest(ReadImage(4)), AsciiReply(ImageReply(4))},
       {{HeardVerdict::Answered, 4}}},
      {"noise before and between exchanges", FindFraming::Auto,
       {Noise(noise), RtuRequest(ReadImage(1)), RtuReply(ImageReply(1)), Noise(noise), RtuRequest(ReadImage(2)),
        RtuReply(ImageReply(2))},
       {{HeardVerdict::Answered, 1}, {HeardVerdict::Answered, 2}}},
      {"a request broken off", FindFraming::Rtu,
       {Noise(Head(WireRtu(ReadTimers(1)), 5)), RtuRequest(ReadTimers(1)), RtuReply(TimersReply(1))},
       {{HeardVerdict::Answered, 1}}},
      {"a reply broken off", FindFraming::Rtu,
       {RtuRequest(ReadTimers(1)), Noise(Head(WireRtu(TimersReply(1)), 20)), RtuRequest(ReadImage(1)),
        RtuReply(ImageReply(1))},
       {{HeardVerdict::FailedCheck, 1}, {HeardVerdict::Answered, 1}}},
      {"an ASCII reply broken off", FindFraming::Ascii,
       {AsciiRequest(ReadImage(5)), Noise(Head(WireAscii(ImageReply(5)), 9)), AsciiRequest(ReadImage(5)),
        AsciiReply(ImageReply(5))},
       {{HeardVerdict::FailedCheck, 5}, {HeardVerdict::Answered, 5}}},
      {"frames back to back of every kind", FindFraming::Rtu,
       {RtuRequest(Identity(1)), RtuReply(IdentityPdu(1)), RtuRequest(WriteDo(1)), RtuReply(WriteDoEcho(1)),
        RtuRequest(WriteState(1)), RtuReply(WriteState(1)), RtuRequest(BlockWrite(1)), RtuReply(BlockWriteEcho(1)),
        RtuRequest(ReadTimerFlags(1)), RtuReply(FlagsReply(1))},
       {{HeardVerdict::Answered, 1}, {HeardVerdict::Answered, 1}, {HeardVerdict::Answered, 1},
        {HeardVerdict::Answered, 1}, {HeardVerdict::Answered, 1}}},
      {"an exception reply", FindFraming::Rtu,
       {RtuRequest({1, 3, 0x00, 0x40, 0x00, 0x01}), RtuReply({1, 0x83, 2})},
       {{HeardVerdict::Refused, 1}}},
      {"a reply of another station", FindFraming::Rtu,
       {RtuRequest(ReadImage(1)), RtuReply(ImageReply(2)), RtuRequest(ReadImage(1)), RtuReply(ImageReply(1))},
       {{HeardVerdict::StrayReply, 2}, {HeardVerdict::TimedOut, 1}, {HeardVerdict::Answered, 1}}},
      {"a reply whose CRC fails", FindFraming::Rtu,
       {RtuRequest(ReadImage(1)), Noise(Spoilt(WireRtu(ImageReply(1)), 5)), RtuRequest(ReadImage(1)),
        RtuReply(ImageReply(1))},
       {{HeardVerdict::FailedCheck, 1}, {HeardVerdict::Answered, 1}}},
      {"an ASCII reply whose LRC fails", FindFraming::Auto,
       {AsciiRequest(ReadImage(1)), Noise(Spoilt(WireAscii(ImageReply(1)), 7))},
       {{HeardVerdict::FailedCheck, 1}}},
      {"a broadcast and a station that never answers", FindFraming::Rtu,
       {RtuRequest(WriteState(0)), RtuRequest(ReadImage(9)), RtuRequest(ReadImage(1)), RtuReply(ImageReply(1)),
        RtuRequest(ReadImage(9))},
       {{HeardVerdict::Broadcast, 0}, {HeardVerdict::TimedOut, 9}, {HeardVerdict::Answered, 1},
        {HeardVerdict::TimedOut, 9}}},
      {"a foreign master's reads of other counts and functions", FindFraming::Rtu,
       {RtuRequest({1, 3, 0x00, 0x00, 0x00, 2}), RtuReply({1, 3, 4, 0x00, 7, 0x01, 9}),
        RtuRequest({1, 4, 0x00, 0x00, 0x00, 2}), RtuReply({1, 0x84, 1}),
        RtuRequest({1, 5, 0x00, 24, 0xFF, 0x00}), RtuReply(WriteDoEcho(1))},
       {{HeardVerdict::Answered, 1}, {HeardVerdict::Refused, 1}, {HeardVerdict::Answered, 1}}},
      {"a register write of another station is no echo", FindFraming::Rtu,
       {RtuRequest(WriteState(1)), RtuRequest(WriteState(2)), RtuReply(WriteState(2))},
       {{HeardVerdict::TimedOut, 1}, {HeardVerdict::Answered, 2}}},
  };
}

struct Expected {
  bool isFrame;
  Bytes bytes;
  FrameFraming framing;
  FrameDirection direction;
};

// Each frame segment gives one expected frame. Noise that follows noise would be appended to the
// same piece, so the finder must give consecutive no-frame bytes as one piece however they were
// chunked. For example, the four noise bytes fed one at a time must still arrive as a single
// four-byte piece.
std::vector<Expected> ExpectedPieces(const StreamCase& c) {
  std::vector<Expected> out;
  for (const auto& s : c.segments) {
    if (s.as == As::Noise) {
      if (!out.empty() && !out.back().isFrame)
        out.back().bytes.insert(out.back().bytes.end(), s.bytes.begin(), s.bytes.end());
      else
        out.push_back({false, s.bytes, FrameFraming::Rtu, FrameDirection::Request});
    } else {
      out.push_back({true, s.bytes, s.framing, s.as == As::Reply ? FrameDirection::Reply : FrameDirection::Request});
    }
  }
  return out;
}

// Which way a frame reads by its shape alone, for the module's requests and replies
// and a foreign master's standard ones.
TEST(FrameShapes, EachRequestAndReplyReadsItsWay) {
  struct Case {
    Bytes pdu;
    PduShape shape;
  };
  // Either marks bytes that fit both a request and a reply, as a write and its echo do. None marks
  // bytes too short, shorter than their own count, or with an unknown function.
  const Case cases[] = {
      {Identity(1), PduShape::Request},
      {IdentityPdu(1), PduShape::Reply},
      {ReadTimers(1), PduShape::Request},
      {TimersReply(1), PduShape::Reply},
      {ImageReply(1), PduShape::Reply},
      {{1, 3, 1, 0x01}, PduShape::Reply},  // the run state: one data byte
      {ReadTimerFlags(1), PduShape::Request},
      {FlagsReply(1), PduShape::Reply},
      {WriteDo(1), PduShape::Request},
      {WriteDoEcho(1), PduShape::Either},  // also the standard coil write
      {WriteState(1), PduShape::Either},
      {BlockWrite(1), PduShape::Request},
      {BlockWriteEcho(1), PduShape::Reply},
      {{1, 4, 0x00, 0x00, 0x00, 2}, PduShape::Request},
      {{1, 0x84, 1}, PduShape::Reply},
      {{1, 0x83}, PduShape::None},             // an exception without its code
      {{1, 3, 0x00, 0x00, 0x00}, PduShape::None},  // a read one byte short
      {{1, 3, 32, 0x00}, PduShape::None},      // a reply shorter than its count
      {{1, 0x41, 0x00, 0x00}, PduShape::None},  // no function of this line
      {{1}, PduShape::None},
  };
  for (const auto& c : cases) {
    // The PDU is printed so that a failing case can be told apart in the output.
    SCOPED_TRACE(::testing::PrintToString(c.pdu));
    EXPECT_EQ(ShapeOf(c.pdu), c.shape);
  }
}

// Feeds the stream in chunks of `chunk` bytes (0: each segment as one chunk), the
// segment's time on each byte, and flushes at the end.
std::vector<HeardPiece> Hear(const StreamCase& c, std::size_t chunk) {
  FrameFinder finder(c.framing);
  std::vector<HeardPiece> pieces;
  auto keep = [&pieces](std::vector<HeardPiece> more) {
    for (auto& p : more) pieces.push_back(std::move(p));
  };
  for (std::size_t i = 0; i < c.segments.size(); ++i) {
    const Bytes& b = c.segments[i].bytes;
    // Each segment gets its own time, 100 ms after the one before, and all of its bytes share that
    // time. There is thus no time gap inside a segment, only between segments.
    const int64_t ms = 100 * static_cast<int64_t>(i);
    // With chunk 0, the whole segment goes to the vector overload in one call.
    if (chunk == 0) {
      keep(finder.Feed(b, ms));
      continue;
    }
    // The last chunk of a segment may be shorter than `chunk`. At 1000, every segment here fits in
    // one chunk, so this uses the pointer overload with whole segments.
    for (std::size_t at = 0; at < b.size(); at += chunk)
      keep(finder.Feed(b.data() + at, std::min(chunk, b.size() - at), ms));
  }
  // Flush gives out whatever is still held at the end of the stream, such as the spoilt ASCII
  // reply that ends the LRC case.
  keep(finder.Flush());
  return pieces;
}

TEST(FrameFinder, FindsEveryFrameAndShowsTheRestAsNoFrame) {
  for (const StreamCase& c : Streams()) {
    const std::vector<Expected> expected = ExpectedPieces(c);
    // The same stream fed whole, byte by byte, in threes and in large chunks must give identical
    // pieces. Where the chunks split must not change what is found.
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
      SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
      const std::vector<HeardPiece> pieces = Hear(c, chunk);
      // This asserts, rather than expects, so the indexed loop below never reads past either
      // vector.
      ASSERT_EQ(pieces.size(), expected.size());
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(pieces[i].IsFrame, expected[i].isFrame);
        EXPECT_EQ(pieces[i].Bytes, expected[i].bytes);
        if (!expected[i].isFrame) continue;
        EXPECT_EQ(pieces[i].Framing, expected[i].framing);
        EXPECT_EQ(pieces[i].Direction, expected[i].direction);
      }
    }
  }
}

TEST(FrameFinder, PairsTheFramesOfEachStream) {
  for (const StreamCase& c : Streams()) {
    SCOPED_TRACE(c.name);
    LinePairing pairing(1000);
    std::vector<Verdict> verdicts;
    auto keep = [&verdicts](const std::vector<HeardExchange>& exchanges) {
      for (const auto& e : exchanges) verdicts.push_back({e.Verdict, e.Station.Address});
    };
    for (const HeardPiece& p : Hear(c, 0)) keep(pairing.Take(p));
    // A time far past the last segment's 900 ms releases every request still waiting, as for
    // station 9's final read.
    keep(pairing.Tick(1'000'000));
    EXPECT_EQ(verdicts, c.verdicts);
  }
}

// Each frame carries the time its first and last byte arrived.
TEST(FrameFinder, AFrameSpreadOverChunksKeepsTheTimesOfItsFirstAndLastByte) {
  FrameFinder finder(FindFraming::Auto);
  const Bytes frame = WireRtu(ReadTimers(1));
  // Three of the frame's eight bytes (six PDU bytes plus the CRC) are held with nothing given out
  // yet.
  std::vector<HeardPiece> pieces = finder.Feed(Head(frame, 3), 10);
  EXPECT_TRUE(pieces.empty());
  // The last five bytes complete all eight. FirstMs keeps the time of the first chunk and LastMs
  // takes that of the last.
  pieces = finder.Feed(Tail(frame, 5), 14);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].FirstMs, 10);
  EXPECT_EQ(pieces[0].LastMs, 14);
}

// A silence ends what came before it: a frame cut off there is not completed by the
// bytes after it, even where they would make its check pass.
TEST(FrameFinder, NoFrameRunsAcrossASilence) {
  // The 10-byte PDU plus CRC gives 12 bytes, split into 6 and 6 below.
  const Bytes frame = WireRtu(ImageReply(1));
  for (bool silence : {false, true}) {
    FrameFinder finder(FindFraming::Rtu);
    std::vector<HeardPiece> pieces = finder.Feed(Head(frame, 6), 0);
    // The third argument marks a silence before these bytes. With it, the six head bytes must come
    // out as no frame, and in either case all 12 bytes are accounted for.
    for (auto& p : finder.Feed(Tail(frame, frame.size() - 6), 50, silence)) pieces.push_back(std::move(p));
    for (auto& p : finder.Flush()) pieces.push_back(std::move(p));
    SCOPED_TRACE(silence ? "silence between" : "no silence");
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].IsFrame, !silence);
    std::size_t bytes = 0;
    for (const auto& p : pieces) bytes += p.Bytes.size();
    EXPECT_EQ(bytes, frame.size());
  }
}

// Where the port shows no silence, a gap in the bytes' times does: a frame cut off
// before a gap is not completed after it, and what waits for more bytes comes out
// once the line has been quiet that long.
TEST(FrameFinder, AGapLongerThanTheSilenceEndsWhatCameBefore) {
  const Bytes frame = WireRtu(ImageReply(1));
  struct Case {
    int64_t tailMs;
    bool whole;
  };
  // With a 20 ms silence, a tail 19 ms after the head still completes the frame. A gap of exactly
  // 20 already ends the head, so a gap equal to the silence counts.
  for (const Case c : {Case{19, true}, Case{20, false}, Case{500, false}}) {
    SCOPED_TRACE(c.tailMs);
    FrameFinder finder(FindFraming::Rtu);
    finder.SetSilenceMs(20);
    std::vector<HeardPiece> pieces = finder.Feed(Head(frame, 6), 0);
    for (auto& p : finder.Feed(Tail(frame, frame.size() - 6), c.tailMs)) pieces.push_back(std::move(p));
    for (auto& p : finder.Flush()) pieces.push_back(std::move(p));
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].IsFrame, c.whole);
  }

  // The head of a values reply waits for the 37 bytes its count announces.
  FrameFinder finder(FindFraming::Rtu);
  finder.SetSilenceMs(20);
  const Bytes head = Head(WireRtu(TimersReply(1)), 5);
  EXPECT_TRUE(finder.Feed(head, 100).empty());
  EXPECT_TRUE(finder.Idle(119).empty());
  const std::vector<HeardPiece> released = finder.Idle(120);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_FALSE(released[0].IsFrame);
  EXPECT_EQ(released[0].Bytes, head);
  EXPECT_EQ(finder.Held(), 0u);
}

// Noise without end is given out as it comes, never held beyond the bound, and the
// frames after it are found.
TEST(FrameFinder, HoldsABoundedAmountOfNoiseAndAccountsForEveryByte) {
  // The fixed seed makes the 200,000 noise bytes the same on every run.
  std::mt19937 random(7);
  Bytes noise(200'000);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  const Bytes frame = WireRtu(ReadImage(3));
  Bytes stream = noise;
  stream.insert(stream.end(), frame.begin(), frame.end());

  FrameFinder finder(FindFraming::Auto);
  std::size_t given = 0;
  bool found = false;
  // The stream goes in 4096-byte chunks, all at time 0, so no gap ends anything and only the
  // finder's holding bound limits what stays held.
  for (std::size_t at = 0; at < stream.size(); at += 4096) {
    const std::size_t n = std::min<std::size_t>(4096, stream.size() - at);
    for (const auto& p : finder.Feed(stream.data() + at, n, 0)) {
      given += p.Bytes.size();
      if (p.IsFrame && p.Bytes == frame) found = true;
    }
    // The bound is checked after every chunk, not just at the end.
    EXPECT_LE(finder.Held(), FrameFinder::kMostHeld);
  }
  for (const auto& p : finder.Flush()) {
    given += p.Bytes.size();
    if (p.IsFrame && p.Bytes == frame) found = true;
  }
  // Every byte fed must come out exactly once, as noise or in a frame. The read appended at the
  // end must be found with exactly its eight bytes.
  EXPECT_EQ(given, stream.size());
  EXPECT_TRUE(found);
}

}  // namespace
