/*
 * Reads an un-framed reply's fixed positions into the tool's typed fields: timer or counter flags,
 * the three bit groups of the image, up to 16 values, the run-state bit, and the identity and
 * version text. Bit groups are read low byte first through Word and UnpackBits; values are read
 * high byte first. The caller must have checked that the reply is long enough.
 */
#include "protocol/reply_fields.h"

#include <algorithm>

#include "frame/hex_text.h"

namespace {

// Low byte at the lower position: d[3] = 0x34 and d[4] = 0x12 give 0x1234.
uint32_t Word(const std::vector<uint8_t>& d, int low) { return d[low + 1] * 256u + d[low]; }

// A version number 0..9 shows as its digit; the module's alphabet is 7-bit, so a
// code of 128 and above is no character of it.
std::string VersionCharacter(uint8_t number) {
  // Adding 48 turns 5 into 53, the digit 5; a byte up to 255 gives up to 303.
  const int code = number + 48;
  return code < 128 ? std::string(1, static_cast<char>(code)) : std::string("\xEF\xBF\xBD");
}

}  // namespace

void UnpackFlags(const std::vector<uint8_t>& d, std::array<int16_t, 16>& flags) {
  UnpackBits(flags, Word(d, 3));
}

void UnpackBitImage(const std::vector<uint8_t>& d, std::array<int16_t, 23>& inputs,
                    std::array<int16_t, 12>& outputs, std::array<int16_t, 16>& vBits) {
  // d[5] is the top of a 24-bit word, but only 23 bits are unpacked, so its bit 7 is dropped.
  UnpackBits(inputs, d[5] * 65536u + Word(d, 3));
  UnpackBits(outputs, Word(d, 6));
  UnpackBits(vBits, Word(d, 8));
}

// A byte count of 33 gives 16; 40 gives 20, which the cap cuts to 16.
int ValueCount(const std::vector<uint8_t>& d) { return std::min(d[2] / 2, kMaxValues); }

void UnpackValues(const std::vector<uint8_t>& d, int count, std::array<int32_t, 16>& values) {
  // High byte first, unlike Word: d[3] = 1 and d[4] = 2 give 258.
  for (int k = 0; k < count; ++k) values[k] = d[3 + 2 * k] * 256 + d[4 + 2 * k];
}

int16_t RunStateOf(const std::vector<uint8_t>& d) { return static_cast<int16_t>(d[3] & 1); }

std::string IdentityText(const std::vector<uint8_t>& d) { return BytesAsCharacters(d, 3, 16); }

std::string VersionText(const std::vector<uint8_t>& d) {
  return VersionCharacter(d[17]) + "." + VersionCharacter(d[18]);
}
