/*
 * Decimal formatters and a strict whole-number parser for the window's text fields.
 */
#include "shell/number_text.h"

#include <cstddef>

std::string PlainDecimal(int64_t value) { return std::to_string(value); }

std::string BlankDecimal(int64_t value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string ZeroPadded(int64_t value, int width) {
  // The magnitude is padded first and the sign is then put before the zeros, so ZeroPadded(-7, 3)
  // gives "-007".
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t lo, int64_t hi) {
  std::size_t i = 0, end = text.size();
  while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  bool negative = false;
  // Only one sign is taken. A lone "-" reaches the empty check below and yields none, and "+-5"
  // fails at the second sign.
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return std::nullopt;
  int64_t value = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The cap is checked after every digit, so value stays below about 10^12 and cannot overflow.
    // A magnitude above the cap is refused whatever lo and hi allow.
    if (value > 99999999999LL) return std::nullopt;  // far beyond any field
  }
  if (negative) value = -value;
  if (value < lo || value > hi) return std::nullopt;
  return value;
}
