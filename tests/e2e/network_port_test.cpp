// The whole tool, with its real timers, on a line behind ser2net: the simulated line's
// pseudo-terminal served by a real ser2net that the test starts on free loopback
// ports, reached through socket:// and rfc2217://. What only a real server and the
// event loop decide is shown here: a setting acknowledged before the first frame at
// it, replies that come while the window is held up, a server that goes away, one
// that never negotiates, one that refuses the com port option, and the window
// answering all the while.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/network_port_texts.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "platform/window/wide_scan_dialog.h"
#include "shell/events.h"
#include "shell/tool.h"
#include "sim/line.h"
#include "sim/pty_line.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "tests/support/qt_application.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/still_module.h"
#include "traffic/traffic_record.h"

namespace {

enum class Kind { Socket, Rfc2217 };

class NetworkWindow : public ::testing::Test {
 protected:
  NetworkWindow() {
    char dir[] = "/tmp/korvex88-network-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
    // The longest the window's thread went without serving its loop.
    beat_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat_, &QTimer::timeout, &beat_, [this] {
      if (sinceBeat_.isValid()) longestGapMs_ = std::max<qint64>(longestGapMs_, sinceBeat_.elapsed());
      sinceBeat_.start();
    });
  }
  ~NetworkWindow() override {
    window_.end();
    port_.onComm = nullptr;
    port_.onError = nullptr;
    port_.onNotice = nullptr;
    port_.Close();
    server_.Stop();
    if (line_) line_->stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The line, ser2net in front of it, and the tool loaded with the port box naming it.
  void Start(std::vector<sim::Module> modules) {
    sim::PtyLine::Options options;
    options.linkPath = dir_ + "/line";
    options.modules = std::move(modules);
    options.living = false;
    line_ = std::make_unique<sim::PtyLine>(options);
    line_->onRequest([this](const sim::Exchange&, sim::PtyLine::Clock::time_point) { OnRequest(); });
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
    ASSERT_TRUE(server_.Start(line_->linkPath(), &why)) << why;
    t.Observer = &traffic_;
    window_.connectPort(port_);
    // What the port told the window, in order: the status line shows each for a moment.
    auto notice = port_.onNotice;
    port_.onNotice = [this, notice](const std::string& text) {
      told_.push_back(text);
      notice(text);
    };
    auto error = port_.onError;
    port_.onError = [this, error](const std::string& why) {
      told_.push_back(why);
      error(why);
    };
    window_.load();
    ASSERT_TRUE(RunUntil([&] { return t.Form1.Timer1.Enabled; }, 3000));
    beat_.start(10);
  }

  void TypePort(const std::string& name) {
    t.Form1.ComPort.ListIndex = -1;
    t.Form1.ComPort.Text = name;
  }

  void Click(const QString& name) {
    auto* button = qobject_cast<QPushButton*>(window_.control(name));
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
  }

  // Start with a typed address, in the framing given, clicked as the user does.
  void Poll(int address, bool ascii = false) {
    t.Form1.ModNO.ListIndex = -1;
    t.Form1.Address.Text = std::to_string(address);
    t.ModuleTable.AsciiMode[t.Form1.ModNO.ListCount() + 1] = ascii ? -1 : 0;
    Click("Start");
  }

  // Waits for this many more replies than there are now.
  bool Replies(int more, int deadlineMs = 10000) {
    const int want = t.CommCount + more;
    return RunUntil([&] { return t.CommCount >= want; }, deadlineMs);
  }

  bool Told(const std::string& text) const { return std::find(told_.begin(), told_.end(), text) != told_.end(); }
  int ToldStartingWith(const std::string& start) const {
    return static_cast<int>(std::count_if(told_.begin(), told_.end(),
                                          [&](const std::string& s) { return s.rfind(start, 0) == 0; }));
  }
  // A reply read that began with these bytes and passed its check.
  bool ReceivedIntact(const std::vector<uint8_t>& start) const {
    for (std::size_t i = 0; i < traffic_.size(); ++i) {
      const TrafficEntry& e = traffic_.at(i);
      if (e.Direction == TrafficDirection::Received && e.Check == TrafficCheck::Ok && e.Bytes.size() >= start.size() &&
          std::equal(start.begin(), start.end(), e.Bytes.begin()))
        return true;
    }
    return false;
  }

  virtual void OnRequest() { ++requests_; }

  struct AppFirst {
    AppFirst() { App(); }
  } app_;
  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  Ser2netServer server_;
  std::atomic<int> requests_{0};
  QtSerialPort port_;
  FakeServices services;
  Tool t{port_, services};
  ToolWindow window_{t};
  TrafficRecord traffic_{services};
  std::vector<std::string> told_;
  QTimer beat_;
  QElapsedTimer sinceBeat_;
  qint64 longestGapMs_ = 0;
};

// Both kinds of port, each in its own test with a server of its own: ser2net resets
// a connection made while it still closes another to the same device.
class EitherKind : public NetworkWindow, public ::testing::WithParamInterface<Kind> {
 protected:
  std::string Name() const { return GetParam() == Kind::Socket ? server_.SocketName() : server_.Rfc2217Name(); }
};

TEST_P(EitherKind, PollsBothFramingsAndCarriesFramesFullOf0xFFIntactBothWays) {
  sim::Module ascii = StillModule(3, sim::Framing::Ascii, 9600, 3003);
  // A one-bit write to station 44 turning DOout0 on is 2C 05 00 18 FF, and its CRC
  // begins with FF: the request and the module's echo carry FF FF. Counter 1 holds
  // 65535, two more bytes of FF in a read.
  sim::Module rtu = StillModule(44, sim::Framing::Rtu, 9600, 4444);
  rtu.dout[0] = false;
  // The last counter chosen so that the counter read's reply ends in a CRC with FF.
  std::vector<uint8_t> counters = {44, 3, 32};
  for (uint16_t v : rtu.counterValue) counters.insert(counters.end(), {uint8_t(v >> 8), uint8_t(v)});
  for (uint16_t last = 0;; ++last) {
    counters[counters.size() - 2] = uint8_t(last >> 8);
    counters[counters.size() - 1] = uint8_t(last);
    const std::vector<uint8_t> frame = WireRtu(counters);
    if (frame[frame.size() - 2] == 0xFF || frame.back() == 0xFF) {
      rtu.counterValue[15] = last;
      counters = frame;
      break;
    }
  }
  Start({ascii, rtu});
  TypePort(Name());

  Poll(3, true);
  ASSERT_TRUE(Replies(8)) << t.Form1.Text6.Text;
  EXPECT_EQ(t.SysParam.SerialNo, 3003);
  EXPECT_EQ(t.Form1.Text4.Text, "3003");
  EXPECT_EQ(t.ErrCount, 0);
  // The connection was announced once, with its round trip, and the time-out allows
  // for it.
  EXPECT_EQ(ToldStartingWith("已连接 " + Name() + "，网络往返 "), 1);
  EXPECT_GE(port_.ReplyDelayMs(), 1);
  EXPECT_EQ(t.Form1.timMscon.Allowance, port_.ReplyDelayMs());

  Poll(44);
  ASSERT_TRUE(Replies(8)) << t.Form1.Text6.Text;
  EXPECT_EQ(t.SysParam.SerialNo, 4444);
  EXPECT_EQ(t.Form1.ChnalC[0].Text, "65535");
  EXPECT_TRUE(ReceivedIntact(counters)) << "the counter read did not arrive intact";
  Click("DOoutP(0)");
  ASSERT_TRUE(RunUntil([&] { return line_->module(44)->dout[0]; }, 5000)) << "the write did not arrive intact";
  ASSERT_TRUE(RunUntil([&] { return t.Form1.Text3.Text == "2C050018FFFF4A"; }, 5000)) << t.Form1.Text3.Text;
  ASSERT_TRUE(RunUntil([&] { return t.DoBit[0] == 1; }, 5000));
  EXPECT_TRUE(ReceivedIntact({0x2C, 0x05, 0x00, 0x18, 0xFF, 0x00, 0x0A, 0x40})) << "the echo did not arrive intact";
  EXPECT_EQ(t.ErrCount, 0);
  // Start again reuses the connection: nothing to announce.
  EXPECT_EQ(ToldStartingWith("已连接 "), 1);
  EXPECT_LT(longestGapMs_, 200);
}

// A stall of the window's thread longer than the time-out and the poll period, with
// the reply coming meanwhile: the timer step takes the reply before it counts.
class HeldUpOverNetwork : public EitherKind {
 protected:
  void OnRequest() override {
    ++requests_;
    if (!stalling_ || requests_ % 3 != 0 || stalls_ >= kStalls) return;
    ++stalls_;
    std::atomic<bool> held{false};
    QMetaObject::invokeMethod(
        &App(),
        [&held] {
          held = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(260));
        },
        Qt::QueuedConnection);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!held && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  }
  static constexpr int kStalls = 5;
  std::atomic<bool> stalling_{false};
  std::atomic<int> stalls_{0};
};

TEST_P(HeldUpOverNetwork, RepliesThatCameWhileTheWindowWasHeldUpAreTaken) {
  Start({StillModule(1, sim::Framing::Rtu)});
  TypePort(Name());
  Poll(1);
  ASSERT_TRUE(Replies(3)) << t.Form1.Text6.Text;
  const int before = t.CommCount;
  requests_ = 0;
  stalling_ = true;
  ASSERT_TRUE(RunUntil([&] { return stalls_ == kStalls && requests_ >= 3 * kStalls + 2; }, 20000));
  const int sent = requests_;
  RunUntil([&] { return t.CommCount - before >= sent; }, 2000);
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_GE(t.CommCount - before, sent - 1);
}

TEST_P(EitherKind, Ser2netStoppedMidPollIsShownAndRunResumesOnceItIsBack) {
  Start({StillModule(1, sim::Framing::Rtu)});
  TypePort(Name());
  Poll(1);
  ASSERT_TRUE(Replies(4)) << t.Form1.Text6.Text;

  server_.Stop();
  ASSERT_TRUE(RunUntil([&] { return Told(ConnectionLostText(Name())); }, 3000)) << t.Form1.Text6.Text;
  // While it is away nothing goes out and nothing is counted; the status line says why.
  RunFor(300);
  const int errors = t.ErrCount, replies = t.CommCount;
  RunFor(1000);
  EXPECT_EQ(t.ErrCount, errors);
  EXPECT_EQ(t.CommCount, replies);
  EXPECT_EQ(t.Form1.Text6.Text, ConnectionRefusedText(Name()));
  EXPECT_LE(errors, 1);
  EXPECT_FALSE(port_.PortOpen());

  std::string why;
  ASSERT_TRUE(server_.Start(line_->linkPath(), &why)) << why;
  Click("Start");
  ASSERT_TRUE(Replies(4)) << t.Form1.Text6.Text;
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_LT(longestGapMs_, 200);
}

INSTANTIATE_TEST_SUITE_P(NetworkPort, EitherKind, ::testing::Values(Kind::Socket, Kind::Rfc2217),
                         [](const auto& info) { return info.param == Kind::Socket ? "socket" : "rfc2217"; });
INSTANTIATE_TEST_SUITE_P(NetworkPort, HeldUpOverNetwork, ::testing::Values(Kind::Socket, Kind::Rfc2217),
                         [](const auto& info) { return info.param == Kind::Socket ? "socket" : "rfc2217"; });

// The date dialog closes the network port; leaving it sets the port to that same
// connection again (not the local device of the last scan's port), so the poll goes
// on answered through the server.
TEST_F(NetworkWindow, LeavingTheDateDialogGoesBackToTheSocketPort) {
  Start({StillModule(3, sim::Framing::Rtu, 9600, 3003)});
  TypePort(server_.SocketName());
  Poll(3);
  ASSERT_TRUE(Replies(8)) << t.Form1.Text6.Text;
  const int32_t errors = t.ErrCount;
  for (const char* leave : {"Command1", "Command2"}) {
    Click("Command6");
    ASSERT_TRUE(window_.dateDialog()->isVisible());
    EXPECT_FALSE(port_.PortOpen());
    auto* button = qobject_cast<QPushButton*>(window_.dialogControl(leave));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(RunUntil([&] { return t.Form1.Window.Visible && t.Form1.Timer1.Enabled; }, 3000));
    EXPECT_EQ(port_.DevicePath().toStdString(), server_.SocketName());
    ASSERT_TRUE(Replies(8)) << leave << ": " << t.Form1.Text6.Text;
    EXPECT_TRUE(port_.PortOpen());
  }
  EXPECT_EQ(t.ErrCount, errors);
}

// Each pass of the wide scan moves the far port to its rate; its first probe waits
// for ser2net's acknowledgement, so the module at 19200 answers its probe.
TEST_F(NetworkWindow, WideScanOverRfc2217FindsAModuleAt19200AndPollsItThere) {
  Start({StillModule(7, sim::Framing::Rtu, 19200, 7007)});
  TypePort(server_.Rfc2217Name());
  window_.showWideScanDialog();
  WideScanDialog* dialog = window_.wideScanDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("Rate(0)")->isEnabled());
  WideScanChoice choice;
  choice.FirstAddress = 6;
  choice.LastAddress = 7;
  dialog->setChoice(choice);
  dialog->findChild<QPushButton*>("StartScan")->click();
  ASSERT_TRUE(RunUntil([&] { return t.ScanProgress.Running; }, 2000));
  ASSERT_TRUE(RunUntil([&] { return !t.ScanProgress.Running; }, 30000)) << t.ScanProgress.Text;
  ASSERT_EQ(t.Form1.ModNO.List, std::vector<std::string>{"MOD(7) RTU 19200"});
  EXPECT_EQ(t.ErrCount, 2 * 2 * 6 - 1);

  auto* modules = qobject_cast<QComboBox*>(window_.control("ModNO"));
  modules->setCurrentIndex(0);
  emit modules->activated(0);
  EXPECT_EQ(t.Form1.CommRate.Text, "19200");
  Click("Start");
  ASSERT_TRUE(Replies(8)) << t.Form1.Text6.Text;
  EXPECT_EQ(t.SysParam.SerialNo, 7007);
  EXPECT_EQ(t.ErrCount, 0);
  EXPECT_LT(longestGapMs_, 200);
}

TEST_F(NetworkWindow, WideScanOverSocketOffersOnlyTheRateShownAndSaysWhy) {
  Start({});
  TypePort(server_.SocketName());
  t.Form1.CommRate.Select(4);
  window_.showWideScanDialog();
  WideScanDialog* dialog = window_.wideScanDialog();
  for (int k = 0; k < 6; ++k) {
    auto* rate = dialog->findChild<QCheckBox*>(QStringLiteral("Rate(%1)").arg(k));
    EXPECT_EQ(rate->isEnabled(), k == 4) << k;
    EXPECT_EQ(rate->isChecked(), k == 4) << k;
  }
  auto* note = dialog->findChild<QLabel*>("RateNote");
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text().toStdString(), WideScanOneRateText("19200"));
  EXPECT_EQ(dialog->choice().Rates, (std::vector<bool>{false, false, false, false, true, false}));
  dialog->reject();

  // Over a local port every rate is offered again.
  TypePort(line_->linkPath());
  window_.showWideScanDialog();
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("Rate(%1)").arg(k))->isEnabled());
  EXPECT_TRUE(note->isHidden());
  dialog->reject();
}

// ser2net's plain telnet accepter refuses the com port option: the tool says so and
// goes on at the rate shown, which is the server's; another rate it refuses.
TEST_F(NetworkWindow, AServerRefusingTheComPortOptionIsUsedOnlyAtTheRateItRuns) {
  Start({StillModule(1, sim::Framing::Rtu)});
  TypePort(server_.TelnetOnlyName());
  Poll(1);
  ASSERT_TRUE(Replies(4)) << t.Form1.Text6.Text;
  EXPECT_TRUE(Told(ComPortRefusedGoingOnText(server_.TelnetOnlyName(), 9600)));
  EXPECT_EQ(t.ErrCount, 0);

  t.Form1.CommRate.Select(4);
  Click("Start");
  RunFor(600);
  const int replies = t.CommCount;
  RunFor(600);
  EXPECT_EQ(t.CommCount, replies);
  EXPECT_EQ(t.Form1.Text6.Text, ComPortRefusedRateText(server_.TelnetOnlyName(), 19200, 9600));
}

// Failures before anything is polled: each has its text on the status line, nothing
// is counted beyond the first request's time-out, and the window answers all along.
TEST_F(NetworkWindow, APortThatCannotBeReachedSaysWhyAndNeverHoldsTheWindow) {
  Start({});
  // A listener that accepts and never says a word.
  QTcpServer mute;
  ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
  std::vector<std::unique_ptr<QTcpSocket>> accepted;
  QObject::connect(&mute, &QTcpServer::newConnection, &mute, [&] {
    while (mute.hasPendingConnections()) accepted.emplace_back(mute.nextPendingConnection());
  });
  const std::string muteName = "rfc2217://127.0.0.1:" + std::to_string(mute.serverPort());
  const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(Ser2netServer::FreePort());
  struct Case {
    std::string name, text;
    int withinMs;
  } cases[] = {
      {"socket://nosuch.invalid:4001", HostNotFoundText("socket://nosuch.invalid:4001", "nosuch.invalid"), 6000},
      {refused, ConnectionRefusedText(refused), 2000},
      {muteName, NeverNegotiatedText(muteName, 3), 6000},
      {"rfc2217://127.0.0.1", BadPortNumberText("rfc2217://127.0.0.1"), 1000},
      {"rfc2217://cabinet 3:4001", BadHostText("rfc2217://cabinet 3:4001"), 1000},
  };
  for (const Case& c : cases) {
    longestGapMs_ = 0;
    TypePort(c.name);
    Poll(1);
    ASSERT_TRUE(RunUntil([&] { return t.Form1.Text6.Text == c.text; }, c.withinMs))
        << c.name << ": " << t.Form1.Text6.Text;
    RunFor(500);
    EXPECT_EQ(t.Form1.Text6.Text, c.text) << c.name;
    EXPECT_LE(t.ErrCount, c.withinMs / 200) << c.name;
    const int errors = t.ErrCount;
    RunFor(500);
    EXPECT_EQ(t.ErrCount, errors) << c.name << ": a port that failed counts no more time-outs";
    EXPECT_EQ(t.CommCount, 0) << c.name;
    EXPECT_LT(longestGapMs_, 200) << c.name;
    Click("Command3");
  }
}

}  // namespace

namespace {

// A com port server of the test's own that applies a setting only as it acknowledges
// it, 150 ms after it was asked (ser2net applies it at once, so a frame written
// right behind the setting would pass there and be lost on the line here). It logs
// what came, in order: "ask" for a rate asked, "ack" as it answers, "data".
class SlowAcknowledgingServer {
 public:
  SlowAcknowledgingServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      client_.reset(server_.nextPendingConnection());
      const char opening[] = {'\xFF', '\xFD', 44, '\xFF', '\xFD', 0, '\xFF', '\xFB', 0};
      client_->write(opening, sizeof opening);
      QObject::connect(client_.get(), &QTcpSocket::readyRead, client_.get(), [this] { Read(); });
    });
  }
  std::string Name() const { return "rfc2217://127.0.0.1:" + std::to_string(server_.serverPort()); }
  std::vector<std::string> log;

 private:
  void Read() {
    for (char c : client_->readAll()) {
      const auto b = static_cast<uint8_t>(c);
      if (state_ == 0) {
        if (b == 255) state_ = 1;
        else log.push_back("data");
      } else if (state_ == 1) {
        state_ = b == 250 ? 3 : b >= 251 ? 2 : 0;
        if (b == 255) log.push_back("data");
      } else if (state_ == 2) {
        state_ = 0;
      } else if (state_ == 3) {
        if (b == 255) state_ = 4;
        else sb_.push_back(b);
      } else {  // IAC inside the subnegotiation
        if (b == 240) Subnegotiation();
        else sb_.push_back(b);
        state_ = b == 240 ? 0 : 3;
      }
    }
  }
  void Subnegotiation() {
    const std::vector<uint8_t> sb = std::move(sb_);
    sb_.clear();
    if (sb.size() < 3 || sb[0] != 44) return;
    std::vector<uint8_t> ack = {255, 250, 44, static_cast<uint8_t>(sb[1] + 100)};
    ack.insert(ack.end(), sb.begin() + 2, sb.end());
    ack.insert(ack.end(), {255, 240});
    const bool rate = sb[1] == 1;
    if (rate) log.push_back("ask");
    QTimer::singleShot(sb[1] == 12 ? 0 : 150, client_.get(), [this, ack, rate] {
      if (rate) log.push_back("ack");
      client_->write(reinterpret_cast<const char*>(ack.data()), static_cast<qint64>(ack.size()));
    });
  }
  QTcpServer server_;
  std::unique_ptr<QTcpSocket> client_;
  int state_ = 0;
  std::vector<uint8_t> sb_;
};

TEST_F(NetworkWindow, NoFrameGoesOutBetweenASettingAndItsAcknowledgement) {
  Start({});
  SlowAcknowledgingServer server;
  TypePort(server.Name());
  Poll(1);
  RunFor(1200);
  t.Form1.CommRate.Select(4);  // 19200: the far port is set again, on the same connection
  Click("Start");
  RunFor(1200);
  Click("Command3");
  ASSERT_GE(std::count(server.log.begin(), server.log.end(), "ask"), 2);
  bool asked = false;
  for (const std::string& e : server.log) {
    if (e == "ask") asked = true;
    if (e == "ack") asked = false;
    EXPECT_FALSE(asked && e == "data") << "a frame went out before the far port took its setting";
  }
  EXPECT_GT(std::count(server.log.begin(), server.log.end(), "data"), 8);
  EXPECT_LT(longestGapMs_, 200);
}

}  // namespace

namespace {

// A Telnet server of the test's own for what ser2net never does: it says its opening
// once connected, reads and drops whatever comes, and says nothing more.
class ScriptedTelnetServer {
 public:
  explicit ScriptedTelnetServer(QByteArray opening) : opening_(std::move(opening)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (server_.hasPendingConnections()) {
        QTcpSocket* client = server_.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        client->write(opening_);
      }
    });
  }
  std::string Name() const { return "rfc2217://127.0.0.1:" + std::to_string(server_.serverPort()); }

 private:
  QByteArray opening_;
  QTcpServer server_;
};

// A negotiation that does not end says what the server did meanwhile: nothing, binary
// agreed and the com port option never answered, or a flood of option requests.
TEST_F(NetworkWindow, ANegotiationThatNeverEndsSaysWhatTheServerDid) {
  Start({});
  ScriptedTelnetServer binaryOnly(QByteArray("\xFF\xFB\x00\xFF\xFD\x00", 6));
  QByteArray flood;
  for (int i = 0; i < 3000; ++i) flood.append("\xFF\xFB\x01", 3);  // WILL ECHO, each refused
  ScriptedTelnetServer flooding(flood);
  ScriptedTelnetServer talkative(QByteArray("\xFF\xFB\x03hello", 8));  // WILL SGA, then words
  struct Case {
    std::string name, text;
  } cases[] = {
      {binaryOnly.Name(), ComPortUnansweredText(binaryOnly.Name(), 3)},
      {flooding.Name(), OptionFloodText(flooding.Name(), 3, "3000")},
      {talkative.Name(), BinaryUnansweredText(talkative.Name(), 3)},
  };
  for (const Case& c : cases) {
    TypePort(c.name);
    Poll(1);
    ASSERT_TRUE(RunUntil([&] { return t.Form1.Text6.Text == c.text; }, 8000)) << c.name << ": " << t.Form1.Text6.Text;
    EXPECT_NE(c.text, NeverNegotiatedText(c.name, 3));
    Click("Command3");
  }
}

// A com port server that completes the negotiation, then floods WILL ECHO and reads
// nothing more: each WILL is answered, and the answers cannot leave. It runs on a
// thread of its own, as a server elsewhere would, until it is destroyed.
class FloodingServer {
 public:
  FloodingServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FloodingServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string Name() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }

 private:
  bool Wait(int fd, short events) {
    while (!stop_) {
      pollfd p{fd, events, 0};
      if (poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }
  void Serve() {
    if (!Wait(listener_, POLLIN)) return;
    const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    auto say = [c](std::initializer_list<uint8_t> bytes) {
      const std::vector<uint8_t> b(bytes);
      return send(c, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
    };
    say({255, 251, 0, 255, 253, 0, 255, 253, 44});
    // Each setting acknowledged with the value asked, until the stop size has been.
    std::vector<uint8_t> in;
    bool settled = false;
    while (!settled && Wait(c, POLLIN)) {
      uint8_t chunk[256];
      const ssize_t n = recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      in.insert(in.end(), chunk, chunk + n);
      for (std::size_t i = 0; i + 4 < in.size(); ++i) {
        if (in[i] != 255 || in[i + 1] != 250 || in[i + 2] != 44) continue;
        std::size_t end = i + 3;
        while (end + 1 < in.size() && !(in[end] == 255 && in[end + 1] == 240)) ++end;
        if (end + 1 >= in.size()) break;
        std::vector<uint8_t> ack = {255, 250, 44, static_cast<uint8_t>(in[i + 3] + 100)};
        ack.insert(ack.end(), in.begin() + static_cast<long>(i) + 4, in.begin() + static_cast<long>(end) + 2);
        send(c, ack.data(), ack.size(), MSG_NOSIGNAL);
        if (in[i + 3] == 4) settled = true;
        in.erase(in.begin(), in.begin() + static_cast<long>(end) + 2);
        i = static_cast<std::size_t>(-1);
      }
    }
    // From here on nothing is read, and nothing waits for the tool.
    fcntl(c, F_SETFL, fcntl(c, F_GETFL) | O_NONBLOCK);
    std::vector<uint8_t> flood;
    for (int i = 0; i < 4096; ++i) flood.insert(flood.end(), {255, 251, 1});
    while (Wait(c, POLLOUT)) {
      if (send(c, flood.data(), flood.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) break;
    }
    close(c);
  }
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// What waits to be sent is bounded: past it the connection is dropped, and the text
// says the server flooded options and took none of the answers.
TEST_F(NetworkWindow, AServerFloodingOptionsAndReadingNothingIsDroppedWithItsReason) {
  Start({});
  FloodingServer server;
  TypePort(server.Name());
  Poll(1);
  const std::string mark = OptionFloodBacklogText(server.Name(), 64, "\x01");
  const std::string before = mark.substr(0, mark.find('\x01')), after = mark.substr(mark.find('\x01') + 1);
  auto flooded = [&] {
    return std::any_of(told_.begin(), told_.end(), [&](const std::string& s) {
      return s.size() > before.size() + after.size() && s.rfind(before, 0) == 0 &&
             s.compare(s.size() - after.size(), after.size(), after) == 0;
    });
  };
  ASSERT_TRUE(RunUntil(flooded, 20000)) << t.Form1.Text6.Text;
  EXPECT_FALSE(port_.PortOpen());
  EXPECT_LT(longestGapMs_, 500);
  Click("Command3");
}

// A com port server in front of a line of its own that answers each request at once
// and acknowledges each purge late (after the reply), or never.
class LatePurgeServer {
 public:
  LatePurgeServer(std::vector<sim::Module> modules, int purgeAckMs) : line_(std::move(modules)), delayMs_(purgeAckMs) {
    line_.setLiving(false);
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      client_.reset(server_.nextPendingConnection());
      const char opening[] = {'\xFF', '\xFD', 44, '\xFF', '\xFD', 0, '\xFF', '\xFB', 0};
      client_->write(opening, sizeof opening);
      QObject::connect(client_.get(), &QTcpSocket::readyRead, client_.get(), [this] { Read(); });
    });
  }
  std::string Name() const { return "rfc2217://127.0.0.1:" + std::to_string(server_.serverPort()); }
  int replies = 0;

 private:
  void Read() {
    sim::Bytes data;
    for (char c : client_->readAll()) {
      const auto b = static_cast<uint8_t>(c);
      if (state_ == 0) {
        if (b == 255) state_ = 1;
        else data.push_back(b);
      } else if (state_ == 1) {
        state_ = b == 250 ? 3 : b >= 251 ? 2 : 0;
        if (b == 255) data.push_back(b);
      } else if (state_ == 2) {
        state_ = 0;
      } else if (state_ == 3) {
        if (b == 255) state_ = 4;
        else sb_.push_back(b);
      } else {
        if (b == 240) Subnegotiation();
        else sb_.push_back(b);
        state_ = b == 240 ? 0 : 3;
      }
    }
    if (data.empty()) return;
    for (const sim::Exchange& e : line_.receive(data)) {
      if (e.reply.empty()) continue;
      ++replies;
      QByteArray out;
      for (uint8_t b : e.reply) {
        out.append(static_cast<char>(b));
        if (b == 255) out.append(static_cast<char>(b));
      }
      client_->write(out);
    }
  }
  void Subnegotiation() {
    const std::vector<uint8_t> sb = std::move(sb_);
    sb_.clear();
    if (sb.size() < 3 || sb[0] != 44) return;
    QByteArray ack("\xFF\xFA\x2C", 3);
    ack.append(static_cast<char>(sb[1] + 100));
    ack.append(reinterpret_cast<const char*>(sb.data() + 2), static_cast<qsizetype>(sb.size() - 2));
    ack.append("\xFF\xF0", 2);
    if (sb[1] != 12) {
      client_->write(ack);
    } else if (delayMs_ >= 0) {
      QTimer::singleShot(delayMs_, client_.get(), [this, ack] { client_->write(ack); });
    }
  }
  sim::Line line_;
  int delayMs_;
  QTcpServer server_;
  std::unique_ptr<QTcpSocket> client_;
  int state_ = 0;
  std::vector<uint8_t> sb_;
};

class LatePurge : public NetworkWindow, public ::testing::WithParamInterface<int> {};

// The bytes after a request are its reply, whatever the purge ahead of it is doing.
TEST_P(LatePurge, EveryReplyIsTakenWhenThePurgeIsAcknowledgedLateOrNever) {
  Start({});
  LatePurgeServer server({StillModule(1, sim::Framing::Rtu, 9600, 1001)}, GetParam());
  TypePort(server.Name());
  Poll(1);
  ASSERT_TRUE(Replies(20)) << t.Form1.Text6.Text << "; the server sent " << server.replies << " replies";
  EXPECT_EQ(t.SysParam.SerialNo, 1001);
  EXPECT_EQ(t.ErrCount, 0);
  Click("Command3");
}

INSTANTIATE_TEST_SUITE_P(NetworkPort, LatePurge, ::testing::Values(5, 50, -1), [](const auto& info) {
  return info.param < 0 ? std::string("never") : std::to_string(info.param) + "ms";
});

}  // namespace
