/*
 * Tracks one polled module's replies and time-outs and turns them, together with the port's
 * condition, into the status bar's state and text. Replied and TimedOut update the health record
 * in place. LinkStateOf ranks a failed port above a taken line, and both above the module's own
 * answers. LinkStateText formats the chosen state with local clock times.
 */
#include "link/link_health.h"

#include "history/time_text.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

void ModuleHealth::Replied(WallTime at) {
  EverAnswered = true;
  LastReply = at;
  TimeOutsInRow = 0;
}

void ModuleHealth::TimedOut(WallTime at) {
  // Only the first time-out of a run sets SilentSince, so the text gives when the silence began.
  if (TimeOutsInRow == 0) SilentSince = at;
  // The count stops at one billion rather than overflowing int.
  if (TimeOutsInRow < 1000000000) ++TimeOutsInRow;
}

LinkState LinkStateOf(const LinkStateRecord& link) {
  if (link.PortDown) return LinkState::PortDown;
  if (link.LineTaken) return LinkState::LineTaken;
  if (!link.Watching) return LinkState::None;
  // A time-out after earlier replies shows as silent, not answering.
  if (link.Module.TimeOutsInRow > 0) return LinkState::Silent;
  if (link.Module.EverAnswered) return LinkState::Answering;
  return LinkState::None;
}

namespace {

std::string Clock(WallTime at) { return LocalTimeText(at.UtcMs, at.OffsetMinutes, TimeFormat::Time); }

}  // namespace

std::string LinkStateText(const LinkStateRecord& link) {
  switch (LinkStateOf(link)) {
    case LinkState::Answering: return Placed(Tr("Link", "在线：最后应答 %1"), {Clock(link.Module.LastReply)});
    case LinkState::Silent:
      return Placed(Tr("Link", "无应答：自 %1 起连续超时 %n 次", nullptr, link.Module.TimeOutsInRow),
                    {Clock(link.Module.SilentSince)});
    case LinkState::PortDown: return Placed(Tr("Link", "串口不可用：自 %1 起"), {Clock(link.PortDownSince)});
    case LinkState::LineTaken: return Tr("Link", "线路由总线总览轮询：点击运行收回");
    case LinkState::None: break;
  }
  return {};
}
