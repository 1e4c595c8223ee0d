#pragma once
#include <functional>
#include <string>

// Every text the tool shows is written in the window's Chinese, its source language,
// and goes through Tr on its way to the user. A program that offers another language
// installs a translator (the Qt layer answers with QCoreApplication::translate);
// without one, or for a text the translation lacks, the Chinese stands as written.
//
// Tr takes the arguments of QCoreApplication::translate, so that lupdate, told
// -tr-function-alias translate+=Tr,QT_TRANSLATE_NOOP+=TR_NOOP, finds every text:
// `context` groups the texts of one part of the tool, `disambiguation` tells apart two
// meanings of one source text, and n (from 0) chooses a plural form and fills %n.
// A sentence with a number or a name is one text with placeholders (%1..%9, filled
// by Placed), never pieces glued together, so that a translation can order its words.
std::string Tr(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// Marks a text of a table for lupdate without translating it: the table keeps the
// source text and the place that shows it translates it then, with the same context.
#define TR_NOOP(context, source) source

using Translator = std::function<std::string(const char* context, const char* source, const char* disambiguation, int n)>;

// Installs the translator every Tr asks from then on; an empty one gives the source texts.
void SetTranslator(Translator translator);
