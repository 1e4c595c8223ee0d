/*
 * Prints the collected goal rows as one report table, showing each row's Met flag as "yes" or
 * "NO".
 */
#include "bench/goal_table.h"

#include <ostream>

#include "bench/report_table.h"

void PrintGoals(std::ostream& out, const std::vector<GoalRow>& rows) {
  ReportTable table({"Figure", "Measured", "Floor", "Goal", "Met"});
  for (const auto& r : rows) table.AddRow({r.Figure, r.Measured, r.Floor, r.Goal, r.Met ? "yes" : "NO"});
  table.Print(out);
}
