#pragma once

struct Tool;

// The parts of the I/O image that one reply writes.
enum class ImagePart {
  BitImage,      // DiBit, DoBit and VoBit
  TimerFlags,    // TimerBit
  CounterFlags,  // CounterBit
  TimerValues,   // TimerValue
  CounterValues, // CounterValue
  RunState,      // RunState, from the run-state reply or the parameter block
};

// Told by the decoder right after a reply has written its part of the image, so
// that it can read the image as it now stands.
class ImageObserver {
 public:
  virtual ~ImageObserver() = default;
  virtual void ImageWritten(const Tool& t, ImagePart part) = 0;
};

// Tells the tool's observer, if it has one.
void TellImageWritten(const Tool& t, ImagePart part);
