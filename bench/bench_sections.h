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
void RunTrafficSection(const BenchOptions& options, std::vector<GoalRow>* goals);
