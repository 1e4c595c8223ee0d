#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_request.h"

// korvex88-cli's commands and options, and the checking of every value given. The
// option parser (platform/) reads the command line into CliArgs by the table below;
// CheckCliArgs turns that into a CliRequest or says, in the tool's language, what is
// wrong. Nothing is sent before every value has passed. --lang is the program's own:
// it is read and checked before anything else, so every text is in its language.

// Which commands an option belongs to: a set of these bits.
enum CommandBits : unsigned {
  kScanBit = 1,
  kReadBit = 2,
  kWatchBit = 4,
  kSetBit = 8,
  kParamsBit = 16,
  kBackupBit = 32,
  kRestoreBit = 64,
  kPlaceBit = 128,
  kListenBit = 256,
  kModuleBits = kReadBit | kWatchBit | kSetBit | kParamsBit | kBackupBit | kRestoreBit,
  kEveryCommand = kScanBit | kModuleBits | kPlaceBit | kListenBit,
};

struct CliOptionEntry {
  const char* name;       // long name without the dashes
  const char* valueName;  // nullptr: a flag without a value
  const char* help;       // one paragraph, English, for --help and the manual page (context "CliHelp")
  unsigned commands;      // CommandBits
};

const std::vector<CliOptionEntry>& CliOptionTable();
const CliOptionEntry* FindCliOption(const std::string& name);
bool OptionBelongsTo(const CliOptionEntry& option, CliCommand command);

std::optional<CliCommand> CommandNamed(const std::string& name);
const char* CommandName(CliCommand command);
unsigned CommandBit(CliCommand command);

// The command line as the parser read it: the command, the options given (by long
// name, the last value of an option given twice), and the words after the command.
struct CliArgs {
  std::string command;
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> flags;
  std::vector<std::string> words;
};

// The name a port will be opened under, from the name given: COM1..COM4 through the
// environment (KORVEX88_COMn), every name trimmed. Refusals that depend on the kind of
// port (a socket:// line's rate is the server's) judge this name, as the window does.
using PortAsOpened = std::function<std::string(const std::string& port)>;

// Fills `out` and returns true, or returns false with what is wrong in `error`.
// Without `asOpened`, a name is judged trimmed.
bool CheckCliArgs(const CliArgs& args, CliRequest& out, std::string& error, const PortAsOpened& asOpened = {});

// Texts of --help, in GNU form so that help2man reads them. The help is written in
// English, the manual page's language, and goes through Tr (context "CliHelp") as
// every text does: it reads the same in either language of the tool.
std::string UsageText();                         // "Usage: korvex88-cli scan ...\n  or: ..."
std::string UsageText(CliCommand command);       // the one command's line
std::string DescriptionText();                   // what the program does, and its commands
std::string CommandDescription(CliCommand command);
std::string JsonKeysText();                      // every command's --json keys
std::string JsonKeysText(CliCommand command);
std::string ExitStatusText();
std::string ExamplesText();
