// Fuzz target for the listener's frame finder and pairing: any bytes heard, in any
// pieces, with silences between some of them, in any of the three framings. Every
// byte comes out exactly once and in order, inside a frame or in a run of bytes that
// made no frame; no more than the bound is ever held; every frame has a shape of
// this line; and no station has more replies and unanswered requests than requests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "listen/frame_finder.h"
#include "listen/pairing.h"

namespace {

void Check(const std::vector<HeardPiece>& pieces, std::vector<uint8_t>& heard, LinePairing& pairing) {
  for (const HeardPiece& p : pieces) {
    if (p.Bytes.empty() || p.LastMs < p.FirstMs) std::abort();
    if (p.IsFrame && ShapeOf(p.Pdu) == PduShape::None) std::abort();
    heard.insert(heard.end(), p.Bytes.begin(), p.Bytes.end());
    (void)pairing.Take(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the framing, how the rest is cut and where the line is quiet.
  const uint8_t plan = data[0];
  const auto framing = static_cast<FindFraming>(plan % 3);
  const std::size_t piece = 1 + ((plan >> 2) & 15) * 7;
  const bool silences = (plan & 64) != 0;
  FrameFinder finder(framing);
  LinePairing pairing(1 + (plan >> 4));
  std::vector<uint8_t> heard;
  int64_t ms = 0;
  for (std::size_t at = 1; at < size; at += piece) {
    const std::size_t n = std::min(piece, size - at);
    ms += data[at] & 7;
    Check(finder.Feed(data + at, n, ms, silences && (data[at] & 8)), heard, pairing);
    if (finder.Held() > FrameFinder::kMostHeld) std::abort();
    (void)pairing.Tick(ms);
  }
  Check(finder.Flush(), heard, pairing);
  if (finder.Held() != 0) std::abort();
  if (heard.size() != size - 1 || !std::equal(heard.begin(), heard.end(), data + 1)) std::abort();
  for (const auto& [station, f] : pairing.Stations())
    if (f.Replies + f.TimeOuts + f.FailedChecks > f.Requests) std::abort();
  return 0;
}
