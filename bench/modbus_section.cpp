// korvex88-gateway's Modbus TCP server and its shared line, measured on the program
// itself: korvex88-gateway (a child) polls two modules of korvex88-sim (a child, each
// reply held back by its wire time at 9600 bit/s), and the simulator records every
// frame it hears with its time. The gateway's pass is read from that record: the time
// between two of the same request to module 1 (each of the poll's reads of a module
// goes out once a pass). Beside it: ten libmodbus clients reading the image at a
// SCADA's pace, then as fast as the server answers, then a client of the shared port
// writing reads of module 2 onto the line back to back.
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "bench/spawn.h"
#include "bench/stats.h"
#include "frame/hex_text.h"
#include "link/line_master.h"
#include "link/module_poll.h"
#include "protocol/requests.h"
#include "tests/support/ser2net_server.h"

namespace {

constexpr int kRate = 9600;
constexpr int kRateIndex = 3;  // 9600 in the rate list
constexpr int kClients = 10;
constexpr int kDiscreteInputs = 23;  // DI 1..23 at the start of the map
constexpr int kInputRegisters = 32;  // the timer values, then the counter values

std::string Ms(double ms) { return Fixed(ms, 2); }

// The two programs on one line, and the frames the simulator heard.
class GatewayOnLine {
 public:
  GatewayOnLine(const std::string& binDir) : binDir_(binDir) {
    folder_ = "/tmp/korvex88-bench-modbus-" + std::to_string(getpid());
    link_ = folder_ + "/line";
    record_ = folder_ + "/record.txt";
  }
  ~GatewayOnLine() { Stop(); }

  bool Start(std::string* why) {
    std::system(("rm -rf '" + folder_ + "' && mkdir -p '" + folder_ + "'").c_str());
    simPid_ = SpawnChild(binDir_ + "/korvex88-sim",
                         {"--link", link_, "--baud", std::to_string(kRate), "--module", "1:rtu", "--module", "2:rtu",
                          "--record", record_},
                         EnvironmentWith({}), &simStartNs_);
    if (simPid_ < 0) return Fail(why, "korvex88-sim did not start");
    for (int i = 0; i < 100 && access(link_.c_str(), F_OK) != 0; ++i) usleep(20000);
    if (access(link_.c_str(), F_OK) != 0) return Fail(why, "korvex88-sim made no line");
    modbusPort = Ser2netServer::FreePort();
    double gatewayStartNs = 0;
    sharePort = Ser2netServer::FreePort();
    gatewayPid_ = SpawnChild(binDir_ + "/korvex88-gateway",
                             {"--port", link_, "--module", "1:rtu:9600", "--module", "2:rtu:9600", "--modbus-tcp",
                              "127.0.0.1:" + std::to_string(modbusPort), "--share",
                              "127.0.0.1:" + std::to_string(sharePort)},
                             EnvironmentWith({"LANG=C.UTF-8"}), &gatewayStartNs);
    if (gatewayPid_ < 0) return Fail(why, "korvex88-gateway did not start");
    // Ready once both modules' images answer: the first pass is over.
    for (int i = 0; i < 150; ++i) {
      if (ImageAnswers(1) && ImageAnswers(2)) return true;
      usleep(100000);
    }
    return Fail(why, "the gateway's Modbus TCP server gave no image of the modules in 15 s");
  }

  // The gateway first, so that the line is quiet when the simulator writes its record.
  void Stop() {
    if (gatewayPid_ > 0) EndChild(gatewayPid_);
    if (simPid_ > 0) EndChild(simPid_);
    gatewayPid_ = simPid_ = -1;
  }

  // The gateway's CPU time so far (user + system), in ms; -1 when unknown.
  double GatewayCpuMs() const {
    std::ifstream in("/proc/" + std::to_string(gatewayPid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double user = 0, system = 0;
    // After the name: state is the 3rd field, utime the 14th, stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::atof(field.c_str());
      if (i == 15) system = std::atof(field.c_str());
    }
    return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Seconds on the simulator's record clock (from about its start).
  double RecordSeconds(double monotonicNs) const { return (monotonicNs - simStartNs_) / 1e9; }

  struct Heard {
    double Seconds;
    std::string Hex;
  };
  // The requests the simulator heard, read after Stop.
  std::vector<Heard> Requests() const {
    std::vector<Heard> heard;
    std::ifstream in(record_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      Heard h{};
      std::string kind;
      if (words >> h.Seconds >> kind >> h.Hex && kind == "received") heard.push_back(h);
    }
    return heard;
  }

  int modbusPort = 0;
  int sharePort = 0;

 private:
  bool Fail(std::string* why, const std::string& text) {
    *why = text;
    return false;
  }
  bool ImageAnswers(int unit) const {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", modbusPort);
    if (!ctx) return false;
    modbus_set_slave(ctx, unit);
    uint16_t regs[kInputRegisters];
    const bool ok = modbus_connect(ctx) == 0 && modbus_read_input_registers(ctx, 0, kInputRegisters, regs) == kInputRegisters;
    modbus_close(ctx);
    modbus_free(ctx);
    return ok;
  }

  std::string binDir_, folder_, link_, record_;
  int simPid_ = -1, gatewayPid_ = -1;
  double simStartNs_ = 0;
};

// A time window on the monotonic clock, and the gateway's CPU time in it.
struct Window {
  double FromNs = 0, ToNs = 0;
  double GatewayCpuMs = 0;
  double CpuShare() const { return ToNs > FromNs ? GatewayCpuMs * 1e6 / (ToNs - FromNs) * 100 : 0; }  // % of a core
};

// What the Modbus TCP clients got: each read's round trip, in ms.
struct ClientFigures {
  std::vector<double> LatencyMs;
  uint64_t Failed = 0;
};

// One libmodbus client reading the inputs and the values of `unit`, in turn, until
// `untilNs`: a read every `everyMs`, or back to back for 0.
void ReadInALoop(int port, int unit, int everyMs, double untilNs, ClientFigures* figures) {
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
  if (!ctx) return;
  modbus_set_slave(ctx, unit);
  modbus_set_response_timeout(ctx, 1, 0);
  if (modbus_connect(ctx) != 0) {
    modbus_free(ctx);
    ++figures->Failed;
    return;
  }
  uint8_t bits[kDiscreteInputs];
  uint16_t regs[kInputRegisters];
  double due = MonotonicNs();
  for (bool inputs = true; MonotonicNs() < untilNs; inputs = !inputs) {
    if (everyMs > 0) {
      due += everyMs * 1e6;
      const double wait = due - MonotonicNs();
      if (wait > 0) usleep(static_cast<useconds_t>(wait / 1e3));
    }
    const double sent = MonotonicNs();
    const int got = inputs ? modbus_read_input_bits(ctx, 0, kDiscreteInputs, bits)
                           : modbus_read_input_registers(ctx, 0, kInputRegisters, regs);
    const double back = MonotonicNs();
    if (got == (inputs ? kDiscreteInputs : kInputRegisters)) {
      figures->LatencyMs.push_back((back - sent) / 1e6);
    } else {
      ++figures->Failed;
      if (modbus_connect(ctx) != 0) usleep(10000);  // the connection may have gone
    }
  }
  modbus_close(ctx);
  modbus_free(ctx);
}

// A client of the shared port writing `frame` and reading its whole reply (`replyBytes`),
// then the next, until `untilNs`; each round trip in ms.
std::vector<double> ShareInALoop(int port, const std::vector<uint8_t>& frame, std::size_t replyBytes, double untilNs,
                                 int* failed) {
  std::vector<double> trips;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    ++*failed;
    return trips;
  }
  std::vector<uint8_t> buffer(512);
  while (MonotonicNs() < untilNs) {
    const double sent = MonotonicNs();
    if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) break;
    std::size_t got = 0;
    while (got < replyBytes) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got < replyBytes) {
      ++*failed;
      break;
    }
    trips.push_back((MonotonicNs() - sent) / 1e6);
  }
  close(fd);
  return trips;
}

// The poll's passes in a window: the times between two of the same request to module 1
// (the one heard most often, so one of the reads every pass makes), in ms; and how many
// requests with the bytes `counted` were heard in the window.
struct Passes {
  std::vector<double> Ms;
  int Counted = 0;
};
Passes PassesIn(const std::vector<GatewayOnLine::Heard>& heard, double from, double to, const std::string& counted) {
  Passes p;
  std::map<std::string, int> often;
  for (const auto& h : heard)
    if (h.Seconds >= from && h.Seconds <= to && h.Hex.rfind("01", 0) == 0) ++often[h.Hex];
  std::string marker;
  int most = 0;
  for (const auto& [hex, n] : often)
    if (n > most) most = n, marker = hex;
  double last = -1;
  for (const auto& h : heard) {
    if (h.Seconds < from || h.Seconds > to) continue;
    if (h.Hex == counted) ++p.Counted;
    if (h.Hex != marker) continue;
    if (last >= 0) p.Ms.push_back((h.Seconds - last) * 1e3);
    last = h.Seconds;
  }
  return p;
}

}  // namespace

void RunModbusSection(const BenchOptions& options, const std::string& binDir, std::vector<GoalRow>* goals) {
  const int seconds = options.Quick ? 5 : 20;
  // A SCADA polls a unit a few times a second: each client here asks ten times a second.
  const int scadaEveryMs = 100;
  std::cout << "\n## korvex88-gateway's Modbus TCP server and shared line (" << seconds
            << " s a phase; two RTU modules at 9600 bit/s on korvex88-sim)\n\n";
  GatewayOnLine rig(binDir);
  std::string why;
  if (!rig.Start(&why)) {
    std::cout << "modbus: " << why << "\n";
    return;
  }
  // The phases, one after the other on the one line: the poll alone, ten clients at a
  // SCADA's pace, ten clients back to back, the poll alone again, a client of the
  // shared port.
  Window alone, scada, flood, aloneAgain, shared;
  const auto phase = [&](Window* w, const std::function<void(double untilNs)>& work) {
    usleep(500000);  // the last phase's traffic gone from the line
    const double cpu = rig.GatewayCpuMs();
    w->FromNs = MonotonicNs();
    work(w->FromNs + seconds * 1e9);
    w->ToNs = MonotonicNs();
    w->GatewayCpuMs = rig.GatewayCpuMs() - cpu;
  };
  const auto idle = [](double untilNs) { usleep(static_cast<useconds_t>(std::max(0.0, untilNs - MonotonicNs()) / 1e3)); };
  const auto clients = [&](int everyMs, std::vector<ClientFigures>* figures) {
    figures->assign(kClients, {});
    return [&rig, everyMs, figures](double untilNs) {
      std::vector<std::thread> threads;
      for (int i = 0; i < kClients; ++i)
        threads.emplace_back(ReadInALoop, rig.modbusPort, 1 + i % 2, everyMs, untilNs, &(*figures)[static_cast<std::size_t>(i)]);
      for (auto& t : threads) t.join();
    };
  };
  std::vector<ClientFigures> scadaFigures, floodFigures;
  phase(&alone, idle);
  phase(&scada, clients(scadaEveryMs, &scadaFigures));
  phase(&flood, clients(0, &floodFigures));
  phase(&aloneAgain, idle);

  // A read of module 2's parameter block, as the desktop tool makes one: the poll reads
  // the block only at a module's first visit, so this frame on the line is the client's.
  const FramedRequest sharedRead = FrameRequest(ReadRequest(RequestKind::ParamBlock, 2), false);
  const std::size_t replyBytes = static_cast<std::size_t>(sharedRead.ReplyLength);
  std::vector<double> trips;
  int shareFailed = 0;
  phase(&shared, [&](double untilNs) { trips = ShareInALoop(rig.sharePort, sharedRead.Wire, replyBytes, untilNs, &shareFailed); });
  rig.Stop();

  const auto heard = rig.Requests();
  std::string sharedHex;
  for (const uint8_t b : sharedRead.Wire) sharedHex += ByteToASC(b);
  const auto passesIn = [&](const Window& w) {
    return PassesIn(heard, rig.RecordSeconds(w.FromNs), rig.RecordSeconds(w.ToNs), sharedHex);
  };

  std::cout << "Modbus TCP: " << kClients << " libmodbus clients at once (threads of the benchmark), each reading "
            << kDiscreteInputs << " discrete inputs and then " << kInputRegisters
            << " input registers of unit 1 or 2 in turn, answered from the image; ms from the request\n"
            << "sent to the whole answer read.\n\n";
  ReportTable readTable({"Clients", "Reads", "Reads/s", "Failed", "p50 ms", "p99 ms", "max ms", "Gateway CPU"});
  struct ReadFigures {
    double PerSecond = 0;
    uint64_t Failed = 0;
    Summary Latency;
  };
  const auto readRow = [&](const std::string& name, const std::vector<ClientFigures>& figures, const Window& w) {
    std::vector<double> latency;
    ReadFigures r;
    for (const auto& f : figures) {
      latency.insert(latency.end(), f.LatencyMs.begin(), f.LatencyMs.end());
      r.Failed += f.Failed;
    }
    r.Latency = Summarize(latency);
    r.PerSecond = r.Latency.Count / ((w.ToNs - w.FromNs) / 1e9);
    readTable.AddRow({name, std::to_string(r.Latency.Count), Fixed(r.PerSecond, 0), std::to_string(r.Failed),
                      Fixed(r.Latency.P50, 3), Fixed(r.Latency.P99, 3), Fixed(r.Latency.Max, 3),
                      Fixed(w.CpuShare(), 1) + " %"});
    return r;
  };
  const ReadFigures atScada = readRow("10, each a read every " + std::to_string(scadaEveryMs) + " ms", scadaFigures, scada);
  const ReadFigures flooding = readRow("10, back to back", floodFigures, flood);
  readTable.Print(std::cout);

  // One exchange of the shared read: on a real wire the request and the whole reply at
  // 10 bits a character; the simulator takes the request at once and holds the reply
  // back by its wire time. The line then rests before the next request.
  const double requestMs = static_cast<double>(sharedRead.Wire.size()) * 10.0 * 1000.0 / kRate;
  const double replyMs = static_cast<double>(replyBytes) * 10.0 * 1000.0 / kRate;
  const double restMs = QuietGapMs(kRateIndex);
  const double onThisLine = replyMs + restMs;

  std::cout << "\nThe gateway's pass over the line: ms between two of the same read of module 1, from the\n"
            << "simulator's record of every request it heard. Shared: requests of the shared-port\n"
            << "client the line heard, a pass.\n\n";
  ReportTable passTable({"Phase", "Passes", "Mean", "p50", "p99", "Max", "Shared a pass", "Gateway CPU"});
  const auto passRow = [&](const std::string& name, const Window& w) {
    const Passes p = passesIn(w);
    const Summary s = Summarize(p.Ms);
    passTable.AddRow({name, std::to_string(s.Count), Ms(s.Mean), Ms(s.P50), Ms(s.P99), Ms(s.Max),
                      p.Ms.empty() ? "0" : Fixed(p.Counted / static_cast<double>(p.Ms.size()), 2),
                      Fixed(w.CpuShare(), 1) + " %"});
    return std::pair{s, p.Ms.empty() ? 0.0 : p.Counted / static_cast<double>(p.Ms.size())};
  };
  const Summary sAlone = passRow("poll alone", alone).first;
  const Summary sScada = passRow("10 Modbus TCP clients at a SCADA's pace", scada).first;
  const Summary sFlood = passRow("10 Modbus TCP clients back to back", flood).first;
  const Summary sAgain = passRow("poll alone again", aloneAgain).first;
  const auto [sShared, sharedPerPass] = passRow("a shared-port client, back to back", shared);
  passTable.Print(std::cout);

  const Summary sTrips = Summarize(trips);
  const double baseline = (sAlone.Mean + sAgain.Mean) / 2;
  const double extraPerShared = sharedPerPass > 0 ? (sShared.Mean - baseline) / sharedPerPass : 0;
  std::cout << "\nShared read (module 2's parameter block, " << sharedRead.Wire.size() << " + " << replyBytes
            << " bytes): " << sTrips.Count << " round trips, " << shareFailed << " failed; p50 " << Ms(sTrips.P50)
            << " ms, p99 " << Ms(sTrips.P99) << " ms.\nOne exchange on a real wire: " << Ms(requestMs + replyMs)
            << " ms; on this line (the reply held back by its wire time): " << Ms(replyMs)
            << " ms; the line's rest after it: " << Ms(restMs) << " ms.\nExtra time a shared request adds to the pass: "
            << Ms(extraPerShared) << " ms (the pass's mean with it, less the mean alone, over the shared requests a pass).\n";

  const double aloneP50 = std::max(sAlone.P50, sAgain.P50);
  goals->push_back({"Modbus TCP reads/s, 10 clients back to back, from the image", Fixed(flooding.PerSecond, 0) + "/s",
                    "a SCADA: ~10/s a unit", "≥ 1000/s, none failed", flooding.PerSecond >= 1000 && flooding.Failed == 0});
  goals->push_back({"Modbus TCP read p99, 10 clients at a SCADA's pace", Fixed(atScada.Latency.P99, 3) + " ms", "",
                    "(reported)", atScada.Failed == 0});
  // No effect: within 2 % of the pass alone, measured before and after.
  goals->push_back({"Gateway's pass p50, 10 clients at a SCADA's pace", Ms(sScada.P50) + " ms",
                    "alone: " + Ms(sAlone.P50) + " / " + Ms(sAgain.P50) + " ms", "≤ alone + 2 %",
                    sScada.P50 <= aloneP50 * 1.02});
  goals->push_back({"Gateway's pass p50, 10 clients back to back", Ms(sFlood.P50) + " ms",
                    "alone: " + Ms(sAlone.P50) + " / " + Ms(sAgain.P50) + " ms", "≤ alone + 2 %",
                    sFlood.P50 <= aloneP50 * 1.02});
  goals->push_back({"Extra pass time a shared request adds", Ms(extraPerShared) + " ms",
                    "exchange on this line " + Ms(replyMs) + " ms + rest " + Ms(restMs) + " ms",
                    "≤ (exchange + rest) × 1.1", sharedPerPass > 0 && extraPerShared <= onThisLine * 1.1});
  goals->push_back({"Shared read's round trip p50", Ms(sTrips.P50) + " ms", "", "(reported)", shareFailed == 0});
}
