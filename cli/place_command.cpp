#include "cli/cli_session.h"

#include <filesystem>

#include "commission/whole_file.h"
#include "shell/placed_text.h"
#include "shell/translation.h"

// korvex88-cli place: one new module, found at its factory place, given the next free
// place of a list, written and read back there through the params command's path.
// What is placed is kept beside the list, so that the next run takes the next place.

namespace {

// Far larger than a list of 255 places or a log of many cabinets.
constexpr std::size_t kListLimit = 1024 * 1024;
constexpr std::size_t kLogLimit = 16 * 1024 * 1024;

}  // namespace

bool CliSession::PlaceLoad() {
  std::string text, error;
  if (!ReadSmallFile(r_.placeList, kListLimit, text, error)) {
    Refuse("bad_list", error);
    return false;
  }
  if (!ParsePlaceList(text, r_.newRateIndex.value_or(r_.rateIndex), plan_, error)) {
    Refuse("bad_list", Placed(Tr("Cli", "%1：%2；未写入任何参数"), {r_.placeList, error}));
    return false;
  }
  progress_.plan = r_.placeList;
  std::string kept;
  // No record yet is the list's start; one that is damaged or kept for another list
  // is said and begun afresh.
  if (ReadSmallFile(r_.progressFile, kListLimit, kept, error)) {
    PlaceProgress p;
    if (!ParseProgress(kept, p, error))
      out_.Error(Placed(Tr("Cli", "%1：%2"), {r_.progressFile, error}));
    else if (p.plan == r_.placeList)
      progress_ = p;
  }
  return true;
}

// Only a module of this kind is given a place: another device at the factory address
// is left alone.
void CliSession::PlaceCheck() {
  const ModuleImage& image = ImageAt(master_.Images, place_);
  if (image.Identity != kModuleIdentity)
    return Refuse("other_product", Placed(Tr("Cli", "%1 的设备不是 %2 模块（标识为 %3）；未写入任何参数"),
                                          {PlaceText(place_), kModuleIdentity, image.Identity}));
  After(GapMs(place_.rateIndex), [this] { ParamsRead(); });
}

void CliSession::PlaceDecide() {
  before_ = BlockOf(ImageAt(master_.Images, place_));
  foundAt_ = place_;
  const DateTime now = system_.Now();
  decision_ = NextPlaceFor(plan_, progress_, before_, now.Hour, now.Minute, now.Second);
  if (decision_.step == PlaceStep::ListDone) {
    const std::string text = Placed(Tr("Cli", "%1 中的位置已全部放置；未写入任何参数"), {r_.placeList});
    out_.Error(text);
    if (out_.json()) {
      Json o;
      o["ok"] = false;
      o["address"] = place_.address;
      o["error"] = "list_done";
      o["detail"] = text;
      out_.Result("", o);
    }
    return Finish(kExitFailed);
  }
  if (decision_.step == PlaceStep::AlreadyPlaced) {
    written_ = before_;
    Json o;
    o["ok"] = true;
    o["address"] = place_.address;
    o["framing"] = FramingKey(place_.ascii);
    o["before"] = BlockJson(before_);
    const bool recorded = PlaceRecord({PlaceResult::AlreadyPlaced, {}}, &o);
    out_.Result(Placed(Tr("Cli", "模块已在列表第 %1 行的位置：%2；未写入"),
                       {std::to_string(o["row"].get<int>()), BlockText(before_)}),
                o);
    return Finish(recorded ? kExitDone : kExitFailed);
  }
  written_ = decision_.block;
  ParamsGo();
}

bool CliSession::PlaceRecord(const PlaceVerdict& verdict, Json* object) {
  if (verdict.result == PlaceResult::Placed || verdict.result == PlaceResult::AlreadyPlaced)
    MarkPlaced(progress_, decision_.place);
  const Place& place = plan_.places.at(static_cast<std::size_t>(decision_.place));
  const WallTime now = system_.WallClock();
  PlaceLogEntry entry;
  entry.time = IsoLocalTime(now.UtcMs, now.OffsetMinutes);
  entry.oldAddress = foundAt_.address;
  entry.oldRateIndex = foundAt_.rateIndex;
  entry.newAddress = place.address;
  entry.newRateIndex = place.rateIndex;
  entry.serial = written_.sp.SerialNo;
  entry.date = {written_.sp.Year, written_.sp.Month, written_.sp.Day};
  entry.verdict = verdict;

  bool saved = true;
  std::string error, log;
  if (!SaveFileWhole(r_.progressFile, ProgressText(progress_) + "\n", error)) {
    out_.Error(error);
    saved = false;
  }
  // The log grows by a line a module; a file that is not there yet starts with its
  // header, and one that cannot be read is left as it is.
  std::error_code missing;
  bool readable = true;
  if (!std::filesystem::exists(r_.placedLog, missing) && !missing) {
    log = PlaceLogHeader();
  } else if (!ReadSmallFile(r_.placedLog, kLogLimit, log, error)) {
    out_.Error(error);
    readable = saved = false;
  }
  if (readable && !SaveFileWhole(r_.placedLog, log + PlaceLogLine(entry), error)) {
    out_.Error(error);
    saved = false;
  }
  if (object) {
    (*object)["result"] = PlaceResultKey(verdict.result);
    (*object)["row"] = place.row;
    (*object)["placed"] = progress_.placed.size();
  }
  return saved;
}
