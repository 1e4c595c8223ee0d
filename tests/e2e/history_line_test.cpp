// The I/O history fed by polling a living module over the real serial port: the
// inputs the module toggles are edges of the history, each within one poll cycle
// of the module's own record of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "history/io_history.h"
#include "tests/e2e/line_fixture.h"

namespace {

class HistoryOnLine : public e2e::LineTest {
 protected:
  HistoryOnLine() {
    t.ImageHook = &history;
    // Each reply is stamped with the module's own clock as it is taken, so the
    // history's times and the module's record are on one clock.
    auto receive = port_.onComm;
    port_.onComm = [this, receive] {
      services.monotonic = Line().module(1).value_or(sim::Module{}).clockMs;
      receive();
    };
    // Time 0 of the history is the module's time at the first read.
    history.SetListener([this] {
      if (!started_) firstReadAt_ = services.monotonic;
      started_ = true;
    });
  }

  IoHistory history;
  bool started_ = false;
  int64_t firstReadAt_ = 0;
};

TEST_F(HistoryOnLine, InputsTheModuleTogglesAreEdgesWithinOnePollCycle) {
  StartLine({sim::MakeModule(1, sim::Framing::Rtu)}, {}, 1, true);
  StartPolling(1);
  // Inputs 1 to 5 toggle every 2 to 6 seconds of the module's time.
  while (Truth(1).clockMs < 6500 && !HasFailure()) PollTick();
  ASSERT_FALSE(HasFailure());
  const auto& reads = history.Rows(BitGroup::Inputs);
  ASSERT_GE(reads.size(), 2u);

  uint32_t cycle = 0;
  for (std::size_t i = 1; i < reads.size(); ++i) cycle = std::max(cycle, reads[i].At - reads[i - 1].At);

  const sim::Module truth = Truth(1);
  std::map<int, std::vector<sim::InputToggle>> toggles;
  for (const sim::InputToggle& toggle : truth.toggles) toggles[toggle.input].push_back(toggle);
  ASSERT_EQ(toggles.size(), 5u);
  for (const auto& [input, record] : toggles) {
    SCOPED_TRACE("input " + std::to_string(input + 1));
    std::vector<BitEdge> edges = history.Edges(input);
    ASSERT_FALSE(edges.empty());
    edges.erase(edges.begin());  // the first level, no toggle
    // Toggles after the last read are not seen yet.
    std::vector<sim::InputToggle> seen;
    for (const sim::InputToggle& toggle : record)
      if (toggle.atMs - firstReadAt_ <= reads.back().At) seen.push_back(toggle);
    ASSERT_EQ(edges.size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const int64_t at = int64_t{edges[i].At} + firstReadAt_;
      EXPECT_EQ(edges[i].Level, seen[i].level);
      EXPECT_GE(at, seen[i].atMs);
      EXPECT_LE(at - seen[i].atMs, cycle) << "one poll cycle is " << cycle << " ms";
    }
  }
}

}  // namespace
