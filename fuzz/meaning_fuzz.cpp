// Fuzz target for what the tool makes of a traffic entry: any request key, direction,
// framing, check and bytes, put into words (the meaning), judged as korvex88-cli
// judges an exchange, and written as the log's JSON line and the saved CSV and text
// rows. The receive targets reach these only through the tool's own requests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/exchange_verdict.h"
#include "tests/support/module_wire.h"
#include "traffic/traffic_meaning.h"
#include "traffic/traffic_text.h"

namespace {

// The functions the module answers, and their refusals: most inputs pick one of them.
constexpr uint8_t kFunctions[] = {1, 3, 5, 6, 16, 17, 0x81, 0x83, 0x85, 0x86, 0x90, 0x91};

uint16_t Word(const uint8_t* d) { return static_cast<uint16_t>(d[0] << 8 | d[1]); }

}  // namespace

// Header of 12 bytes: flags; the request's address, function, start, count and reply
// length; the count of bytes taken as the frame; the delay. Flags: bits 0-1 direction,
// 2 ASCII, 3-5 check, 6 request known, 7 the bytes framed (a good CRC or LRC around
// them, with the request's address and function in front when the body is short of them).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  const uint8_t flags = data[0];
  TrafficEntry e;
  e.Direction = static_cast<TrafficDirection>((flags & 3) == 3 ? 1 : flags & 3);
  e.Ascii = (flags & 4) != 0;
  e.Check = static_cast<TrafficCheck>(((flags >> 3) & 7) % 5);
  RequestKey& k = e.Request;
  k.Known = (flags & 0x40) != 0;
  k.Address = data[1];
  k.Function = data[2] < 2 * sizeof kFunctions ? kFunctions[data[2] % sizeof kFunctions] : data[2];
  k.Start = Word(data + 3);
  k.Count = Word(data + 5);
  k.ReplyLength = static_cast<int16_t>(Word(data + 7));
  e.Address = k.Known ? k.Address : -1;
  e.DelayMs = static_cast<int8_t>(data[11]) * 37;
  e.UtcMs = static_cast<int64_t>(Word(data + 9)) * 86400000;
  e.OffsetMinutes = static_cast<int16_t>(static_cast<int8_t>(data[10]) * 15);
  std::vector<uint8_t> body(data + 12, data + size);
  if (flags & 0x80) body = e.Ascii ? WireAscii(body) : WireRtu(body);
  e.Bytes = body;
  e.Counted = static_cast<int32_t>(Word(data + 9) % (e.Bytes.size() + 2));

  MeaningOf(e);
  if (e.Direction != TrafficDirection::Sent) {
    const ExchangeVerdict verdict = JudgeReply(e);
    ErrorKey(verdict.error);
  }
  // The log's line is JSON whatever the bytes: anything not UTF-8 is replaced.
  const std::string line = JsonLine(e);
  if (!nlohmann::json::accept(line)) std::abort();
  CsvLine(e);
  TabLine(e);
  return 0;
}
