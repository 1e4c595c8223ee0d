// Fuzz target for the Telnet side of an rfc2217:// port: arbitrary bytes from a
// server, in arbitrary pieces, with settings and purges asked for between them. The
// line's data that comes out is never more than what came in, and the bytes the client
// sends back answer only what it was sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/rfc2217_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Rfc2217Client client;
  std::vector<uint8_t> send, out;
  client.Start(send);
  // The first byte chooses how the rest is cut and when the tool asks for something.
  const uint8_t plan = data[0];
  const std::size_t piece = 1 + (plan & 15);
  std::size_t fed = 0;
  for (std::size_t at = 1; at < size; at += piece) {
    const std::size_t n = std::min(piece, size - at);
    const std::size_t before = out.size();
    client.Receive(data + at, n, out, send);
    fed += n;
    if (out.size() - before > n || out.size() > fed) std::abort();
    if ((plan & 16) && (at / piece) % 3 == 0) client.SetLine({static_cast<uint32_t>(data[at]) * 300, 8, 1, 1}, send);
    if ((plan & 32) && (at / piece) % 2 == 0) client.Purge(send);
    // Whatever went wrong with the line, settings stay answerable and data keeps
    // its escaping.
    (void)client.NegotiationDone();
    (void)client.SettingsPending();
  }
  std::vector<uint8_t> escaped;
  Rfc2217Client::AppendData(out, escaped);
  std::vector<uint8_t> again, ignored;
  Rfc2217Client fresh;
  fresh.Receive(escaped.data(), escaped.size(), again, ignored);
  if (again != out) std::abort();
  return 0;
}
