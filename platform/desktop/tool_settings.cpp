#include "platform/desktop/tool_settings.h"

#include <stdio.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>
#include <algorithm>
#include <optional>

#include "link/module_list.h"
#include "link/scan_progress.h"
#include "shell/number_text.h"
#include "shell/startup.h"
#include "shell/tool.h"

namespace {

const char* const kPort = "line/port";
const char* const kRate = "line/rate";
const char* const kAddress = "line/address";
const char* const kFraming = "line/framing";  // of a station typed with its framing into the list
const char* const kModules = "scan/modules";
const char* const kPolled = "scan/polled";    // the entry of kModules last polled
const char* const kMonitorGeometry = "monitor/geometry";
const char* const kMonitorColumns = "monitor/columns";
const char* const kOverviewGeometry = "overview/geometry";
const char* const kOverviewColumns = "overview/columns";
const char* const kLanguage = "language";          // "zh" or "en", as chosen in 帮助 > 语言
const char* const kLineAdded = "line/added";

// Every key the tool writes, beside the scan's list below: any other in the file is
// none of the tool's and is dropped on reading.
const char* const kKnownKeys[] = {kPort,          kRate,     kAddress,  kFraming,  kPolled,
                                  kMonitorGeometry, kMonitorColumns, kLanguage, kLineAdded,
                                  kOverviewGeometry, kOverviewColumns};
// The fields of an entry of the scan's list.
const char* const kModuleFields[] = {"address", "framing", "rate", "wide", "identity", "version", "found"};
// The overview's added modules are distinct (station, framing, rate): no list of them
// is longer than this.
constexpr int kLongestAddedList = 255 * 2 * kRateCount;

// A key of the tool's: one of kKnownKeys, the scan list's size, or a field of one of
// its first kScanListLimit entries ("scan/modules/3/rate").
bool Known(const QString& key) {
  for (const char* known : kKnownKeys)
    if (key == QLatin1String(known)) return true;
  const QString list = QLatin1String(kModules) + QLatin1Char('/');
  if (!key.startsWith(list)) return false;
  const QStringList parts = key.mid(list.size()).split(QLatin1Char('/'));
  if (parts.size() == 1) return parts[0] == QLatin1String("size");
  bool whole = false;
  const int entry = parts[0].toInt(&whole);
  if (parts.size() != 2 || !whole || entry < 1 || entry > kScanListLimit || parts[0] != QString::number(entry))
    return false;
  for (const char* field : kModuleFields)
    if (parts[1] == QLatin1String(field)) return true;
  return false;
}

QSettings* OpenSettings() {
  return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvex88"),
                       QStringLiteral("korvex88"));
}

// A port text as the box could hold it: a list entry, a device name or a path, one
// short line of printable characters. Bytes that were no UTF-8 come as replacement
// characters: no device has such a name.
bool PlausiblePort(const QString& text) {
  return !text.isEmpty() && text.size() <= 255 && std::none_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() < 0x20 || c == QChar(0x7F) || c == QChar(QChar::ReplacementCharacter);
  });
}

// A rate of the list, or a whole number the port may be asked for: above 0, without
// leading zeros.
bool PlausibleRate(const QString& text) {
  return !text.isEmpty() && text.size() <= 7 && text[0] != QLatin1Char('0') &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A short text of printable ASCII, as a module's identity and version are; else empty.
std::string PlainText(const QVariant& value) {
  const QString text = value.toString();
  const bool plain = text.size() <= 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
                       return c.unicode() >= 0x20 && c.unicode() < 0x7F;
                     });
  return plain ? text.toStdString() : std::string();
}

const char* FramingKey(int16_t asciiMode) { return asciiMode != 0 ? "ascii" : "rtu"; }

std::optional<int16_t> FramingOf(const QVariant& value) {
  const QString text = value.toString();
  if (text == QLatin1String("ascii")) return int16_t{-1};
  if (text == QLatin1String("rtu")) return int16_t{0};
  return std::nullopt;
}

// The key of a field of entry i (0-based) of a kept list, as QSettings writes an array.
QString ArrayKey(const char* array, int i, const char* field) {
  return QStringLiteral("%1/%2/%3").arg(QLatin1String(array)).arg(i + 1).arg(QLatin1String(field));
}

// Removes a key with every key below it.
void RemoveGroup(QVariantMap& values, const char* key) {
  const QString group = QLatin1String(key);
  values.remove(group);
  for (auto it = values.begin(); it != values.end();)
    it = it.key().startsWith(group + QLatin1Char('/')) ? values.erase(it) : std::next(it);
}

// One module of the kept list, entry i. An entry the list could not hold (no station
// address, a framing or rate of none of the lists') is none.
std::optional<FoundModule> KeptModule(const QVariantMap& values, int i) {
  auto value = [&](const char* field) { return values.value(ArrayKey(kModules, i, field)); };
  FoundModule m;
  const auto address = ParseWholeNumber(value("address").toString().toStdString(), 1, 255);
  const auto framing = FramingOf(value("framing"));
  const std::string rate = value("rate").toString().toStdString();
  const auto rateIndex = std::find(kLineRates, kLineRates + kLineRateCount, rate) - kLineRates;
  if (!address || !framing || rateIndex >= kLineRateCount) return std::nullopt;
  m.Address = static_cast<int16_t>(*address);
  m.AsciiMode = *framing;
  m.RateIndex = static_cast<int>(rateIndex);
  m.Rate = rate;
  m.ListedWithRate = value("wide").toString() == QLatin1String("true");
  m.Identity = PlainText(value("identity"));
  m.Version = PlainText(value("version"));
  const QDateTime found = QDateTime::fromString(value("found").toString(), Qt::ISODate);
  if (found.isValid()) {
    const QDate d = found.date();
    const QTime time = found.time();
    m.FoundAt = {d.year(), d.month(), d.day(), time.hour(), time.minute(), time.second()};
  }
  return m;
}

void WriteKeptModule(QVariantMap& values, int i, const FoundModule& m) {
  auto set = [&](const char* field, const QVariant& v) { values.insert(ArrayKey(kModules, i, field), v); };
  set("address", static_cast<int>(m.Address));
  set("framing", QLatin1String(FramingKey(m.AsciiMode)));
  set("rate", QString::fromStdString(m.Rate));
  set("wide", m.ListedWithRate);
  set("identity", QString::fromStdString(m.Identity));
  set("version", QString::fromStdString(m.Version));
  const DateTime& f = m.FoundAt;
  const QDateTime found(QDate(f.Year, f.Month, f.Day), QTime(f.Hour, f.Minute, f.Second));
  if (found.isValid()) set("found", found.toString(Qt::ISODate));
}

// The same module as far as the list and its slots go.
bool SameModule(const FoundModule& a, const FoundModule& b) {
  return a.Address == b.Address && a.AsciiMode == b.AsciiMode && a.RateIndex == b.RateIndex &&
         a.ListedWithRate == b.ListedWithRate && a.Identity == b.Identity && a.Version == b.Version;
}

// Picks the entry with this text, or types the text when no entry has it.
void Choose(ComboBox& box, const std::string& text) {
  const int entry = box.IndexOf(text);
  if (entry >= 0) {
    box.Select(entry);
  } else {
    box.ListIndex = -1;
    box.Text = text;
  }
}

// What a box is set to: its entry, or the text typed into it.
QString ChosenText(const ComboBox& box) {
  const std::string& text = box.ListIndex >= 0 && box.ListIndex < box.ListCount() ? box.List[box.ListIndex] : box.Text;
  return QString::fromStdString(text);
}

// What was written and what is read back are the same value: texts and numbers by
// their text, the byte arrays byte for byte.
bool SameValue(const QVariant& written, const QVariant& read) {
  if (written.typeId() == QMetaType::QByteArray) return read.toByteArray() == written.toByteArray();
  return read.toString() == written.toString();
}

// Writes `values` to a scratch file beside `path` through QSettings, reads it back, and
// puts it in place only when every value came back as written: QSettings says nothing
// of a file the disk took only in part.
bool WriteSettingsWhole(const QString& path, const QVariantMap& values) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath())) return false;
  QTemporaryFile scratch(path + QStringLiteral(".XXXXXX"));
  if (!scratch.open()) return false;
  if (target.exists()) scratch.setPermissions(QFile::permissions(path));
  scratch.close();
  {
    QSettings out(scratch.fileName(), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) out.setValue(it.key(), it.value());
    out.sync();
    if (out.status() != QSettings::NoError) return false;
  }
  QSettings back(scratch.fileName(), QSettings::IniFormat);
  if (back.status() != QSettings::NoError || back.allKeys().size() != values.size()) return false;
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    if (!SameValue(it.value(), back.value(it.key()))) return false;
  return ::rename(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
}

}  // namespace

ToolSettings::ToolSettings() : settings_(OpenSettings()) {
  if (!Readable()) return;
  // Only what the tool reads is kept, so a damaged file costs one slow start: the
  // next save writes the keys of the tables above and nothing else.
  for (const QString& key : settings_->allKeys()) {
    if (!Known(key)) continue;
    QVariant value = settings_->value(key);
    if (key == QLatin1String(kLineAdded)) {
      QStringList list = value.toStringList();
      if (list.size() > kLongestAddedList) list.erase(list.begin() + kLongestAddedList, list.end());
      value = list;
    }
    values_.insert(key, value);
  }
}

ToolSettings::~ToolSettings() = default;

void ToolSettings::Forget() {
  std::unique_ptr<QSettings> settings(OpenSettings());
  settings->clear();
  settings->sync();
  QFile::remove(settings->fileName());
}

bool ToolSettings::Readable() const { return settings_->status() == QSettings::NoError; }

void ToolSettings::RestoreLists(Tool& t) {
  if (!Readable()) return;
  MainWindow& w = t.Form1;
  const QString port = values_.value(kPort).toString();
  if (PlausiblePort(port)) Choose(w.ComPort, port.toStdString());
  const QString rate = values_.value(kRate).toString();
  if (PlausibleRate(rate)) Choose(w.CommRate, rate.toStdString());
  const auto address = ParseWholeNumber(values_.value(kAddress).toString().toStdString(), 0, 255);
  if (address) {
    w.Address.Text = PlainDecimal(*address);
    userAddress_ = QString::fromStdString(w.Address.Text);
  }
  // The modules of the last scan, the one last polled picked; or a station last
  // polled as typed into the list with its framing, typed there again.
  std::vector<FoundModule> modules;
  int polled = -1;
  bool known = false;
  int stored = values_.value(kPolled).toInt(&known);
  if (!known) stored = -1;
  const int size = values_.value(QLatin1String(kModules) + QLatin1String("/size")).toInt();
  for (int i = 0; i < std::min(size, kScanListLimit); ++i) {
    const auto m = KeptModule(values_, i);
    if (!m) continue;
    if (i == stored) polled = static_cast<int>(modules.size());
    modules.push_back(*m);
  }
  if (!modules.empty()) ListKeptModules(t, modules, polled);
  kept_ = t.FoundModules;
  const auto framing = FramingOf(values_.value(kFraming));
  if (w.ModNO.ListIndex < 0 && framing && address && *address > 0) {
    w.ModNO.ListIndex = -1;
    w.ModNO.Text = TypedModuleText({static_cast<int>(*address), *framing});
  }
}

void ToolSettings::NoteEvent(const std::string& key, const Tool& t) {
  SaveModules(t);
  if (key == "Address") {
    userAddress_ = QString::fromStdString(t.Form1.Address.Text);
  } else if (key == "Start" || key == "Command2" || key == "WideScanStart") {
    SaveLists(t, key == "Start");
  }
}

// The list as a scan leaves it, written as it grows: a module found is kept even if
// the tool is ended before the scan.
void ToolSettings::SaveModules(const Tool& t) {
  const std::vector<FoundModule>& found = t.FoundModules;
  const bool grown = found.size() >= kept_.size() &&
                     std::equal(kept_.begin(), kept_.end(), found.begin(), SameModule);
  if (grown && found.size() == kept_.size()) return;
  const std::size_t from = grown ? kept_.size() : 0;
  if (!grown) {
    // Another list: the entry last polled was one of the old one.
    RemoveGroup(values_, kModules);
    values_.remove(kPolled);
  }
  values_.insert(QLatin1String(kModules) + QLatin1String("/size"), static_cast<int>(found.size()));
  for (std::size_t i = from; i < found.size(); ++i) WriteKeptModule(values_, static_cast<int>(i), found[i]);
  kept_ = found;
  Save();
}

void ToolSettings::SaveLists(const Tool& t, bool started) {
  const MainWindow& w = t.Form1;
  const QString port = ChosenText(w.ComPort);
  if (PlausiblePort(port)) values_.insert(kPort, port);
  const QString rate = ChosenText(w.CommRate);
  if (PlausibleRate(rate)) values_.insert(kRate, rate);
  // The station polled: a module picked from the list, one typed into the list with
  // its framing, or an address the user typed.
  const ModuleTableRecord& mt = t.ModuleTable;
  const bool picked = w.ModNO.ListIndex >= 0;
  // A text in the list that is no module made Start refuse: no station was polled.
  const bool listTyped = !picked && TypedIntoList(w.ModNO);
  const auto typedModule = listTyped ? ParseTypedModule(w.ModNO.Text) : std::nullopt;
  const bool typed = !picked && !listTyped && QString::fromStdString(w.Address.Text) == userAddress_;
  if (started && typedModule) {
    values_.insert(kAddress, typedModule->Address);
    values_.insert(kFraming, QLatin1String(FramingKey(typedModule->AsciiMode)));
    values_.remove(kPolled);
  } else if (picked || typed) {
    const auto address = ParseWholeNumber(w.Address.Text, 0, 255);
    if (address && (!picked || mt.Addr[mt.Current] == *address)) {
      values_.insert(kAddress, static_cast<int>(*address));
      if (started) {
        values_.remove(kFraming);
        if (picked) values_.insert(kPolled, w.ModNO.ListIndex);
        else values_.remove(kPolled);
      }
    }
  }
  Save();
}

QByteArray ToolSettings::MonitorGeometry() const { return values_.value(kMonitorGeometry).toByteArray(); }

QByteArray ToolSettings::MonitorColumns() const { return values_.value(kMonitorColumns).toByteArray(); }

void ToolSettings::SaveMonitor(const QByteArray& geometry, const QByteArray& columns) {
  values_.insert(kMonitorGeometry, geometry);
  values_.insert(kMonitorColumns, columns);
  Save();
}

QByteArray ToolSettings::OverviewGeometry() const { return values_.value(kOverviewGeometry).toByteArray(); }

QByteArray ToolSettings::OverviewColumns() const { return values_.value(kOverviewColumns).toByteArray(); }

void ToolSettings::SaveOverview(const QByteArray& geometry, const QByteArray& columns) {
  values_.insert(kOverviewGeometry, geometry);
  values_.insert(kOverviewColumns, columns);
  Save();
}

QString ToolSettings::Language() const {
  const QString code = values_.value(kLanguage).toString();
  // A code is a few letters, perhaps with a region: anything else was never ours.
  const bool plausible = code.size() <= 16 && std::all_of(code.begin(), code.end(), [](QChar c) {
                           return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('-');
                         });
  return plausible ? code : QString();
}

void ToolSettings::SaveLanguage(const QString& code) {
  if (values_.value(kLanguage).toString() == code) return;
  values_.insert(kLanguage, code);
  Save();
}

std::vector<LineModule> ToolSettings::LineAdded() const {
  std::vector<LineModule> added;
  for (const QString& text : values_.value(kLineAdded).toStringList()) {
    const QStringList parts = text.trimmed().split(':');
    if (parts.size() != 3) continue;
    bool a = false, r = false;
    const int address = parts[0].toInt(&a), rate = parts[2].toInt(&r);
    const QString framing = parts[1].toLower();
    int rateIndex = -1;
    for (int k = 0; k < kRateCount; ++k)
      if (LineRateOf(k) == rate) rateIndex = k;
    if (!a || !r || address < 1 || address > 255 || rateIndex < 0 || (framing != "rtu" && framing != "ascii")) continue;
    added.push_back({address, static_cast<int16_t>(framing == "ascii" ? -1 : 0), rateIndex, {}, true});
  }
  return added;
}

void ToolSettings::SaveLineAdded(const std::vector<LineModule>& added) {
  QStringList list;
  for (const LineModule& m : added)
    list << QStringLiteral("%1:%2:%3")
                .arg(m.Address)
                .arg(m.AsciiMode != 0 ? QStringLiteral("ascii") : QStringLiteral("rtu"))
                .arg(LineRateOf(m.RateIndex));
  values_.insert(kLineAdded, list);
  Save();
}

void ToolSettings::Save() {
  const QString path = settings_->fileName();
  if (WriteSettingsWhole(path, values_)) return;
  if (onSaveFailed) onSaveFailed(QCoreApplication::translate("ToolSettings", "无法保存设置：%1 写入失败，原来的设置未改动").arg(path));
}
