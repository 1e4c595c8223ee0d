// The tool polls a living module over a line that spoils six replies in ten, one
// fault kind in ten each: garbage, a short reply, a bad CRC or LRC, silence, noise
// before the reply, a reply from another station. After every exchange the window
// must show exactly what the last good replies carried, and the two counters must
// match what the line did.
//
// The size comes from KORVEX88_SOAK_EXCHANGES (default 10000, split between an RTU
// and an ASCII module); for a long run:
//   KORVEX88_SOAK_EXCHANGES=1000000 QT_QPA_PLATFORM=offscreen build/tests/e2e_soak_test
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "link/serial_link.h"
#include "sim/wire.h"
#include "tests/e2e/line_fixture.h"

namespace e2e {
namespace {

int SoakExchanges() {
  const char* text = std::getenv("KORVEX88_SOAK_EXCHANGES");
  const long n = text ? std::strtol(text, nullptr, 10) : 0;
  return n > 0 ? static_cast<int>(n) : 10000;
}

sim::FaultPlan EveryFaultTenPercent() {
  sim::FaultPlan plan;
  for (int k = 0; k < sim::kFaultKinds; ++k) plan.percent[k] = 10;
  return plan;
}

std::optional<sim::Bytes> Unframe(sim::Wire wire, const sim::Bytes& frame) {
  return wire == sim::Wire::Rtu ? sim::UnframeRtu(frame) : sim::UnframeAscii(frame);
}

// What the window must show: the content of the last good reply of each kind, read
// here from the reply's bytes by the module's wire format, and what the user typed.
struct Expected {
  std::array<int16_t, 23> di{};
  std::array<int16_t, 12> dout{};
  std::array<int16_t, 16> v{}, timerBit{}, counterBit{};
  std::array<int32_t, 16> timerValue{}, counterValue{};
  std::array<std::string, 16> timerBox, counterBox;  // Start empties the boxes
  int16_t runState = 0;
  std::string text4, address, baud, madeDate, madeTime, label75, command4;

  static Expected Of(const Tool& t) {
    Expected e;
    e.di = t.DiBit;
    e.dout = t.DoBit;
    e.v = t.VoBit;
    e.timerBit = t.TimerBit;
    e.counterBit = t.CounterBit;
    e.timerValue = t.TimerValue;
    e.counterValue = t.CounterValue;
    for (int i = 0; i < 16; ++i) {
      e.timerBox[i] = t.Form1.ChnalT[i].Text;
      e.counterBox[i] = t.Form1.ChnalC[i].Text;
    }
    e.runState = t.RunState;
    const MainWindow& w = t.Form1;
    e.text4 = w.Text4.Text;
    e.address = w.Address.Text;
    e.baud = w.Baud.Text;
    e.madeDate = w.MadeDate.Text;
    e.madeTime = w.MadeTime.Text;
    e.label75 = w.Label75.Caption;
    e.command4 = w.Command4.Caption;
    return e;
  }

  bool operator==(const Expected&) const = default;

  template <std::size_t N>
  static void Unpack(std::array<int16_t, N>& bits, uint32_t v) {
    for (std::size_t i = 0; i < N; ++i) bits[i] = static_cast<int16_t>((v >> i) & 1);
  }
  static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

  // A good reply (pdu: address, function, data) to the request with this pdu.
  void Apply(const sim::Bytes& request, const sim::Bytes& r) {
    const int start = request.size() >= 4 ? request[2] * 256 + request[3] : -1;
    if (r[1] == 1 && (start == 36 || start == 52)) {
      Unpack(start == 36 ? timerBit : counterBit, r[3] | (r[4] << 8));
    } else if (r[1] == 3 && (start == 0 || start == 16)) {
      for (int k = 0; k < r[2] / 2 && k < 16; ++k) {
        const int value = r[3 + 2 * k] * 256 + r[4 + 2 * k];
        (start == 0 ? timerValue : counterValue)[k] = value;
        (start == 0 ? timerBox : counterBox)[k] = std::to_string(value);
      }
    } else if (r[1] == 3 && start == 48) {
      Unpack(di, r[3] | (r[4] << 8) | (r[5] << 16));
      Unpack(dout, r[6] | (r[7] << 8));
      Unpack(v, r[8] | (r[9] << 8));
    } else if (r[1] == 3 && start == 32 && r[2] == 1) {
      runState = r[3] & 1;
      command4 = runState ? "调试状态" : "运行状态";
    } else if (r[1] == 3 && start == 32 && r[2] == 14) {
      const uint8_t* b = &r[3];
      runState = b[0] & 1;
      command4 = runState ? "调试状态" : "运行状态";
      const long serial = (long{b[3]} << 24) | (b[4] << 16) | (b[5] << 8) | b[6];
      const int year = b[7] * 256 + b[8];
      static const char* const kRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "", ""};
      text4 = std::to_string(serial);
      address = std::to_string(b[1]);
      baud = kRates[b[2] & 7];
      madeDate = " " + std::to_string(year) + "-" + std::to_string(b[9]) + "-" + std::to_string(b[10]);
      madeTime = " " + std::to_string(b[11]) + ":" + std::to_string(b[12]) + ":" + std::to_string(b[13]);
      std::string digits = std::to_string(serial);
      while (digits.size() < 4) digits = "0" + digits;
      label75 = " 89" + std::to_string(year) + Two(b[9]) + Two(b[10]) + digits;
    }
  }
};

class Soak : public LineTest {
 protected:
  struct Tally {
    int exchanges = 0;
    int timeOuts = 0;        // exchanges the line answered with less than the tool waits for
    int received = 0;        // exchanges that raised the receive event
    int spoiltButValid = 0;  // spoilt replies that happen to pass the check (about 1 in 65536)
  };

  // Serves n exchanges on the module at `station`, polling with now and then an output
  // click, a V-bit click, the state button and a parameter write.
  void Run(int n, uint8_t station, Tally& tally) {
    Expected expected = Expected::Of(t);
    const sim::Counts before = Line().counts();
    const int errBefore = t.ErrCount;
    const int commBefore = t.CommCount;
    for (int tick = 0; tally.exchanges < n; ++tick) {
      Stir(station, tick);
      UserActs(tick, expected);
      const Settled settled = PollTick();
      if (settled == Settled::NothingSent) continue;
      ++tally.exchanges;
      const sim::Exchange& e = Last().exchange;
      ASSERT_EQ(e.station, station);
      if (settled == Settled::TimedOut) ++tally.timeOuts;
      if (settled == Settled::Received) ++tally.received;

      const bool good = !e.fault || *e.fault == sim::FaultKind::OtherAddress;
      if (good) {
        const auto request = Unframe(e.wire, e.request);
        const auto reply = Unframe(e.wire, e.reply);
        ASSERT_TRUE(request && reply) << "the line sent a bad frame without a fault";
        expected.Apply(*request, *reply);
      }
      Expected shown = Expected::Of(t);
      if (!(shown == expected)) {
        // A spoilt reply can pass the check by chance; then it is a good reply for
        // any tool. Anything else is a bad reply that reached the window.
        const bool passes = settled == Settled::Received && Unframe(e.wire, e.reply).has_value();
        ASSERT_TRUE(!good && passes) << "after exchange " << tally.exchanges << " (" << t.Form1.Text3.Text
                                     << " -> " << t.Form1.Text5.Text << ", fault "
                                     << (e.fault ? sim::FaultName(*e.fault) : "none")
                                     << ") the window differs from the last good replies";
        ++tally.spoiltButValid;
        expected = shown;
      }
    }
    const sim::Counts after = Line().counts();
    const auto caused = [&](sim::FaultKind k) {
      return static_cast<int>(after.faults[static_cast<int>(k)] - before.faults[static_cast<int>(k)]);
    };
    // Silence and a reply cut short leave the receive event unraised: each is one time-out.
    EXPECT_EQ(t.ErrCount - errBefore, caused(sim::FaultKind::Silence) + caused(sim::FaultKind::Short));
    EXPECT_EQ(t.ErrCount - errBefore, tally.timeOuts);
    EXPECT_EQ(t.CommCount - commBefore, tally.received);
    EXPECT_EQ(static_cast<int>(after.repliesSent - before.repliesSent) - caused(sim::FaultKind::Short),
              tally.received);
    // Every kind struck, and about as often as planned.
    for (int k = 0; k < sim::kFaultKinds; ++k) {
      const int hits = caused(static_cast<sim::FaultKind>(k));
      EXPECT_GT(hits, n / 20) << sim::FaultName(static_cast<sim::FaultKind>(k));
      EXPECT_LT(hits, n / 6) << sim::FaultName(static_cast<sim::FaultKind>(k));
    }
  }

  // The module's inputs, flags and values change before every request, so that a
  // reply that reached the window although it should not have shows as a value the
  // last good reply did not carry.
  void Stir(uint8_t station, int tick) {
    Line().editModule(station, [tick](sim::Module& m) {
      uint32_t x = static_cast<uint32_t>(tick) * 2654435761u + 12345u;
      auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
      };
      for (auto&& b : m.di) b = next() & 1;
      for (auto&& b : m.timerFlag) b = next() & 1;
      for (auto&& b : m.counterFlag) b = next() & 1;
      for (auto& v : m.timerValue) v = static_cast<uint16_t>(next());
      for (auto& v : m.counterValue) v = static_cast<uint16_t>(next());
    });
  }

  void UserActs(int tick, Expected& expected) {
    if (tick % 37 == 5) DOoutP_Click(t, tick % 12);
    if (tick % 53 == 7) vbo_Click(t, tick % 16);
    if (tick % 211 == 11) Command4_Click(t);
    if (tick % 401 == 13) {
      // A new serial number and date for the module; the panel shows the typed
      // serial until the re-read replaces it.
      t.Form1.Text4.Text = std::to_string(100000 + tick);
      t.Form2.Calendar1 = {2000 + tick % 30, 1 + tick % 12, 1 + tick % 28};
      services.now = {2026, 12, 12, tick % 24, tick % 60, (tick / 60) % 60};
      expected.text4 = t.Form1.Text4.Text;
      Command1_Click(t);
    }
  }
};

TEST_F(Soak, RtuAndAsciiModulesUnderEveryFault) {
  const int n = SoakExchanges();
  StartLine({sim::MakeModule(3, sim::Framing::Ascii), sim::MakeModule(5, sim::Framing::Rtu)},
            EveryFaultTenPercent(), 20261212, /*living=*/true);

  // RTU: a typed station address.
  t.Form1.Address.Text = "5";
  Start_Click(t);
  Tally rtu, ascii;
  Run(n / 2, 5, rtu);
  if (HasFatalFailure()) return;

  // ASCII: found by a scan on a quiet line, then polled under the same faults.
  Line().setFaults({});
  Command2_Click(t);
  for (int tick = 0; tick < 8; ++tick) ScanTick();
  Command3_Click(t);
  ASSERT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(3)"});
  Line().setFaults(EveryFaultTenPercent());
  Start_Click(t);
  ASSERT_TRUE(CurrentSlotIsAscii(t));
  Run(n - n / 2, 3, ascii);
  if (HasFatalFailure()) return;

  std::printf("soak: %d RTU and %d ASCII exchanges; time-outs %d and %d; spoilt replies passing the check %d\n",
              rtu.exchanges, ascii.exchanges, rtu.timeOuts, ascii.timeOuts,
              rtu.spoiltButValid + ascii.spoiltButValid);
  EXPECT_EQ(ReceiveEvents(), t.CommCount);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Scans over the same spoilt line list only modules that are there, each in the
// framing it answers in; a spoilt identity reply loses a module for that scan, no more.
TEST_F(Soak, ScansUnderEveryFaultListOnlyModulesThatAreThere) {
  const int scans = std::max(50, SoakExchanges() / 100);
  StartLine({sim::MakeModule(3, sim::Framing::Ascii), sim::MakeModule(5, sim::Framing::Rtu)},
            EveryFaultTenPercent(), 7);
  const sim::Counts before = Line().counts();
  int timeOuts = 0, probes = 0, found3 = 0, found5 = 0;
  for (int scan = 0; scan < scans; ++scan) {
    Command2_Click(t);
    // Addresses 0 to 6: twelve probes, two of them to a module that is there.
    for (int tick = 0; tick < 14; ++tick) {
      const Settled settled = ScanTick();
      if (settled != Settled::NothingSent) ++probes;
      if (settled == Settled::TimedOut) ++timeOuts;
    }
    Command3_Click(t);
    const std::vector<std::string>& list = t.Form1.ModNO.List;
    ASSERT_LE(list.size(), 2u);
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
      const bool three = list[slot] == "MOD(3)";
      ASSERT_TRUE(three || list[slot] == "MOD(5)") << list[slot];
      ASSERT_EQ(t.ModuleTable.Addr[slot], three ? 3 : 5);
      ASSERT_EQ(t.ModuleTable.AsciiMode[slot], three ? -1 : 0) << list[slot];
      (three ? found3 : found5)++;
    }
    if (list.size() == 2) {
      ASSERT_EQ(list[0], "MOD(3)");
    }
  }
  const sim::Counts after = Line().counts();
  const auto caused = [&](sim::FaultKind k) {
    return static_cast<int>(after.faults[static_cast<int>(k)] - before.faults[static_cast<int>(k)]);
  };
  EXPECT_EQ(probes, 12 * scans);
  // Ten of the twelve probes ask for nobody; of the two answered, silence and a
  // short reply time out.
  EXPECT_EQ(timeOuts, 10 * scans + caused(sim::FaultKind::Silence) + caused(sim::FaultKind::Short));
  EXPECT_EQ(t.ErrCount, timeOuts);
  EXPECT_EQ(t.CommCount, probes - timeOuts);
  // About half the identity replies arrive unspoilt (or from another station, which
  // the scan cannot tell): each module is found in some scans, not in all.
  EXPECT_GT(found3, scans / 4);
  EXPECT_LT(found3, scans);
  EXPECT_GT(found5, scans / 4);
  EXPECT_LT(found5, scans);
}

}  // namespace
}  // namespace e2e
