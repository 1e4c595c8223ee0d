// What a reply says, without a window: each reply as a module puts it on the line in
// RTU and in ASCII framing (written out by hand), un-framed, then decoded against the
// request out, and filed under its station's image only when it answers that request.
#include "protocol/reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/unframe.h"
#include "link/module_images.h"
#include "protocol/requests.h"
#include "tests/support/module_wire.h"

namespace {

struct DecodeCase {
  const char* name;
  RequestKind request;
  std::vector<uint8_t> reply;  // PDU, station first
  ReplyKind kind;
  ReplyFit fit;
};

const std::vector<uint8_t> kIdentity = {0x01, 0x11, 'V', 'A', 'N', 'T', 'R', 'O', 'K', 'O', 'R', 'V', 'E', 'X', '8', '8', 0x01, 0x00};

std::vector<uint8_t> Identity() {
  std::vector<uint8_t> d = kIdentity;
  d.insert(d.begin() + 2, 0x10);  // the byte count the module puts before its 14 characters
  return d;
}

const DecodeCase kCases[] = {
    {"image", RequestKind::Image, {0x01, 0x03, 0x07, 0x05, 0x00, 0x40, 0x03, 0x08, 0x01, 0x80},
     ReplyKind::Image, ReplyFit::Answers},
    {"timer flags", RequestKind::TimerFlags, {0x01, 0x01, 0x02, 0x01, 0x80}, ReplyKind::TimerFlags, ReplyFit::Answers},
    {"counter flags", RequestKind::CounterFlags, {0x01, 0x01, 0x02, 0x00, 0x01}, ReplyKind::CounterFlags,
     ReplyFit::Answers},
    {"run state", RequestKind::RunState, {0x01, 0x03, 0x01, 0x01}, ReplyKind::RunState, ReplyFit::Answers},
    {"parameter block", RequestKind::ParamBlock,
     {0x01, 0x03, 0x0E, 0x00, 0x05, 0x03, 0x00, 0x00, 0x03, 0xE9, 0x07, 0xE6, 0x09, 0x0F, 0x0A, 0x14, 0x1E},
     ReplyKind::ParamBlock, ReplyFit::Answers},
    {"identity", RequestKind::Identity, Identity(), ReplyKind::Identity, ReplyFit::Answers},
    {"refusal", RequestKind::Image, {0x01, 0x83, 0x02}, ReplyKind::Exception, ReplyFit::Refused},
    {"image too short", RequestKind::Image, {0x01, 0x03, 0x07, 0x05, 0x00, 0x40, 0x03, 0x08, 0x01},
     ReplyKind::TooShort, ReplyFit::Incomplete},
    {"another station", RequestKind::Image, {0x02, 0x03, 0x07, 0x05, 0x00, 0x40, 0x03, 0x08, 0x01, 0x80},
     ReplyKind::Image, ReplyFit::OtherStation},
    {"another function", RequestKind::Image, {0x01, 0x01, 0x02, 0x01, 0x80}, ReplyKind::NotRead,
     ReplyFit::OtherFunction},
    {"a late state reply under the image read", RequestKind::Image, {0x01, 0x03, 0x01, 0x01}, ReplyKind::TooShort,
     ReplyFit::WrongCount},
    {"bit echo", RequestKind::WriteDo, {0x01, 0x05, 0x00, 0x1B, 0xFF}, ReplyKind::BitWritten, ReplyFit::Answers},
    {"bit echo of another value", RequestKind::WriteDo, {0x01, 0x05, 0x00, 0x1B, 0x00}, ReplyKind::BitWritten,
     ReplyFit::NotEcho},
    {"state echo", RequestKind::WriteState, {0x01, 0x06, 0x00, 0x20, 0x00, 0x01}, ReplyKind::StateWritten,
     ReplyFit::Answers},
    {"block echo", RequestKind::WriteParams, {0x01, 0x10, 0x01, 0xF0, 0x00, 0x07}, ReplyKind::ParamsWritten,
     ReplyFit::Answers},
    {"one byte", RequestKind::Image, {0x01}, ReplyKind::TooShort, ReplyFit::Short},
};

// The request each case is read against: DO 3 on, debug, a block of zeros.
Request RequestFor(RequestKind kind) {
  switch (kind) {
    case RequestKind::WriteDo: return WriteBitRequest(kind, 1, 3, true);
    case RequestKind::WriteState: return WriteStateRequest(1, true);
    case RequestKind::WriteParams: return WriteParamsRequest(1, ParamBlock{});
    default: return ReadRequest(kind, 1);
  }
}

TEST(ReplyDecoding, EachReplyIsReadAgainstTheRequestOutInBothFramings) {
  for (const DecodeCase& c : kCases) {
    for (bool ascii : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ascii ? " ASCII" : " RTU"));
      const Request request = RequestFor(c.request);
      const std::vector<uint8_t> wire = ascii ? WireAscii(c.reply) : WireRtu(c.reply);
      const UnframedBytes frame = Unframe(wire, static_cast<int>(wire.size()), ascii);
      ASSERT_TRUE(frame.CheckPassed);
      EXPECT_EQ(frame.Pdu, c.reply);
      const ReplyResult r = DecodeReplyPdu(request.Start.value_or(0), frame.Pdu);
      EXPECT_EQ(r.Kind, c.kind);
      EXPECT_EQ(FitOf(KeyOfPdu(request.Pdu, request.ReplyLen), frame.Pdu), c.fit);
    }
  }
}

TEST(ReplyDecoding, TheValuesOfEachLayout) {
  const ReplyResult image =
      DecodeReplyPdu(48, {0x01, 0x03, 0x07, 0x05, 0x00, 0x40, 0x03, 0x08, 0x01, 0x80});
  EXPECT_EQ(image.Station, 1);
  // DI1, DI3 and DI23; DOout0, DOout1, DOout11; v01 and v16.
  for (int j = 0; j < 23; ++j) EXPECT_EQ(image.Di[j], j == 0 || j == 2 || j == 22 ? 1 : 0) << j;
  for (int j = 0; j < 12; ++j) EXPECT_EQ(image.Do[j], j == 0 || j == 1 || j == 11 ? 1 : 0) << j;
  for (int j = 0; j < 16; ++j) EXPECT_EQ(image.V[j], j == 0 || j == 15 ? 1 : 0) << j;

  const ReplyResult block = DecodeReplyPdu(
      32, {0x01, 0x03, 0x0E, 0x03, 0x05, 0x03, 0x00, 0x00, 0x03, 0xE9, 0x07, 0xE6, 0x09, 0x0F, 0x0A, 0x14, 0x1E});
  EXPECT_EQ(block.RunState, 1);
  EXPECT_EQ(block.Params.State, 3);
  EXPECT_EQ(block.Params.Address, 5);
  EXPECT_EQ(block.Params.BaudIndex, 3);
  EXPECT_EQ(block.Params.SerialNo, 1001);
  EXPECT_EQ(block.Params.Year, 2022);
  EXPECT_EQ(block.Params.Second, 30);

  // A byte count announcing more than the module's 16 values fills the 16.
  std::vector<uint8_t> values = {0x05, 0x03, 0x22};
  for (int k = 0; k < 17; ++k) values.insert(values.end(), {0x00, static_cast<uint8_t>(k + 1)});
  const ReplyResult timers = DecodeReplyPdu(0, values);
  EXPECT_EQ(timers.Kind, ReplyKind::TimerValues);
  EXPECT_EQ(timers.ValueCount, 16);
  EXPECT_EQ(timers.Values[15], 16);

  const ReplyResult identity = DecodeReplyPdu(0, Identity());
  EXPECT_EQ(identity.Identity, "VANTROKORVEX88");
  EXPECT_EQ(identity.Version, "1.0");

  const ReplyResult refusal = DecodeReplyPdu(48, {0x01, 0x83, 0x02});
  EXPECT_EQ(refusal.ExceptionCode, 2);
}

// A reply is filed only under the station asked, and only when it answers.
TEST(ModuleImagesTake, OnlyAnAnswerWritesItsStationsImage) {
  ModuleImages images;
  const Request image = ReadRequest(RequestKind::Image, 4);
  const RequestKey key = KeyOfPdu(image.Pdu, image.ReplyLen);

  // Station 7 answering in station 4's turn (its byte, a good check), then a late
  // state reply of station 4 under the image read: neither is station 4's image.
  EXPECT_EQ(images.Take(key, false, {0x07, 0x03, 0x07, 0xFF, 0xFF, 0x7F, 0xFF, 0x0F, 0xFF, 0xFF}, 100).Fit,
            ReplyFit::OtherStation);
  EXPECT_EQ(images.Take(key, false, {0x04, 0x03, 0x01, 0x01}, 110).Fit, ReplyFit::WrongCount);
  EXPECT_EQ(images.Find({4, false}), nullptr);
  EXPECT_EQ(images.Find({7, false}), nullptr);

  const auto taken = images.Take(key, false, {0x04, 0x03, 0x07, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}, 120);
  ASSERT_EQ(taken.Fit, ReplyFit::Answers);
  ASSERT_TRUE(taken.Part.has_value());
  EXPECT_EQ(*taken.Part, ImagePart::BitImage);
  const ModuleImage* m = images.Find({4, false});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Di[0], 1);
  EXPECT_EQ(m->Do[2], 1);
  EXPECT_EQ(m->LastReplyMs, 120);
  // What no reply has carried is unknown, not zero.
  EXPECT_TRUE(m->Known(ImagePart::BitImage));
  EXPECT_FALSE(m->Known(ImagePart::TimerValues));
  EXPECT_FALSE(m->ParamsKnown());
  // The same address in the other framing is another module.
  EXPECT_EQ(images.Find({4, true}), nullptr);
}

}  // namespace
