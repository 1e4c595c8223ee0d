// Reply latency and CPU of the tool on a line behind ser2net, beside the same line
// read directly. Each path has its own floor: the same request written and the whole
// reply read bare, with poll and read, on the same path (the pseudo-terminal; a TCP
// connection to the same ser2net accepter, through the Telnet side for rfc2217://).
// What the tool adds over a path's floor is the figure compared.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "bench/bench_sections.h"
#include "bench/pty_floor.h"
#include "bench/report_table.h"
#include "bench/stats.h"
#include "bench/tool_rig.h"
#include "link/command_queue.h"
#include "link/rfc2217_client.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "tests/support/ser2net_server.h"

namespace {

enum class Path { Direct, Socket, Rfc2217 };
const char* PathName(Path p) { return p == Path::Direct ? "pty, direct" : p == Path::Socket ? "socket://" : "rfc2217://"; }

std::string Ms(double ms) { return Fixed(ms, 3); }

// Reads the line's data bytes through the socket (and the Telnet side) until `want`
// have come or a second passed; false when they did not.
bool ReadData(int fd, Rfc2217Client* telnet, std::size_t want, std::vector<uint8_t>& data) {
  std::vector<uint8_t> buffer(4096), send;
  while (data.size() < want) {
    pollfd p{fd, POLLIN, 0};
    // Each wait is capped at one second, so a silent line ends with false instead of blocking;
    // data keeps whatever bytes came before.
    if (poll(&p, 1, 1000) <= 0) return false;
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) return false;
    if (!telnet) {
      data.insert(data.end(), buffer.begin(), buffer.begin() + n);
    } else {
      send.clear();
      // Receive gets the raw socket bytes along with data and send; whatever it leaves in send is
      // written back on the same socket before the next read, so Telnet replies go out while the
      // reply is being read.
      telnet->Receive(buffer.data(), static_cast<std::size_t>(n), data, send);
      if (!send.empty() && write(fd, send.data(), send.size()) < 0) return false;
    }
  }
  return true;
}

// Returns one latency in ms per exchange: the time the reply finished being read, minus the
// recorder's time for reply i's last byte. It stops at the first failed write, read or lookup, so
// fewer than count samples may come back; none if the connection never opens.
std::vector<double> MeasureTcpFloor(int port, bool rfc2217, LineRecorder& recorder, const std::vector<uint8_t>& request,
                                    std::size_t replyBytes, int count) {
  std::vector<double> samples;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const int one = 1;
  // Without TCP_NODELAY, Nagle's algorithm could hold back the small request and add that delay to
  // the floor.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // ser2net may still be closing the tool's connection to the device: try again a while.
  bool connected = false;
  // 50 tries 20 ms apart give ser2net about a second to free the accepter.
  for (int i = 0; i < 50 && !connected; ++i) {
    connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (!connected) usleep(20000);
  }
  if (!connected) {
    close(fd);
    return samples;
  }
  Rfc2217Client telnet;
  std::vector<uint8_t> wire;
  if (rfc2217) {
    std::vector<uint8_t> send;
    telnet.Start(send);
    telnet.SetLine({9600, 8, 1, 1}, send);
    if (write(fd, send.data(), send.size()) < 0) return samples;
    std::vector<uint8_t> none;
    // Reads for up to 100 rounds, stopping once no settings are pending and negotiation is done;
    // the bytes gathered in none are thrown away.
    for (int i = 0; i < 100 && (telnet.SettingsPending() || !telnet.NegotiationDone()); ++i)
      ReadData(fd, &telnet, 1, none);
    // The request is framed as Telnet data, so ser2net passes it on as line bytes.
    Rfc2217Client::AppendData(request, wire);
  } else {
    wire = request;
  }
  usleep(100000);
  // Reset comes after the pause, so reply index i below counts only this loop's replies.
  recorder.Reset();
  for (int i = 0; i < count; ++i) {
    if (write(fd, wire.data(), wire.size()) != static_cast<ssize_t>(wire.size())) break;
    std::vector<uint8_t> reply;
    const bool whole = ReadData(fd, rfc2217 ? &telnet : nullptr, replyBytes, reply);
    const double readNs = NowNs();
    if (!whole) break;
    // This pairs the recorder's reply i with exchange i. For example, a read ending at
    // 5,001,250,000 ns against a last byte written at 5,000,000,000 ns gives 1.25 ms.
    const double writtenNs = recorder.ReplyWrittenNs(static_cast<size_t>(i), std::chrono::seconds(1));
    if (writtenNs < 0) break;
    samples.push_back((readNs - writtenNs) / 1e6);
  }
  close(fd);
  return samples;
}

// floor and handled summarise latencies in ms; cpuUsPerRequest comes from the polling pass and
// stays 0 if no replies were counted.
struct PathFigures {
  Summary floor, handled;
  double cpuUsPerRequest = 0;
};

// Runs the tool twice on a fresh rig. The first pass, without polling, measures handled latency
// and then the bare floor on the same path. The second pass, with polling, measures CPU. For
// network paths, portFor starts ser2net on the simulated device and hands the tool ser2net's port
// name instead of the device.
PathFigures MeasurePath(Path path, int exchanges, int cpuSeconds) {
  PathFigures f;
  Ser2netServer server;
  std::string error;
  for (const bool polling : {false, true}) {
    ToolRig rig(9600, true);
    if (path != Path::Direct) {
      rig.portFor = [&](const std::string& device) {
        // A failed start is only printed; the name is still returned, and the rig's own start then
        // reports the failure.
        if (!server.Start(device, &error)) std::cout << "\nnetwork: " << error << "\n";
        return path == Path::Socket ? server.SocketName() : server.Rfc2217Name();
      };
    }
    if (!rig.Start(polling, &error)) {
      std::cout << "\nnetwork: the line did not start: " << error << "\n";
      // Returns whatever the earlier pass has already filled in.
      return f;
    }
    auto& recorder = rig.recorder();
    if (!polling) {
      // 20 warm-up exchanges that are not counted.
      for (int i = 0; i < 20; ++i) rig.Exchange(kGetTVALUE, 1000, 50);
      std::vector<double> handled;
      for (int i = 0; i < exchanges; ++i) {
        // The reset before each exchange makes its reply index 0 for ReplyWrittenNs.
        recorder.Reset();
        const auto r = rig.Exchange(kGetTVALUE, 1000, 50);
        const double written = recorder.ReplyWrittenNs(0, std::chrono::seconds(1));
        // For example, handled at 2,000,900,000 ns against the last reply byte at 2,000,000,000 ns
        // gives 0.9 ms. An exchange where either time is negative is dropped.
        if (r.HandledNs >= 0 && written >= 0) handled.push_back((r.HandledNs - written) / 1e6);
      }
      // Since the recorder is reset before each exchange, these are the request frame and reply of
      // the last exchange; they are replayed bare for the floor.
      const auto frames = recorder.RequestFrames();
      const auto reply = recorder.ReplyBytes(0);
      // The tool's port is closed first, so the floor run has the device or the ser2net accepter
      // to itself.
      rig.tool().Comm1.Close();
      std::vector<double> floor;
      if (!frames.empty()) {
        floor = path == Path::Direct
                    ? MeasurePtyFloor(rig.line().devicePath(), rig.rate(), recorder, frames[0], reply.size(), exchanges)
                    : MeasureTcpFloor(path == Path::Socket ? server.RawPort() : server.Rfc2217Port(),
                                      path == Path::Rfc2217, recorder, frames[0], reply.size(), exchanges);
      }
      f.floor = Summarize(floor);
      f.handled = Summarize(handled);
    } else {
      // One second of polling that is not counted, then cpuSeconds that are.
      rig.RunFor(1000);
      const uint64_t before = rig.handled();
      // The recorder's line thread runs in this process, so its CPU is taken out to leave only the
      // tool's.
      const double cpuBefore = ProcessCpuNs() - recorder.LineThreadCpuNs();
      rig.RunFor(cpuSeconds * 1000);
      const double used = (ProcessCpuNs() - recorder.LineThreadCpuNs()) - cpuBefore;
      const uint64_t replies = rig.handled() - before;
      // For example, 60,000,000 ns used over 12,000 replies is 5,000 ns each, shown as 5.0 µs.
      f.cpuUsPerRequest = replies ? used / static_cast<double>(replies) / 1e3 : 0;
    }
    // Stopped after each pass, so the next pass's portFor starts ser2net again.
    server.Stop();
  }
  return f;
}

}  // namespace

void RunNetworkSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  // Quick runs use 100 exchanges and 5 s of CPU; otherwise the option is capped at 1000 exchanges.
  const int exchanges = options.Quick ? 100 : std::min(options.Exchanges, 1000);
  const int cpuSeconds = options.Quick ? 5 : 30;
  std::cout << "\n## Through ser2net (" << exchanges
            << " counter-value reads a path at 9600 bit/s; ms from the line writing a reply's last byte)\n\n"
            << "Handled: the receive handler has decoded the reply and the widgets show it. Floor: the\n"
            << "same request and reply on the same path, read bare with poll and read (over TCP to the\n"
            << "same ser2net accepter, through the Telnet side for rfc2217://). ser2net holds what the\n"
            << "device sent for two characters' time, at least 1 ms, before it sends it on: that is in\n"
            << "both. CPU: the tool's (user+system) per request while polling, for " << cpuSeconds
            << " s; ser2net's own is not in it.\n\n";
  ReportTable table({"Path", "Floor p50", "Floor p99", "Handled p50", "Handled p99", "p50 over floor",
                     "p99 over floor", "CPU µs/request"});
  std::vector<PathFigures> figures;
  for (Path p : {Path::Direct, Path::Socket, Path::Rfc2217}) {
    const PathFigures f = MeasurePath(p, exchanges, cpuSeconds);
    figures.push_back(f);
    table.AddRow({PathName(p), Ms(f.floor.P50), Ms(f.floor.P99), Ms(f.handled.P50), Ms(f.handled.P99),
                  Ms(f.handled.P50 - f.floor.P50), Ms(f.handled.P99 - f.floor.P99), Fixed(f.cpuUsPerRequest, 1)});
    std::cerr << "network: " << PathName(p) << " done\n";
  }
  table.Print(std::cout);
  // Each network path's p50 over its own floor is compared with the direct path's p50 over its
  // floor.
  const double direct = figures[0].handled.P50 - figures[0].floor.P50;
  for (std::size_t i = 1; i < figures.size(); ++i) {
    const double over = figures[i].handled.P50 - figures[i].floor.P50;
    const char* name = i == 1 ? "socket://" : "rfc2217://";
    // Within 0.1 ms of the direct path's: the two are measured apart, on a busy machine.
    goals->push_back({std::string("Latency p50 over floor through ser2net, ") + name, Ms(over) + " ms",
                      "direct pty: " + Ms(direct) + " ms", "≤ direct + 0.1 ms", over <= direct + 0.1});
    // CPU rows always pass; they are only reported.
    goals->push_back({std::string("CPU per request while polling, ") + name, Fixed(figures[i].cpuUsPerRequest, 1) + " µs",
                      "direct pty: " + Fixed(figures[0].cpuUsPerRequest, 1) + " µs", "(reported)", true});
  }
}
