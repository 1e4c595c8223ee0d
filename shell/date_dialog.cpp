#include "shell/events.h"

void Command6_Click(Tool& t) { (void)t; }
void Form2_Command1_Click(Tool& t) { (void)t; }
void Form2_Command2_Click(Tool& t) { (void)t; }
void EndTimer_Timer(Tool& t) { (void)t; }
void Form2_Close(Tool& t) { (void)t; }
