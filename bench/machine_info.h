#pragma once
#include <string>
#include <utility>
#include <vector>

// What the figures were taken on: CPU model, cores, kernel, Qt, compiler, build type.
std::vector<std::pair<std::string, std::string>> MachineInfo();

// The first three figures of /proc/loadavg: other work on the machine skews the figures.
std::string LoadAverage();
