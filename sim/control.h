#pragma once
#include <cstddef>
#include <string>

#include "sim/line.h"

namespace sim {

// Carries out the lines of a control text on a running line: "silence ADDR" cuts the
// modules at station ADDR off the line, "wake ADDR" puts them back ("all" for every
// module). Blank lines and lines starting with '#' are skipped. A line it does not
// understand is skipped; the first few are named in *error, shortened and with any
// byte a terminal would act on written as \xHH, then how many more there were. The
// others still count. Returns how many modules changed.
int ApplyControl(Line& line, const std::string& text, std::string* error = nullptr);

// The most of a control file that is read: a few lines are all it ever needs, and the
// line waits while they are carried out.
constexpr std::size_t kLongestControlText = 64 * 1024;

// A control file's text, read without waiting for anything: only a regular file is
// read (a FIFO would hold the program until a writer came, and with it its signals),
// and only its first kLongestControlText bytes, to the last whole line. `problem`
// says, in one line, why nothing or not all was read; empty when all was.
struct ControlText {
  std::string text;
  std::string problem;
};
ControlText ReadControlFile(const std::string& path);

}  // namespace sim
