#pragma once
// Helpers for the simulator's tests: frames written as text, and the modules the
// tables are written against.
#include <termios.h>

#include <cstdio>
#include <string>

#include "sim/line.h"
#include "sim/module.h"

namespace simtest {

// "01 11 C0 2C" → bytes.
inline sim::Bytes Hex(const std::string& text) {
  sim::Bytes bytes;
  int digits = 0;
  unsigned value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (++digits == 2) {
      bytes.push_back(static_cast<uint8_t>(value));
      digits = 0;
      value = 0;
    }
  }
  return bytes;
}

// Bytes → "01 11 C0 2C", so a failing comparison reads as a frame.
inline std::string HexOf(const sim::Bytes& bytes) {
  std::string text;
  char pair[4];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

// Sets the rate of a terminal the way a serial-port client does; a module
// answers only when its line runs at the module's rate.
inline bool SetSpeed(int fd, speed_t speed) {
  termios tio{};
  return tcgetattr(fd, &tio) == 0 && cfsetspeed(&tio, speed) == 0 && tcsetattr(fd, TCSANOW, &tio) == 0;
}

inline sim::Bytes Chars(const std::string& text) { return {text.begin(), text.end()}; }
inline std::string TextOf(const sim::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A still module with known contents: inputs 0, 9, 22; DO 0, 11; V 3, 15;
// timer values 1, 0x1234 ... 65535; counter values 7 ... 256; timer flags 0 and
// 15; counter flags 1 and 8; the block 00 01 03 00 00 01 2C 07 D6 09 0F 08 05 03.
inline sim::Module KnownModule(uint8_t address, sim::Framing framing) {
  sim::Module m;
  m.address = address;
  m.framing = framing;
  m.di[0] = m.di[9] = m.di[22] = true;
  m.dout[0] = m.dout[11] = true;
  m.v[3] = m.v[15] = true;
  m.timerValue[0] = 1;
  m.timerValue[1] = 0x1234;
  m.timerValue[15] = 65535;
  m.counterValue[0] = 7;
  m.counterValue[15] = 256;
  m.timerFlag[0] = m.timerFlag[15] = true;
  m.counterFlag[1] = m.counterFlag[8] = true;
  m.baudIndex = 3;
  m.serialNo = 300;
  m.year = 2006;
  m.month = 9;
  m.day = 15;
  m.hour = 8;
  m.minute = 5;
  m.second = 3;
  return m;
}

// Station 1 in RTU, station 3 in ASCII (in debug state), station 7 in both.
inline sim::Line KnownLine() {
  sim::Module ascii = KnownModule(3, sim::Framing::Ascii);
  ascii.debug = true;
  sim::Line line({KnownModule(1, sim::Framing::Rtu), ascii, KnownModule(7, sim::Framing::Both)});
  line.setLiving(false);
  return line;
}

}  // namespace simtest
