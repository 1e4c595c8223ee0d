#pragma once

class QApplication;

// Start-up measurement hook, used by the benchmark and nothing else. When the
// environment holds KORVEX88_FIRST_SHOWN, the program prints one line on stdout,
//   first-shown <CLOCK_MONOTONIC nanoseconds> <peak RSS in kB>
// as soon as its first window has been painted, and quits. Without the variable
// the hook does nothing. The window and the benchmark's bare Qt window both call it.
void InstallFirstShownHook(QApplication& app);
