#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "bench/bench_sections.h"
#include "bench/broker_client.h"
#include "bench/line_recorder.h"
#include "bench/proc_figures.h"
#include "bench/report_table.h"
#include "bench/spawn.h"
#include "bench/stats.h"
#include "sim/pty_line.h"
#include "tests/support/mosquitto_broker.h"

// korvex88-gateway as a service runs it: its own program polling a simulated line
// at 9600 bit/s (each reply held back by its wire time), publishing to a mosquitto
// broker the benchmark starts on a free loopback port, a client of the benchmark's
// own on the other side. What the poll does is read off the line itself: a pass over
// the line begins at the first read of module 1 after reads of other modules.

namespace {

constexpr int kRate = 9600;
const std::string kPrefix = "korvex88";
const std::string kLine = "bench";

// 总线总览 polling the same line of 30 modules at 9600 bit/s in the desktop program
// on X11 (`--only cpu --overview`, BENCHMARKS.md): the lowest of its figures there,
// so that the gateway is judged against the window's best.
constexpr double kOverviewCpuShare = 3.900;  // % of one core

std::string TopicOf(int address, const std::string& rest) {
  return kPrefix + "/" + kLine + "/" + std::to_string(address) + "/" + rest;
}

// The module's function codes: 1, 3 and 17 read; 5, 6 and 16 write.
bool IsRead(const std::vector<uint8_t>& frame) {
  return frame.size() >= 2 && (frame[1] == 1 || frame[1] == 3 || frame[1] == 17);
}
bool IsWrite(const std::vector<uint8_t>& frame) {
  return frame.size() >= 2 && (frame[1] == 5 || frame[1] == 6 || frame[1] == 16);
}

// The passes over the line between two times, as the requests show them.
struct Passes {
  std::vector<double> StartsNs;  // each pass's first request
  size_t Reads = 0;              // between the first start and the last
  size_t Writes = 0;

  int Count() const { return StartsNs.size() < 2 ? 0 : static_cast<int>(StartsNs.size()) - 1; }
  double MeanMs() const { return Count() == 0 ? 0 : (StartsNs.back() - StartsNs.front()) / 1e6 / Count(); }
  // The time of one exchange on this line: a pass over its reads.
  double ExchangeMs() const { return Count() == 0 || Reads == 0 ? 0 : MeanMs() * Count() / static_cast<double>(Reads); }
};

Passes PassesBetween(const LineRecorder& recorder, double fromNs, double toNs) {
  const std::vector<double> times = recorder.RequestTimesNs();
  const std::vector<std::vector<uint8_t>> frames = recorder.RequestFrames();
  const size_t n = std::min(times.size(), frames.size());
  Passes out;
  int lastReadStation = -1;
  for (size_t i = 0; i < n; ++i) {
    if (!IsRead(frames[i])) continue;
    if (frames[i][0] == 1 && lastReadStation != 1 && times[i] >= fromNs && times[i] <= toNs)
      out.StartsNs.push_back(times[i]);
    lastReadStation = frames[i][0];
  }
  if (out.Count() == 0) return out;
  // The requests of the whole passes: from the first start up to the last.
  for (size_t i = 0; i < n; ++i)
    if (times[i] >= out.StartsNs.front() && times[i] < out.StartsNs.back()) {
      if (IsRead(frames[i])) ++out.Reads;
      if (IsWrite(frames[i])) ++out.Writes;
    }
  return out;
}

// The reads and writes the line took between two times.
struct Requests {
  size_t Reads = 0;
  size_t Writes = 0;
};

Requests RequestsBetween(const LineRecorder& recorder, double fromNs, double toNs) {
  const std::vector<double> times = recorder.RequestTimesNs();
  const std::vector<std::vector<uint8_t>> frames = recorder.RequestFrames();
  Requests out;
  for (size_t i = 0; i < std::min(times.size(), frames.size()); ++i)
    if (times[i] >= fromNs && times[i] < toNs) {
      if (IsRead(frames[i])) ++out.Reads;
      if (IsWrite(frames[i])) ++out.Writes;
    }
  return out;
}

// The broker, the simulated line and korvex88-gateway polling it; all ended with it.
class GatewayRig {
 public:
  ~GatewayRig() {
    if (pid_ > 0) EndChild(pid_);
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Starts them and waits until the gateway has made two whole passes over the line.
  bool Start(const std::string& binDir, int modules, bool living, std::string* why) {
    char folder[] = "/tmp/korvex88-bench-gateway-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      *why = "no folder in /tmp";
      return false;
    }
    dir_ = folder;
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    for (int a = 1; a <= modules; ++a)
      options.modules.push_back(sim::MakeModule(static_cast<uint8_t>(a), sim::Framing::Rtu, kRate));
    options.baud = kRate;
    options.living = living;
    line_ = std::make_unique<sim::PtyLine>(options);
    recorder_.Attach(*line_);
    if (!line_->start(why)) return false;
    if (!broker_.Start(why)) return false;
    if (!client_.Connect(broker_.Port(), {kPrefix + "/" + kLine + "/#"}, why)) return false;
    std::vector<std::string> args = {"--port", options.linkPath, "--broker",
                                     "mqtt://127.0.0.1:" + std::to_string(broker_.Port()), "--prefix", kPrefix,
                                     "--line", kLine};
    for (int a = 1; a <= modules; ++a) {
      args.push_back("--module");
      args.push_back(std::to_string(a) + ":rtu:" + std::to_string(kRate));
    }
    double startedAt = 0;
    pid_ = SpawnChild(binDir + "/korvex88-gateway", args, EnvironmentWith({}), &startedAt);
    if (pid_ <= 0) {
      *why = "cannot start " + binDir + "/korvex88-gateway";
      return false;
    }
    // The first pass reads every module's identity and parameter block too: left out.
    const double giveUp = MonotonicNs() + 120e9;
    while (MonotonicNs() < giveUp) {
      if (PassesBetween(recorder_, 0, MonotonicNs()).StartsNs.size() >= 3) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "the gateway did not poll the line (" + std::to_string(recorder_.Requests()) + " requests in 120 s)";
    return false;
  }

  sim::PtyLine& Line() { return *line_; }
  LineRecorder& Recorder() { return recorder_; }
  BrokerClient& Client() { return client_; }
  int Pid() const { return pid_; }
  int BrokerPid() const { return broker_.Pid(); }

 private:
  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  LineRecorder recorder_;
  MosquittoBroker broker_;
  BrokerClient client_;
  int pid_ = -1;
};

// --- 1. From an input's change to the message at a subscriber --------------------

struct LatencyFigures {
  Summary TotalMs;     // the change made in the simulator to the message heard
  Summary HandlingMs;  // the last reply before the message to the message
  Passes Line;
  int Missed = 0;
  std::string Why;
};

// The time the last reply before `atNs` was written; -1 if none.
double LastReplyBefore(LineRecorder& recorder, double atNs) {
  for (size_t i = recorder.Replies(); i-- > 0;) {
    const double written = recorder.ReplyWrittenNs(i, std::chrono::milliseconds(0));
    if (written >= 0 && written <= atNs) return written;
  }
  return -1;
}

LatencyFigures MeasureLatency(const std::string& binDir, int modules, int changes) {
  LatencyFigures out;
  GatewayRig rig;
  if (!rig.Start(binDir, modules, false, &out.Why)) return out;
  const double from = MonotonicNs();
  const Passes before = PassesBetween(rig.Recorder(), 0, from);
  const double passMs = std::max(50.0, before.StartsNs.back() - before.StartsNs[before.StartsNs.size() - 2]) / 1e6;
  std::mt19937 random(55);
  std::vector<double> total, handling;
  int missedInRow = 0;
  for (int i = 0; i < changes; ++i) {
    // Input 8 (di/8) stands still in a simulated module: only these changes move it.
    const int address = i % modules + 1;
    bool level = false;
    const size_t heardBefore = rig.Client().Count();
    const double changedAt = MonotonicNs();
    rig.Line().editModule(static_cast<uint8_t>(address), [&level](sim::Module& m) {
      m.di[7] = !m.di[7];
      level = m.di[7];
    });
    const auto heard = rig.Client().WaitFor(heardBefore, TopicOf(address, "di/8"), level ? "ON" : "OFF",
                                            static_cast<int>(3 * passMs) + 5000);
    if (!heard) {
      ++out.Missed;
      // Three in a row: the broker or the gateway has gone (something on the machine
      // may end them); the rest would only wait.
      if (++missedInRow >= 3) {
        out.Why = "no message for three changes in a row";
        break;
      }
    } else {
      missedInRow = 0;
      total.push_back((heard->AtNs - changedAt) / 1e6);
      const double reply = LastReplyBefore(rig.Recorder(), heard->AtNs);
      if (reply >= changedAt) handling.push_back((heard->AtNs - reply) / 1e6);
    }
    // The next change at a moment of the pass the poll does not set: a wait drawn
    // from a whole pass.
    std::uniform_real_distribution<double> wait(0, passMs);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(wait(random) * 1000)));
  }
  out.Line = PassesBetween(rig.Recorder(), from, MonotonicNs());
  out.TotalMs = Summarize(total);
  out.HandlingMs = Summarize(handling);
  return out;
}

// --- 2. CPU and memory ----------------------------------------------------------

struct CpuWindow {
  double Seconds = 0;
  double Share = 0;        // % of one core, the scheduler's count
  double UserMs = 0;       // /proc/PID/stat over the window
  double SystemMs = 0;
  double BrokerShare = 0;  // the broker's, the same way
  long Sleeps = 0;
  size_t Requests = 0;
  size_t Messages = 0;     // heard by the benchmark's client
  long RssKb = -1, PeakRssKb = -1;
  std::vector<double> PerSecondMs;
  Passes Line;

  double UsPerRequest() const {
    return Share / 100.0 * Seconds * 1e6 / static_cast<double>(std::max<size_t>(Requests, 1));
  }
};

CpuWindow MeasureCpuWindow(GatewayRig& rig, int seconds) {
  CpuWindow w;
  const int pid = rig.Pid();
  const size_t requestsBefore = rig.Recorder().Requests();
  const size_t messagesBefore = rig.Client().Count();
  const double wallBefore = MonotonicNs();
  const double cpuBefore = ProcessThreadsCpuNs(pid);
  const double brokerBefore = ProcessThreadsCpuNs(rig.BrokerPid());
  const UserSystemMs statBefore = ProcessUserSystemMs(pid);
  const long sleepsBefore = ProcessThreadsSleeps(pid);
  w.PerSecondMs = CpuPerSecondMs(pid, seconds, wallBefore, cpuBefore);
  const double cpuAfter = cpuBefore + std::accumulate(w.PerSecondMs.begin(), w.PerSecondMs.end(), 0.0) * 1e6;
  const double wallAfter = MonotonicNs();
  const double wall = wallAfter - wallBefore;
  const UserSystemMs statAfter = ProcessUserSystemMs(pid);
  w.Seconds = wall / 1e9;
  w.Share = (cpuAfter - cpuBefore) / wall * 100.0;
  w.BrokerShare = (ProcessThreadsCpuNs(rig.BrokerPid()) - brokerBefore) / wall * 100.0;
  w.UserMs = statAfter.UserMs - statBefore.UserMs;
  w.SystemMs = statAfter.SystemMs - statBefore.SystemMs;
  w.Sleeps = ProcessThreadsSleeps(pid) - sleepsBefore;
  w.Requests = rig.Recorder().Requests() - requestsBefore;
  w.Messages = rig.Client().Count() - messagesBefore;
  w.RssKb = StatusKbOf(pid, "VmRSS");
  w.PeakRssKb = StatusKbOf(pid, "VmHWM");
  w.Line = PassesBetween(rig.Recorder(), wallBefore, wallAfter);
  return w;
}

std::string Trace(const std::vector<double>& perSecondMs) {
  std::ostringstream out;
  for (size_t i = 0; i < perSecondMs.size(); ++i) out << (i ? " " : "") << Fixed(perSecondMs[i], 1);
  return out.str();
}

// --- 3. Commands at rising rates ------------------------------------------------

struct CommandStep {
  double Rate = 0;      // asked, a second
  int Sent = 0;
  int Ok = 0;           // "ok" results heard within the window
  int Refused = 0;      // any other result within the window
  double Seconds = 0;
  Requests Line;  // over the window
};

// Publishes do/N/set at `rate` a second for `seconds`, the modules and outputs in
// turn, each output switched on and off by turns.
CommandStep RunCommands(GatewayRig& rig, int modules, double rate, int seconds, int* sequence) {
  CommandStep step;
  step.Rate = rate;
  const size_t heardBefore = rig.Client().Count();
  const double start = MonotonicNs();
  const double end = start + seconds * 1e9;
  for (int k = 0; rate > 0; ++k) {
    const double due = start + k * 1e9 / rate;
    if (due >= end) break;
    const double now = MonotonicNs();
    if (due > now) std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long long>(due - now)));
    const int n = (*sequence)++;
    const int address = n % modules + 1;
    const int output = (n / modules) % 12;
    const bool on = (n / modules / 12) % 2 == 0;
    if (rig.Client().Publish(TopicOf(address, "do/" + std::to_string(output) + "/set"), on ? "ON" : "OFF"))
      ++step.Sent;
  }
  const double now = MonotonicNs();
  if (end > now) std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long long>(end - now)));
  step.Seconds = (MonotonicNs() - start) / 1e9;
  for (const BrokerClient::Heard& h : rig.Client().Since(heardBefore)) {
    if (h.AtNs > end || h.Topic.size() < 7 || h.Topic.compare(h.Topic.size() - 7, 7, "/result") != 0) continue;
    if (h.Payload == "ok") ++step.Ok;
    else ++step.Refused;
  }
  step.Line = RequestsBetween(rig.Recorder(), start, end);
  // What is still queued is served before the next rate begins.
  size_t last = rig.Client().Count();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t count = rig.Client().Count();
    bool resultSince = false;
    for (const BrokerClient::Heard& h : rig.Client().Since(last))
      resultSince = resultSince || h.Topic.find("/result") != std::string::npos;
    last = count;
    if (!resultSince) break;
  }
  return step;
}

void LatencyRows(ReportTable* table, int modules, const LatencyFigures& f, std::vector<GoalRow>* goals) {
  if (f.TotalMs.Count == 0 || !f.Why.empty()) {
    table->AddRow({std::to_string(modules), "failed: " + f.Why, "", "", "", "", "", ""});
    return;
  }
  const double pass = f.Line.MeanMs();
  const double exchange = f.Line.ExchangeMs();
  table->AddRow({std::to_string(modules), std::to_string(f.TotalMs.Count) + (f.Missed ? " (" + std::to_string(f.Missed) + " missed)" : ""),
                 Fixed(pass, 1) + " ms", Fixed(exchange, 1) + " ms", Fixed(f.TotalMs.P50, 1) + " ms",
                 Fixed(f.TotalMs.P99, 1) + " ms", Fixed(f.TotalMs.Max, 1) + " ms",
                 Fixed(f.HandlingMs.P50, 2) + " / " + Fixed(f.HandlingMs.P99, 2) + " ms"});
  const std::string m = std::to_string(modules) + " module" + (modules > 1 ? "s" : "");
  goals->push_back({"Gateway: input change to subscriber p99, " + m + " at 9600", Fixed(f.TotalMs.P99, 1) + " ms",
                    "pass " + Fixed(pass, 1) + " ms", "≤ 1 pass + 1 exchange",
                    f.Missed == 0 && f.TotalMs.P99 <= pass + exchange});
}

}  // namespace

void RunGatewaySection(const BenchOptions& options, const std::string& binDir, std::vector<GoalRow>* goals) {
  std::cout << "\n## korvex88-gateway: a line at " << kRate << " bit/s published to a mosquitto broker\n\n";
  if (MosquittoBroker::Program().empty()) {
    std::cout << "gateway: needs mosquitto (scripts/install-packages mosquitto): skipped\n";
    return;
  }
  constexpr int kModules = 30;

  // 1. Latency.
  std::cout << "### From an input's change in the simulator to the message at a subscriber\n\n";
  ReportTable latency({"Modules", "Changes", "Pass", "Exchange", "p50", "p99", "Max",
                       "Reply to message p50 / p99"});
  for (const int modules : {3, kModules}) {
    const LatencyFigures f = MeasureLatency(binDir, modules, options.GatewayChanges);
    LatencyRows(&latency, modules, f, goals);
    std::cout << "gateway: latency over " << modules << " modules done" << std::endl;
  }
  std::cout << "\n";
  latency.Print(std::cout);

  GatewayRig rig;
  std::string why;
  if (!rig.Start(binDir, kModules, true, &why)) {
    std::cout << "\ngateway: " << why << ": CPU and commands skipped\n";
    return;
  }

  // 2. CPU and memory, living modules (inputs toggle, timers and counters run).
  std::cout << "\n### CPU and memory polling " << kModules << " living modules and publishing ("
            << options.GatewayRuns << " windows of " << options.GatewaySeconds << " s)\n\n";
  ReportTable cpu({"Window", "Seconds", "Requests", "Messages", "CPU share of one core", "User / system",
                   "CPU per request", "Sleeps per request", "Broker's CPU", "VmRSS", "VmHWM"});
  std::vector<CpuWindow> windows;
  std::vector<double> shares, usPerRequest;
  for (int r = 0; r < options.GatewayRuns; ++r) {
    CpuWindow w = MeasureCpuWindow(rig, options.GatewaySeconds);
    cpu.AddRow({std::to_string(r + 1), Fixed(w.Seconds, 1), std::to_string(w.Requests), std::to_string(w.Messages),
                Fixed(w.Share, 3) + " %", Fixed(w.UserMs, 0) + " / " + Fixed(w.SystemMs, 0) + " ms",
                Fixed(w.UsPerRequest(), 0) + " µs",
                Fixed(static_cast<double>(w.Sleeps) / static_cast<double>(std::max<size_t>(w.Requests, 1)), 2),
                Fixed(w.BrokerShare, 3) + " %", Fixed(w.RssKb / 1024.0, 1) + " MB",
                Fixed(w.PeakRssKb / 1024.0, 1) + " MB"});
    shares.push_back(w.Share);
    usPerRequest.push_back(w.UsPerRequest());
    windows.push_back(std::move(w));
  }
  cpu.Print(std::cout);
  const double median = Median(shares);
  size_t nearest = 0;
  for (size_t r = 0; r < windows.size(); ++r)
    if (std::abs(windows[r].Share - median) < std::abs(windows[nearest].Share - median)) nearest = r;
  if (!windows.empty()) {
    const CpuWindow& w = windows[nearest];
    std::cout << "\nmedian " << Fixed(median, 3) << " % (" << Fixed(Median(usPerRequest), 0) << " µs a request), "
              << Fixed(static_cast<double>(w.Requests) / w.Seconds, 1) << " requests a second, a pass "
              << (w.Line.Count() ? Fixed(w.Line.MeanMs(), 1) + " ms" : std::string("longer than the window"))
              << "\n\nCPU ms per second, window " << nearest + 1 << ":\n"
              << Trace(w.PerSecondMs) << "\n";
    goals->push_back({"Gateway: CPU polling 30 modules at 9600 and publishing (median)",
                      Fixed(median, 3) + " % (" + Fixed(Median(usPerRequest), 0) + " µs)",
                      "总线总览 on X11: " + Fixed(kOverviewCpuShare, 3) + " %", "below the window's",
                      median < kOverviewCpuShare});
    long peak = 0;
    for (const CpuWindow& x : windows) peak = std::max(peak, x.PeakRssKb);
    goals->push_back({"Gateway: peak RSS polling 30 modules", Fixed(peak / 1024.0, 1) + " MB", "", "(reported)", true});
  }

  // 3. Commands at rising rates, against the poll without them. A pass over 30
  // modules takes seconds, so the poll's pace is taken from its reads instead: what a
  // window at a rate left the reads, beyond their time without commands, is the
  // commands' cost, shared among the writes the line took.
  std::cout << "\n### Commands (do/N/set) at rising rates, " << options.GatewayCommandSeconds << " s each\n\n";
  ReportTable commands({"Rate asked", "Sent", "Results ok a second", "Refused", "Reads a second", "Pass",
                        "Writes on the line", "Delay a command", "One exchange", "Carried"});
  int sequence = 0;
  const CommandStep none = RunCommands(rig, kModules, 0, options.GatewayCommandSeconds, &sequence);
  // The reads of a pass, from the passes so far but the first (identities, blocks).
  const Passes sofar = PassesBetween(rig.Recorder(), 0, MonotonicNs());
  const Passes whole = PassesBetween(rig.Recorder(), sofar.StartsNs.at(1), MonotonicNs());
  const double readsPerPass = whole.Count() ? static_cast<double>(whole.Reads) / whole.Count() : 0;
  const double exchangeMs = none.Seconds * 1e3 / static_cast<double>(std::max<size_t>(none.Line.Reads, 1));
  const auto passOf = [&](const CommandStep& step) {
    return readsPerPass * step.Seconds * 1e3 / static_cast<double>(std::max<size_t>(step.Line.Reads, 1));
  };
  const double basePass = passOf(none);
  commands.AddRow({"0", "0", "", "", Fixed(none.Line.Reads / none.Seconds, 1), Fixed(basePass, 1) + " ms", "0", "",
                   Fixed(exchangeMs, 1) + " ms", ""});
  double carried = 0;
  for (const double rate : {1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0}) {
    const CommandStep step = RunCommands(rig, kModules, rate, options.GatewayCommandSeconds, &sequence);
    const double lostMs = step.Seconds * 1e3 - static_cast<double>(step.Line.Reads) * exchangeMs;
    const double delay = step.Line.Writes > 0 ? lostMs / static_cast<double>(step.Line.Writes) : 0;
    const double okPerSecond = step.Ok / step.Seconds;
    // Carried: every command answered ok, as many a second as were sent, none refused,
    // each delaying the poll by no more than one exchange.
    const bool ok = step.Refused == 0 && okPerSecond >= 0.9 * step.Sent / step.Seconds && step.Line.Writes > 0 &&
                    delay <= exchangeMs;
    commands.AddRow({Fixed(rate, 0) + "/s", std::to_string(step.Sent), Fixed(okPerSecond, 2),
                     std::to_string(step.Refused), Fixed(step.Line.Reads / step.Seconds, 1),
                     Fixed(passOf(step), 1) + " ms", std::to_string(step.Line.Writes), Fixed(delay, 1) + " ms",
                     Fixed(exchangeMs, 1) + " ms", ok ? "yes" : "no"});
    std::cout << "gateway: " << rate << " commands a second done" << std::endl;
    if (!ok) break;
    carried = rate;
  }
  std::cout << "\n";
  commands.Print(std::cout);
  std::cout << "\nPass: the reads of a pass (" << Fixed(readsPerPass, 0)
            << ", from the passes before) at the window's pace of reads. Delay a command: the window's time less "
               "its reads at their pace without commands, over the writes the line took.\n";
  goals->push_back({"Gateway: commands a second within one exchange each (30 modules)", Fixed(carried, 0) + "/s",
                    "pass " + Fixed(basePass, 1) + " ms, exchange " + Fixed(exchangeMs, 1) + " ms", "(reported)",
                    carried > 0});
}
