// Fuzz target for the receive path: arbitrary bytes from the line, any StartAddr,
// with or without a scan running, through un-framing, the check and the decoder.
// Built twice: RECEIVE_ASCII 0 for RTU framing, 1 for ASCII framing.
#include <cstddef>
#include <cstdint>

#include "shell/events.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

#ifndef RECEIVE_ASCII
#error "define RECEIVE_ASCII as 0 or 1"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FakePort port;
  FakeServices services;
  Tool t(port, services);
  Form1_Load(t);

  // Header: StartAddr (2 bytes), flags (scan running, count skew, framed), slot.
  // With "framed" set the rest is a reply body that gets a correct CRC or LRC, so
  // most inputs pass the check and reach the decoder.
  t.StartAddr = static_cast<int16_t>(data[0] | (data[1] << 8));
  const uint8_t flags = data[2];
  const uint8_t slot = data[3];
  t.ModuleTable.Current = slot;
  t.ModuleTable.AsciiMode[slot] = RECEIVE_ASCII ? -1 : 0;
  t.ModuleTable.Addr[slot] = slot;
  if (flags & 1) {
    t.ModuleTable.Scanning = -1;
    t.ScanMode = t.ModuleTable.AsciiMode[slot];
  }
  std::vector<uint8_t> body(data + 4, data + size);
  if (flags & 0x10) body = RECEIVE_ASCII ? WireAscii(body) : WireRtu(body);
  port.waiting = std::move(body);
  port.countSkew = (flags >> 1) & 7;  // bytes that arrive between the count and the read

  Comm1_OnComm(t);
  return 0;
}
