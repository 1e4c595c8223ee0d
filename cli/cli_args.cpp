/*
 * Turns the parsed command line (a command word, name/value options, bare flags and loose words)
 * into a checked CliRequest, and holds the sources of the help text. CheckCliArgs first refuses
 * any option or flag whose table entry does not carry the command's bit. It then reads and
 * range-checks each value into a local request and copies it to the caller only when every check
 * has passed, so a failure leaves the caller's request as it was. The command order array drives
 * the usage, description and JSON-key texts alike, and CommandName and CommandBit map each command
 * to its word and its bit.
 */
#include "cli/cli_args.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "link/network_port_name.h"
#include "link/network_port_texts.h"
#include "link/scan_plan.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"

namespace {

// The commands in the order the help text gives them.
constexpr CliCommand kCommandsInOrder[] = {CliCommand::Scan,    CliCommand::Read,   CliCommand::Watch,
                                           CliCommand::Set,     CliCommand::Params, CliCommand::Backup,
                                           CliCommand::Restore, CliCommand::Place,  CliCommand::Listen};

// The address a module can be reached at: 0 is no module's own (no module answers it).
constexpr int kFirstStation = 1;
// The station range is used by --address, --from, --to, --new-address and --factory-address, and
// gives scan its default span 1 to 255.
constexpr int kLastStation = 255;
// The bounds of --timeout, in milliseconds.
constexpr int kShortestTimeout = 10;
constexpr int kLongestTimeout = 60000;
// listen --seconds: up to a week.
constexpr int kLongestListen = 7 * 24 * 3600;

// Each byte passes through unsigned char, so tolower never gets a negative value for a byte above
// 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Without the white space around it, as a port name is opened.
std::string Trimmed(const std::string& text) {
  // Text that is all white space gives an empty string. For " COM1\n", from is 1 and the last
  // non-space is at 4, so the length is 4 and the result is "COM1".
  const char* const space = " \t\n\v\f\r";
  const std::size_t from = text.find_first_not_of(space);
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(space) - from + 1);
}

bool AllDigits(const std::string& text) {
  // An empty text is not all digits, so an empty value is refused everywhere Whole is used.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A plain whole number: digits only (a sign or blanks are no part of an address).
std::optional<int64_t> Whole(const std::string& text, int64_t lo, int64_t hi) {
  // More than 12 characters is refused whatever the value, so 0000000000001 (13 digits) fails even
  // though it is 1. The largest value any caller takes, 4294967295, has 10 digits.
  if (!AllDigits(text) || text.size() > 12) return std::nullopt;
  return ParseWholeNumber(text, lo, hi);
}

std::optional<int> RateIndexOf(const std::string& text) {
  // The text must equal a kLineRates entry exactly, and the result is that entry's position. "9600
  // " or "9600bps" names no rate.
  for (int k = 0; k < kLineRateCount; ++k)
    if (text == kLineRates[k]) return k;
  return std::nullopt;
}

// Each part must first pass Whole's range, and then the calendar check: a 30th of February passes
// the range checks (month 2, day 30) but fails date.ok(), and a 29th of February passes only in a
// leap year.
std::optional<CalendarDate> DateOf(const std::string& text) {
  // YYYY-MM-DD, each part digits only.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = Whole(text.substr(0, 4), 1, 9999);
  const auto m = Whole(text.substr(5, 2), 1, 12);
  const auto d = Whole(text.substr(8, 2), 1, 31);
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*y)),
                                         std::chrono::month(static_cast<unsigned>(*m)),
                                         std::chrono::day(static_cast<unsigned>(*d))};
  if (!date.ok()) return std::nullopt;
  return CalendarDate{static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)};
}

std::optional<TimeOfDay> TimeOf(const std::string& text) {
  // HH:MM:SS, each part one or two digits.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ':') parts.emplace_back();
    else parts.back() += c;
  }
  if (parts.size() != 3) return std::nullopt;
  // A part longer than two characters is refused before its value is read, so "007" fails even
  // though 7 is in range.
  for (const auto& p : parts)
    if (p.size() > 2) return std::nullopt;
  const auto h = Whole(parts[0], 0, 23);
  const auto m = Whole(parts[1], 0, 59);
  const auto s = Whole(parts[2], 0, 59);
  if (!h || !m || !s) return std::nullopt;
  return TimeOfDay{static_cast<int>(*h), static_cast<int>(*m), static_cast<int>(*s)};
}

// The number of an output or a V bit as its button shows it (DOout3, v03: `width`
// digits) or without leading zeros; do03 and v001 name no button.
std::optional<int64_t> NamedNumber(const std::string& digits, int64_t first, int64_t last, int width) {
  // The digits must read back exactly as the plain number or as the number padded to width. For do
  // (width 1), "3" matches and "03" matches neither. For v (width 2), "3" and "03" match and "003"
  // does not.
  const auto n = Whole(digits, first, last);
  if (!n || (digits != PlainDecimal(*n) && digits != ZeroPadded(*n, width))) return std::nullopt;
  return n;
}

// do0..do11, v1..v16 (also v01..v16, as the buttons are captioned), mode; on/off (or
// 1/0, as the lamps and the CSV show a bit), run/debug. The action's name is the
// item's one regular name (v01 is v1), as --json and the watch name it.
bool ActionOf(const std::string& word, SetAction& action, std::string& error) {
  // A word with no '=' ("do3") or with nothing before it ("=on") is refused with the same hint.
  const auto equals = word.find('=');
  if (equals == std::string::npos || equals == 0) {
    error = Placed(Tr("Cli", "“%1”：写入须为 名称=值，如 do3=on、v12=off、mode=debug"), {word});
    return false;
  }
  // Name and value are lowercased, so DO3=ON and Mode=Debug are taken. action.name is set here for
  // mode and is replaced below for outputs and V bits.
  const std::string name = Lower(word.substr(0, equals));
  const std::string value = Lower(word.substr(equals + 1));
  action.name = name;
  if (name == "mode") {
    action.kind = SetAction::Kind::Mode;
    if (value != "run" && value != "debug") {
      error = Placed(Tr("Cli", "“%1”：mode 的值须为 run（运行）或 debug（调试）"), {word});
      return false;
    }
    // For mode, on means debug and off means run.
    action.on = value == "debug";
    return true;
  }
  std::optional<int64_t> index;
  // rfind(prefix, 0) == 0 tests for a prefix. mode was matched above, so any other name must start
  // with do or v; a name like "x3" or "dox" leaves index empty and is refused below.
  if (name.rfind("do", 0) == 0) {
    action.kind = SetAction::Kind::Output;
    index = NamedNumber(name.substr(2), 0, 11, 1);
  } else if (name.rfind("v", 0) == 0) {
    action.kind = SetAction::Kind::VBit;
    index = NamedNumber(name.substr(1), 1, 16, 2);
    // V bits are held zero-based: v1 is index 0 and v16 is index 15. Outputs keep their number,
    // do0 being index 0.
    if (index) *index -= 1;
  }
  if (!index) {
    error = Placed(Tr("Cli", "“%1”：没有名为 %2 的输出；输出为 do0 到 do11，中间变量为 v1 到 v16，运行状态为 mode"),
                   {word, name});
    return false;
  }
  // The value is checked only after the name, so a bad name is reported first even when the value
  // is bad too.
  if (value != "on" && value != "off" && value != "1" && value != "0") {
    error = Placed(Tr("Cli", "“%1”：%2 的值须为 on 或 off（也可写 1 或 0）"), {word, name});
    return false;
  }
  action.index = static_cast<int>(*index);
  action.on = value == "on" || value == "1";
  // The stored name is rebuilt from the index, so v01 and V1 both become "v1", and do3 stays
  // "do3".
  action.name = action.kind == SetAction::Kind::Output ? "do" + std::to_string(*index)
                                                       : "v" + std::to_string(*index + 1);
  return true;
}

struct Values {
  const CliArgs& args;
  // Every occurrence is scanned and the last one wins: --rate 1200 --rate 9600 gives 9600.
  std::optional<std::string> Get(const std::string& name) const {
    std::optional<std::string> found;
    for (const auto& [n, v] : args.values)
      if (n == name) found = v;
    return found;
  }
  // A flag counts by its presence alone.
  bool Flag(const std::string& name) const {
    return std::find(args.flags.begin(), args.flags.end(), name) != args.flags.end();
  }
};

// An option left out is no error and leaves out unchanged, so the caller picks the default. One
// given must be a whole number from 1 to 255.
bool StationOption(const Values& v, const char* name, std::optional<int>& out, std::string& error) {
  const auto text = v.Get(name);
  if (!text) return true;
  const auto n = Whole(*text, kFirstStation, kLastStation);
  if (!n) {
    error = Placed(Tr("Cli", "--%1 %2：模块地址须为 1 到 255 的整数"), {name, *text});
    return false;
  }
  out = static_cast<int>(*n);
  return true;
}

}  // namespace

// Built once, on the first call, and returned by reference from then on. Each entry gives the
// option's name, the placeholder for its value (none for a bare flag), its help text and the mask
// of commands it applies to. --rate, for example, applies to every command but place, and its help
// text says which extra words scan and listen take.
const std::vector<CliOptionEntry>& CliOptionTable() {
  static const std::vector<CliOptionEntry> table = {
      {"port", "PORT",
       TR_NOOP("CliHelp", "Serial port: COM1 to COM4 (the device named by KORVEX88_COM1 .. KORVEX88_COM4, else "
       "/dev/ttyS0 .. /dev/ttyS3), a device name such as ttyUSB0, or a path; or a line behind a "
       "network serial server: socket://HOST:PORT (the line's bytes over TCP, at the server's "
       "rate) or rfc2217://HOST:PORT (Telnet, RFC 2217: the tool sets the server's port). "
       "Default COM1."),
       kEveryCommand},
      {"rate", "R",
       TR_NOOP("CliHelp", "Line rate in bit/s: 1200, 2400, 4800, 9600, 19200 or 38400. Default 9600. scan also takes "
       "'all': every rate in turn, 9600 first, then the faster ones, then the slower ones. listen also takes "
       "'auto': each rate in turn until the bytes heard make whole frames that pass their checks."),
       kEveryCommand & ~kPlaceBit},
      {"timeout", "MS",
       TR_NOOP("CliHelp", "Reply time-out in milliseconds, 10 to 60000. Default: the rate's own, as the window sets it "
       "for a scan (600 ms at 1200 bit/s, 150 ms at 9600, 100 ms at 38400). listen: how long a request heard "
       "waits for its reply before it counts as a time-out, default 1000."),
       kEveryCommand},
      {"lang", "zh|en",
       TR_NOOP("CliHelp", "Language of the text output and the messages, and of the meanings in the --log file: zh "
       "(Chinese) or en (English). Default: English where the desktop's language (LANGUAGE, LC_ALL, "
       "LC_MESSAGES, LANG) is English, else Chinese. The --json keys and values are the same in both."),
       kEveryCommand},
      {"json", nullptr, TR_NOOP("CliHelp", "Print one JSON object per result line (keys below) instead of text."), kEveryCommand},
      {"log", "FILE",
       TR_NOOP("CliHelp", "Append every frame sent and received, and every time-out, to FILE as one JSON object per "
       "line (fields t, dir, addr, framing, hex, check, delay_ms, meaning), as korvex88 --log does."),
       kEveryCommand},
      {"address", "A", TR_NOOP("CliHelp", "Station address of the module, 1 to 255 (required)."), kModuleBits},
      {"framing", "F",
       TR_NOOP("CliHelp", "Framing: rtu or ascii (default rtu); for scan rtu, ascii or both (default both: each "
       "address in ASCII, then in RTU); for listen rtu, ascii or auto (default auto: frames of either)."),
       kEveryCommand},
      {"from", "A", TR_NOOP("CliHelp", "scan: the first address to probe, 1 to 255. Default 1."), kScanBit},
      {"to", "B", TR_NOOP("CliHelp", "scan: the last address to probe, 1 to 255. Default 255."), kScanBit},
      {"new-address", "N", TR_NOOP("CliHelp", "params: the station address to give the module, 1 to 255."), kParamsBit},
      {"new-rate", "R",
       TR_NOOP("CliHelp", "params: the line rate to give the module (one of the rates of --rate). place: the rate of "
       "the list's places that give none (default: the factory rate)."),
       kParamsBit | kPlaceBit},
      {"serial", "S", TR_NOOP("CliHelp", "params: the serial number to write, 0 to 4294967295."), kParamsBit},
      {"date", "YYYY-MM-DD", TR_NOOP("CliHelp", "params: the manufacture date to write."), kParamsBit},
      {"time", "HH:MM:SS|now", TR_NOOP("CliHelp", "params: the time stamp to write; 'now' takes the clock's time."), kParamsBit},
      {"stats", nullptr,
       TR_NOOP("CliHelp", "watch: when it ends, print the figures of its exchanges: requests, replies, time-outs, "
       "failed checks and the reply time (min/mean/max, p99)."),
       kWatchBit},
      {"dry-run", nullptr,
       TR_NOOP("CliHelp", "params: read the block and print the write frame that would go out, and send no write; "
       "with no field given, the block as it would be written back unchanged. restore: read the module and "
       "the file, print the write that would go out, and send no write."),
       kParamsBit | kRestoreBit},
      {"file", "FILE",
       TR_NOOP("CliHelp", "backup: the file the module's settings are saved to (JSON), replaced whole; restore: the "
       "file they are read from."),
       kBackupBit | kRestoreBit},
      {"clone", nullptr,
       TR_NOOP("CliHelp", "restore: write the file to another module (a replacement): it takes the file's address, "
       "rate and run state and keeps its own serial number, date and time."),
       kRestoreBit},
      {"with-serial", nullptr,
       TR_NOOP("CliHelp", "restore --clone: the replacement takes the file's serial number, date and time too."),
       kRestoreBit},
      {"yes", nullptr,
       TR_NOOP("CliHelp", "restore: write without asking. Without it the write is confirmed on the terminal (y/N); "
       "with no terminal to ask on, restore refuses."),
       kRestoreBit},
      {"from-csv", "FILE",
       TR_NOOP("CliHelp", "place: the list of places, with the columns of docs/modules.csv (new_address; serial, "
       "date and new_rate where given). What is placed is kept in FILE.progress.json, and a line per module "
       "is added to FILE.placed.csv."),
       kPlaceBit},
      {"factory-address", "A", TR_NOOP("CliHelp", "place: the address a new module is found at, 1 to 255. Default 1."),
       kPlaceBit},
      {"factory-rate", "R", TR_NOOP("CliHelp", "place: the rate a new module is found at. Default 9600."), kPlaceBit},
      {"seconds", "N", TR_NOOP("CliHelp", "listen: stop after N seconds, 1 to 604800, and print the figures. Default: "
       "until interrupted."), kListenBit},
      {"images", nullptr,
       TR_NOOP("CliHelp", "listen: at the end, print each station's image as its replies heard filled it (parts "
       "never read are null)."),
       kListenBit},
  };
  // The same table is returned on every call, so FindCliOption can hand out pointers into it.
  return table;
}

// A linear search by exact name: nullptr for a name the table does not hold.
const CliOptionEntry* FindCliOption(const std::string& name) {
  for (const CliOptionEntry& entry : CliOptionTable())
    if (name == entry.name) return &entry;
  return nullptr;
}

// An option belongs to a command when its mask has that command's bit.
bool OptionBelongsTo(const CliOptionEntry& option, CliCommand command) {
  return (option.commands & CommandBit(command)) != 0;
}

// The match is exact and case-sensitive: "Scan" names no command.
std::optional<CliCommand> CommandNamed(const std::string& name) {
  for (CliCommand c : kCommandsInOrder)
    if (name == CommandName(c)) return c;
  return std::nullopt;
}

const char* CommandName(CliCommand command) {
  switch (command) {
    case CliCommand::Scan: return "scan";
    case CliCommand::Read: return "read";
    case CliCommand::Watch: return "watch";
    case CliCommand::Set: return "set";
    case CliCommand::Params: return "params";
    case CliCommand::Backup: return "backup";
    case CliCommand::Restore: return "restore";
    case CliCommand::Place: return "place";
    case CliCommand::Listen: return "listen";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

unsigned CommandBit(CliCommand command) {
  switch (command) {
    case CliCommand::Scan: return kScanBit;
    case CliCommand::Read: return kReadBit;
    case CliCommand::Watch: return kWatchBit;
    case CliCommand::Set: return kSetBit;
    case CliCommand::Params: return kParamsBit;
    case CliCommand::Backup: return kBackupBit;
    case CliCommand::Restore: return kRestoreBit;
    case CliCommand::Place: return kPlaceBit;
    case CliCommand::Listen: return kListenBit;
  }
  // A zero bit makes OptionBelongsTo false for every option.
  return 0;
}

// The order of checks decides which error a line with several faults reports: first the command
// word, then each option and flag's fit to the command, then port, rate, timeout, log, framing,
// addresses, loose words, and the checks of each command.
bool CheckCliArgs(const CliArgs& args, CliRequest& out, std::string& error, const PortAsOpened& asOpened) {
  const auto command = CommandNamed(args.command);
  if (!command) {
    // No command word and an unknown one get different messages, both listing the commands.
    error = args.command.empty()
                ? Tr("Cli", "缺少命令：scan、read、watch、set、params、backup、restore、place 或 listen")
                : Placed(Tr("Cli", "没有“%1”这个命令：命令为 scan、read、watch、set、params、backup、restore、place 或 listen"), {args.command});
    return false;
  }
  CliRequest r;
  r.command = *command;
  // An option the table does not know and one that belongs to another command get the same
  // message, so --seconds given to read is refused here before its value is read.
  for (const auto& [name, value] : args.values) {
    const CliOptionEntry* entry = FindCliOption(name);
    if (!entry || !OptionBelongsTo(*entry, r.command)) {
      error = Placed(Tr("Cli", "--%1 不适用于 %2 命令"), {name, args.command});
      return false;
    }
  }
  // Flags are held apart from valued options, so they are checked against the table in a loop of
  // their own.
  for (const auto& name : args.flags) {
    const CliOptionEntry* entry = FindCliOption(name);
    if (!entry || !OptionBelongsTo(*entry, r.command)) {
      error = Placed(Tr("Cli", "--%1 不适用于 %2 命令"), {name, args.command});
      return false;
    }
  }
  const Values v{args};

  if (const auto port = v.Get("port")) {
    // A port of only spaces and tabs is refused, but an absent --port leaves the request's own
    // default port.
    if (port->find_first_not_of(" \t") == std::string::npos) {
      error = Tr("Cli", "--port 不能为空：请给出 COM1 到 COM4、设备名或路径");
      return false;
    }
    r.port = *port;
  }
  // The port as it will be opened: a COMn the environment names, the name trimmed.
  const std::string opened = asOpened ? asOpened(r.port) : Trimmed(r.port);
  r.socketPort = NamesSocketPort(opened);
  // A network port's name is checked here, before anything connects.
  {
    std::string why;
    // Only a name that NamesNetworkPort accepts is parsed here, so a bad host or port is reported
    // before anything connects.
    if (NamesNetworkPort(opened) && !ParseNetworkPortName(opened, why)) {
      error = CliBadPortText(why);
      return false;
    }
  }
  if (const auto rate = v.Get("rate")) {
    // The extra words are case-insensitive ("ALL", "Auto"), but a numeric rate must match the
    // table's text exactly. all is only for scan and auto only for listen; elsewhere they fall
    // through to the rate table and are refused.
    if (r.command == CliCommand::Scan && Lower(*rate) == "all") {
      r.allRates = true;
    } else if (r.command == CliCommand::Listen && Lower(*rate) == "auto") {
      r.rateAuto = true;
    } else if (const auto k = RateIndexOf(*rate)) {
      r.rateIndex = *k;
    } else {
      // The message lists all or auto only where that command takes it.
      error = Placed(r.command == CliCommand::Scan     ? Tr("Cli", "--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400，或 all")
                     : r.command == CliCommand::Listen ? Tr("Cli", "--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400，或 auto")
                                                       : Tr("Cli", "--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400"),
                     {*rate});
      return false;
    }
  }
  if (const auto timeout = v.Get("timeout")) {
    const auto ms = Whole(*timeout, kShortestTimeout, kLongestTimeout);
    if (!ms) {
      error = Placed(Tr("Cli", "--timeout %1：超时须为 10 到 60000 毫秒的整数"), {*timeout});
      return false;
    }
    r.timeoutMs = static_cast<int>(*ms);
  }
  // Behind a socket:// port the line runs at the server's rate, which the tool cannot change.
  if (r.allRates && NamesSocketPort(opened)) {
    error = CliRateAllOverSocketText();
    return false;
  }
  if (r.rateAuto && NamesSocketPort(opened)) {
    error = Tr("Cli", "--rate auto 不适用于 socket:// 端口：线路的波特率由服务器设定，本工具无法改变");
    return false;
  }
  r.json = v.Flag("json");
  r.stats = v.Flag("stats");
  if (const auto log = v.Get("log")) {
    // --log given with an empty value is refused and does not fall back to no log.
    if (log->empty()) {
      error = Tr("Cli", "--log 须给出文件名");
      return false;
    }
    r.logFile = *log;
  }

  if (const auto framing = v.Get("framing")) {
    const std::string f = Lower(*framing);
    // rtu or ascii sets the single-module framing and the scan pair together, so scan --framing
    // ascii probes ASCII only.
    if (f == "rtu" || f == "ascii") {
      r.ascii = f == "ascii";
      r.scanAscii = f == "ascii";
      r.scanRtu = f == "rtu";
    } else if (f == "both" && r.command == CliCommand::Scan) {
      r.scanAscii = r.scanRtu = true;
    } else if (f == "auto" && r.command == CliCommand::Listen) {
    } else {
      error = Placed(r.command == CliCommand::Scan     ? Tr("Cli", "--framing %1：帧格式须为 rtu、ascii 或 both")
                     : r.command == CliCommand::Listen ? Tr("Cli", "--framing %1：帧格式须为 rtu、ascii 或 auto")
                                                       : Tr("Cli", "--framing %1：帧格式须为 rtu 或 ascii"),
                     {*framing});
      return false;
    }
    // Set for each framing accepted. A framing other than rtu or ascii maps to Auto, so scan's
    // both also gives Auto here.
    r.listenFraming = f == "rtu" ? FindFraming::Rtu : f == "ascii" ? FindFraming::Ascii : FindFraming::Auto;
  }

  if (r.command == CliCommand::Scan) {
    std::optional<int> from, to;
    if (!StationOption(v, "from", from, error) || !StationOption(v, "to", to, error)) return false;
    r.firstAddress = from.value_or(kFirstStation);
    r.lastAddress = to.value_or(kLastStation);
    // Equal bounds are allowed and probe one address; --from 200 --to 100 is refused.
    if (r.firstAddress > r.lastAddress) {
      error = Placed(Tr("Cli", "--from %1 大于 --to %2"),
                     {std::to_string(r.firstAddress), std::to_string(r.lastAddress)});
      return false;
    }
  } else if (r.command == CliCommand::Place) {
    std::optional<int> address;
    if (!StationOption(v, "factory-address", address, error)) return false;
    // place looks for the new module at address 1 unless --factory-address is given.
    r.address = address.value_or(kFirstStation);
  } else if (r.command == CliCommand::Listen) {
    if (const auto seconds = v.Get("seconds")) {
      const auto n = Whole(*seconds, 1, kLongestListen);
      if (!n) {
        error = Placed(Tr("Cli", "--seconds %1：时长须为 1 到 604800 秒的整数"), {*seconds});
        return false;
      }
      // --seconds runs from 1 to 604800 (seven days of 86400 seconds). Without it r.seconds keeps
      // its default.
      r.seconds = static_cast<int>(*n);
    }
    r.images = v.Flag("images");
  } else {
    // read, watch, set, params, backup and restore each need an address and have no default.
    std::optional<int> address;
    if (!StationOption(v, "address", address, error)) return false;
    if (!address) {
      error = Placed(Tr("Cli", "%1 需要 --address（模块地址 1 到 255）"), {CommandName(r.command)});
      return false;
    }
    r.address = *address;
  }

  if (r.command == CliCommand::Set) {
    // Each loose word becomes one write, in the order given. The first word that does not parse
    // stops the check with its own message.
    for (const std::string& word : args.words) {
      SetAction action;
      if (!ActionOf(word, action, error)) return false;
      r.actions.push_back(action);
    }
    if (r.actions.empty()) {
      error = Tr("Cli", "set 至少需要一项写入，如 do3=on、v12=off 或 mode=debug");
      return false;
    }
  } else if (!args.words.empty()) {
    error = Placed(Tr("Cli", "多余的参数“%1”"), {args.words.front()});
    return false;
  }

  if (r.command == CliCommand::Params) {
    // --new-address is optional and, like --address, must be 1 to 255.
    if (!StationOption(v, "new-address", r.newAddress, error)) return false;
    if (const auto rate = v.Get("new-rate")) {
      const auto k = RateIndexOf(*rate);
      if (!k) {
        error = Placed(Tr("Cli", "--new-rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400"), {*rate});
        return false;
      }
      r.newRateIndex = *k;
      if (*k != r.rateIndex && NamesSocketPort(opened)) {
        error = CliNewRateOverSocketText();
        return false;
      }
    }
    if (const auto serial = v.Get("serial")) {
      // The block carries the serial number in four bytes.
      const auto n = Whole(*serial, 0, 4294967295);
      if (!n) {
        error = Placed(Tr("Cli", "--serial %1：系列号须为 0 到 4294967295 的整数"), {*serial});
        return false;
      }
      r.serial = *n;
    }
    if (const auto date = v.Get("date")) {
      r.date = DateOf(*date);
      if (!r.date) {
        error = Placed(Tr("Cli", "--date %1：不是有效的日期（格式 YYYY-MM-DD）"), {*date});
        return false;
      }
    }
    if (const auto time = v.Get("time")) {
      // now is case-insensitive and sets only timeNow, so r.time stays empty. Any other text must
      // be HH:MM:SS.
      if (Lower(*time) == "now") {
        r.timeNow = true;
      } else {
        r.time = TimeOf(*time);
        if (!r.time) {
          error = Placed(Tr("Cli", "--time %1：不是有效的时间（格式 HH:MM:SS，或 now）"), {*time});
          return false;
        }
      }
    }
    r.dryRun = v.Flag("dry-run");
    // A dry run with nothing to change shows the block as it would be written back.
    if (!r.dryRun && !r.newAddress && !r.newRateIndex && !r.serial && !r.date && !r.time && !r.timeNow) {
      error = Tr("Cli", "params 没有要修改的参数：请给出 --new-address、--new-rate、--serial、--date 或 --time");
      return false;
    }
  }
  // backup and restore both need a non-empty --file; an empty value gets the same message as a
  // missing one.
  if (r.command == CliCommand::Backup || r.command == CliCommand::Restore) {
    const auto file = v.Get("file");
    if (!file || file->empty()) {
      error = Placed(Tr("Cli", "%1 需要 --file（模块参数文件）"), {CommandName(r.command)});
      return false;
    }
    r.file = *file;
  }
  if (r.command == CliCommand::Place) {
    // --factory-rate is stored in rateIndex, the field --rate fills for other commands. --rate is
    // not allowed for place, so nothing else sets it here.
    if (const auto rate = v.Get("factory-rate")) {
      const auto k = RateIndexOf(*rate);
      if (!k) {
        error = Placed(Tr("Cli", "--factory-rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400"), {*rate});
        return false;
      }
      r.rateIndex = *k;
    }
    // For place, --new-rate is the rate given to the list's places that name none.
    if (const auto rate = v.Get("new-rate")) {
      const auto k = RateIndexOf(*rate);
      if (!k) {
        error = Placed(Tr("Cli", "--new-rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400"), {*rate});
        return false;
      }
      r.newRateIndex = *k;
    }
    // An empty --from-csv value is refused, like a missing one.
    const auto list = v.Get("from-csv");
    if (!list || list->empty()) {
      error = Tr("Cli", "place 需要 --from-csv（模块位置列表）");
      return false;
    }
    r.placeList = *list;
    // The side files are named after the list: modules.csv gives modules.csv.progress.json and
    // modules.csv.placed.csv.
    r.progressFile = *list + ".progress.json";
    r.placedLog = *list + ".placed.csv";
  }
  if (r.command == CliCommand::Restore) {
    // The restore flags are read only for restore. The table already refuses --clone,
    // --with-serial and --yes on other commands, and --dry-run on all but params and restore.
    r.clone = v.Flag("clone");
    r.withSerial = v.Flag("with-serial");
    r.yes = v.Flag("yes");
    r.dryRun = v.Flag("dry-run");
    // --with-serial without --clone is refused rather than ignored.
    if (r.withSerial && !r.clone) {
      error = Tr("Cli", "--with-serial 只用于 --clone：还原到同一模块时系列号、日期和时间本来就取自文件");
      return false;
    }
  }
  // The only place the caller's request is written.
  out = r;
  return true;
}

// Each line names the options that command takes; [OPTION]... stands for the common ones.
std::string UsageText(CliCommand command) {
  switch (command) {
    case CliCommand::Scan:
      return "korvex88-cli scan [--from A] [--to B] [--framing rtu|ascii|both] [--rate R|all] [OPTION]...";
    case CliCommand::Read: return "korvex88-cli read --address A [--framing rtu|ascii] [OPTION]...";
    case CliCommand::Watch: return "korvex88-cli watch --address A [--framing rtu|ascii] [OPTION]...";
    case CliCommand::Set:
      return "korvex88-cli set --address A [--framing rtu|ascii] NAME=VALUE... [OPTION]...";
    case CliCommand::Params:
      return "korvex88-cli params --address A [--new-address N] [--new-rate R] [--serial S] "
             "[--date YYYY-MM-DD] [--time HH:MM:SS|now] [--dry-run] [OPTION]...";
    case CliCommand::Backup: return "korvex88-cli backup --address A --file FILE [--framing rtu|ascii] [OPTION]...";
    case CliCommand::Restore:
      return "korvex88-cli restore --address A --file FILE [--clone [--with-serial]] [--yes] [--dry-run] "
             "[OPTION]...";
    case CliCommand::Place:
      return "korvex88-cli place --from-csv FILE [--factory-address A] [--factory-rate R] [--new-rate R] "
             "[OPTION]...";
    case CliCommand::Listen:
      return "korvex88-cli listen [--framing rtu|ascii|auto] [--rate R|auto] [--seconds N] [--images] [OPTION]...";
  }
  return "";
}

// "Usage: " and "  or:  " are both seven characters wide, so the command lines start in one
// column.
std::string UsageText() {
  std::string text;
  bool first = true;
  for (CliCommand c : kCommandsInOrder) {
    text += (first ? "Usage: " : "  or:  ") + UsageText(c) + "\n";
    first = false;
  }
  return text;
}

// Each description is indented to line up under the command word and is passed through Tr for the
// chosen language.
std::string CommandDescription(CliCommand command) {
  switch (command) {
    case CliCommand::Scan:
      return Tr("CliHelp", "  scan    Probes the addresses --from to --to with the identity request, each in ASCII and\n"
             "          then in RTU framing (or in the one --framing names), at --rate or at every rate,\n"
             "          and prints each module found as it is found: address, framing, rate, identity\n"
             "          and version. Progress goes to standard error when that is a terminal.\n");
    case CliCommand::Read:
      return Tr("CliHelp", "  read    Reads the module once: run state, parameter block, inputs, outputs, V bits,\n"
             "          timer and counter flags and values, and prints them.\n");
    case CliCommand::Watch:
      return Tr("CliHelp", "  watch   Polls the module every 200 ms as the window does and prints the module once, then\n"
             "          one timestamped line per change (an input, an output, a V bit, a flag, a value,\n"
             "          the state, the module falling silent or answering again) until interrupted.\n");
    case CliCommand::Set:
      return Tr("CliHelp", "  set     Writes outputs, V bits and the run state in the order given, each confirmed by\n"
             "          the module's echo: do0..do11=on|off (DOout0..DOout11), v1..v16=on|off (v01..v16),\n"
             "          mode=run|debug; 1 and 0 stand for on and off. Stops at the first write that is\n"
             "          not confirmed.\n");
    case CliCommand::Params:
      return Tr("CliHelp", "  params  Reads the parameter block, changes only the fields given, writes it with its\n"
             "          block CRC, reads it back at the new address and rate and says whether every\n"
             "          field holds. --time now writes the clock's time.\n");
    case CliCommand::Backup:
      return Tr("CliHelp", "  backup  Reads the module's identity and parameter block and saves them to --file as\n"
             "          JSON (address, rate, serial number, date, time, state byte, and when), the\n"
             "          file replaced whole or not at all.\n");
    case CliCommand::Restore:
      return Tr("CliHelp", "  restore Writes the block of --file back to the module it came from (the module's\n"
             "          identity and serial number must be the file's), or with --clone to a\n"
             "          replacement at --address, which takes the file's address, rate and run state;\n"
             "          then reads it back at its new address and rate, as params does. A damaged\n"
             "          file or a field out of range is refused and nothing is written.\n");
    case CliCommand::Place:
      return Tr("CliHelp", "  place   Finds one new module at its factory address and rate (a KORVEX88 module by\n"
             "          its identity), gives it the next free place of --from-csv (address, rate,\n"
             "          serial number, date) and reads it back there. A module already at a place of\n"
             "          the list is not written again. Run it once per module: what is placed is kept\n"
             "          beside the list.\n");
    case CliCommand::Listen:
      return Tr("CliHelp", "  listen  Listens to a line that another master drives and never writes a byte to the port:\n"
             "          prints every frame heard (request or reply, station, function, meaning, how its\n"
             "          exchange ended) and every run of bytes that made no frame, and at the end (--seconds\n"
             "          or interrupted) the figures of each station heard. --rate auto finds the line's rate.\n");
  }
  return Tr("CliHelp", "");
}

// The introduction is followed by each command's description in help order.
std::string DescriptionText() {
  std::string text = Tr("CliHelp",
      "The KORVEX88 module tool's jobs from a shell: finds KORVEX88 digital I/O modules on a serial\n"
      "line, reads and watches them, switches their outputs, V bits and run state, and writes their\n"
      "system parameters, with the same frames, checks and parameter block as the korvex88 window.\n"
      "Results go to standard output (text in the language of --lang, or --json); progress and\n"
      "errors to standard error. Every value is checked before anything is sent.\n\nCommands:\n");
  for (CliCommand c : kCommandsInOrder)
    text += CommandDescription(c);
  return text;
}

// The keys and values themselves are not translated; only the explanation around them goes through
// Tr.
std::string JsonKeysText(CliCommand command) {
  switch (command) {
    case CliCommand::Scan:
      return Tr("CliHelp", "  scan    one object per module found: address, framing (\"rtu\" or \"ascii\"), rate\n"
             "          (bit/s), identity, version (\"1.0\").\n");
    case CliCommand::Read:
      return Tr("CliHelp", "  read    one object: ok (true), address, framing, rate, state (\"run\" or \"debug\"),\n"
             "          params {address, rate (null when the index names none), rate_index, serial,\n"
             "          date \"YYYY-MM-DD\", time \"HH:MM:SS\", product_serial}, inputs (23, DI1 first),\n"
             "          outputs (12, DOout0 first), v (16, v01 first), timer_flags, counter_flags,\n"
             "          timer_values, counter_values (16 each, timer 1 / counter 1 first).\n");
    case CliCommand::Watch:
      return Tr("CliHelp", "  watch   first the read object with t (local time, ISO 8601); then per change t, item\n"
             "          (di1..di23, do0..do11, v1..v16, timer1_flag.., counter1_flag.., timer1_value..,\n"
             "          counter1_value.., state, link), from, to; link goes \"answering\" <-> \"silent\"\n"
             "          with error and detail; with --stats last stats {requests, replies, timeouts,\n"
             "          failed_checks, reply_ms {min, mean, max, p99}}.\n");
    case CliCommand::Set:
      return Tr("CliHelp", "  set     one object per write: ok, address, write (\"do3\", \"v12\", \"mode\"), value (\"on\",\n"
             "          \"off\", \"run\", \"debug\").\n");
    case CliCommand::Params:
      return Tr("CliHelp", "  params  one object: ok, address, framing, before, written, read_back (each {state,\n"
             "          state_byte (the whole state byte, the module's other bits as read), address,\n"
             "          rate, rate_index, serial, date, time}), differs (the fields that do not hold),\n"
             "          new_address, new_rate; with --dry-run: ok, dry_run (true), address, written,\n"
             "          frame_hex (the bytes on the wire), frame_text (ASCII framing only).\n");
    case CliCommand::Backup:
      return Tr("CliHelp", "  backup  one object: ok, address, framing, file, identity, version, saved_at, block\n"
             "          (as params' before).\n");
    case CliCommand::Restore:
      return Tr("CliHelp", "  restore as params, with file and clone; a file or module refused: ok false, error\n"
             "          (\"bad_file\", \"other_product\", \"other_module\", \"not_confirmed\"), detail.\n");
    case CliCommand::Place:
      return Tr("CliHelp", "  place   as params, with result (\"placed\", \"already_placed\", \"differs\", \"silent\"),\n"
             "          row (the list's line) and placed (how many of the list are placed).\n");
    case CliCommand::Listen:
      return Tr("CliHelp", "  listen  with --rate auto first rate, frames, frame_bytes, unrecognised_bytes; then one\n"
             "          object per frame or run of bytes: t, frame (false: bytes that made no frame),\n"
             "          direction (\"request\", \"reply\"), framing, station, function, hex, verdict\n"
             "          (\"answered\", \"refused\", \"timed_out\", \"failed_check\", \"broadcast\", \"stray\",\n"
             "          \"unrecognised\", \"unanswered\"), reply_ms, meaning; at the end per station heard\n"
             "          station, framing, stats {requests, replies, refusals, timeouts, failed_checks,\n"
             "          stray_replies, broadcasts, reply_ms {min, mean, max, p99}}, then line {the same,\n"
             "          unrecognised_bytes}; with --images an image object per station heard.\n");
  }
  return Tr("CliHelp", "");
}

// The failure object shared by all commands comes first, then each command's keys in help order.
std::string JsonKeysText() {
  std::string text = Tr("CliHelp",
      "JSON output:\n"
      "  With --json every result line is one JSON object. A request that fails gives an\n"
      "  object with ok false, error (\"no_reply\", \"exception\", \"bad_check\", \"incomplete\",\n"
      "  \"wrong_reply\", \"port\" or \"mismatch\"), detail (the reason as the text output says it),\n"
      "  request, and exception_code for an exception reply.\n\n");
  for (CliCommand c : kCommandsInOrder)
    text += JsonKeysText(c);
  return text;
}

// Explains the exit codes 0 to 3 for the help text; code 2 covers usage refused before anything is
// sent, and restore's refusals.
std::string ExitStatusText() {
  return Tr("CliHelp", "Exit status:\n"
         " 0  done\n"
         " 1  no reply, a failed check, an exception reply, a read-back that differs, or a scan\n"
         "    that found no module\n"
         " 2  bad usage: an unknown option or a value out of range; nothing was sent. restore: a\n"
         "    file refused (damaged, out of range, another product's or another module's) or a\n"
         "    write not confirmed; nothing was written\n"
         " 3  the serial port could not be opened or failed, or a network serial server could not\n"
         "    be reached, did not negotiate, or ended the connection\n");
}

// Each example is followed by an indented line telling what it does; the backup and restore pair
// share one explanation.
std::string ExamplesText() {
  return Tr("CliHelp", "Examples:\n"
         "  korvex88-cli scan --rate all --from 100 --to 127\n"
         "          Lists the modules at addresses 100 to 127, at every rate.\n"
         "  korvex88-cli read --address 5 --json\n"
         "          Reads module 5 at 9600 bit/s in RTU framing, as one JSON object.\n"
         "  korvex88-cli set --address 5 do3=on v12=off mode=debug\n"
         "          Switches DOout3 on and v12 off, then the module to debug.\n"
         "  korvex88-cli params --address 1 --new-address 101 --new-rate 19200 --time now\n"
         "          Moves module 1 to address 101 at 19200 bit/s, stamped with the clock's time.\n"
         "  korvex88-cli backup --address 101 --rate 19200 --file m101.json\n"
         "  korvex88-cli restore --address 1 --file m101.json --clone --yes\n"
         "          Saves module 101's settings; then a replacement fresh from the factory at\n"
         "          address 1 takes its address and rate, keeping its own serial number.\n"
         "  korvex88-cli listen --port ttyUSB0 --rate auto --seconds 60\n"
         "          Finds the rate of a line a PLC polls, listens for a minute and prints its figures.\n");
}
