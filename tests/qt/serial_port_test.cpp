// The QSerialPort adapter on pseudo-terminal pairs that each test opens itself:
// the test writes the module's side on the master, the adapter holds the slave.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt_serial_port.h"

namespace {

// The argument count and vector are static because QCoreApplication keeps references to them for
// as long as it lives; the function-local static makes every test share one application object.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "serial_port_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs the event loop until `done` holds or three seconds have passed.
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  // Each pass handles events for up to 10 ms and then sleeps 2 ms, so the loop checks `done` often
  // and gives up after 3000 ms, which lets the caller's ASSERT fail instead of hanging.
  while (!done()) {
    if (clock.elapsed() > 3000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

// Lets whatever is already queued run, without waiting for anything new.
void RunPending() {
  // Twenty rounds of up to about 11 ms each give a late event time to arrive, so a test can then
  // check that a count did not go up again.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

// A pseudo-terminal pair: `name` is the slave device the adapter opens.
struct Pty {
  int master = -1;
  std::string name;

  Pty() {
    int slave = -1;
    char path[128] = {};
    // If openpty fails, master stays -1 and name stays empty; each test asserts master >= 0 before
    // using the pair.
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) return;
    name = path;
    ::close(slave);  // the adapter opens its own; the master keeps the pair alive
  }
  ~Pty() { Hangup(); }
  // Setting master to -1 makes a second call a no-op, so a test that hangs up early does not close
  // the descriptor again in the destructor.
  void Hangup() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  void Write(const std::vector<uint8_t>& bytes) const {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the adapter wrote, as far as it has arrived within a second.
  std::vector<uint8_t> Read(std::size_t want) const {
    std::vector<uint8_t> got;
    QElapsedTimer clock;
    clock.start();
    // This polls in 50 ms steps and stops after `want` bytes or one second. One read can take up
    // to 256 bytes, so the result may hold more than `want` as well as fewer, and comparing it
    // with an exact vector catches both.
    while (got.size() < want && clock.elapsed() < 1000) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
        uint8_t buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) got.insert(got.end(), buf, buf + n);
      }
    }
    return got;
  }
};

class QtSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_GE(pty.master, 0);
    // Port 1 is mapped to this test's slave through the environment; the last test shows that Open
    // reads the variable again, so changing it redirects the next Open.
    setenv("KORVEX88_COM1", pty.name.c_str(), 1);
    port.onComm = [this] { ++events; };
    port.onError = [this](const std::string& why) { errors.push_back(why); };
    port.SetCommPort(1);
    port.SetSettings("9600,N,8,1");
    port.SetInputModeBinary();
  }
  void TearDown() override { unsetenv("KORVEX88_COM1"); }

  // Members are destroyed in reverse order, so port goes before pty and is torn down while the
  // master end still exists.
  Pty pty;
  QtSerialPort port;
  int events = 0;
  std::vector<std::string> errors;
};

TEST_F(QtSerialPortTest, ReplyInTwoPiecesRaisesOneEventAndReadsWhole) {
  ASSERT_TRUE(port.Open()) << port.LastError();
  EXPECT_EQ(port.DevicePath().toStdString(), pty.name);

  ASSERT_TRUE(port.Output({0x01, 0x11, 0xC0, 0x2C}));
  EXPECT_EQ(pty.Read(4), (std::vector<uint8_t>{0x01, 0x11, 0xC0, 0x2C}));

  // This empties the input before counting begins. Three bytes stay under the threshold of 8 and
  // raise no event; the next five make exactly 8, which raises one event, and Input then drains
  // the count to 0.
  port.DiscardInput();
  port.SetRThreshold(8);
  pty.Write({0x01, 0x05, 0x00});
  ASSERT_TRUE(RunUntil([&] { return port.InBufferCount() == 3; }));
  RunPending();
  EXPECT_EQ(events, 0);

  pty.Write({0x1B, 0xFF, 0x00, 0x00, 0x00});
  ASSERT_TRUE(RunUntil([&] { return events == 1; }));
  RunPending();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(port.InBufferCount(), 8);
  EXPECT_EQ(port.Input(), (std::vector<uint8_t>{0x01, 0x05, 0x00, 0x1B, 0xFF, 0x00, 0x00, 0x00}));
  EXPECT_EQ(port.InBufferCount(), 0);

  // The next reply reaching the threshold in one piece raises the event again, once.
  pty.Write({0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
  ASSERT_TRUE(RunUntil([&] { return events == 2; }));
  RunPending();
  EXPECT_EQ(events, 2);
  EXPECT_EQ(port.Input().size(), 9u);
}

TEST_F(QtSerialPortTest, DiscardDropsWaitingBytes) {
  ASSERT_TRUE(port.Open()) << port.LastError();
  port.SetRThreshold(8);
  pty.Write({1, 2, 3, 4});
  ASSERT_TRUE(RunUntil([&] { return port.InBufferCount() == 4; }));
  // Had these four bytes stayed, the next four would reach the threshold of 8, so zero events
  // shows that discarded bytes no longer count.
  port.DiscardInput();
  EXPECT_EQ(port.InBufferCount(), 0);

  // Had the first four stayed, these would make eight.
  pty.Write({5, 6, 7, 8});
  ASSERT_TRUE(RunUntil([&] { return port.InBufferCount() == 4; }));
  RunPending();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(port.Input(), (std::vector<uint8_t>{5, 6, 7, 8}));
}

TEST_F(QtSerialPortTest, DeviceByListedNameOrPathAndChoiceTakesEffectAtNextOpen) {
  Pty other;
  ASSERT_GE(other.master, 0);
  // This check ensures that substr(5) below strips exactly "/dev/".
  ASSERT_EQ(other.name.rfind("/dev/", 0), 0u);

  ASSERT_TRUE(port.Open()) << port.LastError();
  // The new name does not affect the open port: 0xAA still reaches the first pair, and only the
  // next Open switches devices.
  port.SetCommPortName(other.name.substr(5));  // "pts/N", as a listed device would be named
  EXPECT_TRUE(port.PortOpen());
  ASSERT_TRUE(port.Output({0xAA}));
  EXPECT_EQ(pty.Read(1), (std::vector<uint8_t>{0xAA}));

  port.Close();
  ASSERT_TRUE(port.Open()) << port.LastError();
  EXPECT_EQ(port.DevicePath().toStdString(), other.name);
  ASSERT_TRUE(port.Output({0xBB}));
  EXPECT_EQ(other.Read(1), (std::vector<uint8_t>{0xBB}));

  port.Close();
  port.SetCommPortName(pty.name);  // a typed path
  ASSERT_TRUE(port.Open()) << port.LastError();
  ASSERT_TRUE(port.Output({0xCC}));
  EXPECT_EQ(pty.Read(1), (std::vector<uint8_t>{0xCC}));
}

TEST_F(QtSerialPortTest, PortNumbersWithoutEnvironmentAreTtyS) {
  unsetenv("KORVEX88_COM3");
  port.SetCommPort(3);
  // With no variable set, port number n maps to /dev/ttyS(n-1).
  EXPECT_EQ(port.DevicePath().toStdString(), "/dev/ttyS2");
}

TEST_F(QtSerialPortTest, FailuresToOpenGiveClearTexts) {
  struct Case {
    std::string device, settings, mentions;
  } cases[] = {
      {"/nonexistent", "9600,N,8,1", "设备不存在"},
      {"", "abc,N,8,1", "abc"},
      {"", "-1,N,8,1", "-1"},
      {"", ",N,8,1", "速率"},
      {"", "9600", "格式"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device + " " + c.settings);
    if (c.device.empty()) port.SetCommPort(1); else port.SetCommPortName(c.device);
    port.SetSettings(c.settings);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.PortOpen());
    // For an empty device, port 1 resolves through the environment to the pair's slave, so the
    // error text must name that path.
    const std::string device = c.device.empty() ? pty.name : c.device;
    EXPECT_NE(port.LastError().find(device), std::string::npos) << port.LastError();
    EXPECT_NE(port.LastError().find(c.mentions), std::string::npos) << port.LastError();
  }
  port.SetCommPortName("");
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.LastError().empty());
  // After a failed Open the port is closed, so Output refuses.
  EXPECT_FALSE(port.Output({1}));
}

TEST_F(QtSerialPortTest, FarEndVanishingClosesAndReportsThenReopens) {
  ASSERT_TRUE(port.Open()) << port.LastError();
  port.SetRThreshold(8);
  // Closing the master makes the slave fail. The adapter must close itself, report exactly once
  // with the path, and raise no data event.
  pty.Hangup();
  ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
  EXPECT_FALSE(port.PortOpen());
  EXPECT_NE(errors[0].find(pty.name), std::string::npos) << errors[0];
  RunPending();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(events, 0);

  Pty back;
  ASSERT_GE(back.master, 0);
  setenv("KORVEX88_COM1", back.name.c_str(), 1);
  ASSERT_TRUE(port.Open()) << port.LastError();
  ASSERT_TRUE(port.Output({0x01}));
  EXPECT_EQ(back.Read(1), (std::vector<uint8_t>{0x01}));
}

}  // namespace
