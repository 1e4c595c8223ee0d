/*
 * Tr passes each text to the translator installed through SetTranslator, which lives in one
 * function-local static, and falls back to the source text with %n filled in while that translator
 * is empty.
 */
#include "shell/translation.h"

#include <string_view>
#include <utility>

namespace {

Translator& Installed() {
  static Translator translator;
  return translator;
}

// The source text as it stands, with %n filled in as the translator would.
std::string Untranslated(const char* source, int n) {
  std::string text = source != nullptr ? source : "";
  if (n < 0) return text;
  const std::string count = std::to_string(n);
  // The search resumes past the digits just written, so an inserted count is never scanned again:
  // "%n items" with n 3 gives "3 items", and a negative n leaves %n as written.
  for (std::size_t at = text.find("%n"); at != std::string::npos; at = text.find("%n", at + count.size()))
    text.replace(at, 2, count);
  return text;
}

}  // namespace

std::string Tr(const char* context, const char* source, const char* disambiguation, int n) {
  const Translator& translate = Installed();
  if (!translate) return Untranslated(source, n);
  return translate(context, source, disambiguation, n);
}

void SetTranslator(Translator translator) { Installed() = std::move(translator); }
