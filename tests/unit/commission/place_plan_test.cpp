// Where new modules go: the plan from a list or a series, the next place for each
// module found, the verify, the progress a wizard resumes from, and the log.
#include <gtest/gtest.h>

#include "commission/place_plan.h"

namespace {

// The head of docs/modules.csv, as the tool's CSV files are written (BOM, CR LF).
const std::string kList =
    "\xEF\xBB\xBF"
    "address,framing,new_address,serial,date\r\n"
    "1,rtu,101,2026001,2026-03-02\r\n"
    "2,rtu,102,2026002,2026-03-02\r\n"
    "\r\n"
    "3,ascii,103,2026003,2026-03-04\r\n";

constexpr int k9600 = 3, k19200 = 4;

// A module fresh from the factory: address 1, 9600 bit/s, its own serial and date.
BlockFields Fresh(int64_t serial) {
  BlockFields b;
  b.sp.Address = 1;
  b.sp.BaudIndex = k9600;
  b.sp.SerialNo = serial;
  b.sp.Year = 2006;
  b.sp.Month = 9;
  b.sp.Day = 15;
  b.sp.Hour = 8;
  b.sp.Minute = 5;
  b.sp.Second = 3;
  b.sp.State = 0x80;  // a bit of the module's own
  return b;
}

PlacePlan ListPlan() {
  PlacePlan plan;
  std::string error;
  EXPECT_TRUE(ParsePlaceList(kList, k19200, plan, error)) << error;
  return plan;
}

TEST(PlacePlanList, TheListOfTheCliGivesOnePlacePerModule) {
  const PlacePlan plan = ListPlan();
  ASSERT_EQ(plan.places.size(), 3u);
  EXPECT_EQ(plan.places[0].address, 101);
  EXPECT_EQ(plan.places[0].rateIndex, k19200);
  EXPECT_EQ(plan.places[0].serial, 2026001);
  EXPECT_EQ(plan.places[2].date, (PlaceDate{2026, 3, 4}));
  EXPECT_EQ(plan.places[2].row, 5) << "the line as an editor numbers it, the blank one counted";
}

TEST(PlacePlanList, ColumnsAreFoundByNameAndMayBeLeftOut) {
  PlacePlan plan;
  std::string error;
  ASSERT_TRUE(ParsePlaceList("new_rate,\"new_address\"\n38400, 7\n,8\n", k9600, plan, error)) << error;
  ASSERT_EQ(plan.places.size(), 2u);
  EXPECT_EQ(plan.places[0].address, 7);
  EXPECT_EQ(plan.places[0].rateIndex, 5);
  EXPECT_EQ(plan.places[1].rateIndex, k9600) << "no rate given: the plan's";
  EXPECT_FALSE(plan.places[1].serial);
  EXPECT_FALSE(plan.places[1].date);
}

TEST(PlacePlanList, BadListsAreRefusedWithTheLine) {
  const struct {
    const char* list;
    const char* reason;
  } cases[] = {
      {"", "列表是空的"},
      {"address,serial\n1,2\n", "没有 new_address 列"},
      {"new_address\n", "列表中没有模块的位置"},
      {"new_address\n0\n", "第 2 行：new_address“0”须为 1 到 255 的整数"},
      {"new_address\n256\n", "第 2 行：new_address“256”"},
      {"new_address\n-5\n", "第 2 行：new_address“-5”"},
      {"new_address\n5\n6\n5\n", "第 4 行：地址 5 在列表中已出现过"},
      {"new_address,serial\n5,4294967296\n", "第 2 行：serial“4294967296”"},
      {"new_address,date\n5,2026-13-01\n", "第 2 行：date“2026-13-01”不是有效的日期"},
      {"new_address,date\n5,2026-02-29\n", "第 2 行：date“2026-02-29”"},
      {"new_address,new_rate\n5,9601\n", "第 2 行：new_rate“9601”"},
      {"new_address,serial\n5,\"7\n", "第 2 行：引号没有结束"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    PlacePlan plan;
    plan.places.push_back({});
    std::string error;
    EXPECT_FALSE(ParsePlaceList(c.list, k9600, plan, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(plan.places.size(), 1u) << "a refused list changes no plan";
  }
}

TEST(PlacePlanSeries, AddressesAndSerialsCountUpToTheLastAddress) {
  const PlacePlan plan = SeriesPlan(250, k19200, 4294967290LL, {2026, 12, 12});
  ASSERT_EQ(plan.places.size(), 6u);
  EXPECT_EQ(plan.places[5].address, 255);
  EXPECT_EQ(plan.places[5].serial, 4294967295LL);
  // Past the serials the block can carry, the series ends.
  EXPECT_EQ(SeriesPlan(250, k19200, 4294967294LL, {2026, 12, 12}).places.size(), 2u);
}

// Addresses found on the line already are passed over; the serial numbers stay one
// after another.
TEST(PlacePlanSeries, AddressesTakenAreNotFree) {
  const PlacePlan plan = SeriesPlan(10, k9600, 500, {2026, 12, 12}, {10, 12, 13});
  ASSERT_GE(plan.places.size(), 3u);
  EXPECT_EQ(plan.places[0].address, 11);
  EXPECT_EQ(plan.places[0].serial, 500);
  EXPECT_EQ(plan.places[1].address, 14);
  EXPECT_EQ(plan.places[1].serial, 501);
  EXPECT_EQ(plan.places.back().address, 255);
}

// Three factory-fresh modules one after another, each written to the next place and
// verified there.
TEST(PlaceModules, EachModuleFoundTakesTheNextPlaceAndIsVerifiedThere) {
  const PlacePlan plan = ListPlan();
  PlaceProgress progress{"docs/modules.csv", {}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const BlockFields found = Fresh(900 + k);
    const PlaceDecision d = NextPlaceFor(plan, progress, found, 10, 11, 12);
    ASSERT_EQ(d.step, PlaceStep::Write);
    EXPECT_EQ(d.place, k);
    EXPECT_EQ(d.block.sp.Address, 101 + k);
    EXPECT_EQ(d.block.sp.BaudIndex, k19200);
    EXPECT_EQ(d.block.sp.SerialNo, 2026001 + k);
    EXPECT_EQ(d.block.sp.Day, k == 2 ? 4 : 2);
    EXPECT_EQ(d.block.sp.Hour, 10) << "a new date is stamped with the time it is written";
    EXPECT_EQ(d.block.sp.State, 0x80) << "the module's own state bits go back as read";
    const PlaceVerdict v = VerifyPlace(d.block, d.block);
    ASSERT_EQ(v.result, PlaceResult::Placed);
    MarkPlaced(progress, d.place);
  }
  EXPECT_EQ(NextPlaceFor(plan, progress, Fresh(999), 0, 0, 0).step, PlaceStep::ListDone);
}

TEST(PlaceModules, AModuleAlreadyAtAPlaceIsNotWrittenTwice) {
  const PlacePlan plan = ListPlan();
  PlaceProgress progress;
  BlockFields there = Fresh(2026002);
  there.sp.Address = 102;
  there.sp.BaudIndex = k19200;
  const PlaceDecision d = NextPlaceFor(plan, progress, there, 10, 11, 12);
  EXPECT_EQ(d.step, PlaceStep::AlreadyPlaced);
  EXPECT_EQ(d.place, 1);
  // At the place's address and rate but with another serial number it is a module of
  // its own, given the first free place.
  there.sp.SerialNo = 5;
  const PlaceDecision other = NextPlaceFor(plan, progress, there, 10, 11, 12);
  EXPECT_EQ(other.step, PlaceStep::Write);
  EXPECT_EQ(other.place, 0);
}

TEST(PlaceModules, AVerifyNamesTheFieldsThatDiffer) {
  const PlacePlan plan = ListPlan();
  const PlaceDecision d = NextPlaceFor(plan, {}, Fresh(900), 10, 11, 12);
  BlockFields back = d.block;
  back.sp.SerialNo = 900;  // the module kept its serial number
  back.sp.Second = 13;
  back.sp.State = 0x00;  // and lost a bit of its own
  const PlaceVerdict v = VerifyPlace(d.block, back);
  EXPECT_EQ(v.result, PlaceResult::Differs);
  EXPECT_EQ(v.differs, (std::vector<std::string>{"state", "serial", "time"}));
}

// A module that takes the new rate but is not heard there is not counted placed: the
// same place is offered again when it is found again.
TEST(PlaceModules, AModuleSilentAfterTheWriteKeepsItsPlaceOpen) {
  const PlacePlan plan = ListPlan();
  PlaceProgress progress;
  const PlaceDecision d = NextPlaceFor(plan, progress, Fresh(900), 10, 11, 12);
  const PlaceVerdict v = VerifyPlace(d.block, std::nullopt);
  EXPECT_EQ(v.result, PlaceResult::Silent);
  EXPECT_TRUE(progress.placed.empty());
  const PlaceDecision again = NextPlaceFor(plan, progress, Fresh(900), 10, 11, 20);
  EXPECT_EQ(again.place, d.place);
}

TEST(PlaceModules, AListClosedHalfWayResumesAtItsNextPlace) {
  const PlacePlan plan = ListPlan();
  PlaceProgress progress{"/home/t/cabinet.csv", {}};
  MarkPlaced(progress, 0);
  MarkPlaced(progress, 0);
  const std::string kept = ProgressText(progress);

  PlaceProgress resumed;
  std::string error;
  ASSERT_TRUE(ParseProgress(kept, resumed, error)) << error;
  EXPECT_EQ(resumed.plan, "/home/t/cabinet.csv");
  EXPECT_EQ(resumed.placed, std::vector<int>{0});
  const PlaceDecision d = NextPlaceFor(plan, resumed, Fresh(901), 10, 11, 12);
  EXPECT_EQ(d.place, 1);
  EXPECT_EQ(d.block.sp.Address, 102);
}

TEST(PlaceModules, ADamagedProgressRecordIsRefused) {
  for (const char* text : {"", "[]", "{\"plan\":1,\"placed\":[]}", "{\"plan\":\"p\",\"placed\":[-1]}",
                           "{\"plan\":\"p\",\"placed\":[\"0\"]}", "{\"plan\":\"p\"}"}) {
    SCOPED_TRACE(text);
    PlaceProgress p{"kept", {4}};
    std::string error;
    EXPECT_FALSE(ParseProgress(text, p, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(p.placed, std::vector<int>{4});
  }
}

TEST(PlaceLog, OneCsvLinePerModuleWithItsResult) {
  EXPECT_EQ(PlaceLogHeader(), "\xEF\xBB\xBFtime,old_address,old_rate,new_address,new_rate,serial,date,result,differs\r\n");
  PlaceLogEntry e{"2026-03-02T10:11:12+08:00", 1, k9600, 101, k19200, 2026001, {2026, 3, 2}, {}};
  e.verdict = {PlaceResult::Differs, {"serial", "time"}};
  EXPECT_EQ(PlaceLogLine(e), "2026-03-02T10:11:12+08:00,1,9600,101,19200,2026001,2026-03-02,differs,serial time\r\n");
  e.verdict = {PlaceResult::Silent, {}};
  EXPECT_EQ(PlaceLogLine(e), "2026-03-02T10:11:12+08:00,1,9600,101,19200,2026001,2026-03-02,silent,\r\n");
}

}  // namespace
