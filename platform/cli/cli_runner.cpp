#include "platform/cli/cli_runner.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace {

// A signal handler may only write to a descriptor: the loop reads the other end.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

CliRunner::CliRunner(CliSession& session, QtSerialPort& port) : session_(session), port_(port) {
  port_.onComm = [this] { call([this] { session_.Comm(); }); };
  port_.onError = [this](const std::string& why) { call([this, why] { session_.PortFailed(why); }); };
  port_.onNotice = [this](const std::string& text) { call([this, text] { session_.PortNotice(text); }); };
  for (const CliTimer& t : session_.Timers()) {
    auto* qt = new QTimer(this);
    qt->setObjectName(QString::fromLatin1(t.name));
    qt->setTimerType(Qt::PreciseTimer);
    Timer* record = t.record;
    auto tick = t.tick;
    // A reply that has reached its threshold is taken before the step, as the window
    // does: the time-out must not count it lost, nor a send discard it, because the
    // loop was held up while it came.
    connect(qt, &QTimer::timeout, this, [this, record, tick] {
      call([this, record, tick] {
        if (port_.TakeDueReceiveEvent()) session_.Comm();
        if (record->Enabled && !session_.Finished()) tick();
      });
    });
    timers_.push_back({qt, record, record->Arms});
  }
}

CliRunner::~CliRunner() {
  port_.onComm = nullptr;
  port_.onError = nullptr;
  port_.onNotice = nullptr;
}

void CliRunner::stopOnSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] {
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &byte, 1);
    call([this] { session_.Interrupt(); });
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CliRunner::run() {
  call([this] { session_.Begin(); });
  if (session_.Finished()) return session_.ExitCode();
  running_ = true;
  return QCoreApplication::exec();
}

void CliRunner::call(const std::function<void()>& step) {
  if (session_.Finished()) return;
  step();
  session_.EndIfOutputLost();
  sync();
  if (session_.Finished()) {
    for (const Binding& b : timers_) b.qt->stop();
    if (running_) QCoreApplication::exit(session_.ExitCode());
  }
}

// A timer runs while its record is enabled with an interval; each Enable() starts a
// full interval again.
void CliRunner::sync() {
  for (Binding& b : timers_) {
    const Timer& r = *b.record;
    if (!r.Enabled || r.Interval <= 0) {
      if (b.qt->isActive()) b.qt->stop();
    } else if (!b.qt->isActive() || b.qt->interval() != r.Interval + r.Allowance || b.arms != r.Arms) {
      b.qt->start(r.Interval + r.Allowance);
    }
    b.arms = r.Arms;
  }
}
