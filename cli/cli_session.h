#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/cli_request.h"
#include "cli/module_report.h"
#include "cli/exchange_verdict.h"
#include "commission/module_settings.h"
#include "commission/place_plan.h"
#include "link/line_master.h"
#include "link/scan_progress.h"
#include "shell/controls.h"
#include "shell/services.h"
#include "shell/tool.h"
#include "traffic/traffic_record.h"

// The identity a module of this kind answers with.
inline constexpr const char* kModuleIdentity = "VANTROKORVEX88";

// Exit status of korvex88-cli.
enum CliExit : int {
  kExitDone = 0,
  kExitFailed = 1,  // no reply, a failed check, an exception reply, a read-back that differs
  kExitUsage = 2,
  kExitPort = 3,    // the port could not be opened, or failed
};

// One timer the adapter runs for the session, as the window runs its timers: while
// the record is enabled it ticks every Interval ms; each Enable() starts a full
// interval again.
struct CliTimer {
  const char* name;
  Timer* record;
  std::function<void()> tick;
};

// One command of korvex88-cli, with no window: the requests of the module's table go
// out through a LineMaster, whose module images the reports read. The adapter
// (platform/) opens nothing itself; it calls Begin, raises Comm for the port's receive
// event and PortFailed for its failures, runs the timers of Timers(), and ends once
// Finished() with ExitCode(). Every call runs to its end and waits for nothing.
//
// The master's Observer must be `traffic` (or tell it): each exchange is judged from the
// entry that ended it, which also holds the bytes that came before a time-out.
class ListenCommand;

class CliSession {
 public:
  CliSession(LineMaster& master, Services& system, TrafficRecord& traffic, const CliRequest& request, CliOutput& out);
  ~CliSession();

  std::vector<CliTimer> Timers();

  void Begin();
  void Comm();
  void PortFailed(const std::string& why);
  // The port has something to say that is not a failure (a network port connected).
  void PortNotice(const std::string& text);
  // watch ends here (SIGINT): 0 once the module has answered, else 1.
  void Interrupt();
  // After every call: a standard output that takes no more lines (its reader has
  // gone) ends the command with 1, as a result nobody can read is no result.
  void EndIfOutputLost();

  bool Finished() const { return finished_; }
  int ExitCode() const { return exitCode_; }

  // The pause between the end of one exchange and the next request: three and a half
  // characters of quiet on the line, as a module needs to tell two frames apart, and
  // never less than 10 ms.
  static int GapMs(int rateIndex);

 private:
  using Then = std::function<void(const ExchangeVerdict&)>;

  // The exchange machinery: one request, then its verdict.
  void Exchange(const std::string& request, const Request& build, Then then);
  void After(int ms, std::function<void()> step);
  void TimeOut();
  void NextTick();
  void Settle();
  void Finish(int code);
  bool OpenPort();
  // Runs the step once the port's open is complete (a network connection made and
  // negotiated): a server that cannot be reached ends the command with its reason
  // rather than with a request's time-out.
  void WhenOpen(std::function<void()> step);
  void Failure(const std::string& request, const std::string& what, const ExchangeVerdict& verdict, Json object = {});
  int TimeoutFor(int rateIndex) const;
  void UseRate(int rateIndex);

  // The station byte of the module's requests.
  uint8_t Station() const { return static_cast<uint8_t>(place_.address); }

  void ReadStep(std::size_t i);
  void SetStep(std::size_t i);

  void ParamsRead();
  void ParamsApply();
  void ParamsGo();
  void ParamsDryRun();
  // The parameter write of the block as it is to be written.
  Request ParamsRequest() const;
  void ParamsWrite();
  void ParamsMove();
  void ParamsReadBack(int attempt);
  void ParamsCompare();

  // backup and restore: the identity, then the block.
  void ModuleIdentity(std::function<void()> then);
  void BackupSave();
  bool RestoreLoad();
  void RestoreCheck();
  void RestoreApply();
  bool RestoreConfirmed();
  // A settings file or a module refused: the reason, nothing written, exit 2.
  void Refuse(const std::string& key, const std::string& text);

  // place: the list and what is placed, the module found, the record of the outcome.
  bool PlaceLoad();
  void PlaceCheck();
  void PlaceDecide();
  // False when the progress or the log could not be saved (the reason is said).
  bool PlaceRecord(const PlaceVerdict& verdict, Json* object);

  void StartScan();
  void ScanTick();
  void ScanSettle();
  void ScanFound(const MasterExchange& e);
  void ScanRate(int rateIndex);
  void EndScan(ScanEnd how, const std::string& reason = "");

  void StartWatch();
  void PollTick();
  Request NextPollRequest();
  void WatchSettle();
  void WatchEntry(const TrafficEntry& entry);
  void LinkDown(const ExchangeVerdict& verdict);
  void LinkUp();
  // After a time-out with no reply from a module that has not answered yet: which
  // framing to try instead, on standard error.
  void FramingHint(const ExchangeVerdict& verdict);
  std::string Stamp(Json& object);

  LineMaster& master_;
  Services& system_;
  TrafficRecord& traffic_;
  CliRequest r_;
  CliOutput& out_;
  ModulePlace place_;

  Timer next_;
  Timer poll_;  // watch: one request a tick
  Timer scan_;  // scan: one probe a tick
  std::function<void()> nextStep_;
  Then pending_;
  std::deque<TrafficEntry> settled_;  // replies read and time-outs, not yet judged

  int timeoutMs_ = 0;  // the reply time-out at the rate in use
  bool finished_ = false;
  bool opened_ = false;  // the port's first open is complete
  int exitCode_ = kExitDone;

  // params
  BlockFields before_, written_, readBack_;

  // backup, restore
  ModuleSettings settings_;  // restore: the file as read

  // place
  PlacePlan plan_;
  PlaceProgress progress_;
  PlaceDecision decision_;
  ModulePlace foundAt_;  // where the module was found

  // scan
  ScanProgressRecord scanProgress_;
  struct Probe {
    int address = -1;
    int rateIndex = -1;
  };
  Probe probeNow_[2], probeBefore_[2];  // by framing: RTU, ASCII
  bool probeListed_ = false;            // the probe out has listed its module
  std::set<std::tuple<int, bool, int>> listed_;  // the modules listed: station, framing, rate
  int found_ = 0;

  // watch
  std::size_t cycle_ = 0;  // the poll cycle's next read; the block comes first
  unsigned groupsSeen_ = 0;
  bool baselineShown_ = false;
  WatchImage image_;
  std::optional<bool> answering_;  // none until the first exchange ends
  bool everAnswered_ = false;      // any exchange of the command has been answered

  // listen: the whole command, which sends nothing through the master
  std::unique_ptr<ListenCommand> listen_;
};
