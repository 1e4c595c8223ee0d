#pragma once

class QApplication;

// Start-up measurement hook, used by the benchmark and nothing else. When the
// environment holds KORVEX88_FIRST_SHOWN, the program prints one line on stdout,
//   first-shown <CLOCK_MONOTONIC nanoseconds> <peak RSS in kB>
// as soon as its first window has been painted, and quits. Without the variable
// the hook does nothing. The window and the benchmark's bare Qt window both call it.
void InstallFirstShownHook(QApplication& app);

// The peak resident set of a process so far (VmHWM of its /proc status file), in kB;
// -1 if unknown. The hook reads its own: a parent's wait4 would also count the
// forked copy of the parent that lived until the exec.
long PeakRssKb(const char* statusPath = "/proc/self/status");
