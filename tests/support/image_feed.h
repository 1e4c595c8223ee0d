#pragma once
#include "link/image_observer.h"
#include "shell/tool.h"

// Tests that fill the window's records by hand hand them to the history as the
// module image of the slot in use, as the link does with a reply that answered.
inline ModuleImage ImageOfRecords(const Tool& t) {
  ModuleImage m;
  m.Di = t.DiBit;
  m.Do = t.DoBit;
  m.V = t.VoBit;
  m.TimerFlags = t.TimerBit;
  m.CounterFlags = t.CounterBit;
  m.TimerValues = t.TimerValue;
  m.CounterValues = t.CounterValue;
  m.RunState = t.RunState;
  return m;
}

inline StationKey StationInUse(const Tool& t) {
  const ModuleTableRecord& mt = t.ModuleTable;
  return {mt.Addr[mt.Current], mt.AsciiMode[mt.Current] != 0};
}

inline void Feed(ImageObserver& observer, const Tool& t, ImagePart part) {
  observer.ImageWritten(t, StationInUse(t), ImageOfRecords(t), part);
}

inline void TellImageWritten(const Tool& t, ImagePart part) {
  if (t.ImageHook != nullptr) Feed(*t.ImageHook, t, part);
}
