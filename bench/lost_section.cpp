/*
 * Runs a number of single exchanges at 38400 bit/s through the real poll cycle and counts each one
 * that ends with no receive event or a failed check. For a missing event, it checks whether the
 * reply was written before the send step discarded old input. Alongside this it collects the gap
 * between the last write and that discard. It prints the counts and the gap's percentiles, then
 * adds one goal row.
 */
#include <algorithm>
#include <chrono>
#include <iostream>

#include "bench/bench_sections.h"
#include "bench/report_table.h"
#include "bench/stats.h"
#include "bench/tool_rig.h"
#include "shell/tool.h"
#include "sim/pty_line.h"

// Exchanges back to back at 38400 bit/s, the line holding each reply back by its
// wire time, through the real poll cycle: every request must get its reply
// decoded, none timed out, none failing its check.
void RunLostSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  const int n = options.LostExchanges;
  ToolRig rig(38400, false);
  std::string error;
  if (!rig.Start(false, &error)) {
    std::cout << "\nlost: the simulated line did not start: " << error << "\n";
    return;
  }
  Tool& t = rig.tool();
  const int errBefore = t.ErrCount;
  int noReply = 0, badCheck = 0, beforeDiscard = 0;
  std::vector<double> writeToDiscardMs;
  // This starts above any reply length so that the first non-empty reply replaces it. If no reply
  // comes at all, the report shows 1000.
  size_t shortestReply = 1000;
  auto& recorder = rig.recorder();
  const double started = NowNs();
  for (int i = 0; i < n; ++i) {
    // Clearing the recorder before each exchange makes reply index 0 always this exchange's reply.
    recorder.Reset();
    // Timer1's tick with nothing pushed: Start's reads, then the poll cycle.
    const bool handled = rig.Exchange(0, 1000, 0).HandledNs >= 0;
    const size_t replyBytes = recorder.ReplyBytes(0).size();
    if (replyBytes > 0) shortestReply = std::min(shortestReply, replyBytes);
    // This is the time, in ms, between the port's last output and its last discard of input, taken
    // from their ns stamps.
    writeToDiscardMs.push_back((rig.port().LastDiscardNs() - rig.port().LastOutputNs()) / 1e6);
    if (!handled) {
      ++noReply;
      // A reply complete before the send step discarded old input went with it.
      const double written = recorder.ReplyWrittenNs(0, std::chrono::milliseconds(100));
      if (written >= 0 && written < rig.port().LastDiscardNs()) ++beforeDiscard;
    } else if (t.Form1.Text6.Text == "CRC 校验错误") {
      ++badCheck;
    }
  }
  const double seconds = (NowNs() - started) / 1e9;
  // ErrCount is the tool's own count of time-outs, so its increase covers only this run.
  const int timeOuts = t.ErrCount - errBefore;
  const uint64_t written = rig.line().repliesWritten();
  // An exchange counts as lost if no receive event came or its reply failed the check.
  const int lost = noReply + badCheck;

  std::cout << "\n## Lost replies at 38400 bit/s (" << n << " exchanges, " << Fixed(seconds, 1)
            << " s)\n\n";
  ReportTable table({"Figure", "Count"});
  table.AddRow({"Requests sent by the tool", std::to_string(n)});
  table.AddRow({"Requests seen by the module", std::to_string(rig.line().counts().requestsSeen)});
  table.AddRow({"Replies written by the module", std::to_string(written)});
  table.AddRow({"Receive events handled", std::to_string(rig.handled())});
  table.AddRow({"No receive event within 1 s", std::to_string(noReply)});
  table.AddRow({"… of which the reply was complete before the send step's discard",
                std::to_string(beforeDiscard)});
  table.AddRow({"Failed check (CRC 校验错误)", std::to_string(badCheck)});
  table.AddRow({"Reply time-outs counted by the tool (ErrCount)", std::to_string(timeOuts)});
  table.Print(std::cout);
  const Summary gap = Summarize(writeToDiscardMs);
  // At 38400 bit/s and 10 bits a character, a character takes 10 / 38.4 ms. An 8-byte reply
  // therefore takes about 2.08 ms.
  std::cout << "\nSend step, write to discard of old input: p50 " << Fixed(gap.P50, 3) << " ms, p99 "
            << Fixed(gap.P99, 3) << " ms, max " << Fixed(gap.Max, 3)
            << " ms; the shortest reply, " << shortestReply << " bytes, takes "
            << Fixed(static_cast<double>(shortestReply) * 10.0 / 38.4, 2) << " ms at 38400 bit/s.\n";
  // The goal is met only when nothing was lost and the tool counted no time-outs.
  goals->push_back({"Lost replies at 38400 bit/s", std::to_string(lost) + " of " + std::to_string(n),
                    "", "0", lost == 0 && timeOuts == 0});
}
