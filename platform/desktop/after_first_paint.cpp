/*
 * Installs an event filter, owned by the window, that removes itself at the window's first paint
 * and queues the callback; the filter deletes itself once the callback has run.
 */
#include "platform/desktop/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // After the paint has reached the screen, not inside it.
      QTimer::singleShot(0, this, [this] {
        then_();
        deleteLater();
      });
    }
    // Never consumes the event, so the paint itself still happens.
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then) {
  window.installEventFilter(new FirstPaintWatch(window, std::move(then)));
}
