#pragma once
#include <cstdint>

#include "sim/module.h"

// A module that stands still, with every value set apart from its neighbours so
// that a value read into the wrong place shows.
inline sim::Module StillModule(uint8_t address, sim::Framing framing, int rate = 9600,
                               uint32_t serialNo = 1234567) {
  sim::Module m;
  m.address = address;
  m.framing = framing;
  m.setRate(rate);
  for (int i = 0; i < 23; ++i) m.di[i] = (i % 3) == 0;
  for (int i = 0; i < 12; ++i) m.dout[i] = (i % 4) == 1;
  for (int i = 0; i < 16; ++i) {
    m.v[i] = (i % 5) == 2;
    m.timerValue[i] = static_cast<uint16_t>(1000 + 257 * i);
    m.counterValue[i] = static_cast<uint16_t>(65535 - 311 * i);
    m.timerFlag[i] = (i % 2) == 0;
    m.counterFlag[i] = (i % 7) == 3;
  }
  m.serialNo = serialNo;
  m.year = 2019;
  m.month = 11;
  m.day = 4;
  m.hour = 17;
  m.minute = 42;
  m.second = 9;
  return m;
}
