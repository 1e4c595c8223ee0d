#include "shell/startup.h"

#include "shell/events.h"

void InitialComboBox(Tool& t) { (void)t; }
std::string ClockText(const DateTime& now) {
  (void)now;
  return {};
}
void Form1_Load(Tool& t) { (void)t; }
void DisTimer_Timer(Tool& t) { (void)t; }
void Command5_Click(Tool& t) { (void)t; }
void Address_Change(Tool& t) { (void)t; }
void Form1_Close(Tool& t) { (void)t; }
