#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>

#include "bench/bench_sections.h"
#include "bench/pty_floor.h"
#include "bench/report_table.h"
#include "bench/stats.h"
#include "bench/tool_rig.h"
#include "link/command_queue.h"
#include "shell/tool.h"
#include "sim/pty_line.h"

namespace {

struct ReplyShape {
  const char* Name;
  int16_t Code;
  // Sets up the pending write of exchange i (reads need nothing).
  std::function<void(Tool&, int)> Prepare;
};

// The seven reads of the poll and Start, then the four writes; each write
// alternates its value so that the module and the window change every time.
std::vector<ReplyShape> ReplyShapes() {
  return {
      {"GetSys", kGetSys, nullptr},
      {"GetALLDVALUE", kGetALLDVALUE, nullptr},
      {"GetModState", kGetModState, nullptr},
      {"GetTSTATE", kGetTSTATE, nullptr},
      {"GetCSTATE", kGetCSTATE, nullptr},
      {"GetTVALUE", kGetTVALUE, nullptr},
      {"GetCVALUE", kGetCVALUE, nullptr},
      {"PutDO", kPutDO,
       [](Tool& t, int i) { t.DoRequest = {static_cast<int16_t>((i / 12) % 2 ? 0 : -1), static_cast<int16_t>(i % 12)}; }},
      {"PutVO", kPutVO,
       [](Tool& t, int i) { t.VoRequest = {static_cast<int16_t>((i / 16) % 2 ? 0 : -1), static_cast<int16_t>(i % 16)}; }},
      {"PutModState", kPutModState,
       [](Tool& t, int i) { t.WantRunState = static_cast<int16_t>(i % 2 ? 0 : -1); }},
      // The block goes back as read, with the address box (still "1") as address.
      {"PutSys", kPutSys, nullptr},
  };
}

constexpr int kLatencyBaud = 38400;

std::string Ms(double ms) { return Fixed(ms, 3); }

}  // namespace

void RunLatencySection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  const int n = options.Exchanges;
  // The line holds each reply back by its wire time, as a module's reply takes
  // its time on a real line; without it the reply could come back before the
  // send step has discarded old input, and be discarded with it.
  ToolRig rig(kLatencyBaud, true);
  std::string error;
  if (!rig.Start(false, &error)) {
    std::cout << "\nlatency: the simulated line did not start: " << error << "\n";
    return;
  }
  std::cout << "\n## Reply-to-window latency (" << n
            << " exchanges a kind; ms from the line writing a reply's last byte)\n\n"
            << "Handled: the receive handler has decoded the reply into the records and the\n"
            << "widgets have been updated from them. Painted: the window has then been repainted.\n"
            << "Floor: the same pty, the same request, the reply read bare with poll and read.\n\n";
  ReportTable table({"Reply", "Floor p50", "Floor p99", "Handled p50", "Handled p99",
                     "p50 over floor", "p99 over floor", "Painted p50", "Painted p99",
                     "CPU µs/exchange", "Missed"});

  double worstP50Over = 0, worstP99Over = 0;
  std::string worstP50Kind, worstP99Kind;
  double cpuNs = 0;
  int cpuExchanges = 0;
  auto& recorder = rig.recorder();
  for (const ReplyShape& kind : ReplyShapes()) {
    for (int i = 0; i < 20; ++i) {  // warm-up: caches, the port opened again
      if (kind.Prepare) kind.Prepare(rig.tool(), i);
      rig.Exchange(kind.Code, 1000, 50);
    }
    std::vector<double> handled, painted;
    int missed = 0, beforeDiscard = 0;
    const double cpuBefore = ProcessCpuNs() - recorder.LineThreadCpuNs();
    for (int i = 0; i < n; ++i) {
      if (kind.Prepare) kind.Prepare(rig.tool(), i);
      recorder.Reset();
      const auto r = rig.Exchange(kind.Code, 1000, 50);
      const double written = recorder.ReplyWrittenNs(0, std::chrono::seconds(1));
      if (r.HandledNs < 0 || written < 0) {
        ++missed;
        // A reply complete before the send step discarded old input went with it.
        if (written >= 0 && written < rig.port().LastDiscardNs()) ++beforeDiscard;
        continue;
      }
      handled.push_back((r.HandledNs - written) / 1e6);
      if (r.PaintedNs > 0) painted.push_back((r.PaintedNs - written) / 1e6);
    }
    const double used = (ProcessCpuNs() - recorder.LineThreadCpuNs()) - cpuBefore;
    const double perExchangeNs = used / n;
    cpuNs += used;
    cpuExchanges += n;

    // The floor on the same line: the tool's port is closed meanwhile (its next
    // request opens it again).
    const auto frames = recorder.RequestFrames();
    const auto reply = recorder.ReplyBytes(0);
    rig.tool().Comm1.Close();
    const std::vector<double> floor =
        frames.empty() ? std::vector<double>{}
                       : MeasurePtyFloor(rig.line().devicePath(), rig.rate(), recorder, frames[0],
                                         reply.size(), n);

    const Summary f = Summarize(floor), h = Summarize(handled), p = Summarize(painted);
    const double over50 = h.P50 - f.P50, over99 = h.P99 - f.P99;
    if (over50 > worstP50Over || worstP50Kind.empty()) worstP50Over = over50, worstP50Kind = kind.Name;
    if (over99 > worstP99Over || worstP99Kind.empty()) worstP99Over = over99, worstP99Kind = kind.Name;
    table.AddRow({kind.Name, Ms(f.P50), Ms(f.P99), Ms(h.P50), Ms(h.P99), Ms(over50), Ms(over99),
                  Ms(p.P50), Ms(p.P99), Fixed(perExchangeNs / 1e3, 1), std::to_string(missed) + (missed ? " (" + std::to_string(beforeDiscard) + " before discard)" : "")});
    std::cerr << "latency: " << kind.Name << " done\n";
  }
  table.Print(std::cout);

  goals->push_back({"Latency p50 over floor (worst kind: " + worstP50Kind + ")",
                    Ms(worstP50Over) + " ms", "pty bare read", "≤ 0.3 ms", worstP50Over <= 0.3});
  goals->push_back({"Latency p99 over floor (worst kind: " + worstP99Kind + ")",
                    Ms(worstP99Over) + " ms", "pty bare read", "≤ 2 ms", worstP99Over <= 2.0});
  goals->push_back({"CPU per exchange, back to back (user+system)",
                    Fixed(cpuNs / std::max(cpuExchanges, 1) / 1e3, 1) + " µs", "", "(reported)", true});
}
