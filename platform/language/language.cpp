#include "platform/language/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "shell/translation.h"

namespace {

Language inUse = Language::Chinese;
std::unique_ptr<QTranslator> toolTranslation;
std::unique_ptr<QTranslator> qtTranslation;

// Replaces an installed translator by one loaded from file in dir, or by none where
// the file is missing (a Qt without its translations still shows its own English).
void Replace(std::unique_ptr<QTranslator>& slot, const QString& file, const QString& dir) {
  if (slot) QCoreApplication::removeTranslator(slot.get());
  slot.reset();
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(file, dir)) return;
  QCoreApplication::installTranslator(translator.get());
  slot = std::move(translator);
}

}  // namespace

std::optional<Language> LanguageNamed(const QString& name) {
  const QString code = name.trimmed().toLower().left(3);
  if (code == "zh" || code.startsWith("zh_") || code.startsWith("zh-")) return Language::Chinese;
  if (code == "en" || code.startsWith("en_") || code.startsWith("en-")) return Language::English;
  return std::nullopt;
}

Language LanguageOfDesktop(const QStringList& uiLanguages) {
  if (uiLanguages.isEmpty()) return Language::Chinese;
  return LanguageNamed(uiLanguages.first()) == Language::English ? Language::English : Language::Chinese;
}

QString LanguageCode(Language language) { return language == Language::English ? "en" : "zh"; }

void UseLanguage(Language language) {
  inUse = language;
  const bool english = language == Language::English;
  // The window's own formats (dates as 2006-9-15) do not follow the locale; the
  // calendar's month and day names and Qt's number formats do.
  QLocale::setDefault(QLocale(english ? QLocale::English : QLocale::Chinese,
                              english ? QLocale::UnitedStates : QLocale::China));
  Replace(qtTranslation, english ? "qtbase_en" : "qtbase_zh_CN",
          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  Replace(toolTranslation, english ? "korvex88_en" : QString(), ":/i18n");
  if (!english) {
    SetTranslator({});
    return;
  }
  SetTranslator([](const char* context, const char* source, const char* disambiguation, int n) {
    return QCoreApplication::translate(context, source, disambiguation, n).toStdString();
  });
}

Language LanguageInUse() { return inUse; }
