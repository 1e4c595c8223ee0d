#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/line_poll.h"
#include "shell/tool.h"

class QSettings;

// What the tool keeps between runs, in the user's config folder
// (~/.config/korvex88/korvex88.ini): the port, the line rate and the station last
// polled (with its framing where the user typed it), the modules of the last scan
// (address, framing, rate) with the one last polled, the monitor window's place
// and columns, and the language chosen in 帮助 > 语言. Of what a module sends only what the scan listed is kept; a station a
// parameter read showed is not. A first start, or one whose settings are gone or
// unreadable, starts exactly as a tool without them; a value no control could hold
// is taken as missing; a key the tool does not write, and the part of a list beyond
// what the tool could fill, are dropped on reading and so gone from the next save. A save replaces the file whole or leaves it as it was, and a
// failed one is told to onSaveFailed.
class ToolSettings {
 public:
  ToolSettings();
  ~ToolSettings();
  ToolSettings(const ToolSettings&) = delete;
  ToolSettings& operator=(const ToolSettings&) = delete;

  // Forgets everything kept (korvex88 --reset-settings).
  static void Forget();

  // After the window's load: the saved port, rate and station into ComPort, CommRate
  // and the address box, and the last scan's modules into ModNO and their slots, the
  // one last polled picked (or the station typed into ModNO with its framing typed
  // there again), so that Start polls it in its framing. A value missing, or one the
  // box would not take, leaves the box as the load set it.
  void RestoreLists(Tool& t);
  // After an event of the window: Start and the scan starts keep the port and rate
  // they used and the station Start polls; typing into the address box is noted, so
  // that a station shown by a parameter read is never taken for the user's; the
  // scan's list is kept as it changes.
  void NoteEvent(const std::string& key, const Tool& t);

  QByteArray MonitorGeometry() const;
  QByteArray MonitorColumns() const;
  void SaveMonitor(const QByteArray& geometry, const QByteArray& columns);
  // 总线总览's place and size and its columns (widths, hidden ones), as it was closed.
  QByteArray OverviewGeometry() const;
  QByteArray OverviewColumns() const;
  void SaveOverview(const QByteArray& geometry, const QByteArray& columns);

  // The language last chosen in the window ("zh", "en"), or empty when none was.
  QString Language() const;
  void SaveLanguage(const QString& code);
  // The modules the user added to the line's overview, kept as "3:ascii:19200" each
  // (address, rtu or ascii, rate); one that does not read as a module is left out.
  std::vector<LineModule> LineAdded() const;
  void SaveLineAdded(const std::vector<LineModule>& added);

  // Told the text of a save that failed ("无法保存设置：…").
  std::function<void(const QString&)> onSaveFailed;

 private:
  bool Readable() const;
  void SaveLists(const Tool& t, bool started);
  void SaveModules(const Tool& t);
  void Save();

  std::unique_ptr<QSettings> settings_;  // the file as it was read; never written through
  QVariantMap values_;                   // what the next save writes: the file's, then ours
  QString userAddress_;  // the address box's text as the user last typed or we restored it
  std::vector<FoundModule> kept_;  // the scan's list as the settings hold it
};
