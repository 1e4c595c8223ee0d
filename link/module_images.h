#pragma once
#include <map>
#include <optional>
#include <vector>

#include "protocol/module_image.h"
#include "protocol/reply.h"
#include "protocol/request_key.h"

// An image per module the tool talks to, kept by station and framing. A reply is
// filed only under the station its own station byte names, and only when its function
// and length answer the request out: a reply of another station, a late one or one of
// another function changes no image.
class ModuleImages {
 public:
  struct Taken {
    ReplyFit Fit = ReplyFit::NoRequest;
    StationKey Station;                // the station asked
    std::optional<ImagePart> Part;     // the part the reply wrote
    const ModuleImage* Image = nullptr;  // the station's image, when the reply answered
  };

  // A reply that passed its check (PDU, station first), read against `request`.
  Taken Take(const RequestKey& request, bool ascii, const std::vector<uint8_t>& pdu, int64_t nowMs);

  const ModuleImage* Find(const StationKey& station) const;
  const std::map<StationKey, ModuleImage>& All() const { return images_; }
  void Clear() { images_.clear(); }

 private:
  // At most 256 addresses in two framings: bounded by the address byte.
  std::map<StationKey, ModuleImage> images_;
};
