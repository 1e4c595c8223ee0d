// korvex88-cli place on a fake port: one module per run found at its factory place,
// given the list's next free place and read back there; what is placed is kept beside
// the list and each module gets a line in the log.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/cli_rig.h"

namespace {

// Each test gets a directory of its own, named from the process id and the test's name, so the
// list and the files the command keeps beside it (list + ".progress.json" and list +
// ".placed.csv") never carry over between tests or between runs in parallel.
class PlaceTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("korvex88-place-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string list = (dir / "cabinet.csv").string();

  void SetUp() override {
    std::filesystem::create_directories(dir);
    // Both rows wait for a module at factory address 1 over RTU. The header is row 1, so the
    // places are rows 2 and 3. Those are the row numbers the command reports, while the progress
    // record counts the places from 0.
    std::ofstream(list) << "address,framing,new_address,serial,date\n"
                           "1,rtu,101,2026001,2026-03-02\n"
                           "1,rtu,102,2026002,2026-03-03\n";
  }
  // Removing the whole directory also removes the progress and log files the command wrote beside
  // the list.
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Read(const std::string& path) const {
    // The file is opened in binary, so the BOM and the CR LF line ends are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // One run over a fresh module at address 1 (9600 bit/s) with serial `serial`, its
  // block `found`; `answers` says whether it answers the read-back at its new place.
  std::unique_ptr<CliRig> Run(const Bytes& found, const Bytes& expectedBlock, int station, bool answers) {
    auto rig = std::make_unique<CliRig>();
    // The hour, minute and second set here are what the written block carries in its last three
    // bytes, 0x0A 0x0B 0x0C.
    rig->services.now = {2026, 3, 2, 10, 11, 12};
    rig->Command("place", {"--from-csv", list, "--new-rate", "19200", "--json"});
    EXPECT_EQ(rig->Sent(0), WireRtu(B({1, 0x11})));
    rig->Reply(IdentityPdu(1));
    rig->Next();
    // Seven registers from 0x0020 are read, which is why the reply below declares 14 bytes (7 ×
    // 2).
    EXPECT_EQ(rig->Sent(1), WireRtu(B({1, 3, 0x00, 0x20, 0x00, 0x07})));
    rig->Reply(Pdu({1, 3, 14}, found));
    rig->Next();
    // By this point exactly three frames have gone out: the identity request, the read and the
    // write.
    EXPECT_EQ(rig->port.written.size(), 3u);
    const uint16_t crc = WireCrc16(expectedBlock);
    // The 0x10 byte count is 16, that is the 14 bytes of the block plus a CRC16 over the block
    // alone, appended low byte first.
    Bytes write = B({1, 0x10, 0x01, 0xF0, 0x00, 0x07, 0x10});
    write.insert(write.end(), expectedBlock.begin(), expectedBlock.end());
    write.push_back(static_cast<uint8_t>(crc & 0xFF));
    write.push_back(static_cast<uint8_t>(crc >> 8));
    EXPECT_EQ(rig->Sent(2), WireRtu(write));
    rig->Reply(Pdu({1, 16, 0x01, 0xF0, 0x00, 0x07}));
    // At most three read-backs are attempted at the new place. When the module stays silent, each
    // attempt is ended by ticking the timMscon timer instead of giving a reply.
    for (int attempt = 0; attempt < 3 && !rig->session->Finished(); ++attempt) {
      rig->Next();
      // After the write the port must already be reopened at the new rate, with N,8,1.
      EXPECT_EQ(rig->port.openSettings, "19200,N,8,1");
      EXPECT_EQ(rig->port.written.back(), WireRtu(B({station, 3, 0x00, 0x20, 0x00, 0x07})));
      if (answers) rig->Reply(Pdu({static_cast<int>(station), 3, 14}, expectedBlock));
      else rig->Tick("timMscon");
    }
    EXPECT_TRUE(rig->session->Finished());
    return rig;
  }
};

// 101 = 0x65 at 19200 (index 4), serial 2026001 = 0x001EEA11, 2026-03-02 10:11:12.
const Bytes kFirstPlace = B({0x00, 0x65, 0x04, 0x00, 0x1E, 0xEA, 0x11, 0x07, 0xEA, 0x03, 0x02, 0x0A, 0x0B, 0x0C});
// 102 = 0x66, serial 2026002 = 0x001EEA12, 2026-03-03.
const Bytes kSecondPlace = B({0x00, 0x66, 0x04, 0x00, 0x1E, 0xEA, 0x12, 0x07, 0xEA, 0x03, 0x03, 0x0A, 0x0B, 0x0C});

TEST_F(PlaceTest, EachRunPlacesTheNextModuleAndKeepsWhatIsPlaced) {
  {
    SCOPED_TRACE("first module");
    auto rig = Run(kBlock, kFirstPlace, 101, true);
    EXPECT_EQ(rig->session->ExitCode(), kExitDone) << rig->Err();
    const auto o = rig->JsonLines().at(0);
    EXPECT_EQ(o["result"], "placed");
    EXPECT_EQ(o["row"], 2);
    EXPECT_EQ(o["placed"], 1);
  }
  {
    SCOPED_TRACE("second module");
    Bytes second = kBlock;
    // This changes byte 6, the last byte of the serial field in the layout of kFirstPlace. The
    // second module found at address 1 therefore carries a serial number of its own.
    second[6] = 0x2D;
    auto rig = Run(second, kSecondPlace, 102, true);
    EXPECT_EQ(rig->session->ExitCode(), kExitDone) << rig->Err();
    EXPECT_EQ(rig->JsonLines().at(0)["row"], 3);
  }
  // Places 0 and 1 are both taken, kept under the list's own path.
  EXPECT_EQ(Read(list + ".progress.json"), "{\"plan\":\"" + list + "\",\"placed\":[0,1]}\n");
  EXPECT_EQ(Read(list + ".placed.csv"),
            "\xEF\xBB\xBFtime,old_address,old_rate,new_address,new_rate,serial,date,result,differs\r\n"
            "2026-12-12T08:05:03+08:00,1,9600,101,19200,2026001,2026-03-02,placed,\r\n"
            "2026-12-12T08:05:03+08:00,1,9600,102,19200,2026002,2026-03-03,placed,\r\n");

  // A third module finds the list done, and nothing is written.
  CliRig rig;
  // On this third run the list has no free place left. The command stops after the identity
  // request and the read, exits as failed and writes nothing.
  rig.Command("place", {"--from-csv", list, "--new-rate", "19200"});
  rig.Reply(IdentityPdu(1));
  rig.Next();
  rig.Reply(Pdu({1, 3, 14}, kBlock));
  EXPECT_EQ(rig.session->ExitCode(), kExitFailed);
  EXPECT_EQ(rig.port.written.size(), 2u);
  EXPECT_NE(rig.Err().find("中的位置已全部放置"), std::string::npos) << rig.Err();
}

// A module silent at its new place is logged so and its place stays open for the next run.
TEST_F(PlaceTest, AModuleSilentAfterTheWriteLeavesItsPlaceOpen) {
  auto rig = Run(kBlock, kFirstPlace, 101, false);
  EXPECT_EQ(rig->session->ExitCode(), kExitFailed);
  // The place is not recorded as taken, yet the attempt is still logged as silent.
  EXPECT_EQ(Read(list + ".progress.json"), "{\"plan\":\"" + list + "\",\"placed\":[]}\n");
  EXPECT_NE(Read(list + ".placed.csv").find(",101,19200,2026001,2026-03-02,silent,\r\n"), std::string::npos);
  // The next run on the same list is offered the same place 101 and writes the same block again.
  auto again = Run(kBlock, kFirstPlace, 101, true);
  EXPECT_EQ(again->session->ExitCode(), kExitDone) << again->Err();
}

TEST_F(PlaceTest, AModuleAlreadyAtItsPlaceIsNotWrittenAgain) {
  CliRig rig;
  // The factory address and rate point the command at a module that already sits where place 0
  // puts it.
  rig.Command("place", {"--from-csv", list, "--factory-address", "101", "--factory-rate", "19200", "--json"});
  rig.Reply(IdentityPdu(101));
  rig.Next();
  // Address, rate and serial in this reply all match place 0, so no write follows and place 0 is
  // recorded as taken.
  rig.Reply(Pdu({101, 3, 14}, kFirstPlace));
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitDone) << rig.Err();
  EXPECT_EQ(rig.port.written.size(), 2u) << "only the identity and the read";
  EXPECT_EQ(rig.JsonLines().at(0)["result"], "already_placed");
  EXPECT_EQ(Read(list + ".progress.json"), "{\"plan\":\"" + list + "\",\"placed\":[0]}\n");
}

TEST_F(PlaceTest, ADeviceOfAnotherKindAtTheFactoryAddressIsLeftAlone) {
  CliRig rig;
  rig.Command("place", {"--from-csv", list, "--json"});
  // When the identity reply names another product, the command stops after one frame with the
  // usage exit code and creates no progress file.
  rig.Reply(IdentityPdu(1, "ACMEIO16      "));
  ASSERT_TRUE(rig.session->Finished());
  EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
  EXPECT_EQ(rig.port.written.size(), 1u);
  EXPECT_EQ(rig.JsonLines().at(0)["error"], "other_product");
  EXPECT_FALSE(std::filesystem::exists(list + ".progress.json"));
}

TEST_F(PlaceTest, ABadListIsRefusedBeforeAnythingIsSent) {
  // The value 300 is past the highest address, 255. The list is refused at row 2 before any frame
  // is sent.
  std::ofstream(list) << "address,new_address\n1,300\n";
  CliRig rig;
  rig.Command("place", {"--from-csv", list});
  EXPECT_EQ(rig.session->ExitCode(), kExitUsage);
  EXPECT_TRUE(rig.port.written.empty());
  EXPECT_NE(rig.Err().find("第 2 行：new_address“300”"), std::string::npos) << rig.Err();
}

}  // namespace
