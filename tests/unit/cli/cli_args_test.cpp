// korvex88-cli's arguments: every value is checked before anything is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "tests/support/cli_words.h"

namespace {

// One refused command line: the command, the rest of its arguments, and a fragment that must
// appear in the error text.
struct Refused {
  const char* command;
  std::vector<std::string> rest;
  const char* says;  // a piece of the reason
};

TEST(CliArgs, BadInputIsRefusedWithTheReason) {
  // Each row must be refused. Its fragment is matched as a substring, so the real reason may say
  // more. Rows cover out-of-range numbers (address 0 and 256, serial 4294967296, rate 12345), text
  // where a number belongs, invalid dates and times, bit names outside the accepted forms, and
  // options that do not apply to the command.
  const Refused table[] = {
      {"read", {"--address", "300"}, "--address 300：模块地址须为 1 到 255"},
      {"read", {"--address", "0"}, "模块地址须为 1 到 255"},
      {"read", {"--address", "5x"}, "--address 5x"},
      {"read", {"--address", "-3"}, "--address -3"},
      {"read", {"--address", "1", "--rate", "12345"}, "--rate 12345：波特率须为"},
      {"read", {"--address", "1", "--rate", "all"}, "--rate all"},
      {"params", {"--address", "1", "--serial", "-1"}, "--serial -1：系列号须为 0 到 4294967295"},
      {"params", {"--address", "1", "--serial", "4294967296"}, "--serial 4294967296"},
      {"params", {"--address", "1", "--date", "2026-02-30"}, "--date 2026-02-30：不是有效的日期"},
      {"params", {"--address", "1", "--date", "2026-2-3"}, "--date 2026-2-3"},
      {"params", {"--address", "1", "--time", "24:00:00"}, "--time 24:00:00"},
      {"params", {"--address", "1", "--time", "12:60"}, "--time 12:60"},
      {"params", {"--address", "1", "--new-address", "256"}, "--new-address 256"},
      {"params", {"--address", "1", "--new-rate", "115200"}, "--new-rate 115200"},
      {"params", {"--address", "1"}, "没有要修改的参数"},
      {"set", {"--address", "1", "do12=on"}, "do12=on"},
      {"set", {"--address", "1", "v17=on"}, "v17=on"},
      {"set", {"--address", "1", "v0=on"}, "v0=on"},
      {"set", {"--address", "1", "do03=on"}, "do03=on"},
      // A number as its button shows it (DOout3, v03) or without leading zeros; no other.
      {"set", {"--address", "1", "v001=on"}, "v001=on"},
      {"set", {"--address", "1", "v016=off"}, "v016=off"},
      {"set", {"--address", "1", "do00=on"}, "do00=on"},
      {"set", {"--address", "1", "do011=on"}, "do011=on"},
      {"set", {"--address", "1", "do3=maybe"}, "值须为 on 或 off"},
      {"set", {"--address", "1", "mode=fast"}, "run（运行）或 debug（调试）"},
      {"set", {"--address", "1", "do3"}, "名称=值"},
      {"set", {"--address", "1"}, "至少需要一项写入"},
      {"read", {}, "read 需要 --address"},
      {"read", {"--address", "1", "extra"}, "多余的参数“extra”"},
      {"read", {"--address", "1", "--framing", "both"}, "帧格式须为 rtu 或 ascii"},
      {"scan", {"--framing", "utf8"}, "rtu、ascii 或 both"},
      {"scan", {"--from", "9", "--to", "3"}, "--from 9 大于 --to 3"},
      {"scan", {"--to", "256"}, "--to 256"},
      {"scan", {"--address", "5"}, "--address 不适用于 scan"},
      {"read", {"--address", "1", "--new-rate", "9600"}, "--new-rate 不适用于 read"},
      {"read", {"--address", "1", "--dry-run"}, "--dry-run 不适用于 read"},
      {"read", {"--address", "1", "--stats"}, "--stats 不适用于 read"},
      {"read", {"--address", "1", "--timeout", "5"}, "--timeout 5"},
      {"read", {"--address", "1", "--port", " "}, "--port 不能为空"},
      {"backup", {"--address", "1"}, "backup 需要 --file"},
      {"restore", {"--address", "1", "--file", ""}, "restore 需要 --file"},
      {"restore", {"--file", "m.json"}, "restore 需要 --address"},
      {"restore", {"--address", "1", "--file", "m.json", "--with-serial"}, "--with-serial 只用于 --clone"},
      {"backup", {"--address", "1", "--file", "m.json", "--clone"}, "--clone 不适用于 backup"},
      {"backup", {"--address", "1", "--file", "m.json", "--yes"}, "--yes 不适用于 backup"},
      {"params", {"--address", "1", "--serial", "5", "--file", "m.json"}, "--file 不适用于 params"},
      {"place", {}, "place 需要 --from-csv"},
      {"place", {"--from-csv", "l.csv", "--address", "1"}, "--address 不适用于 place"},
      {"place", {"--from-csv", "l.csv", "--rate", "9600"}, "--rate 不适用于 place"},
      {"place", {"--from-csv", "l.csv", "--factory-address", "0"}, "--factory-address 0：模块地址须为 1 到 255"},
      {"place", {"--from-csv", "l.csv", "--factory-rate", "9601"}, "--factory-rate 9601"},
      {"place", {"--from-csv", "l.csv", "--new-rate", "9601"}, "--new-rate 9601"},
      {"", {}, "缺少命令"},
      {"erase", {}, "没有“erase”这个命令"},
      {"listen", {"--rate", "fast"}, "--rate fast：波特率须为 1200、2400、4800、9600、19200 或 38400，或 auto"},
      {"listen", {"--rate", "all"}, "--rate all"},
      {"listen", {"--framing", "both"}, "rtu、ascii 或 auto"},
      {"listen", {"--seconds", "0"}, "--seconds 0"},
      {"listen", {"--seconds", "604801"}, "--seconds 604801"},
      {"listen", {"--address", "1"}, "--address 不适用于 listen"},
      {"listen", {"--stats"}, "--stats 不适用于 listen"},
      {"listen", {"extra"}, "多余的参数“extra”"},
      {"listen", {"--port", "socket://127.0.0.1:7000", "--rate", "auto"}, "--rate auto 不适用于 socket://"},
      {"read", {"--address", "1", "--rate", "auto"}, "--rate auto"},
      {"read", {"--address", "1", "--framing", "auto"}, "帧格式须为 rtu 或 ascii"},
      {"read", {"--address", "1", "--seconds", "3"}, "--seconds 不适用于 read"},
      {"scan", {"--images"}, "--images 不适用于 scan"},
  };
  // A fresh request and error per row, so one row's result cannot carry into the next.
  for (const Refused& c : table) {
    CliRequest r;
    std::string error;
    const CliArgs args = Args(c.command, c.rest);
    EXPECT_FALSE(CheckCliArgs(args, r, error)) << c.command << " " << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
  }
}

// With only --address, read takes COM1, rate index 3 (9600 bit/s), RTU framing, no timeout and no
// JSON. The second call reuses r, and only the scan fields it checks are asserted: addresses 1 to
// 255 in both framings at one rate.
TEST(CliArgs, DefaultsAreCom1At9600InRtuFraming) {
  CliRequest r;
  std::string error;
  ASSERT_TRUE(CheckCliArgs(Args("read", {"--address", "7"}), r, error)) << error;
  EXPECT_EQ(r.command, CliCommand::Read);
  EXPECT_EQ(r.port, "COM1");
  EXPECT_EQ(r.rateIndex, 3);
  EXPECT_FALSE(r.ascii);
  EXPECT_FALSE(r.timeoutMs.has_value());
  EXPECT_FALSE(r.json);
  EXPECT_EQ(r.address, 7);

  ASSERT_TRUE(CheckCliArgs(Args("scan", {}), r, error)) << error;
  EXPECT_EQ(r.firstAddress, 1);
  EXPECT_EQ(r.lastAddress, 255);
  EXPECT_TRUE(r.scanAscii && r.scanRtu);
  EXPECT_FALSE(r.allRates);
}

// Seven writes stay in the order typed. "ON", "V02", "1" and "0" show that names and values are
// taken in either case and that 1 and 0 work as on and off. V bits count from one: v01 is index 0,
// v16 is 15 and V02 is 1. Outputs keep their number: do11 is 11, do3 is 3 and do0 is 0. mode=debug
// counts as on.
TEST(CliArgs, WritesKeepTheirOrderAndNames) {
  CliRequest r;
  std::string error;
  ASSERT_TRUE(CheckCliArgs(Args("set", {"--address", "12", "do11=ON", "v01=off", "v16=on", "mode=debug", "do0=off",
                                        "do3=1", "V02=0"}),
                           r, error))
      << error;
  ASSERT_EQ(r.actions.size(), 7u);
  EXPECT_EQ(r.actions[0].kind, SetAction::Kind::Output);
  EXPECT_EQ(r.actions[0].index, 11);
  EXPECT_TRUE(r.actions[0].on);
  EXPECT_EQ(r.actions[1].kind, SetAction::Kind::VBit);
  EXPECT_EQ(r.actions[1].index, 0);  // v01 is V bit 0
  EXPECT_FALSE(r.actions[1].on);
  EXPECT_EQ(r.actions[2].index, 15);
  EXPECT_EQ(r.actions[3].kind, SetAction::Kind::Mode);
  EXPECT_TRUE(r.actions[3].on);  // debug
  EXPECT_EQ(r.actions[4].index, 0);
  EXPECT_EQ(r.actions[4].name, "do0");
  // 1 and 0 are on and off, as a lamp or the CSV shows a bit.
  EXPECT_EQ(r.actions[5].index, 3);
  EXPECT_TRUE(r.actions[5].on);
  EXPECT_EQ(r.actions[6].index, 1);
  EXPECT_FALSE(r.actions[6].on);
  // Each write goes by its item's one regular name, however it was typed.
  EXPECT_EQ(r.actions[1].name, "v1");
  EXPECT_EQ(r.actions[6].name, "v2");
  EXPECT_EQ(r.actions[0].name, "do11");
}

// Watch leaves stats off unless --stats is given.
TEST(CliArgs, WatchPrintsItsFiguresAtTheEndWhenAsked) {
  CliRequest r;
  std::string error;
  ASSERT_TRUE(CheckCliArgs(Args("watch", {"--address", "1"}), r, error)) << error;
  EXPECT_FALSE(r.stats);
  ASSERT_TRUE(CheckCliArgs(Args("watch", {"--address", "1", "--stats"}), r, error)) << error;
  EXPECT_TRUE(r.stats);
}

// A dry run alone is accepted. None of the field options is set, unlike the plain "params
// --address 1", which the table refuses.
TEST(CliArgs, ADryRunNeedsNoFieldToChange) {
  CliRequest r;
  std::string error;
  ASSERT_TRUE(CheckCliArgs(Args("params", {"--address", "1", "--dry-run"}), r, error)) << error;
  EXPECT_TRUE(r.dryRun);
  EXPECT_FALSE(r.newAddress || r.newRateIndex || r.serial || r.date || r.time || r.timeNow);
}

// Only the given fields are set. 19200 becomes rate index 4. 4294967295, the top of the serial
// range, is accepted. 2024-02-29 is a valid leap day. "now" sets timeNow, and an hour without a
// leading zero ("8:05:03") is accepted, whereas a date such as "2026-2-3" is refused.
TEST(CliArgs, ParamsTakeOnlyTheFieldsGiven) {
  CliRequest r;
  std::string error;
  ASSERT_TRUE(CheckCliArgs(Args("params", {"--address", "1", "--new-rate", "19200", "--date", "2024-02-29",
                                           "--serial", "4294967295", "--framing", "ascii", "--dry-run"}),
                           r, error))
      << error;
  EXPECT_FALSE(r.newAddress.has_value());
  EXPECT_EQ(r.newRateIndex, 4);
  EXPECT_EQ(r.serial, 4294967295);
  ASSERT_TRUE(r.date.has_value());
  EXPECT_EQ(r.date->year, 2024);
  EXPECT_EQ(r.date->month, 2);
  EXPECT_EQ(r.date->day, 29);
  EXPECT_FALSE(r.time.has_value());
  EXPECT_FALSE(r.timeNow);
  EXPECT_TRUE(r.ascii);
  EXPECT_TRUE(r.dryRun);

  ASSERT_TRUE(CheckCliArgs(Args("params", {"--address", "1", "--time", "now"}), r, error)) << error;
  EXPECT_TRUE(r.timeNow);
  ASSERT_TRUE(CheckCliArgs(Args("params", {"--address", "1", "--time", "8:05:03"}), r, error)) << error;
  EXPECT_EQ(r.time->hour, 8);
  EXPECT_EQ(r.time->second, 3);
}

// "--rate all" sets allRates, and "--framing ascii" leaves only the ASCII scan on.
TEST(CliArgs, ScanTakesEveryRateAndOneFraming) {
  CliRequest r;
  std::string error;
  ASSERT_TRUE(CheckCliArgs(Args("scan", {"--rate", "all", "--from", "100", "--to", "127", "--framing", "ascii"}), r,
                           error))
      << error;
  EXPECT_TRUE(r.allRates);
  EXPECT_EQ(r.firstAddress, 100);
  EXPECT_EQ(r.lastAddress, 127);
  EXPECT_TRUE(r.scanAscii);
  EXPECT_FALSE(r.scanRtu);
}

TEST(CliArgs, ListenNeedsNoAddressAndTakesAutoForItsFramingAndRate) {
  struct Case {
    std::vector<std::string> rest;
    FindFraming framing;
    bool rateAuto;
    int rateIndex;
    std::optional<int> seconds;
    bool images;
  };
  // Listen's defaults are auto framing, rate index 3 and no seconds limit. "--rate auto" sets
  // rateAuto and leaves rateIndex at 3. Framing is taken in either case. 604800 seconds is
  // accepted while 604801 is refused in the table.
  const Case cases[] = {
      {{}, FindFraming::Auto, false, 3, std::nullopt, false},
      {{"--framing", "rtu", "--rate", "38400"}, FindFraming::Rtu, false, 5, std::nullopt, false},
      {{"--framing", "ASCII", "--rate", "auto", "--seconds", "30", "--images"}, FindFraming::Ascii, true, 3, 30, true},
      {{"--framing", "auto", "--seconds", "604800"}, FindFraming::Auto, false, 3, 604800, false},
  };
  for (const Case& c : cases) {
    CliRequest r;
    std::string error;
    ASSERT_TRUE(CheckCliArgs(Args("listen", c.rest), r, error)) << error;
    EXPECT_EQ(r.command, CliCommand::Listen);
    EXPECT_EQ(r.listenFraming, c.framing);
    EXPECT_EQ(r.rateAuto, c.rateAuto);
    EXPECT_EQ(r.rateIndex, c.rateIndex);
    EXPECT_EQ(r.seconds, c.seconds);
    EXPECT_EQ(r.images, c.images);
  }
}

// Every option must have help longer than ten characters and a nonzero commands field. The usage
// must begin with "Usage: korvex88-cli " (rfind at 0 checks the prefix). Each of the six listed
// commands needs its own usage line and a two-space-indented entry in JsonKeysText.
TEST(CliArgs, EveryOptionIsDescribedAndEveryCommandHasAUsageLine) {
  for (const CliOptionEntry& o : CliOptionTable()) {
    EXPECT_GT(std::string(o.help).size(), 10u) << o.name;
    EXPECT_NE(o.commands, 0u) << o.name;
  }
  const std::string usage = UsageText();
  EXPECT_EQ(usage.rfind("Usage: korvex88-cli ", 0), 0u);
  for (CliCommand c : {CliCommand::Scan, CliCommand::Read, CliCommand::Watch, CliCommand::Set, CliCommand::Params,
                       CliCommand::Listen}) {
    EXPECT_NE(usage.find(std::string("korvex88-cli ") + CommandName(c) + " "), std::string::npos);
    EXPECT_NE(JsonKeysText().find(std::string("  ") + CommandName(c) + " "), std::string::npos);
  }
}

}  // namespace
