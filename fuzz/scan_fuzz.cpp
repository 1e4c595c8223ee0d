// Fuzz target for the scan: 扫描模块 or the wide scan, whose probes are answered any
// number of times with any bytes, framed or not, as a module at the probed address, at
// another, or with another identity, among ticks, time-outs, Start and Stop. However
// the line answers, a scan lists at most one module a probe, keeps the slot in use
// inside the module table and ends after its probes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/module_scan.h"
#include "link/wide_scan.h"
#include "shell/events.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

// Byte 0 picks the scan (bit 0 wide; bits 1-3 the range's end for the wide scan), then
// each step is one byte of operation and the bytes it takes:
//   0-3  a scan tick            4  the reply time-out
//   5-7  the module answers the last probe n times (next byte: n 1..4, address offset)
//   8    raw bytes arrive (next byte: length, then the bytes), a receive event
//   9    Start with the entry (next byte) picked, or a typed address
//   10   Stop
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FakePort port;
  FakeServices services;
  Tool t(port, services);
  Form1_Load(t);
  t.Form2.EndTimer.Disable();
  const bool wide = data[0] & 1;
  if (wide) {
    t.WideScan.FirstAddress = 1;
    t.WideScan.LastAddress = 1 + ((data[0] >> 1) & 7) * 4;
    WideScanStart_Click(t);
  } else {
    Command2_Click(t);
  }
  std::size_t probes = 0;
  std::size_t i = 1;
  auto next = [&](uint8_t otherwise) { return i < size ? data[i++] : otherwise; };
  for (int steps = 0; i < size && steps < 4000; ++steps) {
    const uint8_t op = static_cast<uint8_t>(next(0) % 11);
    if (op <= 3) {
      if (!t.Form1.ScanModTimer.Enabled) continue;
      const std::size_t sent = port.written.size();
      ScanModTimer_Timer(t);
      probes += port.written.size() - sent;
    } else if (op == 4) {
      timMscon_Timer(t);
    } else if (op <= 7 && !port.written.empty()) {
      const uint8_t how = next(0);
      const auto [address, ascii] = ProbeTargetOf(port.written.back());
      const int station = (address + (how >> 2)) & 255;
      const std::string identity = op == 7 ? "VANTROKORVEX89" : "VANTROKORVEX88";
      const std::vector<uint8_t> pdu = IdentityPdu(station, identity, how & 15, how >> 4);
      for (int n = 0; n <= (how & 3); ++n) {
        port.waiting = ascii ? WireAscii(pdu) : WireRtu(pdu);
        Comm1_OnComm(t);
      }
    } else if (op == 8) {
      const std::size_t length = next(0) % 64;
      port.waiting.assign(data + i, data + std::min(size, i + length));
      i = std::min(size, i + length);
      Comm1_OnComm(t);
    } else if (op == 9) {
      const uint8_t entry = next(0);
      if (entry < 0x80) {
        t.Form1.ModNO.Select(entry * 4);
      } else {
        t.Form1.ModNO.ListIndex = -1;
        t.Form1.Address.Text = std::to_string(entry);
      }
      Start_Click(t);
    } else if (op == 10) {
      Command3_Click(t);
    }
    // Whatever arrived: one entry a probe at most, the slot in use in the table.
    Check(static_cast<std::size_t>(t.Form1.ModNO.ListCount()) <= probes);
    Check(t.FoundModules.size() == static_cast<std::size_t>(t.Form1.ModNO.ListCount()));
    Check(t.ModuleTable.Current >= 0 && t.ModuleTable.Current < kModuleSlots);
    Check(t.ModuleTable.ScanAddr >= 0 && t.ModuleTable.ScanAddr <= 256);
  }
  // A scan that was left running ends within its plan's ticks.
  for (int tick = 0; tick < 600 && t.Form1.ScanModTimer.Enabled; ++tick) {
    const std::size_t sent = port.written.size();
    ScanModTimer_Timer(t);
    probes += port.written.size() - sent;
    timMscon_Timer(t);
  }
  Check(!t.Form1.ScanModTimer.Enabled);
  Check(static_cast<std::size_t>(t.Form1.ModNO.ListCount()) <= probes);
  return 0;
}
