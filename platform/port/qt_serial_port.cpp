#include "platform/port/qt_serial_port.h"

#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "link/network_port_name.h"

namespace {

struct LineSettingsParts {
  qint32 rate = 0;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// "rate,parity,data bits,stop bits", as in "9600,N,8,1". Empty when any part is
// not a value a serial line has; why goes to `why`.
std::optional<LineSettingsParts> ParseLineSettings(const QString& text, QString& why) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) {
    why = QCoreApplication::translate("QtSerialPort", "格式应为“速率,N,8,1”");
    return std::nullopt;
  }
  LineSettingsParts out;
  bool ok = false;
  const qlonglong rate = parts[0].trimmed().toLongLong(&ok);
  if (!ok || rate <= 0 || rate > 4000000) {
    why = QCoreApplication::translate("QtSerialPort", "速率“%1”不是有效的波特率").arg(parts[0].trimmed());
    return std::nullopt;
  }
  out.rate = static_cast<qint32>(rate);

  const QString parity = parts[1].trimmed().toUpper();
  if (parity == QLatin1String("N")) out.parity = QSerialPort::NoParity;
  else if (parity == QLatin1String("E")) out.parity = QSerialPort::EvenParity;
  else if (parity == QLatin1String("O")) out.parity = QSerialPort::OddParity;
  else if (parity == QLatin1String("M")) out.parity = QSerialPort::MarkParity;
  else if (parity == QLatin1String("S")) out.parity = QSerialPort::SpaceParity;
  else {
    why = QCoreApplication::translate("QtSerialPort", "校验方式“%1”无效").arg(parts[1].trimmed());
    return std::nullopt;
  }

  const int dataBits = parts[2].trimmed().toInt(&ok);
  if (!ok || dataBits < 5 || dataBits > 8) {
    why = QCoreApplication::translate("QtSerialPort", "数据位“%1”无效").arg(parts[2].trimmed());
    return std::nullopt;
  }
  out.dataBits = static_cast<QSerialPort::DataBits>(dataBits);

  const QString stop = parts[3].trimmed();
  if (stop == QLatin1String("1")) out.stopBits = QSerialPort::OneStop;
  else if (stop == QLatin1String("1.5")) out.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == QLatin1String("2")) out.stopBits = QSerialPort::TwoStop;
  else {
    why = QCoreApplication::translate("QtSerialPort", "停止位“%1”无效").arg(stop);
    return std::nullopt;
  }
  return out;
}

// A network port's name ("rfc2217://HOST:PORT") stands as it is.
QString DeviceUnderDev(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('/')) || NamesNetworkPort(trimmed.toStdString()))
    return trimmed;
  return QStringLiteral("/dev/") + trimmed;
}

// Why an open failed, in the user's words. A device that exists but may not be
// read and written is nearly always a user outside the dialout group.
QString OpenFailureReason(const QString& path, QSerialPort::SerialPortError error,
                          const QString& detail) {
  const QByteArray local = path.toLocal8Bit();
  const bool exists = ::access(local.constData(), F_OK) == 0;
  if (!exists || error == QSerialPort::DeviceNotFoundError) return QCoreApplication::translate("QtSerialPort", "设备不存在");
  if (::access(local.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
    return QCoreApplication::translate("QtSerialPort", "权限不足，当前用户须属于 dialout 组（sudo usermod -aG dialout $USER，然后重新登录）");
  }
  if (error == QSerialPort::PermissionError) {
    return QCoreApplication::translate("QtSerialPort", "设备已被其他程序占用或无权访问（%1）").arg(detail);
  }
  return detail;
}

}  // namespace

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    TakeArrivedBytes();
    RaiseIfThresholdReached();
  });
  connect(&port_, &QSerialPort::errorOccurred, this,
          [this](QSerialPort::SerialPortError error) { PortFailed(error); });
}

QtSerialPort::~QtSerialPort() {
  if (lister_ != nullptr) lister_->wait();
  onComm = nullptr;
  onError = nullptr;
  onNotice = nullptr;
  port_.close();
}

void QtSerialPort::SetCommPort(int number) {
  commPort_ = number;
  deviceName_.clear();
}

void QtSerialPort::SetCommPortName(const std::string& device) {
  deviceName_ = QString::fromStdString(device).trimmed();
  commPort_ = 0;
}

void QtSerialPort::SetSettings(const std::string& settings) {
  settings_ = QString::fromStdString(settings);
}

// QSerialPort hands bytes over unchanged, zeros included: binary is all it does.
void QtSerialPort::SetInputModeBinary() {}

bool QtSerialPort::PortOpen() const { return network_ ? network_->PortOpen() : port_.isOpen(); }

QString QtSerialPort::DevicePath() const { return PathFor(commPort_, deviceName_); }

QString QtSerialPort::PathFor(int commPort, const QString& deviceName) {
  if (!deviceName.isEmpty()) return DeviceUnderDev(deviceName);
  if (commPort < 1 || commPort > 4) return {};
  const QByteArray named = qgetenv(("KORVEX88_COM" + std::to_string(commPort)).c_str());
  if (!named.isEmpty()) return DeviceUnderDev(QString::fromLocal8Bit(named));
  return QStringLiteral("/dev/ttyS%1").arg(commPort - 1);
}

bool QtSerialPort::Open() {
  if (PortOpen()) return true;
  const QString path = DevicePath();
  if (NamesNetworkPort(path.toStdString())) {
    if (!OpenNetworkPort(path)) return false;
    NoteOpened();
    return true;
  }
  network_.reset();
  if (path.isEmpty()) {
    lastError_ = deviceName_.isEmpty() && commPort_ != 0
                     ? QCoreApplication::translate("QtSerialPort", "串口号 %1 不在 1 到 4 之间，无法打开").arg(commPort_).toStdString()
                     : QCoreApplication::translate("QtSerialPort", "未指定串口：请在端口列表中选择或输入设备名").toStdString();
    return false;
  }
  QString why;
  const auto line = ParseLineSettings(settings_, why);
  if (!line) {
    lastError_ = QCoreApplication::translate("QtSerialPort", "串口 %1 不接受线路设置“%2”：%3").arg(path, settings_, why).toStdString();
    return false;
  }

  port_.setPortName(path);
  port_.clearError();
  inCall_ = true;
  const bool opened = port_.open(QIODevice::ReadWrite);
  if (!opened) {
    inCall_ = false;
    lastError_ = QCoreApplication::translate("QtSerialPort", "无法打开串口 %1：%2")
                     .arg(path, OpenFailureReason(path, port_.error(), port_.errorString()))
                     .toStdString();
    return false;
  }
  const bool set = port_.setBaudRate(line->rate) && port_.setParity(line->parity) &&
                   port_.setDataBits(line->dataBits) && port_.setStopBits(line->stopBits) &&
                   port_.setFlowControl(QSerialPort::NoFlowControl);
  inCall_ = false;
  if (!set) {
    lastError_ = QCoreApplication::translate("QtSerialPort", "串口 %1 不接受线路设置“%2”：%3")
                     .arg(path, settings_, port_.errorString())
                     .toStdString();
    port_.close();
    return false;
  }
  openPath_ = path;
  NoteOpened();
  waiting_.clear();
  sentSinceDiscard_ = false;
  raised_ = false;
  ++generation_;
  return true;
}

void QtSerialPort::NoteOpened() {
  lastOpened_ = {true, deviceName_.isEmpty() ? commPort_ : 0, deviceName_.toStdString(), settings_.toStdString()};
}

void QtSerialPort::Close() {
  if (network_) return network_->Close();
  port_.close();
  waiting_.clear();
  sentSinceDiscard_ = false;
  raised_ = false;
  ++generation_;
}

std::string QtSerialPort::LastError() const { return network_ ? network_->LastError() : lastError_; }

bool QtSerialPort::Output(const std::vector<uint8_t>& bytes) {
  if (network_) return network_->Output(bytes);
  if (!port_.isOpen()) {
    lastError_ = QCoreApplication::translate("QtSerialPort", "串口 %1 未打开，无法发送").arg(DevicePath()).toStdString();
    return false;
  }
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  // Input from before the request goes now. The link discards input right after
  // the write; a module that answers before that (or a process held up between the
  // two) must not lose its reply to that discard.
  DropAllInput();
  port_.clearError();
  inCall_ = true;
  const qint64 written = port_.write(data);
  port_.flush();  // hand the bytes to the driver now rather than at the next event
  inCall_ = false;
  const QSerialPort::SerialPortError error = port_.error();
  if (written != data.size() || (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)) {
    lastError_ = QCoreApplication::translate("QtSerialPort", "向串口 %1 发送失败：%2")
                     .arg(openPath_, port_.errorString())
                     .toStdString();
    return false;
  }
  sentSinceDiscard_ = true;
  return true;
}

// What has arrived is read into the waiting bytes as it is. QIODevice::readAll would
// size a buffer of 64 KB for every call (several an exchange): where that buffer
// crosses the top of the heap, each call grows and trims the heap through the kernel.
void QtSerialPort::TakeArrivedBytes() {
  if (!port_.isOpen()) return;
  const qint64 arrived = port_.bytesAvailable();
  if (arrived <= 0) return;
  const qsizetype had = waiting_.size();
  waiting_.resize(had + static_cast<qsizetype>(arrived));
  const qint64 read = port_.read(waiting_.data() + had, arrived);
  waiting_.resize(had + static_cast<qsizetype>(std::max<qint64>(read, 0)));
}

int QtSerialPort::InBufferCount() {
  if (network_) return network_->InBufferCount();
  TakeArrivedBytes();
  return static_cast<int>(std::min<qsizetype>(waiting_.size(), 1 << 30));
}

void QtSerialPort::DiscardInput() {
  if (network_) return network_->DiscardInput();
  if (sentSinceDiscard_) {
    // The old input went just before the request; whatever is here now is the reply.
    sentSinceDiscard_ = false;
    raised_ = false;
    ++generation_;
    return;
  }
  DropAllInput();
}

void QtSerialPort::DropAllInput() {
  if (port_.isOpen()) {
    port_.clear(QSerialPort::Input);  // the driver's bytes as well as ours
    port_.skip(port_.bytesAvailable());
  }
  waiting_.clear();
  raised_ = false;
  ++generation_;
}

std::vector<uint8_t> QtSerialPort::Input() {
  if (network_) return network_->Input();
  TakeArrivedBytes();
  std::vector<uint8_t> bytes(waiting_.begin(), waiting_.end());
  waiting_.clear();
  raised_ = false;
  return bytes;
}

std::vector<uint8_t> QtSerialPort::PeekInput() {
  if (network_) return network_->PeekInput();
  TakeArrivedBytes();
  return {waiting_.begin(), waiting_.end()};
}

void QtSerialPort::SetRThreshold(int count) {
  if (network_) return network_->SetRThreshold(count);
  threshold_ = std::max(count, 0);
  raised_ = false;
  ++generation_;
  RaiseIfThresholdReached();
}

// The event comes once each time the waiting bytes reach the threshold, however
// many pieces the driver delivered them in. It is queued so that the logic runs
// between window events, never inside QSerialPort's own signal; a discard or a new
// threshold before it is delivered makes it stale.
void QtSerialPort::RaiseIfThresholdReached() {
  if (threshold_ <= 0 || raised_ || waiting_.size() < threshold_) return;
  raised_ = true;
  const quint64 generation = generation_;
  QMetaObject::invokeMethod(this, [this, generation] { DeliverComm(generation); },
                            Qt::QueuedConnection);
}

bool QtSerialPort::TakeDueReceiveEvent() {
  if (network_) return network_->TakeDueReceiveEvent();
  if (!port_.isOpen() || threshold_ <= 0) return false;
  // The port reads the system's buffer only when its notifier has been served; a
  // held-up loop may not have served it yet.
  pollfd ready{static_cast<int>(port_.handle()), POLLIN, 0};
  if (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) port_.waitForReadyRead(0);
  TakeArrivedBytes();
  if (waiting_.size() < threshold_) return false;
  // Whether queued already or not, this event is the caller's now.
  raised_ = true;
  ++generation_;
  return true;
}

void QtSerialPort::DeliverComm(quint64 generation) {
  if (generation != generation_ || !onComm) return;
  onComm();
}

// A port that fails under us (adapter unplugged, far end gone, read or write
// error) is closed and reported; the next request opens it again. Failures inside
// Open and Output are the caller's to report.
void QtSerialPort::PortFailed(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::NotOpenError:
    case QSerialPort::UnsupportedOperationError:
      return;
    default:
      break;
  }
  if (inCall_ || !port_.isOpen()) return;
  // After a hang-up the system's own error text is often a stale one; say what happened.
  QString what;
  switch (error) {
    case QSerialPort::ResourceError: what = QCoreApplication::translate("QtSerialPort", "设备已断开"); break;
    case QSerialPort::ReadError: what = QCoreApplication::translate("QtSerialPort", "读取失败，设备可能已断开"); break;
    case QSerialPort::WriteError: what = QCoreApplication::translate("QtSerialPort", "写入失败，设备可能已断开"); break;
    default: what = port_.errorString(); break;
  }
  const QString text =
      lossEndsUse_ ? QCoreApplication::translate("QtSerialPort", "串口 %1 %2，已关闭").arg(openPath_, what)
                   : QCoreApplication::translate("QtSerialPort", "串口 %1 %2，已关闭；下一条命令将重新打开").arg(openPath_, what);
  // Closing inside QSerialPort's own notification is not safe: close from the loop.
  const quint64 generation = generation_;
  QMetaObject::invokeMethod(
      this,
      [this, generation, text] {
        if (generation != generation_ || !port_.isOpen()) return;
        Close();
        lastError_ = text.toStdString();
        if (onError) onError(lastError_);
      },
      Qt::QueuedConnection);
}

void QtSerialPort::SetLossEndsUse(bool ends) {
  lossEndsUse_ = ends;
  if (network_) network_->SetLossEndsUse(ends);
}

bool QtSerialPort::OpenPending() const { return network_ && network_->OpenPending(); }

int QtSerialPort::ReplyDelayMs() const { return network_ ? network_->ReplyDelayMs() : 0; }

// A name for the network opens the network port in place of the serial one; it keeps
// its connection for the next open of the same name.
bool QtSerialPort::OpenNetworkPort(const QString& name) {
  if (port_.isOpen()) port_.close();
  if (!network_) {
    network_ = std::make_unique<NetworkPort>();
    network_->onComm = [this] {
      if (onComm) onComm();
    };
    network_->onError = [this](const std::string& why) {
      if (onError) onError(why);
    };
    network_->onNotice = [this](const std::string& text) {
      if (onNotice) onNotice(text);
    };
  }
  network_->SetLossEndsUse(lossEndsUse_);
  network_->SetCommPortName(name.toStdString());
  network_->SetSettings(settings_.toStdString());
  return network_->Open();
}

std::vector<std::string> QtSerialPort::ListDevices() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    names.push_back(info.portName().toStdString());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void QtSerialPort::ListDevicesInBackground(std::function<void(std::vector<std::string>)> listed) {
  if (lister_ != nullptr) return;
  lister_.reset(QThread::create([this, listed = std::move(listed)] {
    std::vector<std::string> names = ListDevices();
    // Queued to this object: it runs on the window's thread, and the destructor
    // waits for this thread, so the object is alive here.
    QMetaObject::invokeMethod(
        this, [listed, names = std::move(names)] { listed(names); }, Qt::QueuedConnection);
  }));
  lister_->start();
}
