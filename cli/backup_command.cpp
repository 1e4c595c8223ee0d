#include "cli/cli_session.h"

#include "commission/whole_file.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

// korvex88-cli backup and restore: a module's settings saved to a file with the
// identity it answered, and written back, to the same module or (--clone) to a
// replacement, through the params command's write, move and read-back.

void CliSession::ModuleIdentity(std::function<void()> then) {
  Exchange("read_identity", ReadRequest(RequestKind::Identity, Station()), [this, then](const ExchangeVerdict& v) {
    if (!v.ok()) {
      Failure("read_identity", Placed(Tr("Cli", "%1：%2"), {PlaceText(place_), Tr("Cli", "读模块标识")}), v);
      return Finish(kExitFailed);
    }
    then();
  });
}

void CliSession::BackupSave() {
  const ModuleImage& image = ImageAt(master_.Images, place_);
  ModuleSettings s;
  s.identity = image.Identity;
  s.version = image.Version;
  const WallTime now = system_.WallClock();
  s.savedAt = IsoLocalTime(now.UtcMs, now.OffsetMinutes);
  s.block = BlockOf(image);
  std::string error;
  if (!SaveFileWhole(r_.file, SettingsFileText(s), error)) {
    out_.Error(error);
    if (out_.json()) {
      Json o;
      o["ok"] = false;
      o["address"] = place_.address;
      o["error"] = "file";
      o["detail"] = error;
      out_.Result("", o);
    }
    return Finish(kExitFailed);
  }
  Json o;
  o["ok"] = true;
  o["address"] = place_.address;
  o["framing"] = FramingKey(place_.ascii);
  o["file"] = r_.file;
  o["identity"] = s.identity;
  o["version"] = s.version;
  o["saved_at"] = s.savedAt;
  o["block"] = BlockJson(s.block);
  out_.Result(Placed(Tr("Cli", "已保存到 %1：%2，%3 版本 %4\n%5"),
                     {r_.file, PlaceText(place_), s.identity, s.version, BlockText(s.block)}),
              o);
  Finish(kExitDone);
}

void CliSession::Refuse(const std::string& key, const std::string& text) {
  out_.Error(text);
  if (out_.json()) {
    Json o;
    o["ok"] = false;
    o["address"] = r_.address;
    if (!r_.file.empty()) o["file"] = r_.file;
    o["error"] = key;
    o["detail"] = text;
    out_.Result("", o);
  }
  Finish(kExitUsage);
}

// The file is read and judged whole before anything is sent; so is whether the write
// can be confirmed at all.
bool CliSession::RestoreLoad() {
  std::string text, error;
  if (!ReadSmallFile(r_.file, kSettingsFileLimit, text, error)) {
    Refuse("bad_file", error);
    return false;
  }
  if (!ParseSettingsFile(text, settings_, error)) {
    Refuse("bad_file", Placed(Tr("Cli", "%1：%2；未写入任何参数"), {r_.file, error}));
    return false;
  }
  if (!r_.yes && !r_.dryRun && !r_.interactive) {
    Refuse("not_confirmed", Tr("Cli", "没有终端可以确认写入：请加 --yes（或 --dry-run 只看将写入什么）"));
    return false;
  }
  return true;
}

// A file of another product is refused by the identity the module answers.
void CliSession::RestoreCheck() {
  const ModuleImage& image = ImageAt(master_.Images, place_);
  if (image.Identity != settings_.identity)
    return Refuse("other_product", Placed(Tr("Cli", "%1 来自另一种产品（%2），模块的标识为 %3；未写入任何参数"),
                                          {r_.file, settings_.identity, image.Identity}));
  After(GapMs(place_.rateIndex), [this] { ParamsRead(); });
}

// The block to write: the file's as it is for the module it came from; for a
// replacement its own block with the file's address, rate and run state, and with
// --with-serial the file's serial number, date and time.
void CliSession::RestoreApply() {
  before_ = BlockOf(ImageAt(master_.Images, place_));
  const SysParamRecord& file = settings_.block.sp;
  if (!r_.clone && before_.sp.SerialNo != file.SerialNo)
    return Refuse("other_module", Placed(Tr("Cli", "%1 是系列号 %2 的模块的参数，此模块的系列号为 %3；"
                                                   "要写到替换的模块上请加 --clone；未写入任何参数"),
                                         {r_.file, std::to_string(file.SerialNo), std::to_string(before_.sp.SerialNo)}));
  if (!r_.clone) {
    written_ = settings_.block;
  } else {
    written_ = before_;
    SysParamRecord& sp = written_.sp;
    sp.Address = file.Address;
    sp.BaudIndex = file.BaudIndex;
    written_.state = settings_.block.state;
    if (r_.withSerial) {
      sp.SerialNo = file.SerialNo;
      sp.Year = file.Year;
      sp.Month = file.Month;
      sp.Day = file.Day;
      sp.Hour = file.Hour;
      sp.Minute = file.Minute;
      sp.Second = file.Second;
    }
  }
  ParamsGo();
}

bool CliSession::RestoreConfirmed() {
  if (r_.yes) return true;
  const std::string question =
      r_.clone ? Placed(Tr("Cli", "将 %1 的参数克隆到 %2 的模块："), {r_.file, PlaceText(place_)})
               : Placed(Tr("Cli", "将 %1 的参数还原到 %2 的模块："), {r_.file, PlaceText(place_)});
  if (system_.ConfirmOkCancel(question, Tr("Cli", "写系统参数"), Placed(Tr("Cli", "将写入：%1"), {BlockText(written_)})))
    return true;
  Refuse("not_confirmed", Tr("Cli", "未确认：未写入任何参数"));
  return false;
}
