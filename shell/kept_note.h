#pragma once
#include <string>

#include "shell/tool.h"

// Puts a message into the status bar's kept place, where it stays until the user's
// next command. With an alert title a message box says it too.
void KeepNote(Tool& t, std::string text, bool failure, std::string alertTitle = {});
// The user gives a command (a click, a pick): the message kept for the last one goes.
void ForgetKeptNote(Tool& t);
