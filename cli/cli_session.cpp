#include "cli/cli_session.h"

#include <algorithm>

#include "cli/capture_port.h"
#include "frame/hex_text.h"
#include "link/port_setup.h"
#include "link/scan_plan.h"
#include "protocol/address_map.h"
#include "protocol/request_builders.h"
#include "protocol/sys_param.h"
#include "shell/events.h"
#include "shell/number_text.h"
#include "shell/startup.h"
#include "traffic/traffic_text.h"

namespace {

std::string D(int64_t n) { return PlainDecimal(n); }

// The slot the command's module is polled in: slot 1, where Start puts a typed
// address while the module list is empty.
constexpr int kSlot = 1;

// A module that has just taken a new address or rate is given this long before it is
// asked again there, and asked up to three times.
constexpr int kSettleMs = 100;
constexpr int kReadBackAttempts = 3;
constexpr int kReadBackPauseMs = 200;

// A poll tick must leave room for its reply's time-out.
constexpr int kPollMarginMs = 50;

// How often a port whose open is under way is asked whether it is done.
constexpr int kOpenPollMs = 10;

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

// Which of the poll cycle's reads a request is, as a bit; 0 for none.
unsigned ReadGroup(const RequestKey& k) {
  if (!k.Known) return 0;
  if (k.Function == 1 && k.Start == kTimerFlags) return 1;
  if (k.Function == 1 && k.Start == kCounterFlags) return 2;
  if (k.Function == 3 && k.Start == kTimerValues) return 4;
  if (k.Function == 3 && k.Start == kCounterValues) return 8;
  if (k.Function == 3 && k.Start == kImageRegister) return 16;
  if (k.Function == 3 && k.Start == kStateRegister && k.Count == 1) return 32;
  if (k.Function == 3 && k.Start == kStateRegister) return 64;
  return 0;
}
constexpr unsigned kAllGroups = 127;

std::string ActionName(const SetAction& a) {
  switch (a.kind) {
    case SetAction::Kind::Output: return "DOout" + D(a.index);
    case SetAction::Kind::VBit: return "v" + ZeroPadded(a.index + 1, 2);
    case SetAction::Kind::Mode: return "运行状态";
  }
  return a.name;
}

std::string ActionValueKey(const SetAction& a) {
  if (a.kind == SetAction::Kind::Mode) return a.on ? "debug" : "run";
  return a.on ? "on" : "off";
}

std::string ActionValueText(const SetAction& a) {
  if (a.kind == SetAction::Kind::Mode) return a.on ? "调试" : "运行";
  return a.on ? "ON" : "OFF";
}

// A text with its one placeholder %1 filled in: the sentence stays whole for a translation.
std::string Filled(const std::string& text, const std::string& value) {
  const auto at = text.find("%1");
  return at == std::string::npos ? text : text.substr(0, at) + value + text.substr(at + 2);
}

}  // namespace

CliSession::CliSession(Tool& t, TrafficRecord& traffic, const CliRequest& request, CliOutput& out)
    : t_(t), traffic_(traffic), r_(request), out_(out) {
  traffic_.AddListener([this](const TrafficEntry& e) {
    // Replies and time-outs settle an exchange; a lost port is said by the exchange's own failure.
    if (e.Direction == TrafficDirection::Received || e.Direction == TrafficDirection::TimedOut) settled_.push_back(e);
  });
}

std::vector<CliTimer> CliSession::Timers() {
  return {
      {"timMscon", &t_.Form1.timMscon, [this] { TimeOut(); }},
      {"Timer1", &t_.Form1.Timer1, [this] { PollTick(); }},
      {"ScanModTimer", &t_.Form1.ScanModTimer, [this] { ScanTick(); }},
      {"next", &next_, [this] { NextTick(); }},
  };
}

int CliSession::GapMs(int rateIndex) {
  const int rate = RateOf(rateIndex);
  // 3.5 characters of 10 bits each, rounded up.
  const int quiet = rate > 0 ? (35000 + rate - 1) / rate : 30;
  return std::max(10, quiet + 1);
}

int CliSession::TimeoutFor(int rateIndex) const {
  return r_.timeoutMs.value_or(ScanReplyTimeoutMs(rateIndex));
}

// The port at a rate of the list, from its next open on, with the rate's time-out.
void CliSession::UseRate(int rateIndex) {
  t_.Form1.CommRate.Select(rateIndex);
  ConfigurePortFromLists(t_);
  t_.Form1.timMscon.Interval = TimeoutFor(rateIndex);
  place_.rateIndex = rateIndex;
}

void CliSession::Begin() {
  // The window's start-up fills the port and rate lists and sets the port up; the
  // port named on the command line is then the text typed into the port box, so it
  // opens as a typed port of the window does.
  Form1_Load(t_);
  MainWindow& w = t_.Form1;
  w.ComPort.ListIndex = -1;
  w.ComPort.Text = r_.port;
  place_ = {r_.address, r_.ascii, r_.allRates ? kDefaultRateIndex : r_.rateIndex};
  UseRate(place_.rateIndex);
  ModuleTableRecord& mt = t_.ModuleTable;
  mt.Current = kSlot;
  mt.Addr[kSlot] = static_cast<int16_t>(r_.address);
  mt.AsciiMode[kSlot] = r_.ascii ? -1 : 0;
  if (!OpenPort()) return;
  WhenOpen([this] {
    opened_ = true;
    switch (r_.command) {
      case CliCommand::Scan: StartScan(); break;
      case CliCommand::Read: ReadStep(0); break;
      case CliCommand::Watch: StartWatch(); break;
      case CliCommand::Set: SetStep(0); break;
      case CliCommand::Params: ParamsRead(); break;
    }
  });
}

// The port bounds its own open (connecting, negotiating): until then its failure
// comes through PortFailed.
void CliSession::WhenOpen(std::function<void()> step) {
  if (!t_.Comm1.PortOpen()) {
    Failure("open_port", "打开串口", {ReplyError::Port, -1, t_.Comm1.LastError()});
    return Finish(kExitPort);
  }
  if (!t_.Comm1.OpenPending()) return step();
  After(kOpenPollMs, [this, step = std::move(step)] { WhenOpen(step); });
}

bool CliSession::OpenPort() {
  if (t_.Comm1.PortOpen() || t_.Comm1.Open()) return true;
  Failure("open_port", "打开串口", {ReplyError::Port, -1, t_.Comm1.LastError()});
  Finish(kExitPort);
  return false;
}

void CliSession::Finish(int code) {
  if (finished_) return;
  finished_ = true;
  exitCode_ = code;
  pending_ = nullptr;
  nextStep_ = nullptr;
  next_.Disable();
  MainWindow& w = t_.Form1;
  w.timMscon.Disable();
  w.Timer1.Disable();
  w.ScanModTimer.Disable();
  out_.EndProgress();
}

void CliSession::Failure(const std::string& request, const std::string& what, const ExchangeVerdict& v, Json object) {
  out_.Error(what + "：" + v.text);
  FramingHint(v);
  if (!out_.json()) return;
  object["ok"] = false;
  if (r_.command != CliCommand::Scan) object["address"] = place_.address;
  object["request"] = request;
  object["error"] = ErrorKey(v.error);
  if (v.error == ReplyError::Exception) object["exception_code"] = v.exceptionCode;
  object["detail"] = v.text;
  out_.Result("", object);
}

// ---- One exchange at a time ----

void CliSession::Exchange(const std::string& request, const std::function<void()>& build, Then then) {
  settled_.clear();
  const unsigned arms = t_.Form1.timMscon.Arms;
  build();
  // The send step arms the time-out once the request is on its way, and only then.
  if (t_.Form1.timMscon.Arms == arms || !t_.Form1.timMscon.Enabled) {
    Failure(request, "发送", {ReplyError::Port, -1, t_.Form1.Text6.Text});
    Finish(kExitPort);
    return;
  }
  pending_ = std::move(then);
}

void CliSession::After(int ms, std::function<void()> step) {
  nextStep_ = std::move(step);
  next_.Interval = std::max(ms, 1);
  next_.Disable();
  next_.Enable();
}

void CliSession::NextTick() {
  next_.Disable();
  auto step = std::move(nextStep_);
  nextStep_ = nullptr;
  if (step && !finished_) step();
}

void CliSession::Comm() {
  if (finished_) return;
  Comm1_OnComm(t_);
  Settle();
}

void CliSession::TimeOut() {
  if (finished_) return;
  timMscon_Timer(t_);
  Settle();
}

void CliSession::Settle() {
  if (finished_) return;
  if (r_.command == CliCommand::Scan) return ScanSettle();
  if (r_.command == CliCommand::Watch) return WatchSettle();
  // A receive event with nothing asked (a reply that came after its time-out) only
  // updated the records; it answers nothing.
  if (settled_.empty() || !pending_) return;
  const TrafficEntry entry = settled_.back();
  settled_.clear();
  Then then = std::move(pending_);
  pending_ = nullptr;
  const ExchangeVerdict verdict = JudgeReply(entry);
  if (verdict.ok()) everAnswered_ = true;
  then(verdict);
}

// A module that has never answered may be there in the other framing: a module
// ignores a request it cannot read as a frame of its own.
void CliSession::FramingHint(const ExchangeVerdict& v) {
  if (v.error != ReplyError::NoReply || everAnswered_ || r_.command == CliCommand::Scan) return;
  out_.Error(Filled("模块可能使用另一种帧格式：可加 --framing %1 再试", place_.ascii ? "rtu" : "ascii"));
}

void CliSession::PortFailed(const std::string& why) {
  if (finished_) return;
  Comm1_OnError(t_, why);
  if (!opened_) {
    Failure("open_port", "打开串口", {ReplyError::Port, -1, why});
    return Finish(kExitPort);
  }
  if (r_.command == CliCommand::Watch) return LinkDown({ReplyError::Port, -1, why});
  Failure("port", "串口", {ReplyError::Port, -1, why});
  Finish(kExitPort);
}

void CliSession::PortNotice(const std::string& text) {
  if (finished_) return;
  Comm1_OnNotice(t_, text);
  out_.Error(text);
}

void CliSession::Interrupt() {
  if (finished_) return;
  Finish(r_.command == CliCommand::Watch && everAnswered_ ? kExitDone : kExitFailed);
}

void CliSession::EndIfOutputLost() {
  if (finished_ || !out_.Lost()) return;
  out_.Error("标准输出已关闭，已停止");
  Finish(kExitFailed);
}

// ---- read ----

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

// ---- set ----

void CliSession::SetStep(std::size_t i) {
  if (i == r_.actions.size()) return Finish(kExitDone);
  const SetAction a = r_.actions[i];
  const std::string what = ActionName(a) + " 置 " + ActionValueText(a);
  auto build = [this, a] {
    const int16_t value = a.on ? -1 : 0;
    switch (a.kind) {
      case SetAction::Kind::Output:
        t_.DoRequest = {value, static_cast<int16_t>(a.index)};
        PutDO(t_);
        break;
      case SetAction::Kind::VBit:
        t_.VoRequest = {value, static_cast<int16_t>(a.index)};
        PutVO(t_);
        break;
      case SetAction::Kind::Mode:
        t_.WantRunState = value;
        PutModState(t_);
        break;
    }
  };
  Exchange("write_" + a.name, build, [this, i, a, what](const ExchangeVerdict& v) {
    Json o;
    o["address"] = place_.address;
    o["write"] = a.name;
    o["value"] = ActionValueKey(a);
    if (!v.ok()) {
      Failure("write_" + a.name, PlaceText(place_) + "：" + what, v, o);
      const std::size_t left = r_.actions.size() - i - 1;
      if (left > 0) out_.Error("其余 " + D(static_cast<int64_t>(left)) + " 项未写入");
      return Finish(kExitFailed);
    }
    Json ok;
    ok["ok"] = true;
    ok.update(o);
    out_.Result(what + "：模块已确认", ok);
    if (i + 1 == r_.actions.size()) return Finish(kExitDone);
    After(GapMs(place_.rateIndex), [this, i] { SetStep(i + 1); });
  });
}

// ---- params ----

void CliSession::ParamsRead() {
  Exchange("read_params", [this] { GetSys(t_); }, [this](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure("read_params", PlaceText(place_) + "：读系统参数", v);
      return Finish(kExitFailed);
    }
    ParamsApply();
  });
}

// Only the fields given change; every other field is written back as it was read.
void CliSession::ParamsApply() {
  before_ = BlockOf(t_);
  SysParamRecord& sp = t_.SysParam;
  if (r_.newAddress) sp.Address = static_cast<uint8_t>(*r_.newAddress);
  if (r_.newRateIndex) sp.BaudIndex = static_cast<uint8_t>(*r_.newRateIndex);
  if (r_.serial) sp.SerialNo = *r_.serial;
  if (r_.date) {
    sp.Year = r_.date->year;
    sp.Month = static_cast<uint8_t>(r_.date->month);
    sp.Day = static_cast<uint8_t>(r_.date->day);
  }
  if (r_.timeNow) {
    const DateTime now = t_.System.Now();
    r_.time = TimeOfDay{now.Hour, now.Minute, now.Second};
  }
  if (r_.time) {
    sp.Hour = static_cast<uint8_t>(r_.time->hour);
    sp.Minute = static_cast<uint8_t>(r_.time->minute);
    sp.Second = static_cast<uint8_t>(r_.time->second);
  }
  // The write takes the station address of the block from the panel's address box.
  t_.Form1.Address.Text = D(sp.Address);
  written_ = BlockOf(t_);
  out_.Text("读出：" + BlockText(before_));
  if (r_.dryRun) return ParamsDryRun();
  After(GapMs(place_.rateIndex), [this] { ParamsWrite(); });
}

// The write built as a real one is, on a tool whose port keeps what it is given.
void CliSession::ParamsDryRun() {
  CapturePort capture;
  Tool dry(capture, t_.System);
  dry.ModuleTable = t_.ModuleTable;
  dry.RunState = t_.RunState;
  dry.SysParam = t_.SysParam;
  dry.Form1.Address.Text = t_.Form1.Address.Text;
  PutSys(dry);
  const std::vector<uint8_t>& wire = capture.written;
  std::string frame;
  Json o;
  o["ok"] = true;
  o["dry_run"] = true;
  o["address"] = place_.address;
  o["framing"] = FramingKey(place_.ascii);
  o["written"] = BlockJson(written_);
  o["frame_hex"] = HexText(wire);
  if (place_.ascii) {
    // The characters up to the CR LF that close the frame.
    const int last = std::max(0, static_cast<int>(wire.size()) - 3);
    const std::string text = BytesAsCharacters(wire, 0, last);
    o["frame_text"] = text;
    frame = "ASCII，" + D(static_cast<int64_t>(wire.size())) + " 个字符：" + text + "（后接 CR LF）";
  } else {
    TrafficEntry shown;
    shown.Bytes = wire;
    frame = "RTU，" + D(static_cast<int64_t>(wire.size())) + " 字节：" + WireText(shown);
  }
  out_.Result("将写入：" + BlockText(written_) + "\n写入帧（" + frame + "）\n--dry-run：未发送", o);
  Finish(kExitDone);
}

void CliSession::ParamsWrite() {
  Exchange("write_params", [this] { PutSys(t_); }, [this](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure("write_params", PlaceText(place_) + "：写系统参数", v);
      return Finish(kExitFailed);
    }
    out_.Text("写入：" + BlockText(written_));
    ParamsMove();
  });
}

// The module answers the write from its old address and rate and takes the new ones
// from the next request on: the link follows it there.
void CliSession::ParamsMove() {
  const int rate = written_.sp.BaudIndex;
  if (rate != place_.rateIndex && rate < kLineRateCount) {
    ClosePortIfOpen(t_);
    UseRate(rate);
    if (!OpenPort()) return;
  }
  place_.address = written_.sp.Address;
  t_.ModuleTable.Addr[kSlot] = static_cast<int16_t>(place_.address);
  After(kSettleMs, [this] { ParamsReadBack(1); });
}

void CliSession::ParamsReadBack(int attempt) {
  Exchange("read_back_params", [this] { GetSys(t_); }, [this, attempt](const ExchangeVerdict& v) {
    if (!v.ok()) {
      if (v.error == ReplyError::NoReply && attempt < kReadBackAttempts) {
        After(kReadBackPauseMs, [this, attempt] { ParamsReadBack(attempt + 1); });
        return;
      }
      Failure("read_back_params", PlaceText(place_) + "：读回系统参数", v);
      return Finish(kExitFailed);
    }
    readBack_ = BlockOf(t_);
    ParamsCompare();
  });
}

void CliSession::ParamsCompare() {
  const std::vector<std::string> differs = DifferingFields(written_, readBack_);
  std::string text = "读回（" + PlaceText(place_) + "）：" + BlockText(readBack_) + "\n";
  if (differs.empty()) {
    text += "全部参数与写入一致";
  } else {
    text += "读回的参数与写入不一致：";
    // A state that differs only in the module's own bits shows the whole bytes.
    const bool stateBytes = written_.state == readBack_.state;
    for (std::size_t i = 0; i < differs.size(); ++i) {
      const std::string& key = differs[i];
      text += (i ? "；" : "") + FieldName(key) + "（写入 " + FieldValue(written_, key, stateBytes) + "，读回 " +
              FieldValue(readBack_, key, stateBytes) + "）";
    }
  }
  Json o;
  o["ok"] = differs.empty();
  o["address"] = r_.address;
  o["framing"] = FramingKey(place_.ascii);
  o["before"] = BlockJson(before_);
  o["written"] = BlockJson(written_);
  o["read_back"] = BlockJson(readBack_);
  o["differs"] = differs;
  o["new_address"] = place_.address;
  o["new_rate"] = RateOf(place_.rateIndex);
  if (!differs.empty()) {
    o["error"] = "mismatch";
    o["detail"] = text.substr(text.find('\n') + 1);
  }
  out_.Result(text, o);
  Finish(differs.empty() ? kExitDone : kExitFailed);
}

// ---- scan ----

// The wide scan of the window, over the range, framings and rates asked for.
void CliSession::StartScan() {
  WideScanChoice& c = t_.WideScan;
  c.FirstAddress = r_.firstAddress;
  c.LastAddress = r_.lastAddress;
  c.Ascii = r_.scanAscii;
  c.Rtu = r_.scanRtu;
  c.Rates.assign(kRateCount, r_.allRates);
  if (!r_.allRates) c.Rates[r_.rateIndex] = true;
  WideScanStart_Click(t_);
  if (!t_.ScanProgress.Running) {
    out_.Error(t_.Form1.Text6.Text);
    return Finish(kExitUsage);
  }
  FitScanTimeout();
  out_.Progress(t_.ScanProgress.Text);
}

// A time-out asked for replaces the pass's own; the tick then leaves the same room
// after it as the pass's own tick does after its own time-out.
void CliSession::FitScanTimeout() {
  if (!r_.timeoutMs) return;
  const int k = t_.ScanProgress.RateIndex;
  t_.Form1.timMscon.Interval = *r_.timeoutMs;
  t_.Form1.ScanModTimer.Interval =
      std::max(ScanTickMs(k), *r_.timeoutMs + ScanTickMs(k) - ScanReplyTimeoutMs(k));
}

void CliSession::ScanTick() {
  if (finished_) return;
  ScanModTimer_Timer(t_);
  // A probe that could not go out: the port would not open at the pass's rate.
  if (t_.ScanProgress.Probing && !t_.Comm1.PortOpen()) {
    Failure("scan", "扫描", {ReplyError::Port, -1, t_.Form1.Text6.Text});
    return Finish(kExitPort);
  }
  FitScanTimeout();
  ScanSettle();
  if (!finished_) out_.Progress(t_.ScanProgress.Text);
}

void CliSession::ScanSettle() {
  settled_.clear();
  const auto& found = t_.FoundModules;
  for (; foundShown_ < found.size(); ++foundShown_) {
    const FoundModule& m = found[foundShown_];
    const int rate = RateOf(m.RateIndex);
    Json o;
    o["address"] = m.Address;
    o["framing"] = FramingKey(m.AsciiMode != 0);
    o["rate"] = rate;
    o["identity"] = m.Identity;
    o["version"] = m.Version;
    out_.Result("找到模块：" + PlaceText({m.Address, m.AsciiMode != 0, m.RateIndex}) + "，" + m.Identity +
                    "，版本 " + m.Version,
                o);
  }
  if (t_.ScanProgress.Running) return;
  out_.EndProgress();
  out_.Text(t_.ScanProgress.Text);
  Finish(found.empty() ? kExitFailed : kExitDone);
}

// ---- watch ----

// Polling as the window's Start begins it: the typed address in the first free slot,
// the parameter block first, then the poll cycle, one request a tick.
void CliSession::StartWatch() {
  MainWindow& w = t_.Form1;
  w.ModNO.Clear();
  w.Address.Text = D(r_.address);
  Start_Click(t_);
  // A tick must not send before the reply to the last one has had its time-out.
  w.Timer1.Interval = std::max(w.Timer1.Interval, w.timMscon.Interval + t_.Comm1.ReplyDelayMs() + kPollMarginMs);
}

void CliSession::PollTick() {
  if (finished_) return;
  const unsigned arms = t_.Form1.timMscon.Arms;
  Timer1_Timer(t_);
  // The send step counts a request still waiting as a time-out before it sends.
  WatchSettle();
  if (t_.Form1.timMscon.Arms == arms) LinkDown({ReplyError::Port, -1, t_.Form1.Text6.Text});
}

void CliSession::WatchSettle() {
  while (!settled_.empty() && !finished_) {
    const TrafficEntry e = settled_.front();
    settled_.pop_front();
    WatchEntry(e);
  }
}

std::string CliSession::Stamp(Json& object) {
  const WallTime now = t_.System.WallClock();
  object["t"] = IsoTime(now.UtcMs, now.OffsetMinutes);
  return LocalTimeText(now.UtcMs, now.OffsetMinutes) + "  ";
}

void CliSession::WatchEntry(const TrafficEntry& e) {
  const ExchangeVerdict v = JudgeReply(e);
  if (!v.ok()) return LinkDown(v);
  LinkUp();
  groupsSeen_ |= ReadGroup(e.Request);
  if (!baselineShown_) {
    // The first pass of the cycle gives the state every later change is told against.
    if (groupsSeen_ != kAllGroups) return;
    baselineShown_ = true;
    image_ = ImageOf(t_);
    Json o;
    const std::string when = Stamp(o);
    o.update(ModuleJson(t_, place_));
    out_.Result(when + "开始监视\n" + ModuleText(t_, place_), o);
    return;
  }
  const ModuleImage now = ImageOf(t_);
  for (const ImageChange& c : Changes(image_, now)) {
    Json o;
    const std::string when = Stamp(o);
    o["item"] = c.item;
    o["from"] = c.from;
    o["to"] = c.to;
    out_.Result(when + c.name + "  " + c.fromText + " → " + c.toText, o);
  }
  image_ = now;
}

void CliSession::LinkDown(const ExchangeVerdict& v) {
  if (answering_ == false) return;
  Json o;
  const std::string when = Stamp(o);
  o["item"] = "link";
  o["from"] = answering_ ? Json("answering") : Json(nullptr);
  o["to"] = "silent";
  o["error"] = ErrorKey(v.error);
  o["detail"] = v.text;
  answering_ = false;
  out_.Result(when + "通讯中断（" + PlaceText(place_) + "）：" + v.text, o);
  FramingHint(v);
}

void CliSession::LinkUp() {
  everAnswered_ = true;
  if (answering_ != false) {
    answering_ = true;
    return;
  }
  answering_ = true;
  Json o;
  const std::string when = Stamp(o);
  o["item"] = "link";
  o["from"] = "silent";
  o["to"] = "answering";
  out_.Result(when + "通讯恢复", o);
}
