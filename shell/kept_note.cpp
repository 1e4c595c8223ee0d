/*
 * Stores or clears the kept note in Tool::Kept and bumps Serial on each change; clearing an
 * already empty note does nothing.
 */
#include "shell/kept_note.h"

void KeepNote(Tool& t, std::string text, bool failure, std::string alertTitle) {
  KeptNoteRecord& k = t.Kept;
  k.Text = std::move(text);
  k.Failure = failure;
  k.AlertTitle = std::move(alertTitle);
  ++k.Serial;
}

void ForgetKeptNote(Tool& t) {
  if (t.Kept.Text.empty()) return;
  t.Kept = KeptNoteRecord{{}, false, {}, t.Kept.Serial + 1};
}
