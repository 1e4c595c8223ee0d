#include "sim/control.h"

#include <sstream>

namespace sim {

int ApplyControl(Line& line, const std::string& text, std::string* error) {
  std::istringstream lines(text);
  std::string row;
  int changed = 0;
  while (std::getline(lines, row)) {
    std::istringstream words(row);
    std::string verb, station, rest;
    words >> verb >> station >> rest;
    if (verb.empty() || verb[0] == '#') continue;
    int address = -1;
    if (station != "all") {
      try {
        std::size_t used = 0;
        address = std::stoi(station, &used);
        if (used != station.size()) address = -1;
      } catch (...) {
        address = -1;
      }
    }
    if ((verb != "silence" && verb != "wake") || !rest.empty() || (station != "all" && (address < 1 || address > 255))) {
      if (error) *error += "not understood: '" + row + "'\n";
      continue;
    }
    for (Module& m : line.modules()) {
      if (station != "all" && m.address != address) continue;
      const bool silenced = verb == "silence";
      if (m.silenced != silenced) ++changed;
      m.silenced = silenced;
    }
  }
  return changed;
}

}  // namespace sim
