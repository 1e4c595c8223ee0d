// The gateway's shared line: korvex88-cli, a master of its own, reads and scans through
// the gateway's port (socket://) while the gateway polls the same modules; both get
// their answers and the poll counts no module silent for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/gateway/gateway_service.h"
#include "sim/pty_line.h"
#include "tests/support/event_loop.h"
#include "tests/support/mosquitto_broker.h"
#include "tests/support/mqtt_peers.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/still_module.h"

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

class ShareServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoreApp();
    link_ = "/tmp/korvex88-share-line-" + std::to_string(getpid());
    sim::PtyLine::Options o;
    o.linkPath = link_;
    o.living = false;
    o.modules = {StillModule(1, sim::Framing::Rtu, 9600, 1001), StillModule(2, sim::Framing::Ascii, 9600, 1002),
                 StillModule(3, sim::Framing::Rtu, 9600, 1003)};
    line_ = std::make_unique<sim::PtyLine>(o);
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
    ASSERT_TRUE(broker_.Start(&why)) << why;
    GatewayConfig c;
    c.port = link_;
    c.modules = {{1, false, 3, "a"}, {2, true, 3, "b"}};
    port_ = Ser2netServer::FreePort();
    c.share = GatewayListen{"127.0.0.1", port_};
    // The gateway publishes meanwhile, as it would in a plant.
    GatewayBroker b;
    b.host = "127.0.0.1";
    b.port = broker_.Port();
    b.clientId = "korvex88-share-test-" + std::to_string(getpid());
    c.broker = b;
    service_ = std::make_unique<GatewayService>(c, "");
    ASSERT_TRUE(service_->Start(why)) << why;
    ASSERT_TRUE(RunUntil([&] { return service_->Poll().Passes() >= 1; }, 10000));
  }

  // korvex88-cli through the gateway's shared port, the loop served meanwhile.
  Ran Cli(QStringList args) {
    args << "--port" << QString("socket://127.0.0.1:%1").arg(port_);
    QProcess p;
    p.start(KORVEX88_CLI_PROGRAM, args);
    RunUntil([&] { return p.state() == QProcess::NotRunning; }, 60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
  }

  MosquittoBroker broker_;
  std::string link_;
  int port_ = 0;
  std::unique_ptr<sim::PtyLine> line_;
  std::unique_ptr<GatewayService> service_;
};

TEST_F(ShareServerTest, AnotherMasterReadsAndScansThroughTheGatewayWhileItPolls) {
  const int passes = service_->Poll().Passes();
  const Ran read = Cli({"read", "--address", "2", "--framing", "ascii", "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  const auto module = nlohmann::json::parse(read.out);
  EXPECT_EQ(module["params"]["serial"], 1002);
  EXPECT_EQ(module["timer_values"][1], 1257);

  // A module the gateway does not poll answers the other master as well.
  const Ran scan = Cli({"scan", "--from", "1", "--to", "5", "--framing", "rtu", "--json"});
  EXPECT_EQ(scan.status, 0) << scan.err;
  EXPECT_NE(scan.out.find("\"address\":1"), std::string::npos) << scan.out;
  EXPECT_NE(scan.out.find("\"address\":3"), std::string::npos) << scan.out;

  const Ran write = Cli({"set", "--address", "3", "do6=on"});
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_TRUE(line_->module(3)->dout[6]);

  // The poll went on meanwhile and published, and no module of its own fell silent for the sharing.
  EXPECT_EQ(RetainedOf(broker_.Port(), "korvex88/line1/2/available"), "online");
  EXPECT_GT(service_->Poll().Passes(), passes);
  for (const PolledState& s : service_->Poll().States()) {
    EXPECT_TRUE(s.Online) << s.Module.Address;
    EXPECT_EQ(s.TimeOutsInRow, 0) << s.Module.Address;
  }
}

}  // namespace
