#include "bench/tool_rig.h"

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "link/command_queue.h"
#include "platform/desktop/qt_services.h"
#include "platform/port/qt_serial_port.h"
#include "platform/window/tool_window.h"
#include "shell/events.h"
#include "shell/tool.h"
#include "sim/pty_line.h"
#include "traffic/traffic_record.h"

// Notes when the window has been painted: a paint runs inside the repaint of the
// window, which ends by handing the picture to the window system; the queued call
// runs right after that.
class ToolRig::PaintWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !queued_) {
      queued_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            queued_ = false;
            paintedNs_ = NowNs();
            if (waiting_) waiting_->quit();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

  // The end of the first paint after `sinceNs`, waiting up to `limitMs`; -1 if none.
  double WaitAfter(double sinceNs, int limitMs) {
    if (paintedNs_ <= sinceNs) {
      QEventLoop loop;
      QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
      waiting_ = &loop;
      loop.exec();
      waiting_ = nullptr;
    }
    return paintedNs_ > sinceNs ? paintedNs_ : -1;
  }

 private:
  bool queued_ = false;
  double paintedNs_ = -1;
  QEventLoop* waiting_ = nullptr;
};

ToolRig::ToolRig(int baud, bool pinLine) : rate_(baud > 0 ? baud : 9600), pinLine_(pinLine) {
  char folder[] = "/tmp/korvex88-bench-XXXXXX";
  folder_ = mkdtemp(folder) ? folder : "/tmp";
  sim::PtyLine::Options options;
  options.linkPath = folder_ + "/line";
  options.modules.push_back(sim::MakeModule(1, sim::Framing::Rtu, rate_));
  options.baud = baud;
  line_ = std::make_unique<sim::PtyLine>(options);
  recorder_.Attach(*line_);
}

ToolRig::~ToolRig() {
  paints_.reset();
  window_.reset();
  tool_.reset();
  traffic_.reset();
  timed_.reset();
  port_.reset();
  line_->stop();
  rmdir(folder_.c_str());
}

Tool& ToolRig::tool() { return *tool_; }
ToolWindow& ToolRig::window() { return *window_; }
sim::PtyLine& ToolRig::line() { return *line_; }

namespace {

// Keeps the calling thread (and threads it starts from now on) on one CPU.
void PinToCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

}  // namespace

bool ToolRig::Start(bool keepTimer1, std::string* error) {
  // The module is another device: its thread may run on a CPU of its own, so
  // that waking the tool never stops the line between writing a reply and noting
  // the time (the woken thread would otherwise often run first on the writer's
  // CPU). Pinned threads cannot move away from other work, though.
  const bool pin = pinLine_ && sysconf(_SC_NPROCESSORS_ONLN) >= 2;
  if (pin) PinToCpu(1);
  const bool started = line_->start(error);
  if (pin) PinToCpu(0);
  if (!started) return false;
  // COM1, the port the window starts on, is the simulated line.
  const std::string com1 = portFor ? portFor(line_->linkPath()) : line_->linkPath();
  setenv("KORVEX88_COM1", com1.c_str(), 1);

  port_ = std::make_unique<QtSerialPort>();
  services_ = std::make_unique<QtServices>([] {});
  timed_ = std::make_unique<TimedPort>(*port_);
  tool_ = std::make_unique<Tool>(*timed_, *services_);
  // The record of every frame, as the program keeps it.
  traffic_ = std::make_unique<TrafficRecord>(*services_);
  tool_->Observer = traffic_.get();
  window_ = std::make_unique<ToolWindow>(*tool_);
  window_->setTraffic(traffic_.get(), nullptr);
  window_->connectPort(*port_);
  // Every receive step reads the waiting bytes once: that counts it, whether the
  // port's event ran it or a timer step that found the reply in (the window's thread
  // held up). The port's event stamps the time again when the handler has decoded
  // and drawn.
  timed_->onInput = [this] {
    handledAtNs_ = NowNs();
    ++handled_;
    if (waiting_) waiting_->quit();
  };
  auto handle = port_->onComm;
  port_->onComm = [this, handle] {
    handle();
    handledAtNs_ = NowNs();
  };
  window_->load();
  paints_ = std::make_unique<PaintWatch>();
  QCoreApplication::instance()->installEventFilter(paints_.get());

  // As after a real start: the date dialog's one-shot timer has enabled Timer1
  // (with no command yet) before the user clicks Start.
  RunFor(500);
  // The module answers only at its own rate: the user picks it in the rate list.
  tool_->Form1.CommRate.Select(*sim::IndexOfRate(rate_));
  tool_->Form1.Address.Text = "1";
  window_->raise("Start", Start_Click);
  if (!keepTimer1) {
    window_->raise("Timer1.Stop", [](Tool& t) { t.Form1.Timer1.Disable(); });
  }
  recorder_.Reset();
  handled_ = 0;
  return true;
}

ToolRig::Handled ToolRig::Exchange(int16_t code, int timeoutMs, int paintWaitMs) {
  const uint64_t before = handled_;
  window_->raise("Timer1", [code](Tool& t) {
    if (code != 0) PushCommand(t, code);
    Timer1_Timer(t);
  });
  Handled result;
  {
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    waiting_ = &loop;
    if (handled_ == before) loop.exec();
    waiting_ = nullptr;
  }
  if (handled_ == before) return result;
  result.HandledNs = handledAtNs_;
  if (paintWaitMs > 0) result.PaintedNs = paints_->WaitAfter(handledAtNs_, paintWaitMs);
  return result;
}

void ToolRig::OpenTrafficMonitor() { window_->showTrafficMonitor(); }
void ToolRig::OpenTrendWindow() { window_->showTrend(); }

void ToolRig::RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void ToolRig::RunUntilHandled(uint64_t count, int limitMs) {
  QEventLoop loop;
  bool late = false;
  QTimer::singleShot(limitMs, &loop, [&] {
    late = true;
    loop.quit();
  });
  waiting_ = &loop;
  while (handled_ < count && !late) loop.exec();
  waiting_ = nullptr;
}
