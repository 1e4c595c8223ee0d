// Wire vectors for the frame layer. Expected bytes come from outside the code:
// the published CRC-16/MODBUS check value and frames worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ascii_frame.h"
#include "frame/crc16.h"
#include "frame/hex_text.h"
#include "frame/rtu_frame.h"

namespace {

std::vector<uint8_t> Chars(const std::string& s) { return {s.begin(), s.end()}; }

FrameBufferRecord Received(const std::vector<uint8_t>& bytes) {
  FrameBufferRecord fb;
  fb.Data = bytes;
  fb.Length = static_cast<int16_t>(bytes.size());
  return fb;
}

TEST(Crc16, CheckValueOfTheNineDigits) {
  const std::string digits = "123456789";
  EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0x4B37);
}

// (PDU, CRC low, CRC high) as the module expects them on the wire.
struct RtuVector {
  std::vector<uint8_t> pdu;
  uint8_t lo, hi;
};

TEST(RtuFrame, AppendsCrcLowByteFirstIntoTheBuilderSpace) {
  const RtuVector vectors[] = {
      {{0x01, 0x11}, 0xC0, 0x2C},
      {{0x01, 0x03, 0x00, 0x00, 0x00, 0x10}, 0x44, 0x06},
      {{0x01, 0x05, 0x00, 0x18, 0xFF}, 0x53, 0x4C},
      {{0x01, 0x03, 0x00, 0x20, 0x00, 0x07}, 0x05, 0xC2},
      {{0x01, 0x06, 0x00, 0x20, 0x00, 0x01}, 0x49, 0xC0},
  };
  for (const auto& v : vectors) {
    FrameBufferRecord fb;
    fb.Data = v.pdu;
    fb.Data.resize(v.pdu.size() + 2, 0);  // the two zero bytes a builder leaves
    const auto sendLen = static_cast<int16_t>(fb.Data.size());
    fb.Length = static_cast<int16_t>(v.pdu.size());
    FrameRtuRequest(fb, sendLen);

    std::vector<uint8_t> expected = v.pdu;
    expected.push_back(v.lo);
    expected.push_back(v.hi);
    EXPECT_EQ(fb.Data, expected);
    EXPECT_EQ(fb.Length, sendLen);

    // The same frame received checks out; with its CRC bytes swapped it does not.
    FrameBufferRecord rx = Received(expected);
    CheckRtuReply(rx);
    EXPECT_EQ(rx.Check, 0);
    std::swap(expected[expected.size() - 1], expected[expected.size() - 2]);
    rx = Received(expected);
    CheckRtuReply(rx);
    EXPECT_NE(rx.Check, 0);
  }
}

TEST(RtuFrame, CheckEdgeCases) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool good;
  };
  const Case cases[] = {
      {"empty frame", {}, false},
      {"FF FF is the CRC of no bytes", {0xFF, 0xFF}, true},
      {"one byte", {0x01}, false},
      {"swapped equal CRC bytes still pass (identity request to 172)", {0xAC, 0x11, 0xBC, 0xBC}, true},
      {"one bit flipped", {0x01, 0x11, 0xC0, 0x2D}, false},
  };
  for (const auto& c : cases) {
    FrameBufferRecord fb = Received(c.bytes);
    CheckRtuReply(fb);
    EXPECT_EQ(fb.Check == 0, c.good) << c.what;
  }
  FrameBufferRecord empty = Received({});
  CalcCRC16(empty);
  EXPECT_EQ(empty.Check, 0xFFFF);
}

TEST(RtuFrame, CheckReadsOnlyTheCountedBytes) {
  // Bytes that arrived after the count are in Data but not in the check.
  FrameBufferRecord fb = Received({0x01, 0x11, 0xC0, 0x2C, 0x99, 0x98});
  fb.Length = 4;
  CheckRtuReply(fb);
  EXPECT_EQ(fb.Check, 0);
  // A Length beyond the array reads nothing past it.
  fb = Received({0xFF, 0xFF});
  fb.Length = 40;
  CheckRtuReply(fb);
  EXPECT_EQ(fb.Check, 0);
}

TEST(HexText, DigitsAndFrames) {
  EXPECT_EQ(ByteToASC(0), "00");
  EXPECT_EQ(ByteToASC(10), "0A");
  EXPECT_EQ(ByteToASC(127), "7F");
  EXPECT_EQ(ByteToASC(255), "FF");
  EXPECT_EQ(TurnByteToString(Received({0x01, 0x11, 0xC0, 0x2C})), "0111C02C");
  EXPECT_EQ(TurnByteToString(Received({})), "");
  FrameBufferRecord negative = Received({0x01});
  negative.Length = -3;
  EXPECT_EQ(TurnByteToString(negative), "");
  EXPECT_EQ(BytesAsCharacters(Chars(":01\r\n"), 0, 4), ":01\r\n");
  EXPECT_EQ(BytesAsCharacters({0x41, 0xC8}, 0, 1), "A\xEF\xBF\xBD");
}

// (PDU, RTU reply length in, frame characters, reply length in characters)
struct AsciiEncodeVector {
  std::vector<uint8_t> pdu;
  int16_t replyLen;
  std::string frame;
  int16_t replyChars;
};

TEST(AsciiFrame, EncodesWithLrcAndConvertsTheReplyLength) {
  const AsciiEncodeVector vectors[] = {
      {{0x01, 0x11}, 21, ":0111EE\r\n", 43},
      {{0x01, 0x03, 0x00, 0x00, 0x00, 0x10}, 37, ":010300000010EC\r\n", 75},
      {{0x01, 0x05, 0x00, 0x18, 0xFF}, 8, ":01050018FFE3\r\n", 17},
      {{0xFF, 0xFF}, 6, ":FFFF02\r\n", 13},
  };
  for (const auto& v : vectors) {
    FrameBufferRecord fb;
    fb.Data = v.pdu;
    fb.Data.resize(v.pdu.size() + 2, 0);  // dropped with the old array
    fb.Length = static_cast<int16_t>(v.pdu.size());
    int16_t replyLen = v.replyLen;
    BytesToAsciiFrame(fb, replyLen);
    EXPECT_EQ(fb.Data, Chars(v.frame));
    EXPECT_EQ(fb.Length, static_cast<int16_t>(v.frame.size() - 1)) << "the last index";
    EXPECT_EQ(replyLen, v.replyChars);
  }
  const int16_t rtu[] = {6, 7, 8, 12, 19, 21, 37};
  const int16_t chars[] = {13, 15, 17, 25, 39, 43, 75};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(AsciiReplyLength(rtu[i]), chars[i]);
}

// (received characters, decoded bytes at the front, Length, good)
struct AsciiDecodeVector {
  const char* what;
  std::string received;
  std::vector<uint8_t> front;
  int16_t length;
  bool good;
};

TEST(AsciiFrame, DecodesInPlaceAndChecksTheSum) {
  const AsciiDecodeVector vectors[] = {
      {"whole frame", ":01030100FB\r\n", {0x01, 0x03, 0x01, 0x00, 0xFB}, 5, true},
      {"one character more", ":01030100FB\r\nX", {0x01, 0x03, 0x01, 0x00, 0xFB}, 5, true},
      {"two more: CR LF enters the sum as AA", ":01030100FB\r\nXY", {0x01, 0x03, 0x01, 0x00, 0xFB, 0xAA}, 6, false},
      {"lowercase digits decode to other values", ":01030100fb\r\n", {0x01, 0x03, 0x01, 0x00, 0x1B}, 5, false},
      {"bad LRC", ":01030100FC\r\n", {0x01, 0x03, 0x01, 0x00, 0xFC}, 5, false},
      {"identity request echoed", ":0111EE\r\n", {0x01, 0x11, 0xEE}, 3, true},
  };
  for (const auto& v : vectors) {
    FrameBufferRecord fb = Received(Chars(v.received));
    AsciiFrameToBytes(fb);
    EXPECT_EQ(fb.Length, v.length) << v.what;
    EXPECT_EQ(fb.Check == 0, v.good) << v.what;
    if (!v.good) {
      EXPECT_GE(fb.Check, 1) << v.what;
    }
    EXPECT_LE(fb.Check, 255) << v.what;
    ASSERT_GE(fb.Data.size(), v.front.size());
    EXPECT_EQ(std::vector<uint8_t>(fb.Data.begin(), fb.Data.begin() + v.front.size()), v.front) << v.what;
    // From index m on the received characters stay as they were.
    for (std::size_t i = v.front.size(); i < v.received.size(); ++i)
      EXPECT_EQ(fb.Data[i], static_cast<uint8_t>(v.received[i])) << v.what << " at " << i;
  }
}

TEST(AsciiFrame, MissingColonFailsAndLeavesDataAlone) {
  const auto chars = Chars("01030100FB\r\n:");
  FrameBufferRecord fb = Received(chars);
  AsciiFrameToBytes(fb);
  EXPECT_EQ(fb.Check, 0xFF);
  EXPECT_EQ(fb.Data, chars);
  EXPECT_EQ(fb.Length, (13 - 3) / 2);
}

TEST(AsciiFrame, FewerThanTwoCharactersFailWithoutReadingOutside) {
  for (const auto& received : {std::vector<uint8_t>{}, Chars(":")}) {
    FrameBufferRecord fb = Received(received);
    AsciiFrameToBytes(fb);
    EXPECT_NE(fb.Check, 0);
    EXPECT_EQ(fb.Length, 0);
    EXPECT_EQ(fb.Data, received);
  }
  // Two or three characters follow the rules: no bytes, and an empty sum.
  FrameBufferRecord two = Received(Chars(":0"));
  AsciiFrameToBytes(two);
  EXPECT_EQ(two.Length, 0);
  EXPECT_EQ(two.Check, 0);
}

}  // namespace
