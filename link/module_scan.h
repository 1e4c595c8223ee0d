#pragma once
#include <string>

#include "shell/tool.h"

// The found step of the scan, given the 14-character identity text of a reply.
void AddFoundModule(Tool& t, const std::string& identity);
