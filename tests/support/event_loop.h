#pragma once
// The event loop as a test serves it: the one application object of a program without
// widgets, and waits for a condition by the clock.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

// The program's one application object where it has no widgets (the port's tests, as
// korvex88-cli runs the port). Made by the first test that needs it, never destroyed:
// an application torn down among the program's static objects at exit outlives parts
// of Qt it needs.
inline QCoreApplication& CoreApp() {
  if (QCoreApplication* app = QCoreApplication::instance()) return *app;
  static int argc = 1;
  static char name[] = "korvex88_test";
  static char* argv[] = {name, nullptr};
  return *new QCoreApplication(argc, argv);
}

// Serves the event loop until done() holds or the deadline passes; true when it held.
// The loop sleeps between events; a beat wakes it every few milliseconds to look again
// at what another thread (a simulated line, ser2net, a program) changed without posting
// an event.
inline bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  QElapsedTimer clock;
  clock.start();
  QTimer beat;
  beat.start(10);
  while (!done()) {
    if (clock.elapsed() >= deadline.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

inline bool RunUntil(const std::function<bool()>& done, int deadlineMs = 3000) {
  return RunUntil(done, std::chrono::milliseconds(deadlineMs));
}

// Serves the event loop for a while, whatever happens.
inline void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}
