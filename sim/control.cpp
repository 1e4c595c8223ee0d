/*
 * Turns a control text into silence and wake changes on a Line's modules, and reads that text from
 * a file without blocking. ReadControlFile opens the path and accepts only a regular file. It
 * reads at most kLongestControlText bytes, trims them to whole lines and puts any reason for
 * refusing or shortening into problem. ApplyControl then reads each line of that text as a verb, a
 * station and nothing more. File names and bad lines both pass through Printable before they reach
 * a message.
 */
#include "sim/control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace sim {

namespace {

// How many bad lines are named, and how much of each.
constexpr int kNamedBadLines = 3;
constexpr std::size_t kLongestNamed = 40;

// A line as it may go to a terminal: printable ASCII as it is, every other byte as
// \xHH, cut after kLongestNamed bytes.
std::string Printable(const std::string& row) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // A row of exactly kLongestNamed bytes is kept whole; only a further byte triggers the cut, so
    // at most 40 input bytes appear, then "...".
    if (i == kLongestNamed) {
      out += "...";
      break;
    }
    const auto b = static_cast<unsigned char>(row[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      // Example: ESC (0x1B) becomes \x1B, the high nibble picking '1' and the low nibble 'B'.
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
    }
  }
  return out;
}

}  // namespace

int ApplyControl(Line& line, const std::string& text, std::string* error) {
  std::istringstream lines(text);
  std::string row;
  int changed = 0;
  int bad = 0;
  while (std::getline(lines, row)) {
    std::istringstream words(row);
    std::string verb, station, rest;
    words >> verb >> station >> rest;
    // A blank line gives an empty verb, and a verb beginning with '#' makes the whole line a
    // comment.
    if (verb.empty() || verb[0] == '#') continue;
    int address = -1;
    if (station != "all") {
      try {
        std::size_t used = 0;
        // stoi accepts a numeric prefix, so "7x" gives 7 with used 1, and the length check then
        // rejects it; an empty station (a verb alone) throws and also ends at -1.
        address = std::stoi(station, &used);
        if (used != station.size()) address = -1;
      } catch (...) {
        address = -1;
      }
    }
    // A third word makes rest nonempty, so any trailing text rejects the line, as do station 0 and
    // anything above 255.
    if ((verb != "silence" && verb != "wake") || !rest.empty() || (station != "all" && (address < 1 || address > 255))) {
      // Every bad line is counted, but only the first kNamedBadLines are quoted: with five bad
      // lines, three are named and the closing note reports 2 more.
      if (error && bad < kNamedBadLines) *error += "not understood: '" + Printable(row) + "'\n";
      ++bad;
      continue;
    }
    for (Module& m : line.modules()) {
      if (station != "all" && m.address != address) continue;
      const bool silenced = verb == "silence";
      // Every module at the address is set, duplicates included, but only those whose flag
      // actually flips add to the result.
      if (m.silenced != silenced) ++changed;
      m.silenced = silenced;
    }
  }
  if (error && bad > kNamedBadLines)
    *error += "and " + std::to_string(bad - kNamedBadLines) + " more lines not understood\n";
  return changed;
}

ControlText ReadControlFile(const std::string& path) {
  ControlText read;
  const std::string name = Printable(path);
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a terminal
  // path from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    read.problem = "cannot read " + name + ": " + std::strerror(errno);
    return read;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // If fstat itself failed, st stays zeroed, so the message falls through to "not a regular
    // file".
    const char* what = S_ISDIR(st.st_mode) ? "a directory" : S_ISFIFO(st.st_mode) ? "a FIFO" : "not a regular file";
    read.problem = "cannot use " + name + " as the control file: it is " + what + "; it is ignored";
    return read;
  }
  // One byte beyond the bound tells a file that is longer.
  std::string text(kLongestControlText + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A read error keeps the bytes already read, while a return of 0 is end of file and leaves
      // problem empty.
      if (n < 0) read.problem = "cannot read " + name + ": " + std::strerror(errno);
      break;
    }
  }
  ::close(fd);
  text.resize(got);
  if (text.size() > kLongestControlText) {
    text.resize(kLongestControlText);
    // A line cut at the bound is not carried out half.
    const std::size_t lastEnd = text.rfind('\n');
    // If the first 64 KiB hold no newline at all, the text becomes empty and nothing is carried
    // out.
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    read.problem = name + " is longer than " + std::to_string(kLongestControlText / 1024) +
                   " KiB: only the whole lines of its first " + std::to_string(kLongestControlText / 1024) +
                   " KiB are carried out";
  }
  read.text = std::move(text);
  return read;
}

}  // namespace sim
