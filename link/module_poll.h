#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/line_master.h"
#include "protocol/module_image.h"
#include "protocol/param_block.h"
#include "protocol/requests.h"
#include "shell/controls.h"

class Services;

// A module of a line that a program with no window polls.
struct PolledModule {
  int Address = 1;
  bool Ascii = false;
  int RateIndex = 3;  // rate-list index, 0 for 1200 .. 5 for 38400
  std::string Name;
};

// A write asked of a module: an output, a V bit, the run/debug state, or its parameter
// block.
struct ModuleCommand {
  uint64_t Id = 0;
  int Address = 0;
  RequestKind Kind = RequestKind::WriteDo;  // WriteDo (index 0..11), WriteV (0..15), WriteState, WriteParams
  int Index = 0;
  bool On = false;  // WriteState: on is debug
  ParamBlock Block{};  // WriteParams: the whole block, as the module stores it
};

// How a command ended. `Error` is a stable key: "offline", "no_module", "queue_full",
// "no_reply", "exception", "wrong_reply", "port"; `Detail` says it in words.
struct CommandOutcome {
  uint64_t Id = 0;
  int Address = 0;
  bool Ok = false;
  std::string Error;
  std::string Detail;
};

// A frame another master wrote (a client of a shared line), to go on the line as it is
// and its reply back to that master alone.
struct SharedRequest {
  uint64_t Id = 0;
  std::vector<uint8_t> Wire;
  bool Ascii = false;
  int RateIndex = 3;
};
struct SharedOutcome {
  uint64_t Id = 0;
  std::vector<uint8_t> Reply;  // what came back, as it came; empty for nothing
  bool Sent = true;            // false: the port would not take it
};

// What the poll knows of one module.
struct PolledState {
  PolledModule Module;
  bool Online = false;
  bool OnlineKnown = false;  // a reply or a silence has said which
  int TimeOutsInRow = 0;
  bool IdentityDue = true;   // its identity is read at the next visit, before the block
  bool ParamsDue = true;     // the parameter block is read at the next visit
  std::size_t Step = 0;      // the module's next read of its visit
};

// Polls the modules of a line in turn through a LineMaster, each at its framing and
// rate, each module's whole image (inputs, outputs, V bits, flags, values, state),
// its identity and parameter block at the start and when it comes back from a
// silence, and the block again after a write of its state. One request on the line at a time; the line rests three and a
// half characters between two. Writes asked for are served between two reads (one read
// between two writes), in the order asked, each confirmed by the module's echo. The
// program runs Gap as a timer and calls GapTick at its tick (besides the master's
// timer); the master's Settled must lead to Settled here.
class ModulePoll {
 public:
  // A module that times out this many times in a row is offline; a silent module is
  // asked once a pass.
  static constexpr int kOfflineAfter = 2;
  static constexpr std::size_t kMostQueued = 64;

  ModulePoll(LineMaster& master, Services& clock) : master_(master), clock_(clock) {}

  void SetModules(const std::vector<PolledModule>& modules);
  const std::vector<PolledState>& States() const { return states_; }
  const PolledState* StateOf(int address) const;

  void Start();
  void Stop();
  bool Running() const { return running_; }

  // Queues a write; false (and the outcome told at once) for a module not polled, one
  // that is offline, or a full queue.
  bool Queue(const ModuleCommand& command);
  std::size_t Queued() const { return commands_.size(); }
  // Queues another master's frame; it goes out in turn with the poll's own requests
  // (one of them between two such frames or writes), never ahead of all of them. False when
  // kMostShared wait already.
  static constexpr std::size_t kMostShared = 32;
  bool QueueShared(const SharedRequest& request);
  std::size_t SharedQueued() const { return shared_.size(); }

  Timer Gap;
  void GapTick();
  void Settled(const MasterExchange& e);

  // Full passes over the modules so far.
  int Passes() const { return passes_; }
  // A pause after each full pass, besides the line's rest between two requests.
  int PassPauseMs = 0;

  // Told as the poll learns: a module's image after a reply that answered a read,
  // a module going online or offline, a write's outcome.
  std::function<void(const PolledState&, const ModuleImage&)> ImageChanged;
  std::function<void(const PolledState&)> OnlineChanged;
  std::function<void(const CommandOutcome&)> CommandDone;
  std::function<void(const SharedOutcome&)> SharedDone;

 private:
  void SendNext();
  bool SendTo(PolledState& s, const Request& request);
  bool SendAt(int rateIndex, bool ascii, const FramedRequest& framed);
  void EndVisit();
  void Rest();
  void SetOnline(PolledState& s, bool online);
  void Finish(const ModuleCommand& c, bool ok, const std::string& error, const std::string& detail);
  PolledState* Find(int address);

  LineMaster& master_;
  Services& clock_;
  std::vector<PolledState> states_;
  std::deque<ModuleCommand> commands_;
  std::deque<SharedRequest> shared_;
  bool sharedOut_ = false;   // the request on the line is the front shared one
  bool extraLast_ = false;   // the last exchange was a write or a shared frame: the poll's turn
  std::size_t current_ = 0;  // the module visited
  int portRate_ = -1;        // the rate the port is set to; -1 before the first request
  bool running_ = false;
  bool out_ = false;         // a request of the poll is on the line
  bool commandOut_ = false;  // it is the front command's
  int passes_ = 0;
  bool passEnded_ = false;  // the last visit ended a pass: the pause comes before the next
};

// The pause between the end of one exchange and the next request: three and a half
// characters of quiet on the line, as a module needs to tell two frames apart, and
// never less than 10 ms.
int QuietGapMs(int rateIndex);
// The reply time-out of the line's poll at a rate: 600 / (k + 1) ms.
int PollReplyTimeoutMs(int rateIndex);
