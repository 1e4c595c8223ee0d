#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/cli_request.h"
#include "cli/cli_session.h"
#include "link/module_images.h"
#include "link/serial_port.h"
#include "listen/frame_finder.h"
#include "listen/pairing.h"
#include "listen/rate_detection.h"
#include "shell/controls.h"
#include "shell/services.h"
#include "traffic/traffic_record.h"

// korvex88-cli listen: a line that another master drives, heard through a port that
// this command never writes to (no request, no purge that sends). Every byte read goes
// with its time to the frame finder; the frames are paired, printed as heard (a
// request and what follows it wait until its reply or its time-out says how it went),
// written to the traffic record (and so to --log) and, when a reply answers a read of
// the module's table, filed into the station's image. At the end (--seconds or
// SIGINT) the figures of each station heard. With --rate auto the port is first opened
// at each rate in turn until the bytes make frames.
class ListenCommand {
 public:
  ListenCommand(SerialPort& port, Services& system, TrafficRecord& traffic, ModuleImages& images,
                const CliRequest& request, CliOutput& out, std::function<void(int)> finish);

  std::vector<CliTimer> Timers();
  void Begin();
  void Comm();
  void PortFailed(const std::string& why);
  void Interrupt();

  // A gap between bytes this long is a silence between frames at the rate: four
  // characters, and never less than a port's latency in handing bytes over.
  static int SilenceMs(int rateIndex);

 private:
  // A piece as it is shown, once the exchange it belongs to has ended.
  struct Shown {
    HeardPiece piece;
    std::string verdict;       // answered, refused, timed_out, failed_check, broadcast, stray, unrecognised, unanswered
    int64_t replyMs = -1;
    RequestKey request;        // a reply's: the request it answers
  };

  bool OpenAt(int rateIndex);
  void StartListening();
  void Hear(const std::vector<uint8_t>& bytes, int64_t ms);
  void Take(const HeardPiece& piece);
  void Ended(const HeardExchange& e);
  void ShowOrHold(Shown shown);
  void Show(const Shown& shown);
  void Log(const Shown& shown);
  void IdleTick();
  void RateTick();
  // The listening ends: what is held is resolved and the figures printed. Exit 0, or
  // `code`; 1 when --rate auto never found the rate.
  void End(std::optional<int> code = std::nullopt);
  void PrintFigures();
  void PrintImages();
  TrafficEntry EntryOf(const Shown& shown) const;
  WallTime WallOf(int64_t ms);

  SerialPort& port_;
  Services& system_;
  TrafficRecord& traffic_;
  ModuleImages& images_;
  CliRequest r_;
  CliOutput& out_;
  std::function<void(int)> finish_;

  Timer idle_;   // the finder's silence and the pairing's time-out
  Timer end_;    // --seconds
  Timer rate_;   // --rate auto: a look at the rate being tried
  int rateIndex_ = 3;
  int timeoutMs_ = LinePairing::kDefaultTimeoutMs;
  std::unique_ptr<RateDetection> detection_;
  FrameFinder finder_;
  LinePairing pairing_;
  std::optional<Shown> waiting_;  // the request a reply is due for
  std::vector<Shown> held_;       // what was heard after it
  bool ended_ = false;
};
