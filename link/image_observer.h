#pragma once
#include "protocol/module_image.h"

struct Tool;

// Told by the link right after a reply that answered its request has written a part
// of its station's image, so that it can read the image as it now stands.
class ImageObserver {
 public:
  virtual ~ImageObserver() = default;
  virtual void ImageWritten(const Tool& t, const StationKey& station, const ModuleImage& image, ImagePart part) = 0;
};
