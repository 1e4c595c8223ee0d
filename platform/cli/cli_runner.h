#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "cli/cli_session.h"
#include "platform/port/qt_serial_port.h"

// Runs a CliSession on Qt's event loop without any window: the port's receive event
// and failures go to the session, and each of the session's timer records is played
// by a QTimer, started, restarted and stopped after every call as the record says (as
// the window plays its timers). The loop ends once the session has finished.
class CliRunner : public QObject {
  Q_OBJECT

 public:
  CliRunner(CliSession& session, QtSerialPort& port);
  ~CliRunner() override;

  // Begins the session and runs the loop until it finishes; its exit status.
  int run();
  // SIGINT and SIGTERM end the session here (watch ends this way), from the loop.
  void stopOnSignals();

 private:
  void call(const std::function<void()>& step);
  void sync();

  struct Binding {
    QTimer* qt;
    Timer* record;
    unsigned arms;
  };

  CliSession& session_;
  QtSerialPort& port_;
  std::vector<Binding> timers_;
  bool running_ = false;
};
