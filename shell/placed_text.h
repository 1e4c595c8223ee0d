#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// A sentence of the window with its numbers and names put in: %1 to %9 in `text`
// are replaced by the arguments in one pass (an argument's own "%2" stays as it is),
// so that each sentence is one text a translation may order freely.
std::string Placed(std::string_view text, std::initializer_list<std::string_view> args);
