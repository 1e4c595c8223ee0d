// korvex88's language at start: --lang over the language the settings keep over the
// desktop's; a language that is none of the tool's is refused before any window.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "platform/app/command_line.h"

namespace {

std::optional<int> Parse(std::vector<std::string> args, ToolCommandLine& out) {
  args.insert(args.begin(), "korvex88");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ParseToolCommandLine(static_cast<int>(args.size()), argv.data(), out);
}

TEST(StartLanguage, TheCommandLineOverTheSettingsOverTheDesktop) {
  const auto E = Language::English, C = Language::Chinese;
  const struct {
    std::vector<std::string> args;
    const char* kept;
    QStringList desktop;
    Language expected;
  } table[] = {
      {{}, "", {"zh-CN"}, C},
      {{}, "", {"en-US", "zh-CN"}, E},
      {{}, "", {"de-DE", "en-US"}, C},  // a language the tool has not: its source language
      {{}, "", {"C"}, C},
      {{}, "", {}, C},
      {{}, "zh", {"en-US"}, C},
      {{}, "en", {"zh-CN"}, E},
      {{}, "xx", {"en-GB"}, E},  // a kept value that names none: as if none were kept
      {{"--lang", "en"}, "zh", {"zh-CN"}, E},
      {{"--lang=zh"}, "en", {"en-US"}, C},
      {{"--lang", "en_US"}, "", {"zh-CN"}, E},
      {{"--log", "/tmp/x", "--lang", "zh"}, "", {"en-US"}, C},
  };
  for (const auto& c : table) {
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    SCOPED_TRACE(what + "| kept " + c.kept + " | desktop " + c.desktop.join(',').toStdString());
    ToolCommandLine options;
    ASSERT_EQ(Parse(c.args, options), std::nullopt);
    EXPECT_EQ(StartLanguage(options, QString::fromLatin1(c.kept), c.desktop), c.expected);
  }
}

TEST(StartLanguage, ALanguageTheToolHasNotIsBadUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--lang", "fr"}, {"--lang", ""}, {"--lang"}}) {
    ToolCommandLine options;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parse(args, options), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Usage: korvex88"), std::string::npos) << said;
  }
}

}  // namespace
