#pragma once
#include <string>

#include "shell/controls.h"
#include "traffic/traffic_entry.h"

// The log file of `korvex88 --log FILE`: every entry of the traffic record appended as
// one JSON line (traffic_text.h), each line written whole with one write and handed to
// the system at once, so that a line is never half in the file while the tool runs on.
// A file that cannot be opened or written ends the logging, never the polling: the
// reason goes to the status line (and to standard error) and no later entry is written.
// Only a regular file is taken, opened without waiting (a FIFO or a device is refused);
// a file deleted while the log runs ends it too.
class TrafficLog {
 public:
  TrafficLog(const std::string& path, TextBox& statusLine);
  ~TrafficLog();
  TrafficLog(const TrafficLog&) = delete;
  TrafficLog& operator=(const TrafficLog&) = delete;

  void Append(const TrafficEntry& entry);

  const std::string& path() const { return path_; }
  bool writing() const { return fd_ >= 0; }
  // The status text of the failure that stopped the log; empty while it writes.
  const std::string& failure() const { return failure_; }

 private:
  // Ends the log with the status text `sentence`: %1 the file, %2 `why`.
  void Stop(const std::string& sentence, const std::string& why = {});

  std::string path_;
  TextBox& status_;
  int fd_ = -1;
  std::string failure_;
};

// Why a file could not be opened or written, in the window's words.
std::string FileErrorText(int error);

// A write past a file size limit, or into a pipe whose reader has gone, is a failed
// write the program reports, not a signal that ends it: both programs call this first.
void IgnoreFileSignals();
