#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The languages the tool speaks. Chinese is the source every text is written in, and
// the language of every desktop the tool has no translation for.
enum class Language { Chinese, English };

// "zh" or "en", as typed after --lang or kept in the settings; a region may follow
// ("zh_CN", "en-US"). Anything else is no language of the tool's.
std::optional<Language> LanguageNamed(const QString& name);

// The language of a desktop whose preferred languages are uiLanguages, first first:
// English where the first is English, Chinese otherwise (the C locale included).
Language LanguageOfDesktop(const QStringList& uiLanguages);

QString LanguageCode(Language language);

// Puts the tool in a language: the tool's own translation (none for Chinese, the
// source), Qt's own (standard buttons, file dialogs, the calendar) and the logic's
// texts through Tr. Installing a translator sends every widget QEvent::LanguageChange,
// so open windows translate themselves again. Needs a QCoreApplication.
void UseLanguage(Language language);

Language LanguageInUse();
