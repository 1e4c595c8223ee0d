#pragma once
#include <string>

#include "shell/services.h"

// How one module answers, told by the steps of its exchanges: when its last good
// reply came, and the time-outs since (how many in a row, from when). A plain record
// with no tie to the window, so that a view of the whole line can keep one a module.
struct ModuleHealth {
  bool EverAnswered = false;
  WallTime LastReply;     // the last reply that passed its check
  int TimeOutsInRow = 0;  // since that reply
  WallTime SilentSince;   // when the first of them came

  // A reply that passed its check. A reply that fails it changes nothing: something
  // answered, but not in words the tool can trust.
  void Replied(WallTime at);
  void TimedOut(WallTime at);
};

// The line's port and the polled module, as the status bar shows them at a glance.
struct LinkStateRecord {
  bool Watching = false;   // a module is polled (from Start on); nothing to say before
  ModuleHealth Module;
  bool PortDown = false;   // the port failed under the link, or would not open
  WallTime PortDownSince;
  // The module is to be asked for its parameter block again when it next answers:
  // it was silent long enough, or the port was away, for another module to have
  // taken its place.
  bool RereadDue = false;
  // 总线总览 polls the line: the main window shows its module as it last read it
  // until 运行 takes the line back.
  bool LineTaken = false;
};

// Time-outs in a row after which a module that answers again is read afresh.
constexpr int kSilenceBeforeReread = 2;

enum class LinkState { None, Answering, Silent, PortDown, LineTaken };
LinkState LinkStateOf(const LinkStateRecord& link);

// What the status bar says: "在线：最后应答 09:41:07", "无应答：自 09:41:05 起连续超时 12 次",
// "串口不可用：自 09:41:05 起", "线路由总线总览轮询：点击运行收回"; empty while nothing is polled.
std::string LinkStateText(const LinkStateRecord& link);
