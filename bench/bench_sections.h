#pragma once
#include <string>
#include <vector>

#include "bench/bench_options.h"
#include "bench/goal_table.h"

// Each section runs its measurement, prints its own table and adds its figures to
// the closing table of goals. binDir is the folder holding the built programs.
void RunStartupSection(const BenchOptions& options, const std::string& binDir,
                       std::vector<GoalRow>* goals);
