#pragma once
#include <optional>

#include "cli/cli_request.h"

// Reads korvex88-cli's arguments with QCommandLineParser, in GNU style: --help and
// --version print to standard output and end with 0 (`korvex88-cli COMMAND --help`
// gives that command's help); a bad option or value prints the reason and the usage to
// standard error and ends with 2. Every value is checked here, before any port opens.
// Returns the exit code when the program is to end at once, else fills `out`.
std::optional<int> ParseCliCommandLine(int argc, char** argv, CliRequest& out);
