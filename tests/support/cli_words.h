#pragma once
#include <string>
#include <vector>

#include "cli/cli_args.h"

// The parser's view of a command line: "--name value" pairs for options that take a
// value, "--flag" alone, the rest words.
inline CliArgs Args(const std::string& command, const std::vector<std::string>& rest) {
  CliArgs a;
  a.command = command;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& w = rest[i];
    if (w.rfind("--", 0) != 0) {
      a.words.push_back(w);
      continue;
    }
    const std::string name = w.substr(2);
    const CliOptionEntry* entry = FindCliOption(name);
    if (entry && entry->valueName && i + 1 < rest.size())
      a.values.emplace_back(name, rest[++i]);
    else
      a.flags.push_back(name);
  }
  return a;
}
