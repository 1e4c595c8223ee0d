#pragma once
#include <string>

#include "shell/tool.h"

// Every event the tool handles, named by control and event. The Qt layer calls
// these (then redraws the windows from the records); tests call them directly.

// Form1: start-up, clock, exit
void Form1_Load(Tool& t);
void DisTimer_Timer(Tool& t);
void Command5_Click(Tool& t);
void Address_Change(Tool& t);
void Form1_Close(Tool& t);  // the window frame's close button

// Poll cycle, Start, Stop and the output buttons
void Timer1_Timer(Tool& t);
void Start_Click(Tool& t);
void Command3_Click(Tool& t);
void Command4_Click(Tool& t);
void DOoutP_Click(Tool& t, int index);
void vbo_Click(Tool& t, int index);

// Module scan
void Command2_Click(Tool& t);
void ScanModTimer_Timer(Tool& t);
void ModNO_Change(Tool& t);
void ModNO_Click(Tool& t);  // an entry picked from the drop-down list
// 开始扫描 of the wide scan's dialog, its choices in WideScan
void WideScanStart_Click(Tool& t);

// System parameters
void Command1_Click(Tool& t);

// Serial link
void timMscon_Timer(Tool& t);
void Comm1_OnComm(Tool& t);
// The port failed under the link (adapter unplugged, read or write error): it is
// closed already; the next request opens it again.
void Comm1_OnError(Tool& t, const std::string& why);
// The port has something to say that is not a failure (a network connection made, and
// its round trip): shown on the status line.
void Comm1_OnNotice(Tool& t, const std::string& text);

// Date dialog
void Command6_Click(Tool& t);
void Form2_Command1_Click(Tool& t);
void Form2_Command2_Click(Tool& t);
void EndTimer_Timer(Tool& t);
void Form2_Close(Tool& t);  // the dialog's window frame close button
