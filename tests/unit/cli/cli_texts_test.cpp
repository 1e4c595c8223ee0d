// Every text korvex88-cli's commands print reaches the user through Tr, so that a
// translation can replace it: under a translator that brackets the words of each text
// it is asked for (not what fills its placeholders), no Chinese character of the
// output stands outside a bracket.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_session.h"
#include "shell/translation.h"
#include "tests/support/cli_words.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The brackets are the control bytes 0x01 and 0x02, which mark where the translator's words start
// and end in the printed text.
constexpr char kOpen = '\x01';
constexpr char kClose = '\x02';

// Chinese characters and full-width signs found outside every bracket.
std::string Untranslated(const std::string& text) {
  // Collects each character of the ranges below that lies at bracket depth zero, so an empty
  // result means every such character came through the translator.
  std::string found;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kOpen) ++depth;
    if (text[i] == kClose) --depth;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // A three-byte UTF-8 sequence starts with a byte 0xE0–0xEF; continuation bytes (0x80–0xBF)
    // never match, so each character is decoded once, at its lead byte. The guard on i + 2 keeps
    // the two following bytes inside the string.
    if (depth > 0 || i + 2 >= text.size() || (b(0) & 0xF0) != 0xE0) continue;
    // Decodes the code point, e.g. "，" as EF BC 8C gives 0xF000 | 0xF00 | 0x0C = 0xFF0C, which
    // falls in the full-width range checked next.
    const unsigned code = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    if ((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF)) found += text.substr(i, 3);
  }
  return found;
}

class Bracketing {
 public:
  Bracketing() {
    // The whole source goes inside one pair of brackets. %n becomes the count n inside them, while
    // %1–%9 is closed off and reopened. For example, "地址 %1" turns into open + "地址 " + close +
    // "%1" + open + close, so whatever later fills %1 stands outside and is caught if it is
    // Chinese. A negative n leaves %n as written.
    SetTranslator([](const char*, const char* source, const char*, int n) {
      // The words in brackets; what fills a placeholder stands outside them.
      std::string text(1, kOpen);
      for (const char* c = source; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 'n' && n >= 0) {
          text += std::to_string(n);
          ++c;
        } else if (c[0] == '%' && c[1] >= '1' && c[1] <= '9') {
          text += std::string{kClose, '%', c[1], kOpen};
          ++c;
        } else {
          text += *c;
        }
      }
      return text + kClose;
    });
  }
  // Each test holds one as a const local, so the bracketing translator covers that test's body and
  // SetTranslator(nullptr) runs when it leaves scope.
  ~Bracketing() { SetTranslator(nullptr); }
};

// Each int is narrowed to uint8_t.
Bytes B(std::initializer_list<int> values) { return Bytes(values.begin(), values.end()); }
// Head bytes first, then the tail; the result is a bare PDU that Reply frames in RTU or ASCII.
Bytes Pdu(std::initializer_list<int> head, const Bytes& tail = {}) {
  Bytes pdu = B(head);
  pdu.insert(pdu.end(), tail.begin(), tail.end());
  return pdu;
}

// The parameter block of a module at address 1, 9600 bit/s, serial 300.
const Bytes kBlock = B({0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03});

// Members start in declaration order, so port and services exist before master and traffic are
// built on them; output and session are made in the constructor once the arguments are parsed.
struct Rig {
  FakePort port;
  FakeServices services;
  LineMaster master{port, services};
  TrafficRecord traffic{services, 64};
  std::ostringstream out, err;
  std::unique_ptr<CliOutput> output;
  std::unique_ptr<CliSession> session;
  bool ascii = false;

  Rig(const std::string& command, const std::vector<std::string>& rest) {
    // Set before the session exists, so the traffic record sees the very first request.
    master.Observer = &traffic;
    CliRequest request;
    std::string error;
    // EXPECT rather than ASSERT, because a constructor cannot return from the test; a refused
    // argument list still shows its error.
    EXPECT_TRUE(CheckCliArgs(Args(command, rest), request, error)) << error;
    ascii = request.ascii;
    output = std::make_unique<CliOutput>(out, err, request.json, false);
    session = std::make_unique<CliSession>(master, services, traffic, request, *output);
    // Begin sends the command's first request or opens its first timer.
    session->Begin();
  }
  // Only the first enabled timer of that name fires; an unknown or disabled name does nothing.
  void Tick(const std::string& name) {
    for (const CliTimer& timer : session->Timers())
      if (name == timer.name && timer.record->Enabled) return timer.tick();
  }
  void Deliver(const Bytes& wire) {
    port.waiting = wire;
    // Comm runs only once the bytes reach the port's threshold. Something shorter, such as 3 bytes
    // of an 8-byte echo or an empty wire, is left waiting, so only the time-out tick ends the
    // exchange.
    if (static_cast<int>(wire.size()) >= port.threshold) session->Comm();
  }
  void Reply(const Bytes& pdu) { Deliver(ascii ? WireAscii(pdu) : WireRtu(pdu)); }
  std::string All() const { return out.str() + err.str(); }
};

// Each row is refused by CheckCliArgs with a message, and that message must hold no Chinese
// outside a bracket.
TEST(CliTexts, EveryRefusalOfTheArgumentsIsTranslated) {
  const Bracketing bracketing;
  const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"", {}},
      {"fetch", {}},
      {"read", {"--from", "3"}},
      {"read", {"--address", "1", "--port", " "}},
      {"read", {"--address", "1", "--rate", "12345"}},
      {"scan", {"--rate", "12345"}},
      {"read", {"--address", "1", "--timeout", "5"}},
      {"read", {"--address", "1", "--log", ""}},
      {"read", {"--address", "1", "--framing", "both"}},
      {"scan", {"--framing", "x"}},
      {"scan", {"--from", "9", "--to", "3"}},
      {"scan", {"--from", "0"}},
      {"read", {}},
      {"set", {"--address", "1"}},
      {"set", {"--address", "1", "do3"}},
      {"set", {"--address", "1", "mode=fast"}},
      {"set", {"--address", "1", "do12=on"}},
      {"set", {"--address", "1", "do3=maybe"}},
      {"read", {"--address", "1", "extra"}},
      {"params", {"--address", "1", "--new-rate", "5"}},
      {"params", {"--address", "1", "--serial", "-1"}},
      {"params", {"--address", "1", "--date", "2026-02-30"}},
      {"params", {"--address", "1", "--time", "25:00:00"}},
      {"params", {"--address", "1"}},
  };
  for (const auto& [command, rest] : table) {
    CliRequest request;
    std::string error;
    EXPECT_FALSE(CheckCliArgs(Args(command, rest), request, error)) << command;
    EXPECT_FALSE(error.empty()) << command;
    EXPECT_EQ(Untranslated(error), "") << error;
  }
}

TEST(CliTexts, TheModuleAsReadIsTranslated) {
  const Bracketing bracketing;
  Rig rig("read", {"--address", "1"});
  // 32 zero bytes are the 16 zero registers of the timer or counter values.
  const Bytes sixteen(32, 0);
  const Bytes replies[] = {
      Pdu({1, 3, 1, 0x01}),        Pdu({1, 3, 14}, kBlock),  Pdu({1, 3, 7, 9, 0, 0x40, 8, 1, 1, 0x80}),
      Pdu({1, 1, 2, 0x01, 0x80}), Pdu({1, 1, 2, 0, 2}),     Pdu({1, 3, 32}, sixteen),
      Pdu({1, 3, 32}, sixteen),
  };
  // After each reply the "next" timer sends the following request, which walks the read through
  // its seven requests.
  for (const Bytes& reply : replies) {
    rig.Reply(reply);
    rig.Tick("next");
  }
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitDone) << rig.All();
  EXPECT_EQ(Untranslated(rig.All()), "") << rig.All();
}

// Each kind of failed exchange, in either framing, with the writes left unmade. (An
// exception reply's name is the traffic's text, not korvex88-cli's.)
TEST(CliTexts, EveryFailedExchangeIsTranslated) {
  const Bracketing bracketing;
  // The rows are silence in each framing, a partial RTU echo and a partial ASCII frame, a bad CRC,
  // another station, another coil, and a function 6 answer to a function 5 write.
  const struct {
    bool ascii;
    Bytes wire;
  } table[] = {
      {false, {}},
      {true, {}},
      {false, B({0x01, 0x05, 0x00})},
      {true, B({':', '0', '1'})},
      {false, B({0x01, 0x05, 0x00, 0x1B, 0xFF, 0x00, 0x00, 0x00})},
      {false, WireRtu(B({2, 5, 0x00, 0x1B, 0xFF, 0x00}))},
      {false, WireRtu(B({1, 5, 0x00, 0x1C, 0xFF, 0x00}))},
      {false, WireRtu(B({1, 6, 0x00, 0x1B, 0xFF, 0x00}))},
  };
  for (const auto& c : table) {
    std::vector<std::string> args{"--address", "1", "do3=on", "v2=off", "mode=debug"};
    if (c.ascii) args.insert(args.end(), {"--framing", "ascii"});
    Rig rig("set", args);
    rig.Deliver(c.wire);
    // The reply timer is ticked in every case: short wires end only here, and full frames have
    // already been judged by Comm.
    rig.Tick("timMscon");
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitFailed);
    EXPECT_EQ(Untranslated(rig.All()), "") << rig.All();
  }
}

TEST(CliTexts, TheParameterWriteIsTranslated) {
  const Bracketing bracketing;
  {
    // A read-back that differs in a field and in the state byte's own bits.
    Rig rig("params", {"--address", "1", "--serial", "77", "--new-rate", "19200"});
    rig.Reply(Pdu({1, 3, 14}, kBlock));
    rig.Tick("next");
    rig.Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
    rig.Tick("next");
    Bytes kept = kBlock;
    kept[0] = 0x80;  // the module's own bits of the state byte
    kept[2] = 7;     // a rate index that names no rate
    rig.Reply(Pdu({1, 3, 14}, kept));
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitFailed) << rig.All();
    EXPECT_EQ(Untranslated(rig.All()), "") << rig.All();
  }
  // A dry run prints the planned write in each framing and must end done.
  for (const char* framing : {"rtu", "ascii"}) {
    Rig rig("params", {"--address", "1", "--dry-run", "--framing", framing});
    rig.Reply(Pdu({1, 3, 14}, kBlock));
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitDone) << rig.All();
    EXPECT_EQ(Untranslated(rig.All()), "") << rig.All();
  }
}

}  // namespace
