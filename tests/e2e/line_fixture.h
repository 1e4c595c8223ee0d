#pragma once
// The tool's logic with the real QSerialPort adapter against a simulated line of
// modules on a pseudo-terminal pair served from its own thread. The test plays the
// timers: it fires a tick as soon as the exchange before it has settled, that is,
// once the tool's receive event has run or, when the line sent less than the tool
// waits for, once the line has written all it is going to write for the request, at
// which point the reply time-out is fired at once. Nothing waits a timer's interval.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/port/qt_serial_port.h"
#include "shell/events.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"
#include "tests/support/still_module.h"

namespace e2e {

// How one tick's exchange ended.
enum class Settled {
  NothingSent,  // the tick sent no request (a code without builder, a port that would not open)
  Received,     // the tool's receive event ran
  TimedOut,     // the line sent less than the tool waits for; the time-out was fired
};

// One request the line took, and what it sent back.
struct Taken {
  sim::Exchange exchange;
  bool written = false;  // the whole reply is on the line (or there is none)
};

// A generous bound for things that take microseconds: it only ends a test that has
// already gone wrong, it never decides an outcome.
constexpr std::chrono::milliseconds kStuck{3000};

class LineTest : public ::testing::Test {
 protected:
  LineTest() {
    App();
    char dir[] = "/tmp/korvex88-e2e-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
    port_.onComm = [this] {
      ++receiveEvents_;
      Comm1_OnComm(t);
    };
    port_.onError = [this](const std::string& why) {
      ++portErrors_;
      Comm1_OnError(t, why);
    };
    Form1_Load(t);
  }

  ~LineTest() override {
    port_.onComm = nullptr;
    port_.onError = nullptr;
    port_.Close();
    StopLine();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string LinkPath() const { return dir_ + "/line"; }

  // Starts a line with these modules; the tool's port box then names it, typed.
  // A still line unless `living`: then inputs toggle and timers and counters count.
  void StartLine(std::vector<sim::Module> modules, sim::FaultPlan faults = {}, uint32_t seed = 1,
                 bool living = false) {
    sim::PtyLine::Options options;
    options.linkPath = LinkPath();
    options.modules = std::move(modules);
    options.faults = faults;
    options.seed = seed;
    options.living = living;
    line_ = std::make_unique<sim::PtyLine>(options);
    line_->onRequest([this](const sim::Exchange& e, sim::PtyLine::Clock::time_point) {
      {
        std::lock_guard lock(takenMutex_);
        taken_.push_back({e, e.reply.empty()});
      }
      Wake();
    });
    line_->onReplyWritten([this](const sim::Exchange&, sim::PtyLine::Clock::time_point) {
      {
        // The line writes its replies in the order it took the requests.
        std::lock_guard lock(takenMutex_);
        while (firstUnwritten_ < taken_.size() && taken_[firstUnwritten_].written) ++firstUnwritten_;
        if (firstUnwritten_ < taken_.size()) taken_[firstUnwritten_++].written = true;
      }
      Wake();
    });
    std::string why;
    ASSERT_TRUE(line_->start(&why)) << why;
    t.Form1.ComPort.Text = LinkPath();
    t.Form1.ComPort.ListIndex = -1;
  }

  void StopLine() {
    if (line_) line_->stop();
    line_.reset();
  }

  sim::PtyLine& Line() { return *line_; }
  sim::Module Truth(uint8_t station) {
    const auto m = line_->module(station);
    EXPECT_TRUE(m.has_value()) << "no module at " << int(station);
    return m.value_or(sim::Module{});
  }

  std::size_t TakenCount() {
    std::lock_guard lock(takenMutex_);
    return taken_.size();
  }
  Taken TakenAt(std::size_t i) {
    std::lock_guard lock(takenMutex_);
    return taken_.at(i);
  }

  // Runs one handler that may send (a poll tick, a scan tick) and settles its exchange.
  // The handler runs while the line is held, so the line cannot answer before the
  // send step has discarded old input and set its threshold, as on a real line,
  // where the request itself takes longer on the wire than the send step does.
  Settled Exchange(const std::function<void()>& send) {
    const std::size_t before = TakenCount();
    const int events = receiveEvents_;
    const unsigned arms = t.Form1.timMscon.Arms;
    line_->withLine([&](sim::Line&) { send(); });
    // The send step arms the time-out once the request is written, and only then.
    if (t.Form1.timMscon.Arms == arms) return Settled::NothingSent;

    if (!RunUntil([&] { return TakenCount() > before; }, kStuck)) {
      ADD_FAILURE() << "the line never took the request " << t.Form1.Text3.Text;
      return Settled::NothingSent;
    }
    last_ = TakenAt(before);
    const auto waitsFor = static_cast<std::size_t>(t.CommandState.ReplyLen);
    if (last_.exchange.reply.size() >= waitsFor) {
      if (!RunUntil([&] { return receiveEvents_ > events; }, kStuck))
        ADD_FAILURE() << "no receive event for a whole reply to " << t.Form1.Text3.Text;
      return Settled::Received;
    }
    // Less than the threshold: no receive event can come. Once all of it is on the
    // line, the time-out discards it, so nothing of it can be counted later.
    if (!RunUntil([&] { return TakenAt(before).written; }, kStuck))
      ADD_FAILURE() << "the line never finished its reply";
    last_ = TakenAt(before);
    timMscon_Timer(t);
    return Settled::TimedOut;
  }

  Settled PollTick() {
    return Exchange([this] { Timer1_Timer(t); });
  }
  Settled ScanTick() {
    return Exchange([this] { ScanModTimer_Timer(t); });
  }

  // Serves n poll ticks.
  void PollTicks(int n) {
    for (int i = 0; i < n; ++i) PollTick();
  }

  // Start with a typed station address (no module picked), then the seven requests
  // that follow it: the block read and one pass of the poll cycle.
  void StartPolling(int station) {
    t.Form1.ModNO.ListIndex = -1;
    t.Form1.Address.Text = std::to_string(station);
    Start_Click(t);
    PollTicks(7);
  }

  // What the line did for the last exchange settled.
  const Taken& Last() const { return last_; }
  int ReceiveEvents() const { return receiveEvents_; }
  int PortErrors() const { return portErrors_; }

 private:
  static void Wake() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  }

  std::string dir_;
  std::unique_ptr<sim::PtyLine> line_;
  std::mutex takenMutex_;
  std::vector<Taken> taken_;
  std::size_t firstUnwritten_ = 0;
  Taken last_;
  int receiveEvents_ = 0;
  int portErrors_ = 0;

 protected:
  QtSerialPort port_;
  FakeServices services;
  Tool t{port_, services};
};

}  // namespace e2e
