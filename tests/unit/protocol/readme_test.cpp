// What the README tells a user about the window's checks is what the window checks:
// the range it names for a typed value is the range of the window's own refusal.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "shell/sys_param.h"

namespace {

std::string Readme() {
  std::ifstream in(KORVEX88_README);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "A 到 B" of a refusal text.
std::string RangeOfRefusal(const std::string& text) {
  std::smatch m;
  return std::regex_search(text, m, std::regex("(\\d+) 到 (\\d+)")) ? m[1].str() + "-" + m[2].str() : "";
}

TEST(Readme, NamesTheSerialRangeTheWindowRefusesOutside) {
  std::string readme = Readme();
  ASSERT_FALSE(readme.empty()) << KORVEX88_README;
  // The README's lines are wrapped anywhere: read it as one line.
  readme = std::regex_replace(readme, std::regex("\\s+"), " ");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(readme, m, std::regex("a serial number that is not a whole number from (\\d+) to (\\d+)")));
  EXPECT_EQ(m[1].str() + "-" + m[2].str(), RangeOfRefusal(kBadSerialText));
}

}  // namespace
