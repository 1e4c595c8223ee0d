#pragma once
#include <string>
#include <vector>

// Where every control of the two windows stands and how it looks when the window
// is created, including the frames and captions that the logic never touches.
// Places and sizes are in twips; a control inside a frame is placed relative to
// the frame's top-left corner, every other control relative to the client area.

enum class ControlKind { Frame, Label, TextBox, ComboBox, Button, CircleLamp, SquareLamp, RectangleLamp, Calendar };
enum class TextAlign { Left, Center, Right };

struct ControlLayout {
  std::string name;
  int index = -1;  // element of a control array; -1 for a single control
  ControlKind kind = ControlKind::Label;
  std::string caption;  // caption, or the initial text of a text box
  int left = 0, top = 0, width = 0, height = 0;
  std::string frame;  // the enclosing frame; empty at window level
  bool readOnly = false;
  TextAlign align = TextAlign::Left;
  bool transparent = false;  // a label whose background is not painted
  bool autoSize = false;     // a label that grows or shrinks to fit its caption
  std::string fontFamily;    // empty: the window's default font
  double fontPoints = 0;
};

struct WindowLayout {
  std::string name;
  std::string caption;
  int width = 0, height = 0;  // client area, twips
  std::vector<ControlLayout> controls;
  // The captions are the Chinese source texts, marked for translation in this context:
  // the view shows each one translated in it ("Form1", "DateDialog").
  std::string textContext;
};

const WindowLayout& Form1Layout();
const WindowLayout& Form2Layout();

// 15 twips to the pixel at 96 dpi, to the nearest pixel.
int twipsToPixels(int twips);

// "Text1" for a single control, "DOoutP(3)" for an element of a control array.
std::string ControlName(const std::string& name, int index);
std::string ControlName(const ControlLayout& control);
