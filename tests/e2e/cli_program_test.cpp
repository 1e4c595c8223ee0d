// korvex88-cli as a user runs it: the program itself, started with its COM1 on a
// simulated line of modules that this test serves on a pseudo-terminal pair.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim/pty_line.h"
#include "tests/support/program_run.h"
#include "tests/support/still_module.h"

namespace {

using nlohmann::json;

// What korvex88-cli printed, as JSON lines.
std::vector<json> Lines(const Ran& ran) {
  // Every line of standard output must be JSON; json::parse throws on any other line, which fails
  // the test. Empty output gives an empty vector.
  std::vector<json> lines;
  std::istringstream in(ran.out);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// A generous bound: it only ends a run that has already gone wrong.
constexpr std::chrono::seconds kStuck{90};

// The variables that tell a program the desktop's language.
bool NamesLanguage(const std::string& variable) {
  // The prefixes include '=', so "LANG=" does not match "LANGUAGE=en_US", whose fifth character is
  // 'U'.
  for (const char* name : {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
    if (variable.rfind(name, 0) == 0) return true;
  return false;
}

// Runs korvex88-cli with its COM1 on `com1`, on a desktop whose language is C (so
// Chinese, as where the tool is mostly used) unless `desktop` gives other variables.
// `interruptWhen` is asked with the standard output so far each time more comes (and
// at least every 100 ms); once it says yes the program gets SIGINT.
Ran RunCli(const std::vector<std::string>& args, const std::string& com1,
           const std::function<bool(const std::string&)>& interruptWhen = nullptr,
           const std::vector<std::string>& desktop = {"LANG=C.UTF-8"}) {
  // Starts from an empty environment, then adds inherited variables except any KORVEX88_COM* and
  // language variables, then the desktop's variables, then COM1. As a result, only COM1 and the
  // given language reach the program.
  Spawn run;
  run.env.clear();
  for (const std::string& variable : OwnEnvironment())
    if (variable.rfind("KORVEX88_COM", 0) != 0 && !NamesLanguage(variable)) run.env.push_back(variable);
  run.env.insert(run.env.end(), desktop.begin(), desktop.end());
  run.env.push_back("KORVEX88_COM1=" + com1);
  run.args = {KORVEX88_CLI_PROGRAM};
  run.args.insert(run.args.end(), args.begin(), args.end());
  // Captures `interruptWhen` by reference. This holds because RunProgram finishes before RunCli
  // returns. Only standard output is passed on to the caller's test.
  if (interruptWhen) run.stopWhen = [&](const std::string& out, const std::string&) { return interruptWhen(out); };
  run.stopSignal = SIGINT;
  run.deadline = kStuck;
  return RunProgram(run);
}

// A module that stands still, its serial number made from its address.
sim::Module CliModule(uint8_t address, sim::Framing framing, int rate = 9600) {
  // Module 1 gets serial 1001, which is the number the text checks below expect.
  return StillModule(address, framing, rate, 1000u + address);
}

class CliProgramTest : public ::testing::Test {
 protected:
  // If mkdtemp fails, dir_ stays empty and nothing is removed afterwards.
  CliProgramTest() {
    char dir[] = "/tmp/korvex88-cli-e2e-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~CliProgramTest() override {
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // RTU module 1, ASCII module 3 at 9600 bit/s; module 5 in both framings at 19200.
  void StartLine(const sim::PtyLine::Hook& onRequest = nullptr) {
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    options.modules = {CliModule(1, sim::Framing::Rtu), CliModule(3, sim::Framing::Ascii),
                       CliModule(5, sim::Framing::Both, 19200)};
    options.living = false;
    line_ = std::make_unique<sim::PtyLine>(options);
    if (onRequest) line_->onRequest(onRequest);
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
  }

  Ran Cli(const std::vector<std::string>& args, const std::function<bool(const std::string&)>& interruptWhen = nullptr,
          const std::vector<std::string>& desktop = {"LANG=C.UTF-8"}) {
    return RunCli(args, line_->linkPath(), interruptWhen, desktop);
  }

  // When the module is absent, this records a non-fatal failure and returns a default Module, so
  // the field checks that follow fail without stopping the test.
  sim::Module Truth(uint8_t station) {
    const auto m = line_->module(station);
    EXPECT_TRUE(m.has_value()) << "no module at " << int(station);
    return m.value_or(sim::Module{});
  }

  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
};

TEST_F(CliProgramTest, ReadGivesTheModuleInEitherFraming) {
  StartLine();
  // The same checks run for an RTU module and an ASCII one.
  for (const auto& [address, framing] : {std::pair{1, "rtu"}, std::pair{3, "ascii"}}) {
    SCOPED_TRACE(framing);
    const Ran ran = Cli({"read", "--address", std::to_string(address), "--framing", framing, "--json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    const auto lines = Lines(ran);
    // A read with --json prints exactly one line.
    ASSERT_EQ(lines.size(), 1u);
    const json& o = lines[0];
    const sim::Module m = Truth(static_cast<uint8_t>(address));
    EXPECT_EQ(o["framing"], framing);
    EXPECT_EQ(o["state"], "run");
    EXPECT_EQ(o["params"]["address"], address);
    EXPECT_EQ(o["params"]["serial"], m.serialNo);
    // These values are the same for every module built by CliModule.
    EXPECT_EQ(o["params"]["date"], "2019-11-04");
    EXPECT_EQ(o["params"]["time"], "17:42:09");
    // Input and output names are checked against the simulator bit by bit: 23 inputs, 12 outputs,
    // and 16 each of V bits, timer and counter flags, and values.
    for (int i = 0; i < 23; ++i) EXPECT_EQ(o["inputs"][i], m.di[i] ? 1 : 0) << "DI" << i + 1;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(o["outputs"][i], m.dout[i] ? 1 : 0) << "DOout" << i;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(o["v"][i], m.v[i] ? 1 : 0);
      EXPECT_EQ(o["timer_flags"][i], m.timerFlag[i] ? 1 : 0);
      EXPECT_EQ(o["counter_flags"][i], m.counterFlag[i] ? 1 : 0);
      EXPECT_EQ(o["timer_values"][i], m.timerValue[i]);
      EXPECT_EQ(o["counter_values"][i], m.counterValue[i]);
    }
  }
  // Without --json: the window's words.
  const Ran text = Cli({"read", "--address", "1"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("系统参数：地址 1，波特率 9600，系列号 1001，制造日期 2019-11-04，制造时间 17:42:09"),
            std::string::npos)
      << text.out;
  // The 23 inputs are printed as groups of 8, 8 and 7 digits, starting at DI1. For example, the
  // second digit is DI2, which is 0 here.
  EXPECT_NE(text.out.find("输入 DI1-DI23：          10010010 01001001 0010010"), std::string::npos) << text.out;
}

TEST_F(CliProgramTest, SetSwitchesOutputsVBitsAndTheStateInEitherFraming) {
  StartLine();
  for (const auto& [address, framing] : {std::pair{1, "rtu"}, std::pair{3, "ascii"}}) {
    SCOPED_TRACE(framing);
    // Four writes give four JSON lines, in the order the writes were given.
    const Ran ran = Cli({"set", "--address", std::to_string(address), "--framing", framing, "do0=on", "do1=off",
                         "v12=on", "mode=debug", "--json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const auto lines = Lines(ran);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["write"], "do0");
    EXPECT_EQ(lines[3]["write"], "mode");
    EXPECT_EQ(lines[3]["value"], "debug");
    for (const json& l : lines) EXPECT_EQ(l["ok"], true);
    const sim::Module m = Truth(static_cast<uint8_t>(address));
    // Output names count from 0 (do0 is dout[0]). V bits count from 1 (v12 is v[11]).
    EXPECT_TRUE(m.dout[0]);
    EXPECT_FALSE(m.dout[1]);
    EXPECT_TRUE(m.v[11]);
    EXPECT_TRUE(m.debug);
  }
}

TEST_F(CliProgramTest, ParamsMovesAModuleToANewAddressAndRateAndReadsItBackThere) {
  StartLine();
  struct Move {
    int from;
    const char* framing;
    int to;
    int rate;
  };
  // Each move changes both the address and the rate in one framing. It must succeed in one run,
  // with a read-back that matches.
  for (const Move& mv : {Move{1, "rtu", 101, 19200}, Move{3, "ascii", 103, 38400}}) {
    SCOPED_TRACE(mv.framing);
    const Ran ran = Cli({"params", "--address", std::to_string(mv.from), "--framing", mv.framing, "--new-address",
                         std::to_string(mv.to), "--new-rate", std::to_string(mv.rate), "--serial", "2026001",
                         "--date", "2026-03-02", "--time", "10:11:12", "--json"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const auto lines = Lines(ran);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["ok"], true);
    EXPECT_EQ(lines[0]["new_address"], mv.to);
    EXPECT_EQ(lines[0]["new_rate"], mv.rate);
    EXPECT_EQ(lines[0]["read_back"]["serial"], 2026001);
    EXPECT_TRUE(lines[0]["differs"].empty());

    // The module is looked up in the simulator at its new address.
    const sim::Module m = Truth(static_cast<uint8_t>(mv.to));
    EXPECT_EQ(m.rate(), mv.rate);
    EXPECT_EQ(m.serialNo, 2026001u);
    EXPECT_EQ(m.year, 2026);
    EXPECT_EQ(m.month, 3);
    EXPECT_EQ(m.day, 2);
    EXPECT_EQ(m.hour, 10);
    EXPECT_EQ(m.minute, 11);
    EXPECT_EQ(m.second, 12);
    // A fresh module 1's timer values show that the write touched only the parameter block.
    EXPECT_EQ(m.timerValue, CliModule(1, sim::Framing::Rtu).timerValue) << "only the block changed";

    // There it answers; at the old place nobody does.
    const Ran there = Cli({"read", "--address", std::to_string(mv.to), "--rate", std::to_string(mv.rate),
                           "--framing", mv.framing});
    EXPECT_EQ(there.status, 0) << there.err;
    // Without --rate, this read uses 9600, and no module is left at the old address.
    const Ran before = Cli({"read", "--address", std::to_string(mv.from), "--framing", mv.framing});
    EXPECT_EQ(before.status, 1);
    EXPECT_NE(before.err.find("无应答（超时）"), std::string::npos) << before.err;
  }
}

TEST_F(CliProgramTest, AModuleThatKeepsAFieldOfTheWriteIsAReadBackThatDiffers) {
  // The module echoes the write and stores the block, but keeps its own serial number.
  sim::PtyLine* line = nullptr;
  std::atomic<bool> kept{false};
  // The hook acts only on RTU requests whose second byte, the function code, is 16. It puts the
  // serial number back to 1001 while the write is handled. The size check comes before indexing.
  // The hook ignores requests until `line` is set.
  StartLine([&line, &kept](const sim::Exchange& e, sim::PtyLine::Clock::time_point) {
    if (e.wire == sim::Wire::Rtu && e.request.size() > 1 && e.request[1] == 16 && line != nullptr) {
      line->editModule(1, [](sim::Module& m) { m.serialNo = 1001; });
      kept = true;
    }
  });
  // `line` can only be set after StartLine, because line_ does not exist before then.
  line = line_.get();
  const Ran ran = Cli({"params", "--address", "1", "--serial", "555", "--date", "2025-12-31", "--json"});
  EXPECT_TRUE(kept);
  // A read-back that differs from the write ends with exit 1.
  EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
  const auto lines = Lines(ran);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], false);
  EXPECT_EQ(lines[0]["error"], "mismatch");
  // Only the serial number differs. The date read back below equals the date written, so the rest
  // of the block was stored.
  EXPECT_EQ(lines[0]["differs"], json::array({"serial"}));
  EXPECT_EQ(lines[0]["written"]["serial"], 555);
  EXPECT_EQ(lines[0]["read_back"]["serial"], 1001);
  EXPECT_EQ(lines[0]["read_back"]["date"], "2025-12-31");

  // The hook is still active, so this text run also reads back 1001, this time against 556.
  const Ran text = Cli({"params", "--address", "1", "--serial", "556"});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("读回的参数与写入不一致：系列号（写入 556，读回 1001）"), std::string::npos) << text.out;
}

// A module's settings saved, changed with params, and put back by restore: the module
// is where it was, with every field of its block.
TEST_F(CliProgramTest, ARestoreUndoesAChangeMadeAfterTheBackup) {
  StartLine();
  // The backup file goes into the test's own folder, so the fixture removes it.
  const std::string file = dir_ + "/module1.json";
  const sim::Module saved = Truth(1);
  const Ran backup = Cli({"backup", "--address", "1", "--file", file});
  ASSERT_EQ(backup.status, 0) << backup.err;
  EXPECT_NE(backup.out.find("已保存到 " + file), std::string::npos) << backup.out;

  // The change moves the address, rate and date. The restore must therefore find the module at 9
  // and 19200 and put it back at 1.
  const Ran change = Cli({"params", "--address", "1", "--new-address", "9", "--new-rate", "19200", "--date",
                          "2030-01-02", "--time", "now"});
  ASSERT_EQ(change.status, 0) << change.err;
  // Confirms the change took effect before the restore is tested.
  ASSERT_EQ(Truth(9).year, 2030);

  // --yes is passed because the restore is expected to succeed in this run.
  const Ran restore = Cli({"restore", "--address", "9", "--rate", "19200", "--file", file, "--yes", "--json"});
  ASSERT_EQ(restore.status, 0) << restore.out << restore.err;
  const auto lines = Lines(restore);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]["differs"].empty());
  // The restored module is back at address 1, with its saved rate index, serial number, date and
  // time.
  const sim::Module back = Truth(1);
  EXPECT_EQ(back.baudIndex, saved.baudIndex);
  EXPECT_EQ(back.serialNo, saved.serialNo);
  EXPECT_EQ(back.year, saved.year);
  EXPECT_EQ(back.month, saved.month);
  EXPECT_EQ(back.day, saved.day);
  EXPECT_EQ(back.hour, saved.hour);
  EXPECT_EQ(back.second, saved.second);
  const Ran read = Cli({"read", "--address", "1", "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  // The date read back over the line matches the module's original date.
  EXPECT_EQ(Lines(read).at(0)["params"]["date"], "2019-11-04");
}

// The failed module's settings go to a replacement at another address and rate: it
// answers where the failed module did, with its own serial number and date.
TEST_F(CliProgramTest, ACloneGivesAReplacementTheFailedModulesPlace) {
  StartLine();
  const std::string file = dir_ + "/module1.json";
  ASSERT_EQ(Cli({"backup", "--address", "1", "--file", file}).status, 0);
  // The failed module is taken off the line; the replacement sits at its factory place.
  line_->stop();
  sim::PtyLine::Options options;
  options.linkPath = dir_ + "/line";
  options.modules = {StillModule(7, sim::Framing::Rtu, 19200, 5555)};
  // The replacement's year differs from the backup's, so keeping it shows that the clone leaves
  // the date alone.
  options.modules[0].year = 2031;
  options.living = false;
  line_ = std::make_unique<sim::PtyLine>(options);
  std::string why;
  ASSERT_TRUE(line_->start(&why)) << why;

  // Restoring onto a module whose identity differs from the backup's is refused with exit 2, and
  // the message points to --clone.
  const Ran refused = Cli({"restore", "--address", "7", "--rate", "19200", "--file", file, "--yes"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--clone"), std::string::npos) << refused.err;
  EXPECT_EQ(Truth(7).address, 7) << "nothing was written";

  const Ran clone = Cli({"restore", "--address", "7", "--rate", "19200", "--file", file, "--clone", "--yes"});
  ASSERT_EQ(clone.status, 0) << clone.out << clone.err;
  // The replacement now answers at the backup's address. It takes the backup's rate index but
  // keeps its own serial number and year.
  const sim::Module replacement = Truth(1);
  EXPECT_EQ(replacement.baudIndex, 3);
  EXPECT_EQ(replacement.serialNo, 5555u);
  EXPECT_EQ(replacement.year, 2031);
  const Ran read = Cli({"read", "--address", "1", "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(Lines(read).at(0)["params"]["serial"], 5555);
}

// Three modules fresh from the factory, all at address 1 and 9600 bit/s, connected to
// the line one after another: each run of place gives the one connected the list's
// next place, and it answers there with the list's serial number and date.
TEST_F(CliProgramTest, PlaceGivesEachNewModuleTheNextPlaceOfTheList) {
  // The line starts with no modules. Each round adds one factory module at address 1.
  sim::PtyLine::Options options;
  options.linkPath = dir_ + "/line";
  options.living = false;
  line_ = std::make_unique<sim::PtyLine>(options);
  std::string why;
  ASSERT_TRUE(line_->start(&why)) << why;
  const std::string list = dir_ + "/cabinet.csv";
  std::ofstream(list) << "address,framing,new_address,serial,date\n"
                         "1,rtu,101,2026001,2026-03-02\n"
                         "1,rtu,102,2026002,2026-03-02\n"
                         "1,rtu,103,2026003,2026-03-04\n";
  // Round k should use CSV row k+1: address 101+k and serial 2026001+k. The day is 2, 2 and 4,
  // matching the rows' dates.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // withLine lets the test change the running line's modules directly.
    line_->withLine([](sim::Line& line) { line.modules().push_back(CliModule(1, sim::Framing::Rtu)); });
    const Ran ran = Cli({"place", "--from-csv", list, "--new-rate", "19200", "--json"});
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    const auto lines = Lines(ran);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["result"], "placed");
    const sim::Module placed = Truth(static_cast<uint8_t>(101 + k));
    // The placed module's rate index is the one for --new-rate 19200.
    EXPECT_EQ(placed.baudIndex, 4);
    EXPECT_EQ(placed.serialNo, 2026001u + k);
    EXPECT_EQ(placed.day, k == 2 ? 4 : 2);
    // After each placing, address 1 is empty, so the next module added is the only one there.
    EXPECT_FALSE(line_->module(1).has_value()) << "no module is left at the factory address";
  }
  // A fourth run finds no module at the factory address and ends with exit 1.
  const Ran done = Cli({"place", "--from-csv", list});
  EXPECT_EQ(done.status, 1) << "no module at the factory address";
  // The results are logged next to the list, in a file whose name ends ".placed.csv". After the
  // header, three lines must contain ",placed,".
  std::ifstream log(list + ".placed.csv");
  std::string header, line;
  std::getline(log, header);
  int placedLines = 0;
  while (std::getline(log, line)) placedLines += line.find(",placed,") != std::string::npos;
  EXPECT_EQ(placedLines, 3);
}

TEST_F(CliProgramTest, SilenceEndsWithOneAfterTheTimeout) {
  StartLine();
  // No module is at address 9. A 300 ms time-out keeps the run short.
  const Ran ran = Cli({"read", "--address", "9", "--timeout", "300"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_NE(ran.err.find("地址 9，RTU，9600 bit/s：读运行状态：无应答（超时）"), std::string::npos) << ran.err;
  // The run must last at least as long as the time-out it was given.
  EXPECT_GE(ran.took, std::chrono::milliseconds(300));
  // One request reached the line, so a silent module is not asked again.
  EXPECT_EQ(line_->counts().requestsSeen, 1u) << "one request, not repeated";
}

// Each bad input must end with exit 2, empty standard output and the usage text. After all of
// them, the line saw no request and no stray byte.
TEST_F(CliProgramTest, BadInputIsRefusedWithTheUsageAndNothingSent) {
  StartLine();
  const std::vector<std::vector<std::string>> table = {
      {"read", "--address", "300"},
      {"read", "--address", "1", "--rate", "12345"},
      {"params", "--address", "1", "--serial", "-1"},
      {"params", "--address", "1", "--date", "2026-02-30"},
      {"set", "--address", "1", "do12=on"},
      {"set", "--address", "1", "--json", "do3=on", "v17=off"},
      {"scan", "--rate", "all", "--from", "0"},
      {"read", "--address", "1", "--no-such-option"},
      {"read", "--address", "1", "--lang", "fr"},
      {"--lang", "", "read", "--address", "1"},
  };
  for (const auto& args : table) {
    // Each case is traced by its last argument.
    SCOPED_TRACE(args.back());
    const Ran ran = Cli(args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_NE(ran.err.find("Usage: korvex88-cli"), std::string::npos) << ran.err;
  }
  const sim::Counts counts = line_->counts();
  EXPECT_EQ(counts.requestsSeen, 0u);
  EXPECT_EQ(counts.bytesDiscarded, 0u) << "bytes reached the line";
}

// Whether a text holds a Chinese character or a full-width sign.
bool HasChinese(const std::string& text) {
  // Looks for three-byte UTF-8 sequences, whose lead byte is 1110xxxx, and rebuilds the code point
  // from 4+6+6 bits. For example, "：" is EF BC 9A, which gives 0xF000|0xF00|0x1A = 0xFF1A, inside
  // the full-width range. The range 0x3000–0x9FFF covers CJK punctuation and ideographs. The `i +
  // 2` bound keeps all three bytes inside the text. Continuation bytes are not checked.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if ((b(0) & 0xF0) != 0xE0) continue;
    const unsigned code = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    if ((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF)) return true;
  }
  return false;
}

TEST_F(CliProgramTest, InEnglishTheTextIsEnglishAndTheJsonTheSame) {
  StartLine();
  const Ran text = Cli({"--lang", "en", "read", "--address", "1"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Neither a Chinese character nor a full-width sign may appear in the English text.
  EXPECT_FALSE(HasChinese(text.out)) << text.out;
  EXPECT_NE(text.out.find("Address 1, RTU, 9600 bit/s\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Parameters: address 1, rate 9600, serial number 1001, date of manufacture 2019-11-04, "
                          "time of manufacture 17:42:09, run state"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Inputs DI1-DI23:         10010010 01001001 0010010\n"), std::string::npos) << text.out;

  // --json is for programs: the same bytes whatever the language.
  const Ran zh = Cli({"--lang", "zh", "read", "--address", "3", "--framing", "ascii", "--json"});
  const Ran en = Cli({"read", "--address", "3", "--framing", "ascii", "--json", "--lang", "en"});
  ASSERT_EQ(zh.status, 0) << zh.err;
  ASSERT_EQ(en.status, 0) << en.err;
  EXPECT_EQ(en.out, zh.out);
  ASSERT_EQ(Lines(en).size(), 1u);

  // A failure: the same keys and machine values; only the reason for people is English.
  const Ran silentZh = Cli({"read", "--address", "9", "--timeout", "50", "--json"});
  const Ran silentEn = Cli({"read", "--address", "9", "--timeout", "50", "--json", "--lang=en"});
  EXPECT_EQ(silentEn.status, 1);
  ASSERT_EQ(Lines(silentZh).size(), 1u) << silentZh.out;
  ASSERT_EQ(Lines(silentEn).size(), 1u) << silentEn.out;
  // The two failure objects must be equal once `detail` is removed. Only that human-readable
  // reason changes with the language.
  json zhObject = Lines(silentZh)[0], enObject = Lines(silentEn)[0];
  EXPECT_EQ(zhObject["detail"], "无应答（超时）");
  EXPECT_EQ(enObject["detail"], "no reply (time-out)");
  EXPECT_EQ(enObject["error"], "no_reply");
  zhObject.erase("detail");
  enObject.erase("detail");
  EXPECT_EQ(enObject, zhObject);
  EXPECT_FALSE(HasChinese(silentEn.err)) << silentEn.err;
  EXPECT_NE(silentEn.err.find("korvex88-cli: Address 9, RTU, 9600 bit/s: read the run state: no reply (time-out)\n"),
            std::string::npos)
      << silentEn.err;

  // A refused value: the reason, the usage and the pointer to --help, all English.
  const uint64_t seen = line_->counts().requestsSeen;
  const Ran refused = Cli({"--lang", "en", "read", "--address", "300"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_FALSE(HasChinese(refused.err)) << refused.err;
  EXPECT_EQ(refused.err.rfind("korvex88-cli: --address 300: the module's address must be a whole number from 1 to 255\n"
                              "Usage: korvex88-cli read --address A",
                              0),
            0u)
      << refused.err;
  EXPECT_EQ(line_->counts().requestsSeen, seen) << "nothing sent";
}

// With no --lang the desktop's language rules: English for an English desktop, else
// Chinese; --lang wins over it either way.
TEST_F(CliProgramTest, WithoutLangTheDesktopsLanguageIsTaken) {
  StartLine();
  struct Case {
    std::vector<std::string> desktop;
    std::vector<std::string> lang;
    bool english;
  };
  // The rows show these outcomes: LANGUAGE=en_US over LANG=C gives English. LC_ALL=C with an
  // English LC_MESSAGES gives Chinese. A bare C locale gives Chinese. An explicit --lang wins
  // either way.
  const std::vector<Case> table = {
      {{"LANG=C.UTF-8", "LANGUAGE=en_US"}, {}, true},
      {{"LC_ALL=C.UTF-8", "LC_MESSAGES=en_GB.UTF-8", "LANG=zh_CN.UTF-8"}, {}, false},
      {{"LANG=zh_CN.UTF-8", "LC_ALL=C.UTF-8"}, {}, false},
      {{"LANG=C.UTF-8"}, {}, false},
      {{"LANG=C.UTF-8", "LANGUAGE=en_US"}, {"--lang", "zh"}, false},
      {{"LANG=C.UTF-8", "LANGUAGE=zh_CN"}, {"--lang", "en"}, true},
  };
  for (const Case& c : table) {
    std::vector<std::string> args = c.lang;
    // A scan of address 1 in RTU only stays fast, and it finds module 1 on every row.
    for (const char* a : {"scan", "--from", "1", "--to", "1", "--framing", "rtu"}) args.emplace_back(a);
    const Ran ran = Cli(args, nullptr, c.desktop);
    SCOPED_TRACE(c.desktop.back() + (c.lang.empty() ? "" : " " + c.lang.back()));
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string found = c.english ? "Module found: Address 1, RTU, 9600 bit/s" : "找到模块：地址 1，RTU，9600 bit/s";
    EXPECT_NE(ran.out.find(found), std::string::npos) << ran.out;
  }
}

TEST_F(CliProgramTest, ScanListsTheModulesInTheirFramingAndAtTheirRate) {
  StartLine();
  // RTU only, one rate: the ASCII module at 3 and the module at 19200 are not found.
  const Ran rtu = Cli({"scan", "--from", "1", "--to", "5", "--framing", "rtu", "--json"});
  ASSERT_EQ(rtu.status, 0) << rtu.err;
  auto lines = Lines(rtu);
  ASSERT_EQ(lines.size(), 1u) << rtu.out;
  EXPECT_EQ(lines[0], json::parse(R"({"address":1,"framing":"rtu","rate":9600,"identity":"VANTROKORVEX88","version":"1.0"})"));

  // Both framings at every rate: the module in both framings is listed twice.
  const Ran all = Cli({"scan", "--from", "3", "--to", "5", "--rate", "all", "--json"});
  ASSERT_EQ(all.status, 0) << all.err;
  lines = Lines(all);
  ASSERT_EQ(lines.size(), 3u) << all.out;
  EXPECT_EQ(lines[0]["address"], 3);
  EXPECT_EQ(lines[0]["framing"], "ascii");
  EXPECT_EQ(lines[0]["rate"], 9600);
  EXPECT_EQ(lines[1]["address"], 5);
  EXPECT_EQ(lines[1]["framing"], "ascii");
  EXPECT_EQ(lines[1]["rate"], 19200);
  EXPECT_EQ(lines[2]["framing"], "rtu");
  EXPECT_EQ(lines[2]["rate"], 19200);

  // Finding no module ends with exit 1, while still printing the summary.
  const Ran none = Cli({"scan", "--from", "10", "--to", "11"});
  EXPECT_EQ(none.status, 1) << "a scan that finds nothing";
  EXPECT_NE(none.out.find("扫描结束：找到 0 个模块"), std::string::npos) << none.out;
}

TEST_F(CliProgramTest, WatchPrintsTheModuleThenEachChangeUntilInterrupted) {
  StartLine();
  for (const auto& [address, framing] : {std::pair{1, "rtu"}, std::pair{3, "ascii"}}) {
    SCOPED_TRACE(framing);
    bool edited = false;
    const auto station = static_cast<uint8_t>(address);
    // The callback edits the module once, after the first full line. It interrupts only when both
    // change lines have appeared. `edited` keeps the edit from repeating on later calls.
    const Ran ran = Cli({"watch", "--address", std::to_string(address), "--framing", framing, "--json"},
                        [&](const std::string& out) {
                          // Once the module has been shown, an input and a counter change.
                          if (!edited && out.find('\n') != std::string::npos) {
                            line_->editModule(station, [](sim::Module& m) {
                              // di[1] is named "di2" and counterValue[2] is named
                              // "counter3_value", because names count from 1.
                              m.di[1] = !m.di[1];
                              m.counterValue[2] = 7;
                            });
                            edited = true;
                          }
                          return out.find("\"counter3_value\"") != std::string::npos &&
                                 out.find("\"di2\"") != std::string::npos;
                        });
    EXPECT_EQ(ran.status, 0) << ran.err;
    const auto lines = Lines(ran);
    ASSERT_GE(lines.size(), 3u) << ran.out;
    EXPECT_EQ(lines[0]["address"], address);
    EXPECT_TRUE(lines[0].contains("t"));
    // After the first line, which shows the whole module, every line is a change of exactly one of
    // the two edited items.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const json& l = lines[i];
      EXPECT_TRUE(l.contains("t"));
      if (l["item"] == "di2") {
        // DI2 starts at 0, as the input string checked above shows, so the flip takes it to 1.
        EXPECT_EQ(l["from"], 0);
        EXPECT_EQ(l["to"], 1);
      } else {
        EXPECT_EQ(l["item"], "counter3_value");
        // The "from" value is the counter's value before the edit.
        EXPECT_EQ(l["from"], 65535 - 311 * 2);
        EXPECT_EQ(l["to"], 7);
      }
    }
  }
}

TEST_F(CliProgramTest, WatchWithStatsPrintsTheFiguresOfItsExchangesAtTheEnd) {
  StartLine();
  // Ended once the module has been shown and a few more exchanges have gone by.
  const Ran ran = Cli({"watch", "--address", "1", "--stats", "--json"}, [](const std::string& out) {
    return out.find('\n') != std::string::npos;
  });
  EXPECT_EQ(ran.status, 0) << ran.err;
  const auto lines = Lines(ran);
  ASSERT_GE(lines.size(), 2u) << ran.out;
  const json& stats = lines.back()["stats"];
  EXPECT_GE(stats["requests"].get<int>(), 7) << "the parameter block and a pass of the cycle";
  // One request may still be without its reply when the interrupt arrives.
  EXPECT_GE(stats["replies"].get<int>(), stats["requests"].get<int>() - 1);
  EXPECT_EQ(stats["timeouts"], 0);
  EXPECT_EQ(stats["failed_checks"], 0);
  EXPECT_LE(stats["reply_ms"]["min"].get<int>(), stats["reply_ms"]["max"].get<int>());
}

TEST_F(CliProgramTest, TheLogFileHoldsEveryFrame) {
  StartLine();
  const std::string log = dir_ + "/traffic.log";
  // One output write gives exactly one request and its reply in the log.
  const Ran ran = Cli({"set", "--address", "1", "do0=on", "--log", log});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::ifstream in(log);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["dir"], "tx");
  EXPECT_EQ(lines[0]["hex"], "01050018FF534C");
  EXPECT_EQ(lines[1]["dir"], "rx");
  EXPECT_EQ(lines[1]["check"], "ok");
  // The reply line carries the time, address, framing, meaning and delay.
  for (const char* key : {"t", "addr", "framing", "meaning"}) EXPECT_TRUE(lines[1].contains(key)) << key;
  EXPECT_TRUE(lines[1].contains("delay_ms"));
}

TEST_F(CliProgramTest, APortThatCannotBeOpenedEndsWithThreeAndTheReason) {
  // Calls RunCli directly, with COM1 set to a path that does not exist. No line is needed, and
  // opening the port fails with exit 3.
  const Ran ran = RunCli({"read", "--address", "1"}, dir_ + "/no-such-device");
  EXPECT_EQ(ran.status, 3);
  EXPECT_NE(ran.err.find("无法打开串口 " + dir_ + "/no-such-device：设备不存在"), std::string::npos) << ran.err;
}

}  // namespace
