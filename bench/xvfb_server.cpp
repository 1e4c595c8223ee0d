#include "bench/xvfb_server.h"

bool XvfbServer::Start() {
  // Xvfb picks a free display itself and writes its number once it is ready for clients.
  if (!server_.Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"})) return false;
  display_ = ":" + server_.Line();
  return true;
}
