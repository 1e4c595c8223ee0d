// The simulated module's own record of its live inputs' toggles.
#include <gtest/gtest.h>

#include "sim/module.h"

namespace {

using sim::InputToggle;

// Inputs 1 to 6 of a factory module toggle every 2, 3, ... 7 seconds; inputs 17
// and 21 are set and still.
TEST(InputToggles, FactoryModuleRecordsEachToggleAtItsTime) {
  const std::vector<InputToggle> expected{
      {2000, 0, true}, {3000, 1, true},  {4000, 0, false}, {4000, 2, true},  {5000, 3, true},
      {6000, 0, true}, {6000, 1, false}, {6000, 4, true},  {7000, 5, true}};
  // In one step or in many, the record is the same.
  sim::Module whole = sim::MakeModule(1, sim::Framing::Rtu);
  whole.advance(7000);
  EXPECT_EQ(whole.toggles, expected);
  sim::Module steps = sim::MakeModule(1, sim::Framing::Rtu);
  for (int i = 0; i < 7000; ++i) steps.advance(1);
  EXPECT_EQ(steps.toggles, expected);
  EXPECT_EQ(steps.di, whole.di);
  EXPECT_TRUE(steps.di[0] && !steps.di[1] && steps.di[5] && steps.di[16]);
}

TEST(InputToggles, RecordKeepsTheNewest) {
  sim::Module m = sim::MakeModule(1, sim::Framing::Rtu);
  m.liveInputs = 1;
  m.advance(int64_t{2000} * 5000);  // 5000 toggles of input 1
  ASSERT_EQ(m.toggles.size(), sim::Module::kToggleRecord);
  EXPECT_EQ(m.toggles.back(), (InputToggle{int64_t{2000} * 5000, 0, false}));
  EXPECT_EQ(m.toggles.front().atMs, int64_t{2000} * (5000 - 4096 + 1));
  m.advance(2000);
  EXPECT_EQ(m.toggles.size(), sim::Module::kToggleRecord);
  EXPECT_EQ(m.toggles.back(), (InputToggle{int64_t{2000} * 5001, 0, true}));
}

}  // namespace
