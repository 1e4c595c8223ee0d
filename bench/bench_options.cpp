/*
 * Turns the benchmark's command line into a BenchOptions, one argument at a time from argv[1].
 * Flags set their field, count options read the next argument through Number, and --only gathers a
 * list of section names. The first bad argument prints the usage and returns false at once,
 * leaving fields set so far as they are. Arguments apply in order, so a later one overrides an
 * earlier one.
 */
#include "bench/bench_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const char* kUsage =
    "usage: korvex88-bench [--quick] [--only SECTION[,SECTION...]] [--offscreen] [--x11] [--session-bus]\n"
    "                      [--monitor] [--trend] [--overview] [--exchanges N] [--ticks N]\n"
    "                      [--startup-runs N] [--lost-exchanges N] [--cpu-runs N] [--cpu-seconds N]\n"
    "                      [--gateway-changes N] [--gateway-runs N] [--gateway-seconds N]\n"
    "                      [--gateway-command-seconds N]\n"
    "sections: latency, cadence, lost, traffic, cpu, startup, network, line, listen, gateway, modbus\n"
    "  --quick           200 exchanges a kind, 50 ticks, 5 start-ups, 1000 exchanges at 38400,\n"
    "                    2 CPU runs of 20 s; gateway: 10 changes, one window of 10 s, 8 s a rate\n"
    "  --offscreen       no Xvfb: start-up windows on Qt's offscreen platform, no cpu section\n"
    "                    (default: a private Xvfb if installed)\n"
    "  --x11             the tool measured in-process draws on that Xvfb too (default: offscreen)\n"
    "  --session-bus     a private session bus (dbus-daemon) beside the Xvfb, as a desktop session\n"
    "                    has; every Qt window then connects to it at start-up (default: none)\n"
    "  --click-points    print where the address box and 运行 are in the main window (x y x y)\n"
    "  --monitor         the cpu section measures the program with its monitor window (通讯记录)\n"
    "                    open too, beside the figure with it closed; the in-process tool of\n"
    "                    the cadence section polls with it open\n"
    "  --trend           the same for the trend window (趋势图)\n"
    "  --overview        the cpu section measures the program with 总线总览 polling a line of\n"
    "                    30 modules at 9600 bit/s, beside the main window polling one\n"
    "  --gateway-changes N          gateway: input changes timed to the subscriber, per line\n"
    "  --gateway-runs N             gateway: CPU windows, one after the other\n"
    "  --gateway-seconds N          gateway: seconds a CPU window\n"
    "  --gateway-command-seconds N  gateway: seconds at each rate of commands\n"
    "defaults: 2000 exchanges a kind, 300 ticks (60 s), 21 start-ups each, 10000 exchanges,\n"
    "          5 CPU runs of 60 s; gateway: 50 changes, 3 windows of 30 s, 20 s a rate\n";

// Accepts only a whole positive decimal number: "15" gives 15, while "0", "-3", "12x" and a
// missing argument all fail and leave *into unchanged.
bool Number(const char* text, int* into) {
  char* end = nullptr;
  // strtol is never handed a null pointer; the null case is still rejected on the next line by
  // !text.
  const long n = std::strtol(text ? text : "", &end, 10);
  if (!text || *end || n <= 0) return false;
  *into = static_cast<int>(n);
  return true;
}

}  // namespace

bool ParseBenchOptions(int argc, char** argv, BenchOptions* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Null when the option is the last argument, so a count option there fails in Number, and
    // --only there falls through to the unknown-argument branch.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (arg == "--click-points") {
      options->ClickPoints = true;
    } else if (arg == "--quick") {
      // Overwrites every count at once, so "--exchanges 500 --quick" ends with 200 exchanges,
      // while "--quick --exchanges 500" keeps 500.
      options->Quick = true;
      options->Exchanges = 200;
      options->Ticks = 50;
      options->StartupRuns = 5;
      options->LostExchanges = 1000;
      options->CpuRuns = 2;
      options->CpuSeconds = 20;
      options->GatewayChanges = 10;
      options->GatewayRuns = 1;
      options->GatewaySeconds = 10;
      options->GatewayCommandSeconds = 8;
    } else if (arg == "--offscreen") {
      options->Offscreen = true;
    } else if (arg == "--x11") {
      options->X11 = true;
    } else if (arg == "--session-bus") {
      options->SessionBus = true;
    } else if (arg == "--monitor") {
      options->Monitor = true;
    } else if (arg == "--trend") {
      options->Trend = true;
    } else if (arg == "--overview") {
      options->Overview = true;
    } else if (arg == "--only" && next) {
      // An empty list yields no pieces, which leaves Only empty, and Runs then accepts every
      // section.
      std::stringstream list(argv[++i]);
      std::string section;
      while (std::getline(list, section, ',')) {
        // Any unknown name, or an empty piece as in "latency,,cpu", clears ok for good. The name
        // is still inserted, but the usage follows and false is returned.
        ok = ok && (section == "latency" || section == "cadence" || section == "startup" ||
                    section == "lost" || section == "cpu" || section == "traffic" || section == "network" || section == "line" ||
                    section == "listen" || section == "gateway" || section == "modbus");
        options->Only.insert(section);
      }
    } else if (arg == "--exchanges") {
      // The comma operator stores Number's result in ok and then steps past the value whether or
      // not it parsed.
      ok = Number(next, &options->Exchanges), ++i;
    } else if (arg == "--ticks") {
      ok = Number(next, &options->Ticks), ++i;
    } else if (arg == "--startup-runs") {
      ok = Number(next, &options->StartupRuns), ++i;
    } else if (arg == "--cpu-runs") {
      ok = Number(next, &options->CpuRuns), ++i;
    } else if (arg == "--cpu-seconds") {
      ok = Number(next, &options->CpuSeconds), ++i;
    } else if (arg == "--gateway-changes") {
      ok = Number(next, &options->GatewayChanges), ++i;
    } else if (arg == "--gateway-runs") {
      ok = Number(next, &options->GatewayRuns), ++i;
    } else if (arg == "--gateway-seconds") {
      ok = Number(next, &options->GatewaySeconds), ++i;
    } else if (arg == "--gateway-command-seconds") {
      ok = Number(next, &options->GatewayCommandSeconds), ++i;
    } else if (arg == "--lost-exchanges") {
      ok = Number(next, &options->LostExchanges), ++i;
    } else {
      // --help and -h reach this branch too, as does any unknown argument.
      ok = false;
    }
    if (!ok) {
      // Help is true only for --help or -h, so the caller can tell a request for the usage,
      // printed to stdout, from a mistake, printed to stderr. Both cases return false.
      options->Help = arg == "--help" || arg == "-h";
      std::fputs(kUsage, options->Help ? stdout : stderr);
      return false;
    }
  }
  return true;
}
