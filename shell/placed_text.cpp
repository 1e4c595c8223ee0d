/*
 * Replaces %1 to %9 with arguments by position in one left-to-right scan. A placeholder with no
 * matching argument, and "%0", are copied through unchanged.
 */
#include "shell/placed_text.h"

#include <cstddef>

std::string Placed(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += *(args.begin() + n);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}
