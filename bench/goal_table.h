#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The closing table: each figure beside its floor and goal, and whether it met it.
struct GoalRow {
  std::string Figure;
  std::string Measured;
  std::string Floor;
  std::string Goal;
  bool Met = false;
};

void PrintGoals(std::ostream& out, const std::vector<GoalRow>& rows);
