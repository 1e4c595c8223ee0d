#pragma once
#include <array>

#include "shell/controls.h"
#include "shell/translation.h"

// Form1: every control that the logic reads or writes. Static captions (labels
// and frames that never change) live in the layout table, not here.
struct MainWindow {
  Form Window;

  // Top strip
  TextBox Text1{"0"};  // receive count
  TextBox Text2{"0"};  // time-out count
  Label Label75;       // product serial text
  Label NowDis{"NowDis"};

  // Frame "模块信息"
  Label Label12;       // device identity
  TextBox Address;
  TextBox Text4;       // serial number
  TextBox MadeDate;
  ComboBox Baud;
  TextBox MadeTime;
  Button Command4;     // run/debug switch; caption set by replies
  Button Command1{TR_NOOP("Form1", "修改模块参数")};
  Button Command6{TR_NOOP("Form1", "制造日期")};

  // Frame "通信参数"
  ComboBox ComPort;
  ComboBox CommRate;
  ComboBox ModNO;
  Button Command2{TR_NOOP("Form1", "扫描模块")};
  Button Command3{TR_NOOP("Form1", "停止")};
  Button Start{TR_NOOP("Form1", "运行")};

  // Lamps, buttons and value boxes
  std::array<Lamp, 23> DI;
  std::array<Button, 12> DOoutP;
  std::array<Button, 16> vbo;
  std::array<TextBox, 16> ChnalT;
  std::array<Lamp, 16> TIMER;
  std::array<TextBox, 16> ChnalC;
  std::array<Lamp, 16> COUNTER;

  // Bottom strip
  TextBox Text3;  // frame sent
  TextBox Text5;  // frame received
  TextBox Text6;  // status line
  Button Command5{TR_NOOP("Form1", "结束")};

  // Non-visual members
  Timer DisTimer{true, 1000};
  Timer Timer1;
  Timer timMscon;
  Timer ScanModTimer;

  MainWindow();
};

// Form2, the date dialog.
struct DateDialog {
  Form Window;
  Calendar Calendar1;
  Button Command1{TR_NOOP("DateDialog", "确定")};
  Button Command2{TR_NOOP("DateDialog", "取消")};
  Timer EndTimer{true, 300};  // one-shot switch-back, running from creation
};
