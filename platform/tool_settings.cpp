#include "platform/tool_settings.h"

#include <stdio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <algorithm>

#include "shell/number_text.h"
#include "shell/tool.h"

namespace {

const char* const kPort = "line/port";
const char* const kRate = "line/rate";
const char* const kAddress = "line/address";
const char* const kMonitorGeometry = "monitor/geometry";
const char* const kMonitorColumns = "monitor/columns";

QSettings* OpenSettings() {
  return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvex88"),
                       QStringLiteral("korvex88"));
}

// A port text as the box could hold it: a list entry, a device name or a path, one
// short line of printable characters.
bool PlausiblePort(const QString& text) {
  return !text.isEmpty() && text.size() <= 255 &&
         std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c == QChar(0x7F); });
}

// A rate of the list, or a whole number the port may be asked for.
bool PlausibleRate(const QString& text) {
  return !text.isEmpty() && text.size() <= 7 &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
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
  for (const QString& key : settings_->allKeys()) values_.insert(key, settings_->value(key));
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
  const QString port = settings_->value(kPort).toString();
  if (PlausiblePort(port)) Choose(w.ComPort, port.toStdString());
  const QString rate = settings_->value(kRate).toString();
  if (PlausibleRate(rate)) Choose(w.CommRate, rate.toStdString());
  const auto address = ParseWholeNumber(settings_->value(kAddress).toString().toStdString(), 0, 255);
  if (address) {
    w.Address.Text = PlainDecimal(*address);
    userAddress_ = QString::fromStdString(w.Address.Text);
  }
}

void ToolSettings::NoteEvent(const std::string& key, const Tool& t) {
  if (key == "Address") {
    userAddress_ = QString::fromStdString(t.Form1.Address.Text);
  } else if (key == "Start" || key == "Command2" || key == "WideScanStart") {
    SaveLists(t);
  }
}

void ToolSettings::SaveLists(const Tool& t) {
  const MainWindow& w = t.Form1;
  const QString port = ChosenText(w.ComPort);
  if (PlausiblePort(port)) values_.insert(kPort, port);
  const QString rate = ChosenText(w.CommRate);
  if (PlausibleRate(rate)) values_.insert(kRate, rate);
  // The station polled: a module picked from the list, or an address the user typed.
  const ModuleTableRecord& mt = t.ModuleTable;
  const bool picked = w.ModNO.ListIndex >= 0;
  const bool typed = !picked && QString::fromStdString(w.Address.Text) == userAddress_;
  if (picked || typed) {
    const auto address = ParseWholeNumber(w.Address.Text, 0, 255);
    if (address && (!picked || mt.Addr[mt.Current] == *address)) values_.insert(kAddress, static_cast<int>(*address));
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

void ToolSettings::Save() {
  const QString path = settings_->fileName();
  if (WriteSettingsWhole(path, values_)) return;
  if (onSaveFailed) onSaveFailed(QStringLiteral("无法保存设置：%1 写入失败，原来的设置未改动").arg(path));
}
