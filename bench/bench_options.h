#pragma once
#include <set>
#include <string>

// Command-line choices of the benchmark.
struct BenchOptions {
  bool Help = false;               // --help: the usage was printed
  bool ClickPoints = false;        // --click-points: print where to click in the window, run nothing
  bool Quick = false;              // shorter runs, for a first look (figures are rougher)
  std::set<std::string> Only;      // sections to run; empty: all
  bool Offscreen = false;          // start-up windows on Qt's offscreen platform, not a private Xvfb
  bool X11 = false;                // the tool in the benchmark's process on the Xvfb too
  bool SessionBus = false;         // a private session bus beside the Xvfb, as a desktop has
  bool Monitor = false;            // the tool polls with its monitor window 通讯记录 open
  bool Trend = false;              // the tool polls with its trend window 趋势图 open
  bool Overview = false;           // the cpu section measures 总线总览 polling 30 modules too
  int Exchanges = 2000;            // per reply kind, latency
  int Ticks = 300;                 // Timer1 ticks, cadence and CPU share
  int StartupRuns = 21;            // per program
  int LostExchanges = 10000;       // at 38400 bit/s
  int CpuRuns = 5;                 // runs of the program on X11, each measured apart
  int CpuSeconds = 60;             // measured seconds a run
  int GatewayChanges = 50;         // input changes timed to the subscriber, per line
  int GatewayRuns = 3;             // CPU windows of the gateway, one after the other
  int GatewaySeconds = 30;         // seconds a window
  int GatewayCommandSeconds = 20;  // seconds at each rate of commands

  bool Runs(const std::string& section) const { return Only.empty() || Only.count(section); }
};

// Parses argv; prints the usage and returns false on --help or a bad option.
bool ParseBenchOptions(int argc, char** argv, BenchOptions* options);
