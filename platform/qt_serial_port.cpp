/*
 * Gives the window's Comm1 a port with no state: the setters, Close and DiscardInput ignore their
 * calls, PortOpen and Open report false, Output sends nothing and reports false, and the input
 * calls find no bytes.
 */
#include "platform/qt_serial_port.h"

// Placeholder until the QSerialPort adapter lands: a port that never opens.
QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {}
QtSerialPort::~QtSerialPort() = default;
void QtSerialPort::SetCommPort(int) {}
void QtSerialPort::SetCommPortName(const std::string&) {}
void QtSerialPort::SetSettings(const std::string&) {}
void QtSerialPort::SetInputModeBinary() {}
bool QtSerialPort::PortOpen() const { return false; }
bool QtSerialPort::Open() { return false; }
void QtSerialPort::Close() {}
// Every call returns the same fixed text, so a caller that shows this after a failed Open shows it
// every time.
std::string QtSerialPort::LastError() const { return "串口尚未实现"; }
bool QtSerialPort::Output(const std::vector<uint8_t>&) { return false; }
int QtSerialPort::InBufferCount() { return 0; }
void QtSerialPort::DiscardInput() {}
std::vector<uint8_t> QtSerialPort::Input() { return {}; }
void QtSerialPort::SetRThreshold(int) {}
std::vector<std::string> QtSerialPort::AvailableDevices() { return {}; }
