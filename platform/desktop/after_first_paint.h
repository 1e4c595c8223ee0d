#pragma once
#include <functional>

class QWidget;

// Runs `then` once, from the event loop, after the window's first paint has been
// handed to the window system: work the first picture does not need waits for it.
void AfterFirstPaint(QWidget& window, std::function<void()> then);
