/*
 * Carries out the set command's writes one at a time. SetStep builds the request for action i,
 * exchanges it, reports the result, and schedules itself for i+1 after the line gap. A failed
 * write stops the run and says how many actions were not written.
 */
#include "cli/cli_session.h"

#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

// korvex88-cli set: the writes in the order given, each confirmed by its echo.

namespace {

std::string ActionName(const SetAction& a) {
  switch (a.kind) {
    case SetAction::Kind::Output: return "DOout" + PlainDecimal(a.index);
    // V indexes are shown one higher with two digits, so index 0 reads v01, while outputs keep
    // their index, as in DOout0.
    case SetAction::Kind::VBit: return "v" + ZeroPadded(a.index + 1, 2);
    case SetAction::Kind::Mode: return Tr("Cli", "运行状态");
  }
  // This is reached only for a kind outside the three cases; the action's own name is used.
  return a.name;
}

std::string ActionValueKey(const SetAction& a) {
  if (a.kind == SetAction::Kind::Mode) return a.on ? "debug" : "run";
  return a.on ? "on" : "off";
}

std::string ActionValueText(const SetAction& a) {
  if (a.kind == SetAction::Kind::Mode) return a.on ? Tr("Cli", "调试") : Tr("Cli", "运行");
  return a.on ? "ON" : "OFF";
}

}  // namespace

void CliSession::SetStep(std::size_t i) {
  // An empty action list finishes at once as done.
  if (i == r_.actions.size()) return Finish(kExitDone);
  const SetAction a = r_.actions[i];
  const std::string what = Placed(Tr("Cli", "%1 置 %2"), {ActionName(a), ActionValueText(a)});
  const Request build = a.kind == SetAction::Kind::Output ? WriteBitRequest(RequestKind::WriteDo, Station(), a.index, a.on)
                        : a.kind == SetAction::Kind::VBit  ? WriteBitRequest(RequestKind::WriteV, Station(), a.index, a.on)
                                                           : WriteStateRequest(Station(), a.on);
  // a and what are captured by value, so the callback does not read r_.actions[i] again.
  Exchange("write_" + a.name, build, [this, i, a, what](const ExchangeVerdict& v) {
    Json o;
    o["address"] = place_.address;
    o["write"] = a.name;
    o["value"] = ActionValueKey(a);
    if (!v.ok()) {
      Failure("write_" + a.name, Placed(Tr("Cli", "%1：%2"), {PlaceText(place_), what}), v, o);
      // With 5 actions and a failure at i = 1, left = 5 - 1 - 1 = 3.
      const int left = static_cast<int>(r_.actions.size() - i - 1);
      if (left > 0) out_.Error(Tr("Cli", "其余 %n 项未写入", nullptr, left));
      return Finish(kExitFailed);
    }
    Json ok;
    ok["ok"] = true;
    ok.update(o);
    out_.Result(Placed(Tr("Cli", "%1：模块已确认"), {what}), ok);
    // After the last action the run finishes at once, without waiting out a gap.
    if (i + 1 == r_.actions.size()) return Finish(kExitDone);
    After(GapMs(place_.rateIndex), [this, i] { SetStep(i + 1); });
  });
}
