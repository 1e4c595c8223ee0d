// Fuzz target for the receive path: arbitrary bytes from the line, any StartAddr,
// with or without a scan running, through un-framing, the check and the decoder, and
// through the traffic record: the bytes as a reply to any of the tool's requests and
// as what waited at a time-out, put into words and into the log's JSON line; and
// into the I/O history, written out as CSV.
// Built twice: RECEIVE_ASCII 0 for RTU framing, 1 for ASCII framing.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "history/history_csv.h"
#include "history/io_history.h"
#include "link/request_builders.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "traffic/traffic_record.h"
#include "traffic/traffic_text.h"

#ifndef RECEIVE_ASCII
#error "define RECEIVE_ASCII as 0 or 1"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FakePort port;
  FakeServices services;
  Tool t(port, services);
  Form1_Load(t);
  TrafficRecord record(services);
  t.Observer = &record;
  IoHistory history(4);
  t.ImageHook = &history;

  // Header: StartAddr (2 bytes), flags (scan running, count skew, framed, request),
  // slot. With "framed" set the rest is a reply body that gets a correct CRC or LRC,
  // so most inputs pass the check and reach the decoder. The request (flags' top three
  // bits and StartAddr's top bit) is the one the record reads the reply against.
  const uint8_t flags = data[2];
  const uint8_t slot = data[3];
  t.ModuleTable.Current = slot;
  t.ModuleTable.AsciiMode[slot] = RECEIVE_ASCII ? -1 : 0;
  t.ModuleTable.Addr[slot] = slot;
  void (*const requests[])(Tool&) = {GetDeviceID, GetTVALUE,    GetCVALUE,   GetTSTATE, GetCSTATE, GetALLDVALUE,
                                     GetModState, GetSys,       PutDO,       PutVO,     PutModState, PutSys};
  const unsigned request = (flags >> 5) | ((data[1] >> 4) & 8);
  if (request < sizeof requests / sizeof requests[0]) {
    t.Form1.Address.Text = "1";
    requests[request](t);
  }
  t.StartAddr = static_cast<int16_t>(data[0] | (data[1] << 8));
  if (flags & 1) {
    t.ModuleTable.Scanning = -1;
    t.ScanMode = t.ModuleTable.AsciiMode[slot];
  }
  std::vector<uint8_t> body(data + 4, data + size);
  if (flags & 0x10) body = RECEIVE_ASCII ? WireAscii(body) : WireRtu(body);
  port.waiting = std::move(body);
  port.countSkew = (flags >> 1) & 7;  // bytes that arrive between the count and the read

  Comm1_OnComm(t);
  // The same bytes again, as the time-out finds them.
  port.waiting.assign(data + 4, data + size);
  timMscon_Timer(t);
  // The log's line and a saved row between them read every field, the meaning included.
  for (std::size_t i = 0; i < record.size(); ++i) {
    JsonLine(record.at(i));
    CsvLine(record.at(i));
  }
  std::ostringstream csv;
  WriteHistoryCsv(csv, history);
  return 0;
}
