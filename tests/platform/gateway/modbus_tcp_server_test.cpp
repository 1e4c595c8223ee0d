// korvex88-gateway's Modbus TCP server over a simulated line of two modules, with
// mbpoll (a Modbus master nobody here wrote) as the SCADA: reads give each module's
// points at their places in the standard map, a coil written switches the module's
// output, a module that does not answer is a failed target and an address outside the
// map an illegal one; requests that are no request get the answer Modbus prescribes or
// lose their connection, and never reach the line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "platform/gateway/gateway_service.h"
#include "sim/pty_line.h"
#include "tests/support/event_loop.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/still_module.h"

namespace {

struct Polled {
  int status = -1;
  std::string out;
};

class ModbusTcpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoreApp();
    link_ = "/tmp/korvex88-modbus-line-" + std::to_string(getpid());
    sim::PtyLine::Options o;
    o.linkPath = link_;
    o.living = false;
    o.modules = {StillModule(1, sim::Framing::Rtu, 9600, 1001), StillModule(2, sim::Framing::Ascii, 19200, 1002)};
    line_ = std::make_unique<sim::PtyLine>(o);
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
    GatewayConfig c;
    c.port = link_;
    c.modules = {{1, false, 3, "a"}, {2, true, 4, "b"}};
    port_ = Ser2netServer::FreePort();
    c.modbusTcp = GatewayModbusTcp{{"127.0.0.1", port_}, false};
    service_ = std::make_unique<GatewayService>(c, "");
    ASSERT_TRUE(service_->Start(why)) << why;
    ASSERT_TRUE(RunUntil([&] { return Read({"-a", "2", "-t", "3", "-r", "1", "-c", "1"}).status == 0; }, 10000))
        << "both modules read whole";
  }

  // mbpoll once against the server, the loop served meanwhile; with `write`, the value
  // it writes.
  Polled Read(std::vector<std::string> args, const std::string& write = "") {
    QStringList a = {"-m", "tcp", "-p", QString::number(port_), "-1", "-0", "-o", "2"};
    for (const auto& s : args) a << QString::fromStdString(s);
    a << "127.0.0.1";
    if (!write.empty()) a << QString::fromStdString(write);
    QProcess p;
    p.start("mbpoll", a);
    RunUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            (p.readAllStandardOutput() + p.readAllStandardError()).toStdString()};
  }

  // The bytes a raw request gets back; "closed" when the server ends the connection.
  std::string Raw(const std::vector<uint8_t>& request) {
    QTcpSocket s;
    s.connectToHost("127.0.0.1", static_cast<quint16>(port_));
    if (!RunUntil([&] { return s.state() == QAbstractSocket::ConnectedState; }, 2000)) return "no connection";
    s.write(reinterpret_cast<const char*>(request.data()), static_cast<qint64>(request.size()));
    QByteArray got;
    RunUntil([&] {
      got += s.readAll();
      return s.state() != QAbstractSocket::ConnectedState || got.size() >= 9;
    }, 2000);
    got += s.readAll();
    if (got.isEmpty()) return s.state() == QAbstractSocket::ConnectedState ? "silent" : "closed";
    return got.toHex().toStdString();
  }

  std::string link_;
  int port_ = 0;
  std::unique_ptr<sim::PtyLine> line_;
  std::unique_ptr<GatewayService> service_;
};

TEST_F(ModbusTcpServerTest, ReadsGiveEachPointAtItsPlaceAndACoilWrittenSwitchesTheOutput) {
  // StillModule: DI k on where (k - 1) % 3 == 0; DOout k on where k % 4 == 1; V k on where
  // (k - 1) % 5 == 2; timer k = 1000 + 257 (k - 1); counter k = 65535 - 311 (k - 1).
  const Polled di = Read({"-a", "1", "-t", "1", "-r", "0", "-c", "4"});
  ASSERT_EQ(di.status, 0) << di.out;
  EXPECT_NE(di.out.find("[0]: \t1"), std::string::npos) << di.out;
  EXPECT_NE(di.out.find("[1]: \t0"), std::string::npos) << di.out;
  EXPECT_NE(di.out.find("[3]: \t1"), std::string::npos) << di.out;
  const Polled coils = Read({"-a", "2", "-t", "0", "-r", "0", "-c", "16"});
  ASSERT_EQ(coils.status, 0) << coils.out;
  EXPECT_NE(coils.out.find("[1]: \t1"), std::string::npos) << coils.out;   // DOout1
  EXPECT_NE(coils.out.find("[14]: \t1"), std::string::npos) << coils.out;  // V3
  const Polled values = Read({"-a", "2", "-t", "3", "-r", "1", "-c", "1"});
  EXPECT_NE(values.out.find("[1]: \t1257"), std::string::npos) << values.out;  // timer 2
  const Polled counter = Read({"-a", "1", "-t", "3", "-r", "17", "-c", "1"});
  EXPECT_NE(counter.out.find("[17]: \t65224"), std::string::npos) << counter.out;  // counter 2
  const Polled serial = Read({"-a", "2", "-t", "4", "-r", "3", "-c", "1"});
  EXPECT_NE(serial.out.find("[3]: \t1002"), std::string::npos) << serial.out;

  // DOout 6 on, through the line; the echo comes back once the module has it.
  ASSERT_FALSE(line_->module(1)->dout[6]);
  const Polled write = Read({"-a", "1", "-t", "0", "-r", "6"}, "1");
  EXPECT_EQ(write.status, 0) << write.out;
  EXPECT_TRUE(line_->module(1)->dout[6]);
  EXPECT_TRUE(RunUntil([&] { return Read({"-a", "1", "-t", "0", "-r", "6", "-c", "1"}).out.find("[6]: \t1") != std::string::npos; }, 5000));
}

TEST_F(ModbusTcpServerTest, ASilentModuleAndAnAddressOutsideTheMapAreRefusedAsModbusSays) {
  const Polled outside = Read({"-a", "1", "-t", "3", "-r", "32", "-c", "1"});
  EXPECT_NE(outside.status, 0);
  EXPECT_NE(outside.out.find("Illegal data address"), std::string::npos) << outside.out;

  line_->editModule(2, [](sim::Module& m) { m.silenced = true; });
  EXPECT_TRUE(RunUntil([&] { return Read({"-a", "2", "-t", "1", "-c", "1"}).out.find("Target device failed to respond") != std::string::npos; }, 8000));
  const Polled write = Read({"-a", "2", "-t", "0", "-r", "3"}, "1");
  EXPECT_NE(write.out.find("Target device failed to respond"), std::string::npos) << write.out;
  EXPECT_FALSE(line_->module(2)->dout[3]) << "nothing reached a module that does not answer";
}

TEST_F(ModbusTcpServerTest, RequestsThatAreNoRequestNeverReachTheLine) {
  struct Case {
    const char* what;
    std::vector<uint8_t> request;
    std::string answer;  // hex of the reply, or "closed"
  } cases[] = {
      {"unit 0", {0, 1, 0, 0, 0, 6, 0, 1, 0, 0, 0, 1}, "00010000000300810a"},
      {"unit 248", {0, 2, 0, 0, 0, 6, 248, 1, 0, 0, 0, 1}, "000200000003f8810a"},
      {"a unit no module has", {0, 3, 0, 0, 0, 6, 9, 1, 0, 0, 0, 1}, "00030000000309810a"},
      {"300 registers", {0, 4, 0, 0, 0, 6, 1, 3, 0, 0, 0x01, 0x2C}, "000400000003018303"},
      {"function 0x2B", {0, 5, 0, 0, 0, 5, 1, 0x2B, 0x0E, 0x01, 0x00}, "00050000000301ab01"},
      {"a register write", {0, 6, 0, 0, 0, 6, 1, 6, 0, 0, 0, 9}, "000600000003018601"},
      {"a coil value that is neither on nor off", {0, 7, 0, 0, 0, 6, 1, 5, 0, 3, 0x12, 0x34}, "000700000003018503"},
      {"a protocol id not 0", {0, 8, 0, 1, 0, 6, 1, 1, 0, 0, 0, 1}, "closed"},
      {"a length that does not hold", {0, 9, 0, 0, 0, 9, 1, 1, 0, 0, 0, 1}, "closed"},
      {"a header cut short", {0, 10, 0, 0, 0}, "closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Raw(c.request), c.answer);
  }
  RunFor(200);
  // No write reached a module.
  for (const uint8_t station : {1, 2}) EXPECT_FALSE(line_->module(station)->dout[3]);
}

}  // namespace
