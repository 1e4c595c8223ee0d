#pragma once
#include <functional>
#include <optional>

#include "cli/cli_request.h"

// Reads korvex88-cli's arguments with QCommandLineParser, in GNU style: --help and
// --version print to standard output and end with 0 (`korvex88-cli COMMAND --help`
// gives that command's help); a bad option or value prints the reason and the usage to
// standard error and ends with 2. Every value is checked here, before any port opens.
// --lang zh|en (else the desktop's language) is put in force for every text after it,
// once `startQt` has made the application that a translation needs; --help and
// --version, the same in either language, are answered without it.
// Returns the exit code when the program is to end at once, else fills `out`.
std::optional<int> ParseCliCommandLine(int argc, char** argv, CliRequest& out, const std::function<void()>& startQt);
