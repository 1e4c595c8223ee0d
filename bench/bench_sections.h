#pragma once
#include <string>
#include <vector>

#include "bench/bench_options.h"
#include "bench/goal_table.h"

// Each section runs its measurement, prints its own table and adds its figures to
// the closing table of goals. binDir is the folder holding the built programs.
// An empty display: Qt's offscreen platform.
void RunStartupSection(const BenchOptions& options, const std::string& binDir,
                       const std::string& display, std::vector<GoalRow>* goals);
void RunLatencySection(const BenchOptions& options, std::vector<GoalRow>* goals);
void RunCadenceSection(const BenchOptions& options, std::vector<GoalRow>* goals);
void RunLostSection(const BenchOptions& options, std::vector<GoalRow>* goals);
// The program on the display polling a living module, several runs; needs xdotool.
void RunCpuSection(const BenchOptions& options, const std::string& binDir, const std::string& display,
                   std::vector<GoalRow>* goals);
// What the runs of the CPU measurement found: the share of one core of each run
// that measured, and medians over them.
struct CpuRuns {
  std::vector<double> Shares;     // % of one core
  double MedianShare = 0;         // %
  double MedianUsPerRequest = 0;  // CPU per request the line heard
  double MedianRequestsPerSecond = 0;
};
// Runs of the CPU measurement with keys pressed in the window after Start (a
// window of the tool opened beside the main one, say), on a line of `modules`
// modules at addresses 1.. (more than one: listed in the program's settings as
// added to the line, each at 9600 bit/s, and the line holds each reply back by its
// wire time), printed under the title.
CpuRuns RunCpuRuns(const std::string& binDir, const std::string& display, int runs, int seconds,
                   const std::vector<std::string>& keysAfterStart, const std::string& title, int modules = 1);
void RunTrafficSection(const BenchOptions& options, std::vector<GoalRow>* goals);
// Reply latency and CPU through ser2net (socket:// and rfc2217://) beside the direct
// pseudo-terminal, each over its own floor.
void RunNetworkSection(const BenchOptions& options, std::vector<GoalRow>* goals);
// A line another master drives, heard: frames found, missed and invented, CPU per frame,
// and the time to find the line's rate by listening.
void RunListenSection(const BenchOptions& options, std::vector<GoalRow>* goals);
// korvex88-gateway (a child) over korvex88-sim at 9600 bit/s: Modbus TCP reads a second
// with ten clients at once, and the pass with them, with a shared-port client and alone.
void RunModbusSection(const BenchOptions& options, const std::string& binDir, std::vector<GoalRow>* goals);
// 总线总览 polling 1, 10 and 30 simulated modules: a pass against its wire-time floor.
void RunLineSection(const BenchOptions& options, std::vector<GoalRow>* goals);
// korvex88-gateway (a child process) polling a simulated line of 3 and of 30 modules
// at 9600 bit/s and publishing to a mosquitto broker of the benchmark's own: an
// input's change to the message at a subscriber, CPU and memory, commands a second.
void RunGatewaySection(const BenchOptions& options, const std::string& binDir, std::vector<GoalRow>* goals);
