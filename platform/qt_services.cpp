/*
 * Supplies the logic's services from Qt and the standard library: the local date and time, a
 * monotonic millisecond count, a beep, ending through an optional hook, a modal OK/Cancel question
 * and a locale-formatted short date.
 */
#include "platform/qt_services.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <chrono>

// Whole seconds only; the milliseconds of the current time are dropped.
DateTime QtServices::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// The steady clock is unaffected by changes to the wall clock, but its epoch is unspecified, so
// only differences between two readings mean anything.
int64_t QtServices::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtServices::Beep() { QApplication::beep(); }

void QtServices::End() {
  if (end_) end_();
}

// The nested event loop of exec blocks until the box closes; any result other than Ok returns
// false.
bool QtServices::ConfirmOkCancel(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

std::string QtServices::ShortDate(int year, int month, int day) {
  return QLocale::system().toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
}
