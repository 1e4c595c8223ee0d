/*
 * Builds the static layout tables of the main window and the date dialog, each only once. Small
 * helpers fill ControlLayout records, and one function per region appends them in screen order to
 * a single vector, each frame before the controls placed inside it. Repeated regions come from
 * loops (the input lamps, and the output and V buttons) or from constant Column tables (the timer
 * and counter areas). Form1Layout and Form2Layout return the finished tables. twipsToPixels
 * converts coordinates, and ControlName builds the names the logic uses for single controls and
 * array elements.
 */
#include "shell/form_layout.h"

#include "shell/translation.h"

namespace {

using K = ControlKind;
using A = TextAlign;

// Labels are transparent throughout the main window except the identity line.
ControlLayout Caption(const std::string& name, const std::string& caption, int left, int top, int width,
                      int height, A align = A::Left, bool autoSize = false, const std::string& frame = "") {
  // Every caption is a single transparent label: index stays -1 and readOnly stays false. The
  // identity line in AddModuleFrame is the only caller that clears transparent afterwards.
  ControlLayout c;
  c.name = name;
  c.kind = K::Label;
  c.caption = caption;
  c.left = left, c.top = top, c.width = width, c.height = height;
  c.frame = frame;
  c.align = align;
  c.transparent = true;
  c.autoSize = autoSize;
  return c;
}

// An indexed control keeps its array position in index, which ControlName turns into a suffix;
// alignment, transparency and font stay at their defaults.
ControlLayout Control(const std::string& name, int index, K kind, const std::string& caption, int left, int top,
                      int width, int height, const std::string& frame = "", bool readOnly = false) {
  ControlLayout c;
  c.name = name;
  c.index = index;
  c.kind = kind;
  c.caption = caption;
  c.left = left, c.top = top, c.width = width, c.height = height;
  c.frame = frame;
  c.readOnly = readOnly;
  return c;
}

// Index -1 marks a control outside any array, so ControlName yields its bare name.
ControlLayout Single(const std::string& name, K kind, const std::string& caption, int left, int top, int width,
                     int height, const std::string& frame = "", bool readOnly = false) {
  return Control(name, -1, kind, caption, left, top, width, height, frame, readOnly);
}

void AddTopStrip(std::vector<ControlLayout>& c) {
  c.push_back(Caption("Label1", TR_NOOP("Form1", "通讯次数"), 240, 120, 735, 255, A::Right));
  // The two count boxes start at "0" and are read-only, like the initial texts MainWindow gives
  // Text1 and Text2.
  c.push_back(Single("Text1", K::TextBox, "0", 1200, 120, 975, 315, "", true));
  c.push_back(Caption("Label2", TR_NOOP("Form1", "出错次数"), 2400, 120, 735, 255, A::Right));
  c.push_back(Single("Text2", K::TextBox, "0", 3360, 120, 855, 315, "", true));
  c.push_back(Caption("Label37", TR_NOOP("Form1", "产品系列号"), 4590, 135, 915, 225, A::Center, true));
  // Starts blank; ShowSysInfo later writes the product serial text into Label75's caption.
  c.push_back(Caption("Label75", "", 5535, 135, 1590, 315, A::Center));
  // The placeholder caption is replaced by the clock text on each DisTimer tick, and autoSize lets
  // the label grow to fit that text.
  c.push_back(Caption("NowDis", "NowDis", 9000, 120, 585, 195, A::Center, true));
}

void AddModuleFrame(std::vector<ControlLayout>& c) {
  // Every child below names this frame, so its left and top are offsets from the frame's corner,
  // not from the window's.
  const std::string f = "state";
  c.push_back(Single(f, K::Frame, TR_NOOP("Form1", "模块信息"), 270, 585, 4575, 2535));
  c.push_back(Caption("Label5", TR_NOOP("Form1", "设备信息"), 180, 315, 975, 255, A::Center, false, f));
  // Built first and then changed, because Caption always makes transparent labels; this is the one
  // label here whose background is painted.
  ControlLayout identity = Caption("Label12", "", 1170, 270, 2895, 375, A::Left, false, f);
  identity.transparent = false;
  c.push_back(identity);
  c.push_back(Caption("Label3", TR_NOOP("Form1", "地址"), 270, 810, 375, 180, A::Center, true, f));
  c.push_back(Single("Address", K::TextBox, "", 810, 720, 1095, 300, f));
  c.push_back(Caption("Label4", TR_NOOP("Form1", "系列号"), 2280, 765, 555, 180, A::Center, true, f));
  c.push_back(Single("Text4", K::TextBox, "", 3015, 720, 1365, 285, f));
  c.push_back(Single("Command6", K::Button, TR_NOOP("Form1", "制造日期"), 2025, 1125, 990, 375, f));
  c.push_back(Single("MadeDate", K::TextBox, "", 3015, 1170, 1365, 285, f));
  c.push_back(Caption("Label6", TR_NOOP("Form1", "波特率"), 135, 1440, 540, 180, A::Center, true, f));
  c.push_back(Single("Baud", K::ComboBox, "", 810, 1395, 1095, 300, f));
  c.push_back(Caption("Label9", TR_NOOP("Form1", "制造时间"), 2175, 1710, 735, 180, A::Center, true, f));
  c.push_back(Single("MadeTime", K::TextBox, "", 3015, 1665, 1365, 285, f));
  c.push_back(Caption("Label7", TR_NOOP("Form1", "状态"), 225, 2070, 375, 180, A::Center, true, f));
  // Empty at creation; its caption is set from the run state once a reply reports it.
  c.push_back(Single("Command4", K::Button, "", 765, 1980, 975, 375, f));
  c.push_back(Single("Command1", K::Button, TR_NOOP("Form1", "修改模块参数"), 2700, 2070, 1455, 375, f));
}

void AddLineFrame(std::vector<ControlLayout>& c) {
  const std::string f = "Frame2";
  c.push_back(Single(f, K::Frame, TR_NOOP("Form1", "通信参数"), 4800, 585, 3255, 2535));
  c.push_back(Caption("Label10", TR_NOOP("Form1", "串行口"), 240, 240, 615, 255, A::Left, false, f));
  c.push_back(Single("ComPort", K::ComboBox, "", 960, 240, 1695, 315, f));
  c.push_back(Caption("Label11", TR_NOOP("Form1", "波特率"), 240, 720, 615, 255, A::Left, false, f));
  c.push_back(Single("CommRate", K::ComboBox, "", 960, 720, 1695, 315, f));
  c.push_back(Caption("Label13", TR_NOOP("Form1", "模块号"), 240, 1200, 615, 255, A::Left, false, f));
  c.push_back(Single("ModNO", K::ComboBox, "", 960, 1200, 1695, 315, f));
  c.push_back(Single("Command2", K::Button, TR_NOOP("Form1", "扫描模块"), 945, 1620, 1215, 375, f));
  c.push_back(Single("Command3", K::Button, TR_NOOP("Form1", "停止"), 480, 2115, 855, 300, f));
  c.push_back(Single("Start", K::Button, TR_NOOP("Form1", "运行"), 1755, 2115, 855, 300, f));
}

void AddInputFrame(std::vector<ControlLayout>& c) {
  const std::string f = "Frame3";
  c.push_back(Single(f, K::Frame, TR_NOOP("Form1", "DI输入"), 8040, 585, 2895, 2535));
  // Lamps run six to a row, so the 23 lamps fill rows of 6, 6, 6 and 5. The row tops are unevenly
  // spaced, so they come from this table rather than from a fixed step.
  const int rowTops[4] = {480, 960, 1560, 2160};
  for (int i = 0; i < 23; ++i) {
    // Example: i = 13 gives column 1 and row 2, so left 600 and top 1560. Its caption "14", named
    // Label27, sits 240 twips higher, at 1320.
    const int left = 120 + 480 * (i % 6);
    const int top = rowTops[i / 6];
    // The numbers up to 12 are centred over their lamps, the later ones left-aligned.
    c.push_back(Caption("Label" + std::to_string(14 + i), std::to_string(i + 1), left, top - 240, 255, 255,
                        i < 12 ? A::Center : A::Left, false, f));
    c.push_back(Control("DI", i, K::CircleLamp, "", left, top, 255, 255, f));
  }
}

void AddOutputFrame(std::vector<ControlLayout>& c) {
  const std::string f = "Frame4";
  c.push_back(Single(f, K::Frame, TR_NOOP("Form1", "DO输出V区"), 240, 3120, 10695, 1260));
  // Three captions of the window read "DOou": kept so in Chinese, whole in English.
  const char* const doCaptions[12] = {"DOout0", "DOout1", "DOout2", TR_NOOP("Form1", "DOou3"),
                                      "DOout4", "DOout5", "DOout6", "DOout7",
                                      TR_NOOP("Form1", "DOou8"), TR_NOOP("Form1", "DOou9"), "DOout10", "DOout11"};
  for (int i = 0; i < 12; ++i) {
    // Buttons 0 to 10 step 861 twips from 120, which puts button 10 at 8730; button 11 is fixed at
    // 9720. Buttons 10 and 11 are 855 wide and the rest 735, so button 10 ends at 9585, short of
    // button 11.
    const int left = i <= 10 ? 120 + 861 * i : 9720;
    const int width = i <= 9 ? 735 : 855;
    c.push_back(Control("DOoutP", i, K::Button, doCaptions[i], left, 360, width, 375, f));
  }
  for (int i = 0; i < 16; ++i) {
    const int n = i + 1;
    // Two digits are built from n / 10 and n % 10, so n = 7 gives "v07" and n = 16 gives "v16".
    // These are the same captions MainWindow's constructor sets.
    const std::string caption = std::string("v") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
    // The first eleven buttons step 713 from 135, putting button 10 at 7265. The last five restart
    // at 7830 and step 585, so button 15 sits at 10170.
    const int left = i <= 10 ? 135 + 713 * i : 7830 + 585 * (i - 11);
    c.push_back(Control("vbo", i, K::Button, caption, left, 855, 420, 330, f));
  }
}

// One column of the timer or counter area: caption label, value box and lamp.
struct Column {
  // label is the caption control's name. labelLeft and labelWidth place that caption, and centred
  // picks its alignment. boxLeft and lampLeft place the value box and the lamp, which share one
  // top.
  const char* label;
  const char* caption;
  int labelLeft, labelWidth;
  bool centred;
  int boxLeft, lampLeft;
};

// Both area headers share one place and size and carry their own 13.5-point font instead of the
// window default; only top differs.
ControlLayout Header(const std::string& name, const std::string& caption, int top) {
  ControlLayout h = Caption(name, caption, 315, top, 975, 375);
  h.fontFamily = "MS Sans Serif";
  h.fontPoints = 13.5;
  return h;
}

void AddArea(std::vector<ControlLayout>& c, const char* box, const char* lamp, const Column (&columns)[16],
             const int (&labelTops)[2], const int (&boxTops)[2]) {
  // Columns 0 to 7 form the first row and 8 to 15 the second, so k / 8 picks which entry of
  // labelTops and boxTops to use.
  for (int k = 0; k < 16; ++k) {
    const Column& col = columns[k];
    const int row = k / 8;
    c.push_back(Caption(col.label, col.caption, col.labelLeft, labelTops[row], col.labelWidth, 255,
                        col.centred ? A::Center : A::Left));
    // Value boxes start at "0" and are read-only, matching the ChnalT and ChnalC texts the window
    // sets at construction.
    c.push_back(Control(box, k, K::TextBox, "0", col.boxLeft, boxTops[row], 735, 285, "", true));
    // TIMER(0) and TIMER(1) are squares, the rest rectangles of the same size.
    const K shape = (std::string(lamp) == "TIMER" && k < 2) ? K::SquareLamp : K::RectangleLamp;
    // No frame is given, so every label, box and lamp in the areas is placed relative to the
    // client area.
    c.push_back(Control(lamp, k, shape, "", col.lampLeft, boxTops[row], 255, 255));
  }
}

void AddTimerArea(std::vector<ControlLayout>& c) {
  c.push_back(Header("Label73", TR_NOOP("Form1", "定时器"), 4875));
  static const Column columns[16] = {
      {"Label38", TR_NOOP("Form1", "定时器1"), 1755, 735, true, 1635, 2355},
      {"Label39", TR_NOOP("Form1", "定时器2"), 2955, 735, true, 2835, 3555},
      {"Label40", TR_NOOP("Form1", "定时器3"), 4035, 855, true, 4035, 4755},
      {"Label41", TR_NOOP("Form1", "定时器4"), 5235, 735, true, 5235, 5955},
      {"Label42", TR_NOOP("Form1", "定时器5"), 6435, 735, true, 6330, 7035},
      {"Label43", TR_NOOP("Form1", "定时器6"), 7755, 735, true, 7515, 8235},
      {"Label44", TR_NOOP("Form1", "定时器7"), 8835, 855, false, 8715, 9435},
      {"Label45", TR_NOOP("Form1", "定时器8"), 9915, 855, false, 9795, 10515},
      {"Label46", TR_NOOP("Form1", "定时器9"), 1875, 855, false, 1635, 2355},
      {"Label47", TR_NOOP("Form1", "定时器10"), 2955, 855, false, 2835, 3555},
      {"Label48", TR_NOOP("Form1", "定时器11"), 4155, 735, false, 4035, 4755},
      {"Label49", TR_NOOP("Form1", "定时器12"), 5235, 855, false, 5235, 5955},
      {"Label50", TR_NOOP("Form1", "定时器13"), 6435, 855, false, 6315, 7035},
      {"Label51", TR_NOOP("Form1", "定时器14"), 7635, 855, false, 7515, 8235},
      {"Label52", TR_NOOP("Form1", "定时器15"), 8715, 855, false, 8715, 9435},
      {"Label53", TR_NOOP("Form1", "定时器16"), 9795, 855, false, 9795, 10515},
  };
  // Example: k = 9 falls in row 1. Label47 goes at 2955, 5115, the ChnalT(9) box at 2835, 5355,
  // and TIMER(9) at 3555, 5355.
  AddArea(c, "ChnalT", "TIMER", columns, {4515, 5115}, {4755, 5355});
}

void AddCounterArea(std::vector<ControlLayout>& c) {
  c.push_back(Header("Label74", TR_NOOP("Form1", "计数器"), 6195));
  static const Column columns[16] = {
      {"Label54", TR_NOOP("Form1", "计数器1"), 1875, 735, false, 1635, 2355},
      {"Label55", TR_NOOP("Form1", "计数器2"), 2955, 735, false, 2835, 3555},
      {"Label56", TR_NOOP("Form1", "计数器3"), 4275, 735, false, 4035, 4755},
      {"Label57", TR_NOOP("Form1", "计数器4"), 5235, 735, false, 5220, 5940},
      {"Label58", TR_NOOP("Form1", "计数器5"), 6315, 735, false, 6330, 7050},
      {"Label59", TR_NOOP("Form1", "计数器6"), 7635, 855, false, 7515, 8235},
      {"Label60", TR_NOOP("Form1", "计数器7"), 8715, 735, false, 8685, 9405},
      {"Label61", TR_NOOP("Form1", "计数器8"), 9915, 735, false, 9795, 10515},
      {"Label62", TR_NOOP("Form1", "计数器9"), 1875, 735, false, 1635, 2355},
      {"Label63", TR_NOOP("Form1", "计数器10"), 2955, 735, false, 2835, 3555},
      {"Label64", TR_NOOP("Form1", "计数器11"), 4155, 735, false, 4035, 4755},
      {"Label65", TR_NOOP("Form1", "计数器12"), 5355, 735, false, 5235, 5955},
      {"Label66", TR_NOOP("Form1", "计数器13"), 6435, 735, false, 6315, 7035},
      {"Label67", TR_NOOP("Form1", "计数器14"), 7635, 735, false, 7515, 8235},
      {"Label68", TR_NOOP("Form1", "计数器15"), 8715, 855, false, 8715, 9435},
      {"Label69", TR_NOOP("Form1", "计数器16"), 9795, 855, false, 9795, 10515},
  };
  // The counter rows sit exactly 1200 twips below the timer rows, for the captions as well as for
  // the boxes and lamps.
  AddArea(c, "ChnalC", "COUNTER", columns, {5715, 6315}, {5955, 6555});
}

void AddBottomStrip(std::vector<ControlLayout>& c) {
  c.push_back(Caption("Label70", TR_NOOP("Form1", "发送命令"), 480, 6960, 735, 255));
  c.push_back(Single("Text3", K::TextBox, "", 1320, 6960, 7215, 285, "", true));
  c.push_back(Caption("Label71", TR_NOOP("Form1", "接收命令"), 480, 7440, 735, 255));
  c.push_back(Single("Text5", K::TextBox, "", 1320, 7440, 7215, 285, "", true));
  c.push_back(Caption("Label72", TR_NOOP("Form1", "信息状态"), 480, 7920, 735, 255));
  c.push_back(Single("Text6", K::TextBox, "", 1320, 7920, 7215, 285, "", true));
  c.push_back(Single("Command5", K::Button, TR_NOOP("Form1", "结束"), 9240, 7320, 1695, 735));
}

WindowLayout BuildForm1() {
  // Fields in order: name, caption, client width and height in twips, an empty control list, and
  // the translation context for the captions.
  WindowLayout w{"Form1", TR_NOOP("Form1", "KORVEX88用户设置软件"), 11220, 8475, {}, "Form1"};
  // These calls fix the order of w.controls. Each region only appends, so reordering the calls
  // reorders the table but moves no control on screen.
  AddTopStrip(w.controls);
  AddModuleFrame(w.controls);
  AddLineFrame(w.controls);
  AddInputFrame(w.controls);
  AddOutputFrame(w.controls);
  AddTimerArea(w.controls);
  AddCounterArea(w.controls);
  AddBottomStrip(w.controls);
  return w;
}

WindowLayout BuildForm2() {
  // The dialog has its own translation context, so its captions are marked under "DateDialog"
  // rather than "Form1".
  WindowLayout w{"Form2", TR_NOOP("DateDialog", "日期设定对话框"), 6765, 4890, {}, "DateDialog"};
  w.controls.push_back(Single("Calendar1", K::Calendar, "", 360, 240, 5895, 3855));
  w.controls.push_back(Single("Command1", K::Button, TR_NOOP("DateDialog", "确定"), 1560, 4320, 1215, 375));
  w.controls.push_back(Single("Command2", K::Button, TR_NOOP("DateDialog", "取消"), 4080, 4320, 1215, 375));
  return w;
}

}  // namespace

const WindowLayout& Form1Layout() {
  // The table is built on the first call and kept for the whole run. C++ runs this initialisation
  // once even if first calls happen concurrently, so the returned reference stays valid.
  static const WindowLayout layout = BuildForm1();
  return layout;
}

const WindowLayout& Form2Layout() {
  static const WindowLayout layout = BuildForm2();
  return layout;
}

// Equal to (twips + 7.5) / 15 truncated, so halves round up for non-negative input. For example,
// 22 twips gives 59 / 30 = 1, and 23 twips gives 61 / 30 = 2.
int twipsToPixels(int twips) { return (twips * 2 + 15) / 30; }

std::string ControlName(const std::string& name, int index) {
  // Any negative index, not only -1, yields the bare name.
  return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}

std::string ControlName(const ControlLayout& control) { return ControlName(control.name, control.index); }
