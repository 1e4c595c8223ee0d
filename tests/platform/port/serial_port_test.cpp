// The QSerialPort adapter on pseudo-terminal pairs that each test opens itself:
// the test writes the module's side on the master, the adapter holds the slave.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/port/qt_serial_port.h"
#include "shell/events.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_services.h"

namespace {

// Lets whatever is already queued run, without waiting for anything new.
void RunPending() {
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
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) return;
    name = path;
    ::close(slave);  // the adapter opens its own; the master keeps the pair alive
  }
  ~Pty() { Hangup(); }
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
    CoreApp();
    ASSERT_GE(pty.master, 0);
    setenv("KORVEX88_COM1", pty.name.c_str(), 1);
    port.onComm = [this] { ++events; };
    port.onError = [this](const std::string& why) { errors.push_back(why); };
    port.SetCommPort(1);
    port.SetSettings("9600,N,8,1");
    port.SetInputModeBinary();
  }
  void TearDown() override { unsetenv("KORVEX88_COM1"); }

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
  port.DiscardInput();
  EXPECT_EQ(port.InBufferCount(), 0);

  // Had the first four stayed, these would make eight.
  pty.Write({5, 6, 7, 8});
  ASSERT_TRUE(RunUntil([&] { return port.InBufferCount() == 4; }));
  RunPending();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(port.Input(), (std::vector<uint8_t>{5, 6, 7, 8}));
}

// The link writes a request and then discards old input. Input from before the
// request must go; a reply that is already in when the discard comes must stay.
TEST_F(QtSerialPortTest, ReplyInBeforeTheSendStepsDiscardIsKept) {
  ASSERT_TRUE(port.Open()) << port.LastError();
  pty.Write({0xEE, 0xEE, 0xEE});  // line noise from before the request
  QThread::msleep(20);            // let it reach the driver

  ASSERT_TRUE(port.Output({0x01, 0x03, 0x00, 0x20, 0x00, 0x01, 0x85, 0xC0}));
  EXPECT_EQ(pty.Read(8).size(), 8u);
  pty.Write({0x01, 0x03, 0x01, 0x00, 0xF0, 0x48});  // a quick module
  QThread::msleep(20);            // the whole reply is in before the discard

  port.DiscardInput();
  port.SetRThreshold(6);
  ASSERT_TRUE(RunUntil([&] { return events == 1; }));
  EXPECT_EQ(port.Input(), (std::vector<uint8_t>{0x01, 0x03, 0x01, 0x00, 0xF0, 0x48}));

  // A discard with no request since (the time-out's) drops everything waiting.
  pty.Write({0x01, 0x03});
  ASSERT_TRUE(RunUntil([&] { return port.InBufferCount() == 2; }));
  port.DiscardInput();
  EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(QtSerialPortTest, DeviceByListedNameOrPathAndChoiceTakesEffectAtNextOpen) {
  Pty other;
  ASSERT_GE(other.master, 0);
  ASSERT_EQ(other.name.rfind("/dev/", 0), 0u);

  ASSERT_TRUE(port.Open()) << port.LastError();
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
  EXPECT_EQ(port.DevicePath().toStdString(), "/dev/ttyS2");
}

// The list made on the second thread arrives on the window's thread, from the
// event loop, once; a port ended while it lists waits for it rather than crash.
TEST_F(QtSerialPortTest, DevicesListedInTheBackgroundArriveOnTheWindowsThreadOnce) {
  std::vector<std::vector<std::string>> arrived;
  QThread* arrivedOn = nullptr;
  port.ListDevicesInBackground([&](const std::vector<std::string>& devices) {
    arrived.push_back(devices);
    arrivedOn = QThread::currentThread();
  });
  port.ListDevicesInBackground([&](const std::vector<std::string>& devices) { arrived.push_back(devices); });
  EXPECT_TRUE(arrived.empty());
  ASSERT_TRUE(RunUntil([&] { return !arrived.empty(); }));
  RunPending();
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], QtSerialPort::ListDevices());
  EXPECT_EQ(arrivedOn, QCoreApplication::instance()->thread());

  bool late = false;
  {
    QtSerialPort ended;
    ended.ListDevicesInBackground([&](const std::vector<std::string>&) { late = true; });
  }
  RunPending();
  EXPECT_FALSE(late);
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
    const std::string device = c.device.empty() ? pty.name : c.device;
    EXPECT_NE(port.LastError().find(device), std::string::npos) << port.LastError();
    EXPECT_NE(port.LastError().find(c.mentions), std::string::npos) << port.LastError();
  }
  port.SetCommPortName("");
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.LastError().empty());
  EXPECT_FALSE(port.Output({1}));
}

// Run as an ordinary user (a child process that gives up root), the open of a device
// owned by root fails for want of permission, and the text says what to do about it.
TEST_F(QtSerialPortTest, PermissionDeniedNamesTheDialoutGroup) {
  if (::geteuid() != 0) {
    // An ordinary user is refused a device that grants nobody access.
    ASSERT_EQ(::chmod(pty.name.c_str(), 0), 0);
    QtSerialPort other;
    other.SetCommPortName(pty.name);
    EXPECT_FALSE(other.Open());
    EXPECT_NE(other.LastError().find(pty.name), std::string::npos) << other.LastError();
    EXPECT_NE(other.LastError().find("dialout"), std::string::npos) << other.LastError();
    return;
  }
  ASSERT_EQ(::chmod(pty.name.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    QtSerialPort other;
    other.SetCommPortName(pty.name);
    const bool opened = other.Open();
    const std::string why = other.LastError();
    const bool clear = why.find(pty.name) != std::string::npos && why.find("dialout") != std::string::npos;
    ::_exit(!opened && clear ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(QtSerialPortTest, FarEndVanishingClosesAndReportsThenReopens) {
  ASSERT_TRUE(port.Open()) << port.LastError();
  port.SetRThreshold(8);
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

// The link's handlers over the real adapter, wired as the window wires them.
class LinkOnPtyTest : public QtSerialPortTest {
 protected:
  void SetUp() override {
    QtSerialPortTest::SetUp();
    port.onComm = [this] { Comm1_OnComm(t); };
    port.onError = [this](const std::string& why) { Comm1_OnError(t, why); };
    t.Form1.ComPort.List = {"COM1", "COM2", "COM3", "COM4"};
    t.Form1.ComPort.Select(0);
    t.Form1.CommRate.List = {"1200", "2400", "4800", "9600", "19200", "38400"};
    t.Form1.CommRate.Select(3);
  }

  FakeServices services;
  Tool t{port, services};
};

TEST_F(LinkOnPtyTest, PollsAfterStartTakesAReplyInPiecesAndResumesAfterUnplugging) {
  Timer1_Timer(t);  // before Start: nothing goes out
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");

  t.Form1.Address.Text = "1";
  Start_Click(t);
  Timer1_Timer(t);
  EXPECT_EQ(pty.Read(8), (std::vector<uint8_t>{0x01, 0x03, 0x00, 0x20, 0x00, 0x07, 0x05, 0xC2}));

  // The module's run-state reply, 6 bytes, answered to a GetModState in two pieces.
  t.CommandState.QueueTop = 0;
  t.CommandState.Queue[0] = 12321;
  Timer1_Timer(t);
  EXPECT_EQ(pty.Read(8), (std::vector<uint8_t>{0x01, 0x03, 0x00, 0x20, 0x00, 0x01, 0x85, 0xC0}));
  pty.Write({0x01, 0x03});
  ASSERT_TRUE(RunUntil([&] { return port.InBufferCount() == 2; }));
  pty.Write({0x01, 0x00, 0xF0, 0x48});
  ASSERT_TRUE(RunUntil([&] { return t.CommCount == 1; }));
  RunPending();
  EXPECT_EQ(t.CommCount, 1);
  EXPECT_EQ(t.Form1.Text1.Text, "1");
  EXPECT_EQ(t.Form1.Text5.Text, "01030100F048");
  EXPECT_FALSE(t.Form1.timMscon.Enabled);

  // Unplugged: the port closes and says so; the next requests say why they cannot go.
  const std::string old = pty.name;
  pty.Hangup();
  ASSERT_TRUE(RunUntil([&] { return !port.PortOpen(); }));
  EXPECT_NE(t.Form1.Text6.Text.find(old), std::string::npos) << t.Form1.Text6.Text;
  Timer1_Timer(t);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_NE(t.Form1.Text6.Text.find("设备不存在"), std::string::npos) << t.Form1.Text6.Text;

  // Back again: the next tick opens it and polling goes on.
  Pty back;
  ASSERT_GE(back.master, 0);
  setenv("KORVEX88_COM1", back.name.c_str(), 1);
  Timer1_Timer(t);
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(back.Read(8).size(), 8u);
  EXPECT_TRUE(t.Form1.timMscon.Enabled);
}

}  // namespace
