#include "cli/cli_session.h"

#include <algorithm>

#include "frame/hex_text.h"
#include "link/network_port_texts.h"
#include "protocol/param_block.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/startup.h"
#include "shell/translation.h"
#include "traffic/traffic_text.h"

// korvex88-cli params: the block read, changed in the fields given, written, and read
// back where the module then is. restore writes and reads back the same way.

namespace {

// A module that has just taken a new address or rate is given this long before it is
// asked again there, and asked up to three times.
constexpr int kSettleMs = 100;
constexpr int kReadBackAttempts = 3;
constexpr int kReadBackPauseMs = 200;

}  // namespace

void CliSession::ParamsRead() {
  Exchange("read_params", ReadRequest(RequestKind::ParamBlock, Station()), [this](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure("read_params", Placed(Tr("Cli", "%1：%2"), {PlaceText(place_), Tr("Cli", "读系统参数")}), v);
      return Finish(kExitFailed);
    }
    if (r_.command == CliCommand::Backup) return BackupSave();
    if (r_.command == CliCommand::Restore) return RestoreApply();
    if (r_.command == CliCommand::Place) return PlaceDecide();
    ParamsApply();
  });
}

// Only the fields given change; every other field is written back as it was read.
void CliSession::ParamsApply() {
  before_ = BlockOf(ImageAt(master_.Images, place_));
  written_ = before_;
  SysParamRecord& sp = written_.sp;
  if (r_.newAddress) sp.Address = static_cast<uint8_t>(*r_.newAddress);
  if (r_.newRateIndex) sp.BaudIndex = static_cast<uint8_t>(*r_.newRateIndex);
  if (r_.serial) sp.SerialNo = *r_.serial;
  if (r_.date) {
    sp.Year = r_.date->year;
    sp.Month = static_cast<uint8_t>(r_.date->month);
    sp.Day = static_cast<uint8_t>(r_.date->day);
  }
  if (r_.timeNow) {
    const DateTime now = system_.Now();
    r_.time = TimeOfDay{now.Hour, now.Minute, now.Second};
  }
  if (r_.time) {
    sp.Hour = static_cast<uint8_t>(r_.time->hour);
    sp.Minute = static_cast<uint8_t>(r_.time->minute);
    sp.Second = static_cast<uint8_t>(r_.time->second);
  }
  ParamsGo();
}

// The block read is shown; the block to write goes out (restore asks first) or, in a
// dry run, is only shown.
void CliSession::ParamsGo() {
  // A block from a file or a list may carry another rate: a socket:// line cannot
  // follow the module there.
  if (r_.command != CliCommand::Params && r_.socketPort && written_.sp.BaudIndex != place_.rateIndex)
    return Refuse("rate_over_socket", CliNewRateOverSocketText());
  out_.Text(Placed(Tr("Cli", "读出：%1"), {BlockText(before_)}));
  if (r_.dryRun) return ParamsDryRun();
  if (r_.command == CliCommand::Restore && !RestoreConfirmed()) return;
  After(GapMs(place_.rateIndex), [this] { ParamsWrite(); });
}

Request CliSession::ParamsRequest() const {
  return WriteParamsRequest(Station(), MakeParamBlock(written_.sp, written_.sp.Address, written_.state));
}

// The write framed as a real one goes on the line.
void CliSession::ParamsDryRun() {
  const std::vector<uint8_t> wire = FrameRequest(ParamsRequest(), place_.ascii).Wire;
  const int size = static_cast<int>(wire.size());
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
    frame = Placed(Tr("Cli", "ASCII，%n 个字符：%1（后接 CR LF）", nullptr, size), {text});
  } else {
    TrafficEntry shown;
    shown.Bytes = wire;
    frame = Placed(Tr("Cli", "RTU，%n 字节：%1", nullptr, size), {WireText(shown)});
  }
  out_.Result(Placed(Tr("Cli", "将写入：%1\n写入帧（%2）\n--dry-run：未发送"), {BlockText(written_), frame}), o);
  Finish(kExitDone);
}

void CliSession::ParamsWrite() {
  Exchange("write_params", ParamsRequest(), [this](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure("write_params", Placed(Tr("Cli", "%1：%2"), {PlaceText(place_), Tr("Cli", "写系统参数")}), v);
      return Finish(kExitFailed);
    }
    out_.Text(Placed(Tr("Cli", "写入：%1"), {BlockText(written_)}));
    ParamsMove();
  });
}

// The module answers the write from its old address and rate and takes the new ones
// from the next request on: the link follows it there.
void CliSession::ParamsMove() {
  const int rate = written_.sp.BaudIndex;
  if (rate != place_.rateIndex && rate < kLineRateCount) {
    master_.ClosePort();
    UseRate(rate);
    if (!OpenPort()) return;
  }
  place_.address = written_.sp.Address;
  After(kSettleMs, [this] { ParamsReadBack(1); });
}

void CliSession::ParamsReadBack(int attempt) {
  Exchange("read_back_params", ReadRequest(RequestKind::ParamBlock, Station()), [this, attempt](const ExchangeVerdict& v) {
    if (!v.ok()) {
      if (v.error == ReplyError::NoReply && attempt < kReadBackAttempts) {
        After(kReadBackPauseMs, [this, attempt] { ParamsReadBack(attempt + 1); });
        return;
      }
      Failure("read_back_params", Placed(Tr("Cli", "%1：%2"), {PlaceText(place_), Tr("Cli", "读回系统参数")}), v);
      if (r_.command == CliCommand::Place) PlaceRecord(VerifyPlace(written_, std::nullopt), nullptr);
      return Finish(kExitFailed);
    }
    readBack_ = BlockOf(ImageAt(master_.Images, place_));
    ParamsCompare();
  });
}

void CliSession::ParamsCompare() {
  const std::vector<std::string> differs = DifferingFields(written_, readBack_);
  std::string text = Placed(Tr("Cli", "读回（%1）：%2"), {PlaceText(place_), BlockText(readBack_)}) + "\n";
  if (differs.empty()) {
    text += Tr("Cli", "全部参数与写入一致");
  } else {
    // A state that differs only in the module's own bits shows the whole bytes.
    const bool stateBytes = written_.state == readBack_.state;
    std::string fields;
    for (std::size_t i = 0; i < differs.size(); ++i) {
      const std::string& key = differs[i];
      const std::string field = Placed(Tr("Cli", "%1（写入 %2，读回 %3）"), {FieldName(key), FieldValue(written_, key, stateBytes),
                                                                          FieldValue(readBack_, key, stateBytes)});
      fields = i ? Placed(Tr("Cli", "%1；%2", "one more field of a list"), {fields, field}) : field;
    }
    text += Placed(Tr("Cli", "读回的参数与写入不一致：%1"), {fields});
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
  if (r_.command == CliCommand::Restore) {
    o["file"] = r_.file;
    o["clone"] = r_.clone;
  }
  if (!differs.empty()) {
    o["error"] = "mismatch";
    o["detail"] = text.substr(text.find('\n') + 1);
  }
  bool recorded = true;
  if (r_.command == CliCommand::Place) recorded = PlaceRecord(VerifyPlace(written_, readBack_), &o);
  out_.Result(text, o);
  if (r_.command == CliCommand::Place)
    out_.Text(Placed(Tr("Cli", "列表第 %1 行；已放置 %2 个，共 %3 个"),
                     {std::to_string(o["row"].get<int>()), std::to_string(progress_.placed.size()),
                      std::to_string(plan_.places.size())}));
  Finish(differs.empty() && recorded ? kExitDone : kExitFailed);
}
