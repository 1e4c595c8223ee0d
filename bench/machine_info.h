#pragma once
#include <string>
#include <utility>
#include <vector>

// What the figures were taken on: CPU model, cores, kernel, Qt, compiler, build type.
std::vector<std::pair<std::string, std::string>> MachineInfo();
