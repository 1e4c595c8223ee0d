#include "link/module_scan.h"

#include "shell/events.h"

void AddFoundModule(Tool& t, const std::string& identity) {
  (void)t;
  (void)identity;
}
void Command2_Click(Tool& t) { (void)t; }
void ScanModTimer_Timer(Tool& t) { (void)t; }
void ModNO_Change(Tool& t) { (void)t; }
void ScanProbeSettled(Tool& t) { (void)t; }
