#include "platform/desktop/first_shown.h"

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <cstring>

long PeakRssKb(const char* statusPath) {
  FILE* status = std::fopen(statusPath, "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kb;
}

namespace {

// Waits for the first paint of any widget. The paint runs inside the repaint of
// the whole window, which ends by handing the picture to the window system; the
// queued call runs right after that, so its time stamp is "first window shown".
class FirstShownFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      seen_ = true;
      QMetaObject::invokeMethod(this, &FirstShownFilter::Report, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[96];
    const int n = std::snprintf(line, sizeof line, "first-shown %lld %ld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                PeakRssKb());
    if (write(STDOUT_FILENO, line, n) != n) std::perror("first-shown");
    QCoreApplication::quit();
  }

  bool seen_ = false;
};

}  // namespace

void InstallFirstShownHook(QApplication& app) {
  if (!std::getenv("KORVEX88_FIRST_SHOWN")) return;
  app.installEventFilter(new FirstShownFilter(&app));
}
