#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listen/frame_finder.h"

// What korvex88-cli is asked to do, every value checked: nothing in here can make
// a request the module cannot take.

enum class CliCommand { Scan, Read, Watch, Set, Params, Backup, Restore, Place, Listen };

// One write of `set`, in the order given.
struct SetAction {
  enum class Kind { Output, VBit, Mode } kind = Kind::Output;
  int index = 0;      // DOout0..DOout11 as 0..11; v01..v16 as 0..15
  bool on = false;    // outputs and V bits: on; mode: debug
  std::string name;   // the item's regular name: "do3", "v1" (also for v01), "mode"
};

struct CalendarDate {
  int year = 0, month = 0, day = 0;
};

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0;
};

struct CliRequest {
  CliCommand command = CliCommand::Read;

  // Every command
  std::string port = "COM1";     // COM1..COM4, a device name or a path
  bool socketPort = false;       // the port as opened is socket://: its rate is the server's
  int rateIndex = 3;             // rate-list index: 0 1200 .. 5 38400
  bool allRates = false;         // scan --rate all
  std::optional<int> timeoutMs;  // none: the rate's own reply time-out
  bool json = false;
  std::string logFile;           // empty: no log

  // read, watch, set, params
  int address = 0;
  bool ascii = false;

  // scan
  int firstAddress = 1;
  int lastAddress = 255;
  bool scanAscii = true;
  bool scanRtu = true;

  // set
  std::vector<SetAction> actions;

  // params
  std::optional<int> newAddress;
  std::optional<int> newRateIndex;
  std::optional<int64_t> serial;
  std::optional<CalendarDate> date;
  std::optional<TimeOfDay> time;
  bool timeNow = false;  // --time now: the clock's time when the block is written
  bool dryRun = false;  // params, restore
  bool stats = false;  // watch --stats: the exchanges' figures at the end

  // backup, restore
  std::string file;
  bool clone = false;       // restore onto another module: its own serial and date stay
  bool withSerial = false;  // clone: the file's serial number, date and time too
  bool yes = false;         // the write is confirmed already
  // Standard input is a terminal a confirmation can be asked on (the program sets it).
  bool interactive = false;

  // place: the list of places; the module is found at address and rateIndex (its
  // factory place) and goes to the list's next place at newRateIndex (else its rate).
  std::string placeList;
  std::string progressFile;  // what is placed so far: the list's path + ".progress.json"
  std::string placedLog;     // a CSV line per module: the list's path + ".placed.csv"

  // listen
  FindFraming listenFraming = FindFraming::Auto;
  bool rateAuto = false;         // --rate auto: found by listening at each rate
  std::optional<int> seconds;    // none: until interrupted
  bool images = false;           // --images: each station's image as heard, at the end
};
