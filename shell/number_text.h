#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The digits, with a minus sign if negative.
std::string PlainDecimal(int64_t value);
// One blank before a value that is zero or positive (" 5"), a minus sign otherwise.
std::string BlankDecimal(int64_t value);
// Plain decimal with leading zeros to at least `width` digits.
std::string ZeroPadded(int64_t value, int width);

// A typed whole number from lo to hi: optional blanks around optional sign and
// digits, nothing else. Anything else (empty, letters, fractions, out of range) is none.
std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t lo, int64_t hi);
