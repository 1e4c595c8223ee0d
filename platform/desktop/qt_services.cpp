#include "platform/desktop/qt_services.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <chrono>

DateTime QtServices::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// Looking up the local offset costs tens of microseconds (the time zone is read again
// each time), too much for every frame of a burst. The offset can only change at a
// whole second, so it is looked up once for each second that frames come in.
WallTime QtServices::WallClock() {
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  if (second != offsetSecond_) {
    offsetSecond_ = second;
    offsetMinutes_ = QDateTime::fromSecsSinceEpoch(second).offsetFromUtc() / 60;
  }
  return {ms, offsetMinutes_};
}

int64_t QtServices::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtServices::Beep() { QApplication::beep(); }

void QtServices::End() {
  if (end_) end_();
}

bool QtServices::ConfirmOkCancel(const std::string& text, const std::string& title, const std::string& detail) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
  box.setObjectName("ConfirmBox");
  if (!detail.empty()) box.setInformativeText(QString::fromStdString(detail));
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

// The window's own date, as the parameter read shows the manufacture date: the same
// in every language and under every locale.
std::string QtServices::ShortDate(int year, int month, int day) {
  return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day).toStdString();
}
