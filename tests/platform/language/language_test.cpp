#include "platform/language/language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "shell/translation.h"
#include "tests/support/event_loop.h"

namespace {

TEST(Language, NamesAndDesktopsChooseAsTheUserExpects) {
  const struct {
    QString name;
    std::optional<Language> named;
  } names[] = {{"zh", Language::Chinese}, {"en", Language::English}, {"EN", Language::English},
               {"en_US", Language::English}, {"zh-CN", Language::Chinese}, {"de", std::nullopt},
               {"", std::nullopt},           {"english", std::nullopt}, {"e", std::nullopt}};
  for (const auto& c : names) EXPECT_EQ(LanguageNamed(c.name), c.named) << c.name.toStdString();

  const struct {
    QStringList desktop;
    Language language;
  } desktops[] = {{{"en-US", "en"}, Language::English},
                  {{"en-GB"}, Language::English},
                  {{"zh-CN"}, Language::Chinese},
                  {{"de-DE", "en-US"}, Language::Chinese},  // no German: the source language
                  {{"C"}, Language::Chinese},
                  {{}, Language::Chinese}};
  for (const auto& c : desktops)
    EXPECT_EQ(LanguageOfDesktop(c.desktop), c.language) << c.desktop.join(",").toStdString();
}

// The English translation is carried inside the program, the logic's texts follow it,
// and Qt's own buttons speak the same language; back in Chinese everything is the source.
TEST(Language, SwitchingMovesTheToolsAndQtsOwnTexts) {
  CoreApp();
  UseLanguage(Language::English);
  EXPECT_EQ(LanguageInUse(), Language::English);
  EXPECT_EQ(Tr("Form1", "运行"), "Run");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

  UseLanguage(Language::Chinese);
  EXPECT_EQ(LanguageInUse(), Language::Chinese);
  EXPECT_EQ(Tr("Form1", "运行"), "运行");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
}

}  // namespace
