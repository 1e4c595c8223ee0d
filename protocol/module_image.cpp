/*
 * Folds a decoded reply into the tool's image of one module: each branch copies the reply's fields
 * and stamps the part's read time, so Known() turns true only for a part that some reply has
 * carried.
 */
#include "protocol/module_image.h"

namespace {

// Records nowMs at the part's index and returns the part.
std::optional<ImagePart> Stamp(ModuleImage& image, ImagePart part, int64_t nowMs) {
  image.ReadAtMs[static_cast<int>(part)] = nowMs;
  return part;
}

}  // namespace

std::optional<ImagePart> ApplyToImage(ModuleImage& image, const ReplyResult& r, int64_t nowMs) {
  // This is set for every reply kind, including those that write no part.
  image.LastReplyMs = nowMs;
  switch (r.Kind) {
    case ReplyKind::Image:
      image.Di = r.Di;
      image.Do = r.Do;
      image.V = r.V;
      return Stamp(image, ImagePart::BitImage, nowMs);
    case ReplyKind::TimerFlags: image.TimerFlags = r.Flags; return Stamp(image, ImagePart::TimerFlags, nowMs);
    case ReplyKind::CounterFlags: image.CounterFlags = r.Flags; return Stamp(image, ImagePart::CounterFlags, nowMs);
    case ReplyKind::TimerValues:
    case ReplyKind::CounterValues: {
      // A count of zero writes nothing and leaves the part's read time as it was.
      if (r.ValueCount == 0) return std::nullopt;
      auto& values = r.Kind == ReplyKind::TimerValues ? image.TimerValues : image.CounterValues;
      // Only the first ValueCount slots change; the remaining slots keep their earlier values.
      for (int k = 0; k < r.ValueCount; ++k) values[k] = r.Values[k];
      return Stamp(image, r.Kind == ReplyKind::TimerValues ? ImagePart::TimerValues : ImagePart::CounterValues, nowMs);
    }
    case ReplyKind::ParamBlock:
      image.Params = r.Params;
      image.ParamsReadAtMs = nowMs;
      image.RunState = r.RunState;
      return Stamp(image, ImagePart::RunState, nowMs);
    case ReplyKind::RunState: image.RunState = r.RunState; return Stamp(image, ImagePart::RunState, nowMs);
    case ReplyKind::Identity:
      image.Identity = r.Identity;
      image.Version = r.Version;
      image.IdentityReadAtMs = nowMs;
      return std::nullopt;
    default: return std::nullopt;
  }
}
