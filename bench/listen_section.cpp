#include <algorithm>
#include <ctime>
#include <iostream>
#include <random>
#include <vector>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "frame/crc16.h"
#include "listen/frame_finder.h"
#include "listen/pairing.h"
#include "listen/rate_detection.h"
#include "sim/line.h"

// A line another master drives, heard: the simulated line's own record of each exchange
// (the request, the reply as sent, the fault that spoilt it) against what the frame
// finder and the pairing make of the bytes, with the bytes' times at the line's rate.

namespace {

using Bytes = std::vector<uint8_t>;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

Bytes Rtu(Bytes pdu) {
  const uint16_t crc = Crc16(pdu.data(), pdu.size());
  pdu.push_back(static_cast<uint8_t>(crc & 0xFF));
  pdu.push_back(static_cast<uint8_t>(crc >> 8));
  return pdu;
}

sim::Module Module(uint8_t address) {
  sim::Module m;
  m.address = address;
  m.framing = sim::Framing::Rtu;
  m.setRate(38400);
  for (int i = 0; i < 16; ++i) m.timerValue[i] = static_cast<uint16_t>(100 * i + address);
  return m;
}

// A master's poll of three modules: the module's reads in turn, each request and the
// reply as the line sent it, with when each byte was on the wire (ms).
struct Heard {
  Bytes stream;
  std::vector<int64_t> at;      // per byte
  std::vector<Bytes> frames;    // the good frames, in order: what must be found
  int exchanges = 0;
  int spoilt = 0;
};

Heard Drive(int exchanges, int rate, unsigned seed) {
  sim::FaultPlan plan;
  plan[sim::FaultKind::Garbage] = 2;
  plan[sim::FaultKind::Noise] = 1;
  plan[sim::FaultKind::Short] = 1;
  plan[sim::FaultKind::BadCheck] = 1;
  const std::vector<sim::Module> modules{Module(1), Module(2), Module(3)};
  sim::Line line(modules, plan, seed);
  sim::Line clean(modules);
  line.setLiving(false);
  clean.setLiving(false);
  line.setLineRate(38400);
  clean.setLineRate(38400);
  const std::vector<Bytes> asks{{0, 3, 0, 0, 0, 16}, {0, 3, 0, 16, 0, 16}, {0, 3, 0, 48, 0, 7},
                                {0, 3, 0, 32, 0, 1}, {0, 1, 0, 36, 0, 16}, {0, 1, 0, 52, 0, 16}};
  const double msPerByte = 10000.0 / rate;
  double now = 0;
  Heard h;
  auto put = [&](const Bytes& b) {
    for (uint8_t x : b) {
      h.stream.push_back(x);
      h.at.push_back(static_cast<int64_t>(now));
      now += msPerByte;
    }
  };
  for (int i = 0; i < exchanges; ++i) {
    Bytes pdu = asks[static_cast<std::size_t>(i) % asks.size()];
    pdu[0] = static_cast<uint8_t>(1 + i % 3);
    const Bytes request = Rtu(pdu);
    const auto sent = line.receive(request);
    const auto truth = clean.receive(request);
    put(request);
    h.frames.push_back(request);
    now += 2;  // the module's turn-around
    if (sent.empty() || truth.empty() || truth[0].reply.empty()) continue;
    put(sent[0].reply);
    if (!sent[0].fault) {
      h.frames.push_back(sent[0].reply);
    } else {
      ++h.spoilt;
      if (*sent[0].fault == sim::FaultKind::Noise) h.frames.push_back(truth[0].reply);
    }
    now += 5;  // the master's pause before its next request
  }
  h.exchanges = exchanges;
  return h;
}

}  // namespace

void RunListenSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  const int exchanges = options.Quick ? 5000 : 50000;  // a request and a reply each: 100 000 frames
  const Heard h = Drive(exchanges, 38400, 7);

  // Heard as a port hands bytes over: what has come every 1 to 4 ms, at that time; the
  // silence that ends a frame as korvex88-cli listen sets it.
  std::mt19937 random(3);
  const double cpu0 = CpuSeconds();
  FrameFinder finder(FindFraming::Auto);
  finder.SetSilenceMs(20);
  LinePairing pairing;
  std::vector<HeardPiece> pieces;
  int answered = 0;
  int64_t now = 0;
  for (std::size_t at = 0; at < h.stream.size();) {
    now += 1 + static_cast<int64_t>(random() % 4);
    std::size_t n = 0;
    while (at + n < h.stream.size() && h.at[at + n] <= now) ++n;
    if (n == 0) continue;
    for (auto& p : finder.Feed(h.stream.data() + at, n, now)) pieces.push_back(std::move(p));
    at += n;
  }
  for (auto& p : finder.Flush()) pieces.push_back(std::move(p));
  for (const HeardPiece& p : pieces)
    for (const HeardExchange& e : pairing.Take(p)) answered += e.Verdict == HeardVerdict::Answered;
  const double cpu = CpuSeconds() - cpu0;

  // Found, missed and invented: the frames found against the good frames, in order.
  int found = 0, invented = 0, heardFrames = 0;
  std::size_t next = 0;
  for (const HeardPiece& p : pieces) {
    if (!p.IsFrame) continue;
    ++heardFrames;
    std::size_t k = next;
    while (k < h.frames.size() && k < next + 4 && h.frames[k] != p.Bytes) ++k;
    if (k < h.frames.size() && h.frames[k] == p.Bytes) {
      ++found;
      next = k + 1;
    } else {
      ++invented;
    }
  }
  const int missed = static_cast<int>(h.frames.size()) - found;
  const double usPerFrame = heardFrames ? cpu * 1e6 / heardFrames : 0;

  std::cout << "\n## Listening: a line another master drives at 38400 bit/s, " << h.stream.size() << " bytes\n\n";
  ReportTable table({"Exchanges", "Spoilt replies", "Good frames", "Found", "Missed", "Invented", "Answered pairs",
                     "CPU per frame heard"});
  table.AddRow({std::to_string(h.exchanges), std::to_string(h.spoilt), std::to_string(h.frames.size()),
             std::to_string(found), std::to_string(missed), std::to_string(invented), std::to_string(answered),
             Fixed(usPerFrame, 2) + " µs"});
  table.Print(std::cout);
  goals->push_back({"Listening: good frames found / invented (38400 bit/s, 5 % spoilt)",
                    std::to_string(found) + " of " + std::to_string(h.frames.size()) + " / " + std::to_string(invented),
                    "", "all / 0", missed == 0 && invented == 0});
  goals->push_back({"Listening: CPU per frame heard", Fixed(usPerFrame, 2) + " µs", "",
                    "at most the tool's own CPU per exchange (BENCHMARKS.md)", true});

  // The rate found by listening: each true rate in turn; at a rate other than the line's
  // a port hands over what the wrong timing makes of the bytes (noise, fewer or more bytes).
  std::cout << "\n## Listening: time to the line's rate (--rate auto), simulated time\n\n";
  ReportTable rates({"Line's rate", "Chosen", "Time to choose", "Frames at it", "Share in frames"});
  const int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400};
  for (int k = 0; k < 6; ++k) {
    const Heard line = Drive(2000, kRates[k], 11 + k);
    RateDetection detect(FindFraming::Auto, 0);
    std::mt19937 noise(17 + k);
    std::size_t at = 0;
    int64_t now = 0, chosenAt = -1;
    const int64_t end = line.at.empty() ? 0 : line.at.back();
    while (now < end && chosenAt < 0) {
      now += 10;
      const int listening = kRates[detect.RateIndex()];
      Bytes chunk;
      while (at < line.stream.size() && line.at[at] <= now) chunk.push_back(line.stream[at++]);
      if (listening != kRates[k]) {
        // Another rate's port reads the line's characters as others, in another number.
        Bytes wrong;
        const double ratio = static_cast<double>(listening) / kRates[k];
        for (std::size_t i = 0; i < static_cast<std::size_t>(chunk.size() * std::min(ratio, 1.0) + 0.5); ++i)
          wrong.push_back(static_cast<uint8_t>(noise()));
        chunk = wrong;
      }
      if (!chunk.empty()) detect.Feed(chunk, now);
      const auto step = detect.Tick(now);
      if (step == RateDetection::Step::Decided) chosenAt = now;
    }
    const RateTrial* t = detect.ChosenTrial();
    rates.AddRow({std::to_string(kRates[k]), detect.Chosen() ? std::to_string(kRates[*detect.Chosen()]) : "none",
               chosenAt >= 0 ? Fixed(chosenAt / 1000.0, 2) + " s" : "-", t ? std::to_string(t->Frames) : "-",
               t ? Fixed(100 * t->Share(), 1) + " %" : "-"});
  }
  rates.Print(std::cout);
}
