/*
 * Turns korvex88-sim's argument list into CliOptions, checking each module, fault and number as it
 * is read and then the whole set once the loop ends. It also builds the usage, help and version
 * texts, the closing counts line and each line of the frame record. ParseCliOptions relies on the
 * file's helpers: ParseNumber for every number, ParseModule and ParseFault for the compound
 * values, and Overlaps to refuse two modules that would answer one request.
 */
#include "sim/cli_options.h"

#include <algorithm>
#include <charconv>

#include "korvex88_version.h"

#include "sim/line.h"

namespace sim {

namespace {

// True only when the whole text is one decimal number within low..high. Empty text, trailing
// characters ("12x"), a leading '+' or a value past the range of long long all fail.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
         value <= high;
}

// ADDR:FRAMING[:RATE], the rate one a module runs at (9600 when left out).
bool ParseModule(const std::string& text, Module& module, std::string& error) {
  // The address is everything before the first colon, so "7:rtu" gives address 7; a text with no
  // colon is refused here.
  const auto colon = text.find(':');
  long long address = 0;
  if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), 1, 255, address)) {
    error = "--module wants ADDR:FRAMING[:RATE] with ADDR 1 to 255, not '" + text + "'";
    return false;
  }
  // The framing runs from the first colon to the second, or to the end when there is no second
  // colon: "7:ascii:19200" gives "ascii".
  const auto rateColon = text.find(':', colon + 1);
  const std::string framing = text.substr(colon + 1, rateColon == std::string::npos
                                                         ? std::string::npos
                                                         : rateColon - colon - 1);
  Framing f;
  if (framing == "rtu") {
    f = Framing::Rtu;
  } else if (framing == "ascii") {
    f = Framing::Ascii;
  } else if (framing == "both") {
    f = Framing::Both;
  } else {
    error = "--module framing must be rtu, ascii or both, not '" + framing + "'";
    return false;
  }
  // A rate is parsed only after a second colon, and it must also be one IndexOfRate accepts.
  // "7:rtu:" leaves an empty rate text, and "7:rtu:9600:1" leaves "9600:1"; ParseNumber refuses
  // both.
  long long rate = 9600;
  if (rateColon != std::string::npos) {
    const std::string rateText = text.substr(rateColon + 1);
    if (!ParseNumber(rateText, 1, 10000000, rate) || !IndexOfRate(static_cast<int>(rate))) {
      error = "--module rate must be 1200, 2400, 4800, 9600, 19200 or 38400, not '" + rateText + "'";
      return false;
    }
  }
  module = MakeModule(static_cast<uint8_t>(address), f, static_cast<int>(rate));
  return true;
}

// KIND:PERCENT, with the kind checked before the percent. "noise" alone passes the kind test and
// then fails the colon test. A kind given twice keeps its last percent, because each one
// overwrites its entry in the plan.
bool ParseFault(const std::string& text, FaultPlan& plan, std::string& error) {
  const auto colon = text.find(':');
  const auto kind = ParseFaultName(colon == std::string::npos ? text : text.substr(0, colon));
  long long percent = 0;
  if (!kind) {
    error = "--fault kind must be garbage, short, badcheck, silence, noise or otheraddress, not '" +
            text.substr(0, colon) + "'";
    return false;
  }
  // The sum of all percentages is not checked here; ParseCliOptions checks it once every --fault
  // has been read.
  if (colon == std::string::npos || !ParseNumber(text.substr(colon + 1), 0, 100, percent)) {
    error = "--fault wants KIND:PERCENT with PERCENT 0 to 100, not '" + text + "'";
    return false;
  }
  plan[*kind] = static_cast<int>(percent);
  return true;
}

// Two modules that would both answer one request: the same station, framing
// and rate. At different rates they never hear the same request.
bool Overlaps(const Module& a, const Module& b) {
  // A module in Both framing answers in either wire, so it overlaps any module at the same station
  // and rate.
  return a.address == b.address && a.rate() == b.rate() &&
         ((a.answersIn(Wire::Rtu) && b.answersIn(Wire::Rtu)) ||
          (a.answersIn(Wire::Ascii) && b.answersIn(Wire::Ascii)));
}

}  // namespace

// Options are read left to right; --help or --version stops reading at once and succeeds, but an
// error in an earlier argument still fails first. The first failure ends the parse, with error
// set.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--version") {
      options.version = true;
      return true;
    }
    // Every argument other than --help and --version must be one of these, followed by a value.
    const bool takesValue = arg == "--link" || arg == "--module" || arg == "--fault" ||
                            arg == "--seed" || arg == "--baud" || arg == "--control" ||
                            arg == "--tap" || arg == "--record";
    if (!takesValue) {
      error = "unknown argument '" + arg + "'";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like, so "--link --module" makes
    // "--module" the link path.
    const std::string& value = args[++i];
    long long number = 0;
    if (arg == "--link") {
      options.link = value;
    } else if (arg == "--module") {
      Module m;
      if (!ParseModule(value, m, error)) return false;
      // Each new module is checked against every module already accepted, so any overlapping pair
      // is caught whatever its order on the command line.
      for (const auto& other : options.modules)
        if (Overlaps(m, other)) {
          error = "two modules answer station " + std::to_string(m.address) +
                  " in the same framing at the same rate";
          return false;
        }
      options.modules.push_back(m);
    } else if (arg == "--control") {
      options.control = value;
    } else if (arg == "--tap") {
      options.taps.push_back(value);
    } else if (arg == "--record") {
      options.record = value;
    } else if (arg == "--fault") {
      if (!ParseFault(value, options.faults, error)) return false;
    } else if (arg == "--seed") {
      if (!ParseNumber(value, 0, 4294967295LL, number)) {
        error = "--seed wants a number 0 to 4294967295, not '" + value + "'";
        return false;
      }
      options.seed = static_cast<uint32_t>(number);
    } else {
      // Only --baud reaches this branch, because takesValue admits no other name.
      if (!ParseNumber(value, 1, 10000000, number)) {
        error = "--baud wants a line rate in bit/s, not '" + value + "'";
        return false;
      }
      options.baud = static_cast<int>(number);
    }
  }
  // These checks run only after every argument is read. A repeated --link, --control or --record
  // keeps its last value.
  if (options.link.empty()) {
    error = "--link PATH is missing";
    return false;
  }
  // Only the path strings are compared, so another spelling of the same path is not caught here.
  for (const auto& tap : options.taps)
    if (tap == options.link) {
      error = "--tap " + tap + " is the path of --link";
      return false;
    }
  if (options.modules.empty()) {
    error = "at least one --module is needed";
    return false;
  }
  // Each kind has been range-checked on its own; this limits their sum, since together they share
  // out the replies.
  if (options.faults.total() > 100) {
    error = "the --fault percentages add up to more than 100";
    return false;
  }
  return true;
}

// The two lines that bad options print, and the start of HelpText.
std::string UsageText() {
  return "Usage: korvex88-sim --link PATH --module ADDR:FRAMING[:RATE] [OPTION]...\n"
         "  or:  korvex88-sim --help | --version\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "A line of simulated KORVEX88 modules on a pseudo-terminal pair. The tool opens\n"
         "PATH as its serial port; each module answers there as a real one would.\n"
         "\n"
         "  --link PATH          make PATH a symbolic link to the terminal end of the pair\n"
         "                       (an existing symbolic link there is replaced) and print it\n"
         "  --module ADDR:FRAMING[:RATE]\n"
         "                       a module at station ADDR (1 to 255) answering in rtu\n"
         "                       (binary, CRC-16), ascii (':' hex LRC CR LF) or both, at the\n"
         "                       line rate RATE: 1200, 2400, 4800, 9600, 19200 or 38400 bit/s\n"
         "                       (default 9600); may be repeated. A module answers only while\n"
         "                       the port is set to its rate. Requests for other stations, in\n"
         "                       the other framing or at another rate get silence. A parameter\n"
         "                       write that gives it a new address or rate is echoed from the\n"
         "                       old ones; the new ones hold from the next request on. Each\n"
         "                       module lives: inputs 0 to 5 toggle every few seconds, timers\n"
         "                       0 to 3 run, counters 0 to 3 count inputs 0 to 3\n"
         "  --fault KIND:PERCENT\n"
         "                       spoil PERCENT of the replies (0 to 100, together at most 100)\n"
         "                       with KIND: garbage (random bytes), short (broken off),\n"
         "                       badcheck (wrong CRC or LRC; also badcrc, badlrc), silence\n"
         "                       (no reply), noise (random bytes before the reply), otheraddress\n"
         "                       (the reply carries another station address); may be repeated\n"
         "  --seed N             seed of the faults, so a run can be repeated (default 1)\n"
         "  --baud RATE          hold each reply back by its time on a line at RATE bit/s,\n"
         "                       10 bits a character (default: no delay). This only delays\n"
         "                       the replies; which modules answer is set by the rate of each\n"
         "                       --module and the rate the tool sets on the port\n"
         "  --control FILE       at each SIGUSR1, read FILE and carry out its lines: \"silence\n"
         "                       ADDR\" cuts the modules at station ADDR off the line (they hear\n"
         "                       and answer nothing), \"wake ADDR\" puts them back; ADDR \"all\"\n"
         "                       for every module. FILE must be a regular file; only its\n"
         "                       first 64 KiB are read\n"
         "  --tap PATH           a listener's end: make PATH a symbolic link to the terminal\n"
         "                       end of a pair of its own that hears every byte on the line in\n"
         "                       order, the requests and the replies (held back as --baud asks,\n"
         "                       as the master's end gets them); may be repeated. Bytes written\n"
         "                       into it are counted and reported at the end, never heard by\n"
         "                       the modules\n"
         "  --record FILE        write every frame received and sent to FILE, one a line:\n"
         "                       seconds since the start, received or sent, the frame in hex,\n"
         "                       and the fault that spoilt a reply\n"
         "  --help               this text\n"
         "  --version            the program's name and version\n"
         "\n"
         "Serves until SIGINT or SIGTERM, then removes the link and prints its counts:\n"
         "requests seen, replies sent, faults injected, and with --tap the bytes written into\n"
         "the taps (also on standard error). Bad options: this usage, exit 2.\n";
}

std::string VersionText() { return std::string("korvex88-sim ") + KORVEX88_VERSION + "\n"; }

// Lists only the kinds with a nonzero count, in FaultKind order, and adds the parentheses only
// when at least one kind is listed.
std::string CountsText(const Counts& counts) {
  std::string text = "requests seen " + std::to_string(counts.requestsSeen) + ", replies sent " +
                     std::to_string(counts.repliesSent) + ", faults injected " +
                     std::to_string(counts.faultsInjected);
  std::string kinds;
  for (int k = 0; k < kFaultKinds; ++k) {
    if (counts.faults[k] == 0) continue;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::string(FaultName(static_cast<FaultKind>(k))) + " " + std::to_string(counts.faults[k]);
  }
  if (!kinds.empty()) text += " (" + kinds + ")";
  return text;
}

std::string CountsText(const Counts& counts, std::size_t taps, uint64_t tapBytes) {
  std::string text = CountsText(counts);
  // The tap bytes are added whenever there is a tap, even when none were written, which gives
  // "bytes written into taps 0".
  if (taps > 0) text += ", bytes written into taps " + std::to_string(tapBytes);
  return text;
}

// micros is clamped at zero and then split into whole seconds and a six-digit fraction: 12000125
// gives "12.000125" and 5 gives "0.000005". Each byte is written as two uppercase hex digits, high
// nibble first, and a null fault adds nothing.
std::string RecordLine(int64_t micros, bool sent, const Bytes& frame, const char* fault) {
  static const char* const digits = "0123456789ABCDEF";
  micros = std::max<int64_t>(micros, 0);
  std::string fraction = std::to_string(micros % 1000000);
  // Zeros pad the fraction on the left to six digits, so 125 becomes "000125".
  std::string line = std::to_string(micros / 1000000) + "." + std::string(6 - fraction.size(), '0') + fraction +
                     (sent ? " sent " : " received ");
  for (uint8_t b : frame) {
    line += digits[b >> 4];
    line += digits[b & 15];
  }
  if (fault) line += std::string(" ") + fault;
  return line;
}

}  // namespace sim
