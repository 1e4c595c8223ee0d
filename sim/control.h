#pragma once
#include <string>

#include "sim/line.h"

namespace sim {

// Carries out the lines of a control text on a running line: "silence ADDR" cuts the
// modules at station ADDR off the line, "wake ADDR" puts them back ("all" for every
// module). Blank lines and lines starting with '#' are skipped. A line it does not
// understand is skipped and named in *error; the others still count. Returns how
// many modules changed.
int ApplyControl(Line& line, const std::string& text, std::string* error = nullptr);

}  // namespace sim
