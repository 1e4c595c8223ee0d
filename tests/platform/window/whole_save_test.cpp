// Every save of the tool when the disk cannot take the file: the traffic record (CSV
// and text), the scan results, the trend's CSV and picture, and the settings replace
// the old file whole or leave it as it was, and say so. The disk runs out two ways: a
// small tmpfs mounted for the test and filled (root only; skipped with a message
// elsewhere), and a file size limit (any user). A FIFO as the target is refused at
// once, neither written into nor replaced.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/tool_settings.h"
#include "platform/monitor/traffic_window.h"
#include "platform/trend/trend_window.h"
#include "platform/window/scan_export.h"
#include "platform/window/tool_window.h"
#include "link/image_observer.h"
#include "shell/events.h"
#include "shell/startup.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "tests/support/qt_application.h"
#include "tests/support/image_feed.h"
#include "traffic/traffic_record.h"

namespace {

std::string S(const QString& s) { return s.toStdString(); }

constexpr qint64 kPage = 4096;

// The folder of the whole program's files: a tmpfs when one could be mounted there.
struct Disk {
  QTemporaryDir base;
  QString path;
  bool mounted = false;
  std::string whyNot;
};

Disk& TheDisk() {
  static Disk disk;
  return disk;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Takes every free page of the tmpfs but `leave` bytes' worth.
void FillLeaving(const QString& fill, qint64 leave) {
  const int fd = ::open(QFile::encodeName(fill).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::vector<char> page(kPage, 'f');
  off_t size = 0;
  for (;;) {
    const ssize_t n = ::write(fd, page.data(), page.size());
    if (n <= 0) break;
    size += n;
  }
  ASSERT_EQ(errno, ENOSPC);
  ASSERT_EQ(::ftruncate(fd, size > leave ? size - leave : 0), 0);
  ::close(fd);
}

// A file size limit for the calls it is held over; the signal it would raise is
// ignored, as the programs ignore it, so that a write past it fails with EFBIG.
class SizeLimit {
 public:
  explicit SizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit before_{};
  void (*oldHandler_)(int) = nullptr;
};

class WholeSaveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Disk& disk = TheDisk();
    ASSERT_TRUE(disk.base.isValid());
    disk.path = disk.base.filePath("disk");
    QDir().mkpath(disk.path);
    if (::mount("tmpfs", QFile::encodeName(disk.path).constData(), "tmpfs", 0, "size=4m") == 0) {
      disk.mounted = true;
    } else {
      disk.whyNot = std::strerror(errno);
    }
    // The settings' folder is on the disk.
    KeepSettingsIn(disk.path + "/config");
    App();
  }
  static void TearDownTestSuite() {
    Disk& disk = TheDisk();
    if (disk.mounted) ::umount(QFile::encodeName(disk.path).constData());
    disk.mounted = false;
  }

  FakePort port;
  FakeServices services;
  Tool t{port, services};
  TrafficRecord record{services};
  ToolWindow window{t};
  QString dir;  // this test's files, on the disk

  void SetUp() override {
    dir = TheDisk().path + "/files";
    QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir));
    t.Observer = &record;
    window.setTraffic(&record, nullptr);
    window.load();
    t.ModuleTable.Addr[0] = 1;
    // Some 40 KB of each file.
    for (int i = 0; i < 300; ++i) {
      record.RequestWritten(WireRtu({5, 17}), false, 21);
      record.ReplyRead(WireRtu(IdentityPdu(5)), 21, false, true);
    }
    for (int a = 1; a <= 255; ++a)
      for (int16_t framing : {-1, 0})
        found.push_back({static_cast<int16_t>(a), framing, 3, "9600", "VANTROKORVEX88", "1.0", {2026, 3, 4, 9, 5, 7}, false});
    for (int ms = 0; ms < 60000; ms += 200) {
      services.monotonic = ms;
      t.DiBit[0] = (ms / 1000) % 2;
      t.TimerValue[0] = ms / 100;
      TellImageWritten(t, ImagePart::BitImage);
      TellImageWritten(t, ImagePart::TimerValues);
    }
    window.showTrend();
    QApplication::processEvents();
  }
  void TearDown() override {
    QDir(dir).removeRecursively();
    QFile::remove(TheDisk().path + "/fill");
  }

  std::vector<FoundModule> found;

  struct Save {
    const char* what;
    const char* name;
    std::function<bool(const QString&, QString*)> save;
  };
  std::vector<Save> Saves() {
    TrendWindow* trend = window.trendWindow();
    return {
        {"traffic record as CSV", "record.csv",
         [this](const QString& p, QString* e) { return SaveTrafficFile(p, AllEntries(record), e); }},
        {"traffic record as text", "record.txt",
         [this](const QString& p, QString* e) { return SaveTrafficFile(p, AllEntries(record), e); }},
        {"scan results", "found.csv", [this](const QString& p, QString* e) { return SaveScanResultsFile(p, found, e); }},
        {"trend CSV", "trend.csv", [trend](const QString& p, QString* e) { return trend->saveCsv(p, false, e); }},
        {"trend picture", "trend.png", [trend](const QString& p, QString* e) { return trend->saveImage(p, e); }},
    };
  }

  static void ExpectOld(const QString& path) {
    const QByteArray now = Read(path);
    EXPECT_TRUE(now == "old\n") << "the old file was replaced by " << now.size() << " bytes";
  }
  // Nothing but the old file is left in the folder: no scratch file of a failed save.
  void ExpectOnly(const QString& name) {
    EXPECT_EQ(S(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ')), S(name));
  }
};

TEST_F(WholeSaveTest, OnAFullDiskEverySaveLeavesTheOldFileAndSaysWhy) {
  if (!TheDisk().mounted) GTEST_SKIP() << "no tmpfs could be mounted (" << TheDisk().whyNot << "): run as root";
  for (const Save& s : Saves()) {
    SCOPED_TRACE(s.what);
    const QString path = dir + "/" + s.name;
    Write(path, "old\n");
    FillLeaving(TheDisk().path + "/fill", 2 * kPage);
    QString error;
    EXPECT_FALSE(s.save(path, &error));
    ExpectOld(path);
    EXPECT_EQ(S(error), "无法写入 " + S(path) + "：磁盘已满");
    ExpectOnly(s.name);

    // With room again the same save replaces it whole.
    QFile::remove(TheDisk().path + "/fill");
    EXPECT_TRUE(s.save(path, &error)) << S(error);
    EXPECT_GT(Read(path).size(), 2 * kPage);
    QFile::remove(path);
  }
}

TEST_F(WholeSaveTest, PastAFileSizeLimitEverySaveLeavesTheOldFileAndSaysWhy) {
  for (const Save& s : Saves()) {
    SCOPED_TRACE(s.what);
    const QString path = dir + "/" + s.name;
    Write(path, "old\n");
    QString error;
    bool saved;
    {
      SizeLimit limit(2 * kPage);
      saved = s.save(path, &error);
    }
    EXPECT_FALSE(saved);
    ExpectOld(path);
    EXPECT_EQ(S(error), "无法写入 " + S(path) + "：文件太大");
    ExpectOnly(s.name);
    QFile::remove(path);
  }
}

// Every CSV file the tool writes starts with the byte-order mark; the text does not.
TEST_F(WholeSaveTest, EveryCsvFileStartsWithTheByteOrderMark) {
  for (const Save& s : Saves()) {
    SCOPED_TRACE(s.what);
    const QString path = dir + "/" + s.name;
    QString error;
    ASSERT_TRUE(s.save(path, &error)) << S(error);
    EXPECT_EQ(Read(path).startsWith("\xEF\xBB\xBF"), path.endsWith(".csv"));
  }
}

// A FIFO without a reader would block whoever opens it for writing, and a file put in
// its place would destroy it: each save refuses it at once. The test holds a reader
// open, so that a save that did write into it would not hang the test.
TEST_F(WholeSaveTest, AFifoIsRefusedAtOnceAndLeftAsItWas) {
  for (const Save& s : Saves()) {
    SCOPED_TRACE(s.what);
    const QString path = dir + "/" + s.name;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(s.save(path, &error));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(S(error), "无法写入 " + S(path) + "：不是普通文件");
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
    ::close(reader);
    QFile::remove(path);
  }
}

// The settings: a save that fails leaves the file as it was, and the window says so in
// its status bar.
TEST_F(WholeSaveTest, SettingsThatCannotBeSavedStayAsTheyWereAndTheWindowSaysSo) {
  struct Run {
    FakePort port;
    FakeServices services;
    Tool t{port, services};
    ToolSettings settings;
    ToolWindow window{t};
    Run() {
      window.setSettings(&settings);
      window.load();
    }
    void StartAt(const char* address) {
      t.Form1.ModNO.ListIndex = -1;
      t.Form1.Address.Text = address;
      window.raise("Address", [](Tool&) {});
      window.raise("Start", Start_Click);
    }
    QString Shown() { return QString::fromStdString(t.Kept.Text); }
  };
  ToolSettings::Forget();
  const QString file = TheDisk().path + "/config/korvex88/korvex88.ini";
  {
    Run run;
    run.StartAt("7");
    EXPECT_EQ(S(run.Shown()), "");
  }
  const QByteArray saved = Read(file);
  ASSERT_TRUE(saved.contains("address=7")) << S(saved);

  const auto expectKept = [&](Run& run) {
    EXPECT_EQ(S(Read(file)), S(saved));
    EXPECT_EQ(S(run.Shown()), "无法保存设置：" + S(file) + " 写入失败，原来的设置未改动");
    const QStringList left = QDir(TheDisk().path + "/config/korvex88").entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(S(left.join(' ')), "korvex88.ini");
  };
  {
    Run run;
    SizeLimit limit(saved.size() / 2);
    run.StartAt("9");
    expectKept(run);
  }
  if (TheDisk().mounted) {
    Run run;
    FillLeaving(TheDisk().path + "/fill", 0);
    run.StartAt("11");
    expectKept(run);
    QFile::remove(TheDisk().path + "/fill");
  }
  {
    Run run;
    run.StartAt("12");
    EXPECT_EQ(S(run.Shown()), "");
    EXPECT_TRUE(Read(file).contains("address=12"));
  }
}

}  // namespace
