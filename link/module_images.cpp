/*
 * Files each checked reply that answers its request into a per-station image map, creating the
 * station's image on its first answer.
 */
#include "link/module_images.h"

ModuleImages::Taken ModuleImages::Take(const RequestKey& request, bool ascii, const std::vector<uint8_t>& pdu,
                                       int64_t nowMs) {
  Taken taken;
  taken.Station = {request.Address, ascii};
  taken.Fit = FitOf(request, pdu);
  // Any other fit returns with no part and a null image, and the map is left unchanged.
  if (taken.Fit != ReplyFit::Answers) return taken;
  ModuleImage& image = images_[taken.Station];
  taken.Part = ApplyToImage(image, DecodeReplyPdu(request.Start, pdu), nowMs);
  taken.Image = &image;
  return taken;
}

const ModuleImage* ModuleImages::Find(const StationKey& station) const {
  const auto it = images_.find(station);
  return it == images_.end() ? nullptr : &it->second;
}
