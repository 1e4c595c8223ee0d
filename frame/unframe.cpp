/*
 * Copies the received bytes into a temporary frame record, checks them as ASCII or RTU, and
 * returns the PDU with the trailing check bytes removed.
 */
#include "frame/unframe.h"

#include <algorithm>

#include "frame/ascii_frame.h"
#include "frame/frame_buffer.h"
#include "frame/rtu_frame.h"

UnframedBytes Unframe(const std::vector<uint8_t>& bytes, int counted, bool ascii) {
  FrameBufferRecord fb;
  fb.Data = bytes;
  // Length is int16, so counted is clamped to 0..min(32767, size) before the cast.
  fb.Length = static_cast<int16_t>(std::clamp<int>(counted, 0, std::min<int>(32767, static_cast<int>(bytes.size()))));
  int pdu = 0;
  if (ascii) {
    AsciiFrameToBytes(fb);
    pdu = UsableLength(fb) - 1;  // the LRC byte follows the PDU
  } else {
    CheckRtuReply(fb);
    pdu = UsableLength(fb) - 2;  // the CRC's two bytes
  }
  UnframedBytes out;
  out.CheckPassed = fb.Check == 0;
  // A frame too short for its check, such as a 2-byte RTU frame, gives an empty PDU.
  if (pdu > 0) out.Pdu.assign(fb.Data.begin(), fb.Data.begin() + pdu);
  return out;
}
