#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/link_health.h"
#include "link/link_observer.h"
#include "protocol/module_image.h"
#include "shell/tool.h"

// The modules on the line, polled one after the other through the window's own link,
// builders and decoder: each module at its framing and rate, with its own requests
// (the image read, then the state read), one request on the line at a time.

// A module of the line: where it is and how it speaks.
struct LineModule {
  int Address = 1;
  int16_t AsciiMode = 0;    // -1 ASCII, 0 RTU
  int RateIndex = kDefaultRateIndex;  // rate-list index, 0 for 1200 .. 5 for 38400
  std::string Identity;     // as the scan read it; empty for a module the user added
  bool Added = false;       // added by the user, not found by a scan
  bool operator==(const LineModule& o) const {
    return Address == o.Address && AsciiMode == o.AsciiMode && RateIndex == o.RateIndex;
  }
};

// The line's list: the modules of the last scan, each at the rate it answered at,
// then those the user added that the scan did not list.
std::vector<LineModule> LineModulesOf(const std::vector<FoundModule>& found, const std::vector<LineModule>& added);

// A rate-list index as bit/s: 1200 .. 38400.
int LineRateOf(int rateIndex);

// What the line knows of one module, from its last replies.
struct LineModuleRecord {
  LineModule Module;
  ModuleHealth Health;
  bool Silent = false;      // its last request of a visit timed out: it did not answer
  bool ImageKnown = false;  // an image read has come
  std::array<int16_t, 23> Di{};
  std::array<int16_t, 12> Do{};
  bool StateKnown = false;
  int16_t RunState = 0;     // 0 run, 1 debug
  int64_t LastReplyMs = -1; // the services' monotonic clock at its last reply that answered
  ModuleImage Image;        // the module's whole image as the tool knows it
};


class LinePoll : public LinkObserver {
 public:
  explicit LinePoll(Tool& t) : t_(t) {}

  // The modules to poll, records kept for a module listed again.
  void SetModules(const std::vector<LineModule>& modules);
  const std::vector<LineModuleRecord>& Records() const { return records_; }

  // Takes the line: the main window's poll and any scan stop, and the first request
  // goes out at the next Step. The main window's 运行 takes it back (Step and the
  // link's steps see its poll timer running and stop the line's poll).
  void Start();
  // Gives the line back as the main window had it: its slot, rate and time-out, and
  // (with resumeWindow) its poll of its module if it polled when the line was taken.
  void Stop(bool resumeWindow = true);
  bool Running() const { return running_; }

  // Sends the next request unless one is still out. Run it when OnDue says the line
  // is free, and now and then besides (a request the port refused is never answered).
  void Step();
  // Told when the line has become free for the next request (a reply or a time-out
  // ended an exchange of the line's). It must not send from inside the call: the link
  // step that told it is still running.
  std::function<void()> OnDue;

  // Full passes over the list so far.
  int Cycles() const { return cycles_; }
  // How long the last full pass took, in ms; -1 before the first pass of a Start ends.
  int64_t LastPassMs() const { return lastPassMs_; }
  // The module the next request goes to, and which of its requests (0 image, 1 state).
  int Cursor() const { return cursor_; }

  void RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) override;
  void ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) override;
  void ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) override;

 private:
  // The main window's poll or a scan has taken the line: the line's poll ends.
  bool TakenBack() const;
  // Ends the poll where the main window has taken the line back; true then.
  bool EndIfTakenBack();
  void Release();
  void Refresh(LineModuleRecord& r) const;
  void RefreshStation(const RequestKey& request, bool ascii);
  void NextModule();
  void Settled();
  void PassEnded();

  Tool& t_;
  std::vector<LineModuleRecord> records_;
  bool running_ = false;
  bool out_ = false;      // a request of the line's waits for its reply
  int cursor_ = 0;        // the module visited
  int step_ = 0;          // its request to send next: 0 image, 1 state
  int rateIndex_ = -1;    // the rate the port is set to by the line; -1 not yet
  int cycles_ = 0;
  int64_t passStartMs_ = 0;  // the services' clock as the pass under way began
  int64_t lastPassMs_ = -1;
  // The main window's line as the poll found it.
  int16_t savedCurrent_ = 0;
  bool resumeWindow_ = false;  // the main window polled its module when the line was taken
  int savedTimeout_ = 0;
};

// Polls one module of the line in the main window, as picking it and clicking 运行
// would: its entry of the module list when the scan listed it, else the station typed
// into the list's edit field; the rate list at its rate. The main window takes the line.
void PollInMainWindow(Tool& t, const LineModule& module);

// The reply time-out of the line at a rate: the one the scan uses there.
int LineReplyTimeoutMs(int rateIndex);
