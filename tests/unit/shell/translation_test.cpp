#include "shell/translation.h"

#include <gtest/gtest.h>

#include "shell/placed_text.h"

namespace {

// Without a translator the source stands, %n filled; with one, each text is asked
// for with its context, disambiguation and count, and the answer is what is shown.
TEST(Translation, SourceTextsStandUntilATranslatorIsInstalled) {
  SetTranslator({});
  EXPECT_EQ(Tr("Scan", "找到模块地址为:%1"), "找到模块地址为:%1");
  EXPECT_EQ(Tr("Scan", "找到 %n 个模块", nullptr, 12), "找到 12 个模块");
  EXPECT_EQ(Placed(Tr("Scan", "找到模块地址为:%1"), {"5"}), "找到模块地址为:5");

  std::string asked;
  SetTranslator([&](const char* context, const char* source, const char* disambiguation, int n) {
    asked = std::string(context) + "|" + source + "|" + (disambiguation ? disambiguation : "-") + "|" +
            std::to_string(n);
    return std::string("Found %n modules");
  });
  EXPECT_EQ(Tr("Scan", "找到 %n 个模块", "status bar", 3), "Found %n modules");
  EXPECT_EQ(asked, "Scan|找到 %n 个模块|status bar|3");
  SetTranslator({});
  EXPECT_EQ(Tr("Scan", "运行"), "运行");
}

}  // namespace
