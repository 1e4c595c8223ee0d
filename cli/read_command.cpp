#include "cli/cli_session.h"

#include "shell/placed_text.h"
#include "shell/translation.h"

// korvex88-cli read: every read of the module in turn, then the module printed once.

namespace {

struct ReadStepOf {
  const char* key;   // --json "request"
  const char* what;  // as people read it, translated where it is shown
  RequestKind kind;
};

// One full read, in the order the module's state is printed.
const ReadStepOf kFullRead[] = {
    {"read_state", TR_NOOP("Cli", "读运行状态"), RequestKind::RunState},
    {"read_params", TR_NOOP("Cli", "读系统参数"), RequestKind::ParamBlock},
    {"read_image", TR_NOOP("Cli", "读 DI/DO/V 映像"), RequestKind::Image},
    {"read_timer_flags", TR_NOOP("Cli", "读定时器标志"), RequestKind::TimerFlags},
    {"read_counter_flags", TR_NOOP("Cli", "读计数器标志"), RequestKind::CounterFlags},
    {"read_timer_values", TR_NOOP("Cli", "读定时器当前值"), RequestKind::TimerValues},
    {"read_counter_values", TR_NOOP("Cli", "读计数器当前值"), RequestKind::CounterValues},
};

}  // namespace

void CliSession::ReadStep(std::size_t i) {
  if (i == std::size(kFullRead)) {
    out_.Result(ModuleText(ImageAt(master_.Images, place_), place_), ModuleJson(ImageAt(master_.Images, place_), place_));
    return Finish(kExitDone);
  }
  const ReadStepOf& step = kFullRead[i];
  Exchange(step.key, ReadRequest(step.kind, Station()), [this, i, &step](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure(step.key, Placed(Tr("Cli", "%1：%2"), {PlaceText(place_), Tr("Cli", step.what)}), v);
      return Finish(kExitFailed);
    }
    // The last reply ends the read at once; before any other request the line rests.
    if (i + 1 == std::size(kFullRead)) return ReadStep(i + 1);
    After(GapMs(place_.rateIndex), [this, i] { ReadStep(i + 1); });
  });
}
