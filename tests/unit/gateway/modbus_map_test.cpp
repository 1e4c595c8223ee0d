// The standard Modbus map of a module: each point at its place, and nothing at all
// while a part of the module has not been read.
#include "gateway/modbus_map.h"

#include <gtest/gtest.h>

namespace {

// Builds an image with every part and the parameter block stamped as read (1, not -1), so TablesOf
// yields tables. Each table gets one distinct value, so a wrong offset shows as a failed
// expectation.
ModuleImage WholeImage() {
  ModuleImage m;
  for (int part = 0; part < kImageParts; ++part) m.ReadAtMs[part] = 1;
  m.ParamsReadAtMs = 1;
  m.Di[22] = 1;
  m.Do[11] = 1;
  m.V[0] = 1;
  m.TimerFlags[15] = 1;
  m.CounterFlags[0] = 1;
  m.TimerValues[0] = 65535;
  m.CounterValues[15] = 7;
  m.RunState = 1;
  m.Params.Address = 5;
  m.Params.BaudIndex = 4;
  m.Params.SerialNo = 0x12345678;
  m.Params.Year = 2026;
  m.Params.State = 0x81;
  return m;
}

TEST(ModbusMap, EachPointHasItsPlace) {
  // ASSERT_TRUE stops the test here if TablesOf returns nothing, because every later line
  // dereferences t.
  const auto t = TablesOf(WholeImage());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->discrete[22], 1);  // DI23
  EXPECT_EQ(t->coils[11], 1);     // DOout11
  // Coils hold the twelve outputs DOout0..11 at 0..11, so V1 lands right after them at 12.
  EXPECT_EQ(t->coils[12], 1);     // V1
  // Discrete inputs hold DI1..23 at 0..22, then timer flags at 23..38 (flag 16 at 38), counter
  // flags at 39..54 and the run state at 55.
  EXPECT_EQ(t->discrete[38], 1);  // timer flag 16
  EXPECT_EQ(t->discrete[39], 1);  // counter flag 1
  EXPECT_EQ(t->discrete[55], 1);  // debug
  EXPECT_EQ(t->input[0], 65535);
  // Input registers hold the 16 timer values at 0..15 and the counter values at 16..31, so counter
  // 16 is at 31.
  EXPECT_EQ(t->input[31], 7);
  EXPECT_EQ(t->holding[0], 5);
  EXPECT_EQ(t->holding[1], 4);
  // The 32-bit serial number is split across two holding registers, high word first: 0x12345678
  // gives 0x1234 here and 0x5678 next.
  EXPECT_EQ(t->holding[2], 0x1234);
  EXPECT_EQ(t->holding[3], 0x5678);
  EXPECT_EQ(t->holding[4], 2026);
  EXPECT_EQ(t->holding[10], 0x81);
}

TEST(ModbusMap, AModuleNotWhollyReadHasNoTables) {
  // The loop runs kImageParts + 1 times. Each of the first kImageParts passes marks one image part
  // unread, and the last pass marks the parameter block unread.
  for (int part = 0; part <= kImageParts; ++part) {
    SCOPED_TRACE(part);
    ModuleImage m = WholeImage();
    if (part < kImageParts) m.ReadAtMs[part] = -1;
    else m.ParamsReadAtMs = -1;
    EXPECT_FALSE(TablesOf(m));
  }
}

TEST(ModbusMap, CoilsAreOutputsThenVBits) {
  struct Case {
    int coil;
    std::optional<RequestKind> kind;
    int index;
  } cases[] = {{0, RequestKind::WriteDo, 0},  {11, RequestKind::WriteDo, 11}, {12, RequestKind::WriteV, 0},
               {27, RequestKind::WriteV, 15}, {28, std::nullopt, 0},          {-1, std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coil);
    const auto command = CoilCommand(3, c.coil, true);
    ASSERT_EQ(command.has_value(), c.kind.has_value());
    if (!command) continue;
    EXPECT_EQ(command->Kind, *c.kind);
    EXPECT_EQ(command->Index, c.index);
    EXPECT_EQ(command->Address, 3);
  }
}

}  // namespace
