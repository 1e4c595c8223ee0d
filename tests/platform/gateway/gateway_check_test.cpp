// korvex88-gateway --check-config: a configuration file read from disk, with the files
// it names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gateway/gateway_check.h"

namespace {

class GatewayCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place, so the template must be a writable array;
    // dir_ is set only once the directory exists.
    char dir[] = "/tmp/korvex88-gateway-check-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  // Each test gets a fresh directory, and it is removed with everything written into it.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The full path is returned so tests can look for it in messages of the form path:line: key.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // used.
    std::ofstream(path) << text;
    return path;
  }

  struct Checked {
    int status;
    std::string out, err;
  };
  // Both streams are captured so a test can check which one each message went to.
  Checked Check(const std::string& path) {
    std::ostringstream out, err;
    const int status = CheckGatewayConfigFile(path, out, err);
    return {status, out.str(), err.str()};
  }

  std::string dir_;
};

const char* const kFile =
    "line:\n"
    "  port: socket://127.0.0.1:7000\n"
    "  modules:\n"
    "    - address: 3\n"
    "broker:\n"
    "  host: localhost\n";

TEST_F(GatewayCheck, AGoodFileEndsWithZeroAndABadOneWithTwoAndEachFault) {
  const auto good = Check(Write("good.yaml", kFile));
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_TRUE(good.err.empty());
  EXPECT_NE(good.out.find("good.yaml"), std::string::npos);

  const std::string bad = Write("bad.yaml", std::string(kFile) + "  port: 99999\n  colour: red\n");
  const auto checked = Check(bad);
  EXPECT_EQ(checked.status, 2);
  EXPECT_TRUE(checked.out.empty());
  EXPECT_NE(checked.err.find(bad + ":7: broker.port: "), std::string::npos) << checked.err;
  EXPECT_NE(checked.err.find(bad + ":8: broker.colour: "), std::string::npos) << checked.err;

  const auto missing = Check(dir_ + "/none.yaml");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.yaml"), std::string::npos);
}

TEST_F(GatewayCheck, TheFilesItNamesMustBeThere) {
  const std::string pass = Write("pass", "s3cret\nignored\n");
  const std::string file = Write("g.yaml", std::string(kFile) + "  username: u\n  password_file: " + pass +
                                               "\n  tls:\n    ca_file: " + dir_ + "/no-ca.pem\n");
  const auto checked = Check(file);
  EXPECT_EQ(checked.status, 2);
  EXPECT_NE(checked.err.find("broker.tls.ca_file"), std::string::npos) << checked.err;
  // The password file exists, so only the missing CA file is reported.
  EXPECT_EQ(checked.err.find("broker.password_file"), std::string::npos) << checked.err;

  GatewayBroker broker;
  broker.passwordFile = pass;
  std::string password, error;
  ASSERT_TRUE(BrokerPassword(broker, password, error)) << error;
  // Only the first line of the file is the password: "s3cret\nignored\n" gives "s3cret".
  EXPECT_EQ(password, "s3cret");
  broker.passwordFile = dir_ + "/gone";
  EXPECT_FALSE(BrokerPassword(broker, password, error));
  EXPECT_NE(error.find("gone"), std::string::npos);
}

}  // namespace
