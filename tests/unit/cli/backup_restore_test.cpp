// korvex88-cli backup and restore on a fake port: the settings file as the backup saves
// it, written back to the same module or cloned to a replacement, and every file or
// module that must be refused refused before anything is written.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "commission/module_settings.h"
#include "tests/support/cli_rig.h"

namespace {

// A module at address 101, 19200 bit/s, serial 2026001, made 2026-03-02 10:11:12, in
// debug with a bit of its own in the state byte.
const Bytes kPlacedBlock = B({0x81, 0x65, 0x04, 0x00, 0x1E, 0xEA, 0x11, 0x07, 0xEA, 0x03, 0x02, 0x0A, 0x0B, 0x0C});

// The parameter write of `block` to `station`: the block and its own CRC.
Bytes WriteFrame(int station, const Bytes& block) {
  // The CRC covers the block alone. It is appended low byte first after the fixed header and the
  // block, and the whole PDU is then wrapped by WireRtu.
  const uint16_t crc = WireCrc16(block);
  Bytes pdu = B({station, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10});
  pdu.insert(pdu.end(), block.begin(), block.end());
  pdu.push_back(static_cast<uint8_t>(crc & 0xFF));
  pdu.push_back(static_cast<uint8_t>(crc >> 8));
  return WireRtu(pdu);
}

// Each test gets its own temporary folder, named by process id and test name, so tests and
// parallel runs never share a settings file. SetUp creates the folder and TearDown removes it with
// its contents.
class BackupRestoreTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("korvex88-backup-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "module.json").string();

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The temporary stream writes the text byte for byte and closes at the end of the statement,
  // before the command under test reads the file.
  void WriteText(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // Reads the whole file. A missing file gives an empty text.
  std::string ReadText() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Saves module `station`'s block through the backup command.
  void Backup(int station, const Bytes& block) {
    // Each frame is sent only after the previous reply is given and Next is called: first the
    // identity request, then the block read. A fatal ASSERT here returns only from this helper, so
    // every caller wraps it in ASSERT_NO_FATAL_FAILURE.
    CliRig rig;
    rig.Command("backup", {"--address", std::to_string(station), "--file", file, "--json"});
    ASSERT_EQ(rig.port.written.size(), 1u);
    EXPECT_EQ(rig.Sent(0), WireRtu(B({station, 0x11}))) << "the identity request, as the scan asks it";
    rig.Reply(IdentityPdu(station));
    rig.Next();
    rig.Reply(Pdu({station, 3, 14}, block));
    ASSERT_TRUE(rig.session->Finished());
    ASSERT_EQ(rig.session->ExitCode(), kExitDone) << rig.Err();
    const auto lines = rig.JsonLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["file"], file);
    EXPECT_EQ(lines[0]["identity"], "VANTROKORVEX88");
    EXPECT_EQ(lines[0]["saved_at"], "2026-12-12T08:05:03+08:00");
  }
};

TEST_F(BackupRestoreTest, ABackupSavesTheBlockAsReadWithTheModulesIdentity) {
  ASSERT_NO_FATAL_FAILURE(Backup(101, kPlacedBlock));
  ModuleSettings s;
  std::string error;
  // The saved file is parsed back and compared with kPlacedBlock's bytes. Byte 1 is 0x65, which is
  // address 101. Bytes 4 to 6 are 0x1EEA11, which is serial 2026001. Bytes 7 and 8 are 0x07EA,
  // which is year 2026. The state byte 0x81 must come back whole, its extra bit included.
  ASSERT_TRUE(ParseSettingsFile(ReadText(), s, error)) << error;
  EXPECT_EQ(s.identity, "VANTROKORVEX88");
  EXPECT_EQ(s.version, "1.0");
  EXPECT_EQ(s.block.sp.Address, 101);
  EXPECT_EQ(s.block.sp.BaudIndex, 4);
  EXPECT_EQ(s.block.sp.SerialNo, 2026001);
  EXPECT_EQ(s.block.sp.Year, 2026);
  EXPECT_EQ(s.block.sp.Second, 12);
  EXPECT_EQ(StateByte(s.block), 0x81);
}

TEST_F(BackupRestoreTest, ABackupThatCannotBeSavedFails) {
  // The parent folder does not exist, so the save fails only after both reads have succeeded. The
  // exit code and the "file" error must come from the write of the file, not from the module.
  const std::string nowhere = (dir / "no-such-folder" / "module.json").string();
  CliRig rig;
  rig.Command("backup", {"--address", "1", "--file", nowhere, "--json"});
  rig.Reply(IdentityPdu(1));
  rig.Next();
  rig.Reply(Pdu({1, 3, 14}, kBlock));
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitFailed);
  EXPECT_NE(rig.Err().find("无法写入 " + nowhere), std::string::npos) << rig.Err();
  EXPECT_EQ(rig.JsonLines().at(0)["error"], "file");
}

// The module's block was changed after the backup; the restore puts the saved block
// back whole and reads it back where the module then is.
TEST_F(BackupRestoreTest, ARestoreWritesTheSavedBlockBackAndVerifiesIt) {
  // The module is now at address 7 and rate byte 5, with byte 12 changed. The restore reaches it
  // there, but writes the saved block unchanged.
  ASSERT_NO_FATAL_FAILURE(Backup(1, kBlock));
  Bytes changed = kBlock;
  changed[1] = 7;     // moved to address 7
  changed[2] = 0x05;  // at 38400 bit/s
  changed[12] = 0x30;
  CliRig rig;
  rig.Command("restore", {"--address", "7", "--rate", "38400", "--file", file, "--yes", "--json"});
  rig.Reply(IdentityPdu(7));
  rig.Next();
  rig.Reply(Pdu({7, 3, 14}, changed));
  rig.Next();
  // Three frames in this order: the identity request, the block read and the parameter write.
  ASSERT_EQ(rig.port.written.size(), 3u);
  EXPECT_EQ(rig.Sent(2), WriteFrame(7, kBlock));
  rig.Reply(Pdu({7, 16, 0x01, 0xF0, 0x00, 0x07}));
  rig.Next();
  // After the write the port is reopened at the saved rate, and the read-back goes to address 1,
  // the block's saved address. The read-back reply equals the saved block, so "differs" is empty.
  EXPECT_EQ(rig.port.openSettings, "9600,N,8,1") << "the saved rate";
  EXPECT_EQ(rig.Sent(3), WireRtu(B({1, 3, 0x00, 0x20, 0x00, 0x07}))) << "read back at the saved address";
  rig.Reply(Pdu({1, 3, 14}, kBlock));
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitDone) << rig.Err();
  const auto lines = rig.JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], true);
  EXPECT_EQ(lines[0]["file"], file);
  EXPECT_EQ(lines[0]["clone"], false);
  EXPECT_EQ(lines[0]["before"]["address"], 7);
  EXPECT_TRUE(lines[0]["differs"].empty());
}

// A replacement fresh from the factory at address 1 takes the failed module's address,
// rate and run state; its serial number, date and time are its own unless asked for.
TEST_F(BackupRestoreTest, AClonedReplacementKeepsItsOwnSerialUnlessAsked) {
  // The file holds kPlacedBlock, and the replacement answers with kBlock under its own state byte.
  // The plain clone writes the file's state byte, address 101 and rate 4. It keeps the
  // replacement's serial 300 (0x012C) and its date and time, 2006-09-15 08:05:03. With
  // --with-serial the written block is kPlacedBlock byte for byte.
  ASSERT_NO_FATAL_FAILURE(Backup(101, kPlacedBlock));
  Bytes fresh = kBlock;
  // The replacement has 0x80 but the written blocks have 0x81, which shows the state byte is taken
  // from the file.
  fresh[0] = 0x80;  // the replacement's own bit, not the failed module's
  const struct {
    std::vector<std::string> flags;
    Bytes written;
  } cases[] = {
      {{"--clone"}, B({0x81, 0x65, 0x04, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03})},
      {{"--clone", "--with-serial"}, B({0x81, 0x65, 0x04, 0x00, 0x1E, 0xEA, 0x11, 0x07, 0xEA, 0x03, 0x02, 0x0A, 0x0B, 0x0C})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.size() == 1 ? "clone" : "clone with serial");
    CliRig rig;
    std::vector<std::string> args{"--address", "1", "--file", file, "--yes"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    rig.Command("restore", args);
    rig.Reply(IdentityPdu(1));
    rig.Next();
    rig.Reply(Pdu({1, 3, 14}, fresh));
    rig.Next();
    ASSERT_EQ(rig.port.written.size(), 3u);
    EXPECT_EQ(rig.Sent(2), WriteFrame(1, c.written));
    rig.Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
    rig.Next();
    // The port is reopened at 19200, the file's rate, and the read-back goes to 101, the file's
    // address. The reply echoes the written block, so the output must report that everything
    // matches.
    EXPECT_EQ(rig.port.openSettings, "19200,N,8,1");
    EXPECT_EQ(rig.Sent(3), WireRtu(B({101, 3, 0x00, 0x20, 0x00, 0x07})));
    rig.Reply(Pdu({101, 3, 14}, c.written));
    EXPECT_EQ(rig.session->ExitCode(), kExitDone) << rig.Err();
    EXPECT_NE(rig.Out().find("全部参数与写入一致"), std::string::npos) << rig.Out();
  }
}

TEST_F(BackupRestoreTest, BadFilesAreRefusedAndNothingIsSent) {
  ModuleSettings good;
  good.identity = "VANTROKORVEX88";
  good.version = "1.0";
  good.savedAt = "2026-12-12T08:05:03+08:00";
  good.block.sp = {300, 3, 1, 2006, 9, 15, 8, 5, 3, 0};
  const std::string text = SettingsFileText(good);
  // Replaces the first occurrence of `from`. If `from` is not in the text, find returns npos and
  // replace throws std::out_of_range, so every pattern below must match the text SettingsFileText
  // writes.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const struct {
    const char* what;
    std::optional<std::string> text;  // none: no file at all
    const char* reason;
  } cases[] = {
      {"no file", std::nullopt, "无法读取"},
      {"not JSON", "address=1\n", "文件已损坏：不是 JSON；未写入任何参数"},
      {"a key missing", with("\"serial\"", "\"serial_number\""), "文件缺少“block.serial”"},
      {"a wrong type", with("\"rate_index\": 3", "\"rate_index\": \"3\""), "“block.rate_index”应为整数"},
      {"address 0", with("\"address\": 1", "\"address\": 0"), "“block.address”超出范围"},
      {"rate index past the list", with("\"rate_index\": 3", "\"rate_index\": 7"), "“block.rate_index”超出范围"},
      {"month 13", with("2006-09-15", "2006-13-15"), "“block.date”不是有效的日期"},
      {"time 08:60:00", with("\"time\": \"08:05:03\"", "\"time\": \"08:60:00\""), "“block.time”不是有效的时间"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is removed before each case so an earlier case's file cannot stand in for "no
    // file". Removing a missing file is not an error.
    std::filesystem::remove(file);
    if (c.text) WriteText(*c.text);
    CliRig rig;
    rig.Command("restore", {"--address", "1", "--file", file, "--yes", "--json"});
    ASSERT_TRUE(rig.session->Finished());
    // Every bad file ends with the usage exit and a single "bad_file" JSON line before even the
    // identity request is sent. This shows the file is checked before the port is used.
    EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
    EXPECT_TRUE(rig.port.written.empty()) << "nothing is sent for a bad file";
    EXPECT_NE(rig.Err().find(c.reason), std::string::npos) << rig.Err();
    const auto lines = rig.JsonLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["error"], "bad_file");
  }
}

// The identity and the serial number are the module's answers: a file that is not
// its own is refused once they are read, before the write.
TEST_F(BackupRestoreTest, AFileOfAnotherProductOrModuleIsRefusedBeforeTheWrite) {
  ASSERT_NO_FATAL_FAILURE(Backup(1, kBlock));
  {
    SCOPED_TRACE("another product");
    CliRig rig;
    rig.Command("restore", {"--address", "1", "--file", file, "--yes", "--json"});
    // Refused right after the identity reply: only the identity request was sent.
    rig.Reply(IdentityPdu(1, "ACMEIO16      "));
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
    EXPECT_EQ(rig.port.written.size(), 1u);
    EXPECT_EQ(rig.JsonLines().at(0)["error"], "other_product");
    EXPECT_NE(rig.Err().find("来自另一种产品（VANTROKORVEX88），模块的标识为 ACMEIO16"), std::string::npos) << rig.Err();
  }
  {
    SCOPED_TRACE("another module");
    CliRig rig;
    rig.Command("restore", {"--address", "1", "--file", file, "--yes", "--json"});
    rig.Reply(IdentityPdu(1));
    rig.Next();
    Bytes other = kBlock;
    // Refused after the block is read but before the write, because the module's serial is 301 and
    // the file's is 300.
    other[6] = 0x2D;  // serial 301
    rig.Reply(Pdu({1, 3, 14}, other));
    ASSERT_TRUE(rig.session->Finished());
    EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
    EXPECT_EQ(rig.port.written.size(), 2u) << "the identity and the block are read, nothing written";
    EXPECT_EQ(rig.JsonLines().at(0)["error"], "other_module");
    EXPECT_NE(rig.Err().find("是系列号 300 的模块的参数，此模块的系列号为 301"), std::string::npos) << rig.Err();
  }
}

TEST_F(BackupRestoreTest, TheWriteIsConfirmedOnTheTerminalOrRefused) {
  ASSERT_NO_FATAL_FAILURE(Backup(1, kBlock));
  {
    // Without a terminal and without --yes, the restore is refused before any frame is sent.
    SCOPED_TRACE("no terminal");
    CliRig rig;
    rig.Command("restore", {"--address", "1", "--file", file});
    EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
    EXPECT_TRUE(rig.port.written.empty());
    EXPECT_NE(rig.Err().find("没有终端可以确认写入：请加 --yes"), std::string::npos) << rig.Err();
  }
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "answered yes" : "answered no");
    CliRig rig;
    rig.terminal = true;
    // The fake services give the answer to the confirmation box. The box is shown only after both
    // reads, and its detail names the file's serial.
    rig.services.answerOk = answer;
    rig.Command("restore", {"--address", "1", "--file", file});
    rig.Reply(IdentityPdu(1));
    rig.Next();
    rig.Reply(Pdu({1, 3, 14}, kBlock));
    ASSERT_EQ(rig.services.boxes.size(), 1u);
    EXPECT_NE(rig.services.boxes[0].find("的参数还原到 地址 1，RTU，9600 bit/s 的模块"), std::string::npos)
        << rig.services.boxes[0];
    EXPECT_NE(rig.services.details[0].find("系列号 300"), std::string::npos) << rig.services.details[0];
    if (!answer) {
      EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
      EXPECT_EQ(rig.port.written.size(), 2u) << "no write without a yes";
      continue;
    }
    // After a yes, Next is needed before the write frame goes out.
    rig.Next();
    ASSERT_EQ(rig.port.written.size(), 3u);
    EXPECT_EQ(rig.Sent(2), WriteFrame(1, kBlock));
  }
}

// Behind a socket:// server the line's rate is the server's: a file of another rate
// would move the module where the tool cannot follow it.
TEST_F(BackupRestoreTest, AFileOfAnotherRateIsRefusedOverASocketLine) {
  ASSERT_NO_FATAL_FAILURE(Backup(101, kPlacedBlock));
  CliRig rig;
  rig.Command("restore", {"--port", "socket://127.0.0.1:4001", "--address", "1", "--file", file, "--clone", "--yes"});
  rig.Reply(IdentityPdu(1));
  rig.Next();
  rig.Reply(Pdu({1, 3, 14}, kBlock));
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
  EXPECT_EQ(rig.port.written.size(), 2u) << "no write";
}

TEST_F(BackupRestoreTest, ADryRunShowsTheWriteAndAsksNothing) {
  ASSERT_NO_FATAL_FAILURE(Backup(101, kPlacedBlock));
  CliRig rig;
  // With --dry-run and no --yes, no box is shown and only the two reads are sent. The reported
  // write has the file's address 101 and the module's own serial 300, since this clone has no
  // --with-serial.
  rig.Command("restore", {"--address", "1", "--file", file, "--clone", "--dry-run", "--json"});
  rig.Reply(IdentityPdu(1));
  rig.Next();
  rig.Reply(Pdu({1, 3, 14}, kBlock));
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitDone) << rig.Err();
  EXPECT_EQ(rig.port.written.size(), 2u);
  EXPECT_TRUE(rig.services.boxes.empty());
  const auto lines = rig.JsonLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["dry_run"], true);
  EXPECT_EQ(lines[0]["written"]["address"], 101);
  EXPECT_EQ(lines[0]["written"]["serial"], 300);
}

}  // namespace
