#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The window's controls as the logic sees them: plain records that the Qt layer
// draws after every event and fills back from the user's typing, picking and clicking.

using Rgb = uint32_t;  // 0xRRGGBB

constexpr Rgb RgbOf(int r, int g, int b) { return static_cast<Rgb>((r << 16) | (g << 8) | b); }

// Entries of the classic 16-colour palette that the window uses.
Rgb QBColor(int index);
constexpr int kPaletteClear = 7;      // RGB(192,192,192)
constexpr int kPaletteInputOn = 10;   // RGB(0,255,0)
constexpr int kPaletteBitOn = 14;     // RGB(255,255,0)
constexpr Rgb kLampStart = RgbOf(0, 255, 0);

struct TextBox {
  std::string Text;
};

struct Label {
  std::string Caption;
};

struct Button {
  std::string Caption;
  std::optional<Rgb> FaceColor;  // none: the system's button face
};

struct Lamp {
  Rgb FillColor = kLampStart;
};

// Editable combination box: an edit field with a drop-down list. Typing leaves
// ListIndex at -1; picking an entry sets ListIndex and Text.
struct ComboBox {
  std::vector<std::string> List;
  int ListIndex = -1;
  std::string Text;

  void AddItem(const std::string& item) { List.push_back(item); }
  void Clear() {
    List.clear();
    ListIndex = -1;
    Text.clear();
  }
  int ListCount() const { return static_cast<int>(List.size()); }
  // The index of the entry with this text, -1 when no entry has it.
  int IndexOf(const std::string& item) const {
    const auto entry = std::find(List.begin(), List.end(), item);
    return entry == List.end() ? -1 : static_cast<int>(entry - List.begin());
  }
  // Selecting an entry shows it in the edit field; an index outside the list selects nothing.
  void Select(int index) {
    if (index >= 0 && index < ListCount()) {
      ListIndex = index;
      Text = List[index];
    } else {
      ListIndex = -1;
    }
  }
};

// A millisecond timer. Enable() on a stopped timer arms it: the next tick comes one
// full interval later. Enabling a timer that is already running leaves it running
// as it was (the clock keeps its second); the reply time-out is re-armed by the send
// step, which settles the exchange before it and so always finds it stopped.
struct Timer {
  bool Enabled = false;
  int Interval = 0;
  unsigned Arms = 0;  // counts the times the timer was armed, so the Qt layer restarts its QTimer
  int Allowance = 0;  // ms added to Interval for this arming: a reply's way over a network

  void Enable() {
    if (Enabled) return;
    Enabled = true;
    ++Arms;
  }
  void Disable() { Enabled = false; }
};

struct Form {
  bool Visible = false;
};

// Month calendar: the selected date, read as year, month and day.
struct Calendar {
  int Year = 2006;
  int Month = 9;
  int Day = 15;
};
