// The Telnet side of an rfc2217:// port, over byte strings. The server's bytes are
// those ser2net 4.3 was seen to send (link/rfc2217_client.h); each is also fed one
// byte at a time, as a slow network hands them over, and must give the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "link/rfc2217_client.h"

namespace {

using Bytes = std::vector<uint8_t>;
using A = Rfc2217Client::Agreement;

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240, NOP = 241;
constexpr uint8_t BINARY = 0, ECHO_ = 1, SGA = 3, TTYPE = 24, COM = 44;

// What ser2net sends as a connection opens.
const Bytes kSer2netOpening = {IAC, WILL, SGA,    IAC, DO,   SGA, IAC, WILL, ECHO_, IAC, DONT,
                               ECHO_, IAC, DO, BINARY, IAC, WILL, BINARY, IAC, DO, COM};
// Its notification of the modem lines, sent once the client says WILL COM-PORT-OPTION.
const Bytes kModemState = {IAC, SB, COM, 107, 0x00, IAC, SE};

Bytes Ack(uint8_t command, Bytes value) {
  Bytes b = {IAC, SB, COM, static_cast<uint8_t>(command + 100)};
  for (uint8_t v : value) {
    b.push_back(v);
    if (v == IAC) b.push_back(IAC);
  }
  b.insert(b.end(), {IAC, SE});
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Fed {
  Bytes data, send;
};

// Feeds the bytes whole, or one at a time.
Fed Feed(Rfc2217Client& c, const Bytes& bytes, bool byteByByte) {
  Fed f;
  if (!byteByByte) {
    c.Receive(bytes.data(), bytes.size(), f.data, f.send);
  } else {
    for (uint8_t b : bytes) c.Receive(&b, 1, f.data, f.send);
  }
  return f;
}

// A client that has opened with ser2net and heard its opening.
Rfc2217Client Opened(Bytes* answers = nullptr) {
  Rfc2217Client c;
  Bytes start;
  c.Start(start);
  Fed f = Feed(c, kSer2netOpening, false);
  if (answers) *answers = f.send;
  return c;
}

TEST(Rfc2217Client, AgreesWithSer2netsOpeningAndAnswersOnlyWhatItDidNotAsk) {
  for (bool byteByByte : {false, true}) {
    Rfc2217Client c;
    Bytes start;
    c.Start(start);
    EXPECT_EQ(start, (Bytes{IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, COM}));
    EXPECT_FALSE(c.NegotiationDone());
    const Fed f = Feed(c, Join({kSer2netOpening, kModemState}), byteByByte);
    // Go-aheads suppressed both ways; no echo; the options we asked for are agreed
    // by the server's own requests, which need no answer.
    EXPECT_EQ(f.send, (Bytes{IAC, DO, SGA, IAC, WILL, SGA, IAC, DONT, ECHO_}));
    EXPECT_TRUE(f.data.empty());
    EXPECT_EQ(c.ComPortOption(), A::Agreed);
    EXPECT_EQ(c.BinaryToServer(), A::Agreed);
    EXPECT_EQ(c.BinaryFromServer(), A::Agreed);
    EXPECT_TRUE(c.NegotiationDone());
  }
}

TEST(Rfc2217Client, RefusalsAndUnknownOptionsAreAnsweredWithoutALoop) {
  struct Case {
    Bytes server;
    Bytes answer;
    A comPort, binaryOut, binaryIn;
  } cases[] = {
      // The com port option refused: the client may go on without it.
      {{IAC, DONT, COM, IAC, DO, BINARY, IAC, WILL, BINARY}, {}, A::Refused, A::Agreed, A::Agreed},
      // Binary refused either way.
      {{IAC, DO, COM, IAC, DONT, BINARY, IAC, WILL, BINARY}, {}, A::Agreed, A::Refused, A::Agreed},
      {{IAC, DO, COM, IAC, DO, BINARY, IAC, WONT, BINARY}, {}, A::Agreed, A::Agreed, A::Refused},
      // An option the client does not know, offered and asked for: refused once each.
      {{IAC, WILL, TTYPE, IAC, DO, TTYPE, IAC, WONT, TTYPE, IAC, DONT, TTYPE},
       {IAC, DONT, TTYPE, IAC, WONT, TTYPE},
       A::Asked, A::Asked, A::Asked},
      // Agreed, then withdrawn by the server: the client says it heard.
      {{IAC, DO, BINARY, IAC, DONT, BINARY}, {IAC, WONT, BINARY}, A::Asked, A::Refused, A::Asked},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      Rfc2217Client client;
      Bytes start;
      client.Start(start);
      const Fed f = Feed(client, c.server, byteByByte);
      EXPECT_EQ(f.send, c.answer);
      EXPECT_EQ(client.ComPortOption(), c.comPort);
      EXPECT_EQ(client.BinaryToServer(), c.binaryOut);
      EXPECT_EQ(client.BinaryFromServer(), c.binaryIn);
    }
  }
}

TEST(Rfc2217Client, SettingsWaitForTheOptionAndArePendingUntilEachIsAcknowledged) {
  for (bool byteByByte : {false, true}) {
    Rfc2217Client c;
    Bytes start, send;
    c.Start(start);
    c.SetLine({19200, 8, 1, 1}, send);
    EXPECT_TRUE(send.empty()) << "nothing of the option before the server agreed to it";
    EXPECT_TRUE(c.SettingsPending());

    const Fed agreed = Feed(c, {IAC, DO, COM}, byteByByte);
    // A purge of what the port received at the old settings, then the four settings.
    const Bytes expected = {IAC, SB, COM, 12, 1,    IAC, SE, IAC, SB, COM, 1, 0x00, 0x00, 0x4B, 0x00,
                            IAC, SE, IAC, SB,  COM, 2,   8,  IAC, SE, IAC, SB, COM, 3,    1,    IAC,
                            SE,  IAC, SB, COM, 4,   1,   IAC, SE};
    EXPECT_EQ(agreed.send, expected);

    // ser2net's acknowledgements, as it sent them; each one settles its setting.
    const Bytes acks = Join({Ack(12, {1}), Ack(1, {0x00, 0x00, 0x4B, 0x00}), Ack(2, {8}), Ack(3, {1})});
    Feed(c, acks, byteByByte);
    EXPECT_TRUE(c.SettingsPending()) << "the stop bits are not acknowledged yet";
    Feed(c, Ack(4, {1}), byteByByte);
    EXPECT_FALSE(c.SettingsPending());
    EXPECT_EQ(c.Acknowledged(), (ComPortSettings{19200, 8, 1, 1}));
    EXPECT_EQ(c.Asked(), c.Acknowledged());

    // A server that sets another rate than asked says so in its acknowledgement.
    send.clear();
    c.SetLine({38400, 8, 1, 1}, send);
    EXPECT_EQ(send.size(), expected.size());
    Feed(c, Join({Ack(12, {1}), Ack(1, {0x00, 0x00, 0x4B, 0x00}), Ack(2, {8}), Ack(3, {1}), Ack(4, {1})}),
         byteByByte);
    EXPECT_FALSE(c.SettingsPending());
    EXPECT_EQ(c.Acknowledged().Rate, 19200u);
  }
}

TEST(Rfc2217Client, DataWithIacAndRatesWithIacTravelDoubledAndArriveOnce) {
  // A one-bit write to station 44 whose value byte and CRC low byte are both 0xFF.
  const Bytes frame = {0x2C, 0x05, 0x00, 0x18, 0xFF, 0xFF, 0x4A};
  Bytes wire;
  Rfc2217Client::AppendData(frame, wire);
  EXPECT_EQ(wire, (Bytes{0x2C, 0x05, 0x00, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0x4A}));

  for (bool byteByByte : {false, true}) {
    Rfc2217Client c = Opened();
    // Data around a notification and a no-operation, split anywhere.
    const Bytes server = Join({{0x2C, 0x05, IAC, NOP, 0x00, 0x18, 0xFF, 0xFF}, kModemState, {0xFF, 0xFF, 0x4A}});
    EXPECT_EQ(Feed(c, server, byteByByte).data, frame);

    // A rate whose lowest byte is 0xFF goes doubled inside the subnegotiation.
    Bytes send;
    c.SetLine({511, 8, 1, 1}, send);
    const Bytes rate = {IAC, SB, COM, 1, 0x00, 0x00, 0x01, 0xFF, 0xFF, IAC, SE};
    EXPECT_NE(std::search(send.begin(), send.end(), rate.begin(), rate.end()), send.end());
    Feed(c, Join({Ack(12, {1}), Ack(1, {0x00, 0x00, 0x01, 0xFF}), Ack(2, {8}), Ack(3, {1}), Ack(4, {1})}),
         byteByByte);
    EXPECT_EQ(c.Acknowledged().Rate, 511u);
  }
}

// The bytes after a purge are the line's whatever the purge's acknowledgement does:
// ser2net's comes ahead of the reply, a slower server's after it, another's never.
TEST(Rfc2217Client, DataAfterAPurgeIsTheLinesWhateverItsAcknowledgementDoes) {
  const Bytes reply = {0x01, 0x11, 0xFF, 0xFF};
  const Bytes asSent = {0x01, 0x11, IAC, IAC, IAC, IAC};
  struct Case {
    const char* what;
    Bytes server;
  } cases[] = {
      {"acknowledged first", Join({Ack(12, {1}), asSent})},
      {"acknowledged after the reply", Join({asSent, Ack(12, {1})})},
      {"acknowledged in the middle of the reply", Join({{0x01, 0x11}, Ack(12, {1}), {IAC, IAC, IAC, IAC}})},
      {"never acknowledged", asSent},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(c.what);
      Rfc2217Client c2 = Opened();
      Bytes send;
      c2.SetLine({9600, 8, 1, 1}, send);
      Feed(c2, Join({Ack(12, {1}), Ack(1, {0x00, 0x00, 0x25, 0x80}), Ack(2, {8}), Ack(3, {1}), Ack(4, {1})}),
           byteByByte);
      // Purge after purge, each acknowledged as this server does, the data intact.
      for (int request = 0; request < 6; ++request) {
        send.clear();
        c2.Purge(send);
        EXPECT_EQ(send, (Bytes{IAC, SB, COM, 12, 1, IAC, SE}));
        EXPECT_EQ(Feed(c2, c.server, byteByByte).data, reply) << request;
      }
    }
  }
}

TEST(Rfc2217Client, MalformedAndForeignSubnegotiationsCarryNothing) {
  for (bool byteByByte : {false, true}) {
    Rfc2217Client c = Opened();
    Bytes send;
    c.SetLine({9600, 8, 1, 1}, send);
    Bytes tooLong = {IAC, SB, COM, 101};
    tooLong.insert(tooLong.end(), 200, 0x00);
    tooLong.insert(tooLong.end(), {IAC, SE});
    const Bytes server = Join({
        {IAC, SB, TTYPE, 0, 'x', 'y', IAC, SE},   // another option's
        {IAC, SB, COM, 101, 0x00, IAC, SE},       // a rate acknowledgement too short
        tooLong,                                  // one longer than any of the option's
        {IAC, SB, COM, 102, 7, IAC, WILL, SGA},   // ended by a command, which still counts
        {0x42},
    });
    const Fed f = Feed(c, server, byteByByte);
    EXPECT_EQ(f.data, (Bytes{0x42}));
    EXPECT_EQ(c.Acknowledged().Rate, 0u);
    EXPECT_EQ(c.Acknowledged().DataBits, 0u);
    EXPECT_TRUE(c.SettingsPending());
  }
}

}  // namespace
