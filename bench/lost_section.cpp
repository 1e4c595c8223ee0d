#include <iostream>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "bench/tool_rig.h"
#include "shell/tool.h"
#include "sim/pty_line.h"

// Exchanges back to back at 38400 bit/s, the line holding each reply back by its
// wire time, through the real poll cycle: every request must get its reply
// decoded, none timed out, none failing its check.
void RunLostSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  const int n = options.LostExchanges;
  ToolRig rig(38400);
  std::string error;
  if (!rig.Start(false, &error)) {
    std::cout << "\nlost: the simulated line did not start: " << error << "\n";
    return;
  }
  Tool& t = rig.tool();
  const int errBefore = t.ErrCount;
  int noReply = 0, badCheck = 0;
  const double started = NowNs();
  for (int i = 0; i < n; ++i) {
    // Timer1's tick with nothing pushed: Start's reads, then the poll cycle.
    if (rig.Exchange(0, 1000, 0).HandledNs < 0) {
      ++noReply;
    } else if (t.Form1.Text6.Text == "CRC 校验错误") {
      ++badCheck;
    }
  }
  const double seconds = (NowNs() - started) / 1e9;
  const int timeOuts = t.ErrCount - errBefore;
  const uint64_t written = rig.line().repliesWritten();
  const int lost = noReply + badCheck;

  std::cout << "\n## Lost replies at 38400 bit/s (" << n << " exchanges, " << Fixed(seconds, 1)
            << " s)\n\n";
  ReportTable table({"Figure", "Count"});
  table.AddRow({"Requests sent by the tool", std::to_string(n)});
  table.AddRow({"Requests seen by the module", std::to_string(rig.recorder().Requests())});
  table.AddRow({"Replies written by the module", std::to_string(written)});
  table.AddRow({"Receive events handled", std::to_string(rig.handled())});
  table.AddRow({"No receive event within 1 s", std::to_string(noReply)});
  table.AddRow({"Failed check (CRC 校验错误)", std::to_string(badCheck)});
  table.AddRow({"Reply time-outs counted by the tool (ErrCount)", std::to_string(timeOuts)});
  table.Print(std::cout);
  goals->push_back({"Lost replies at 38400 bit/s", std::to_string(lost) + " of " + std::to_string(n),
                    "", "0", lost == 0 && timeOuts == 0});
}
