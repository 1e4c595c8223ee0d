#include "cli/cli_session.h"

#include "protocol/request_builders.h"

// korvex88-cli read: every read of the module in turn, then the module printed once.

namespace {

struct ReadRequest {
  const char* key;   // --json "request"
  const char* what;  // as people read it
  void (*build)(Tool&);
};

// One full read, in the order the module's state is printed.
const ReadRequest kFullRead[] = {
    {"read_state", "读运行状态", GetModState},
    {"read_params", "读系统参数", GetSys},
    {"read_image", "读 DI/DO/V 映像", GetALLDVALUE},
    {"read_timer_flags", "读定时器标志", GetTSTATE},
    {"read_counter_flags", "读计数器标志", GetCSTATE},
    {"read_timer_values", "读定时器当前值", GetTVALUE},
    {"read_counter_values", "读计数器当前值", GetCVALUE},
};

}  // namespace

void CliSession::ReadStep(std::size_t i) {
  if (i == std::size(kFullRead)) {
    out_.Result(ModuleText(t_, place_), ModuleJson(t_, place_));
    return Finish(kExitDone);
  }
  const ReadRequest& step = kFullRead[i];
  Exchange(step.key, [this, &step] { step.build(t_); }, [this, i, &step](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure(step.key, PlaceText(place_) + "：" + step.what, v);
      return Finish(kExitFailed);
    }
    // The last reply ends the read at once; before any other request the line rests.
    if (i + 1 == std::size(kFullRead)) return ReadStep(i + 1);
    After(GapMs(place_.rateIndex), [this, i] { ReadStep(i + 1); });
  });
}
