// Settings kept between runs: a new window starts with the port, rate and station
// the last one used, a damaged or missing file starts as a first run, nothing a
// module sent is kept, and the monitor window comes back where it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "link/module_list.h"
#include "platform/desktop/tool_settings.h"
#include "platform/language/language.h"
#include "platform/monitor/traffic_window.h"
#include "platform/window/tool_window.h"
#include "shell/events.h"
#include "shell/startup.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"
#include "tests/support/qt_application.h"
#include "traffic/traffic_record.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // One config folder of the test's own for the whole program.
  static QTemporaryDir& Config() {
    static QTemporaryDir config;
    return config;
  }
  static void SetUpTestSuite() {
    KeepSettingsIn(Config().path());
    App();
  }
  void SetUp() override {
    ASSERT_TRUE(Config().isValid());
    ToolSettings::Forget();
  }

  static QString File() { return Config().path() + "/korvex88/korvex88.ini"; }

  // A window as the program makes it, with settings, loaded.
  struct Run {
    FakePort port;
    FakeServices services;
    Tool t{port, services};
    TrafficRecord traffic{services};
    ToolSettings settings;
    ToolWindow window{t};
    Run() {
      window.setTraffic(&traffic, nullptr);
      window.setSettings(&settings);
      window.load();
      // The devices present, as listed once the window is on the screen.
      window.raise("DevicesListed", [](Tool& t) { DevicesListed(t, {"ttyUSB0"}); });
    }
    QComboBox* Box(const char* name) { return qobject_cast<QComboBox*>(window.control(name)); }
    void TypeAddress(const char* text) {
      auto* edit = qobject_cast<QLineEdit*>(window.control("Address"));
      edit->setText(QString());
      edit->insert(QString::fromLatin1(text));  // as typed: textEdited reaches the record
    }
  };

  static void ExpectFirstRun(Run& run) {
    EXPECT_EQ(run.t.Form1.ComPort.ListIndex, 0);
    EXPECT_EQ(run.t.Form1.ComPort.Text, "COM1");
    EXPECT_EQ(run.t.Form1.CommRate.ListIndex, 3);
    EXPECT_EQ(run.t.Form1.CommRate.Text, "9600");
    EXPECT_EQ(run.t.Form1.Address.Text, "");
  }
};

TEST_F(SettingsTest, ANewWindowStartsWithThePortRateAndStationLastUsed) {
  {
    Run first;
    ExpectFirstRun(first);
    first.t.Form1.ComPort.Select(4);  // ttyUSB0, as picked from the list
    first.t.Form1.CommRate.Select(4);
    first.TypeAddress("17");
    first.window.raise("Start", Start_Click);
  }
  Run second;
  EXPECT_EQ(second.t.Form1.ComPort.Text, "ttyUSB0");
  EXPECT_EQ(second.t.Form1.ComPort.ListIndex, 4);
  EXPECT_EQ(second.t.Form1.CommRate.Text, "19200");
  EXPECT_EQ(second.t.Form1.CommRate.ListIndex, 4);
  EXPECT_EQ(second.t.Form1.Address.Text, "17");
  EXPECT_EQ(second.Box("ComPort")->currentText(), "ttyUSB0");
  EXPECT_EQ(second.Box("CommRate")->currentText(), "19200");
  // Start then opens the adapter used last time.
  second.window.raise("Start", Start_Click);
  EXPECT_EQ(second.port.commPortName, "ttyUSB0");
  EXPECT_EQ(second.port.settings, "19200,N,8,1");

  // A typed device path is kept as typed.
  second.t.Form1.ComPort.ListIndex = -1;
  second.t.Form1.ComPort.Text = "/dev/ttyACM3";
  second.window.raise("Start", Start_Click);
  Run third;
  EXPECT_EQ(third.t.Form1.ComPort.ListIndex, -1);
  EXPECT_EQ(third.t.Form1.ComPort.Text, "/dev/ttyACM3");
}

TEST_F(SettingsTest, AStationShownByAParameterReadIsNotKept) {
  {
    Run first;
    first.TypeAddress("5");
    first.window.raise("Start", Start_Click);
    // The module reports another address; the box shows it, and Start polls it.
    first.t.Form1.Address.Text = "9";
    first.window.raise("Start", Start_Click);
  }
  Run second;
  EXPECT_EQ(second.t.Form1.Address.Text, "5");
}

TEST_F(SettingsTest, DamagedOrMissingSettingsStartAsTheFirstRun) {
  {
    Run first;
    first.t.Form1.CommRate.Select(0);
    first.TypeAddress("3");
    first.window.raise("Start", Start_Click);
  }
  ASSERT_TRUE(QFile::exists(File()));
  const struct {
    const char* what;
    QByteArray content;
  } damages[] = {
      {"bytes that are no settings file", QByteArray("\x00\xff\x13garbage[[[=\n\x01", 16)},
      {"values out of range", "[line]\nport=\"COM1\\x1b[2J\"\nrate=abc\naddress=300\n"},
      {"values of the wrong kind", "[line]\nport=\nrate=99999999\naddress=-1\n"},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(d.content);
    file.close();
    Run run;
    ExpectFirstRun(run);
  }
  QFile::remove(File());
  Run gone;
  ExpectFirstRun(gone);
}

// The modules of the last scan come back with their framings, the one last polled
// picked: Start polls it in its framing at once, with no scan.
TEST_F(SettingsTest, TheLastScansModulesComeBackWithTheOnePolledPicked) {
  {
    Run first;
    first.window.raise("Command2", Command2_Click);
    // Station 1 answers in RTU, station 3 in ASCII; the scan is stopped after 3.
    for (int tick = 0; tick < 8; ++tick) {
      const std::size_t sent = first.port.written.size();
      first.window.raise("ScanModTimer", ScanModTimer_Timer);
      if (first.port.written.size() == sent) continue;
      const auto [address, ascii] = ProbeTargetOf(first.port.written.back());
      if ((address == 1 && !ascii) || (address == 3 && ascii)) {
        first.port.waiting = ascii ? WireAscii(IdentityPdu(address)) : WireRtu(IdentityPdu(address));
        first.window.raise("Comm1", Comm1_OnComm);
      } else {
        first.window.raise("timMscon", timMscon_Timer);
      }
    }
    first.window.raise("Command3", Command3_Click);
    ASSERT_EQ(first.t.Form1.ModNO.List, (std::vector<std::string>{"MOD(1)", "MOD(3)"}));
    first.t.Form1.ModNO.Select(1);
    first.window.raise("ModNO", ModNO_Click);
    first.window.raise("Start", Start_Click);
  }
  Run second;
  EXPECT_EQ(second.t.Form1.ModNO.List, (std::vector<std::string>{"MOD(1)", "MOD(3)"}));
  EXPECT_EQ(second.t.Form1.ModNO.ListIndex, 1);
  EXPECT_EQ(second.Box("ModNO")->currentText(), "MOD(3)");
  EXPECT_EQ(second.t.Form1.Address.Text, "3");
  ASSERT_EQ(second.t.FoundModules.size(), 2u);
  EXPECT_EQ(second.t.FoundModules[1].Identity, "VANTROKORVEX88");
  second.window.raise("Start", Start_Click);
  Timer1_Timer(second.t);
  EXPECT_EQ(second.port.last(), Chars(":030300200007D3\r\n")) << "the block read to 3 in ASCII";
  // Picking the other entry is kept as the one polled.
  second.t.Form1.ModNO.Select(0);
  second.window.raise("ModNO", ModNO_Click);
  second.window.raise("Start", Start_Click);
  Run third;
  EXPECT_EQ(third.t.Form1.ModNO.ListIndex, 0);
  EXPECT_EQ(third.t.Form1.Address.Text, "1");
  // A new scan's list replaces the kept one, as it replaces the window's.
  third.window.raise("Command2", Command2_Click);
  third.window.raise("Command3", Command3_Click);
  Run fourth;
  EXPECT_TRUE(fourth.t.Form1.ModNO.List.empty());
  EXPECT_EQ(fourth.t.Form1.ModNO.ListIndex, -1);
}

// A station typed into the list with its framing comes back typed so.
TEST_F(SettingsTest, AStationTypedWithItsFramingComesBackTypedSo) {
  {
    Run first;
    auto* edit = first.Box("ModNO")->lineEdit();
    edit->insert("3A");  // as typed: textEdited reaches the record
    first.window.raise("Start", Start_Click);
    Timer1_Timer(first.t);
    EXPECT_EQ(first.port.last(), Chars(":030300200007D3\r\n"));
  }
  Run second;
  EXPECT_EQ(second.t.Form1.ModNO.Text, "MOD(3) ASCII");
  EXPECT_EQ(second.t.Form1.ModNO.ListIndex, -1);
  EXPECT_EQ(second.Box("ModNO")->currentText(), "MOD(3) ASCII");
  second.window.raise("Start", Start_Click);
  Timer1_Timer(second.t);
  EXPECT_EQ(second.port.last(), Chars(":030300200007D3\r\n"));
  // A text that is no module starts nothing, and nothing of it is kept.
  second.t.Form1.ModNO.Text = "3X";
  second.TypeAddress("9");
  second.window.raise("Start", Start_Click);
  EXPECT_EQ(second.t.Form1.Text6.Text, kBadModuleText);
  {
    Run again;
    EXPECT_EQ(again.t.Form1.ModNO.Text, "MOD(3) ASCII");
  }
  // Typed into the address box instead, the station comes back there, no framing typed.
  second.t.Form1.ModNO.Text.clear();
  second.TypeAddress("5");
  second.window.raise("Start", Start_Click);
  Run third;
  EXPECT_EQ(third.t.Form1.ModNO.Text, "");
  EXPECT_EQ(third.t.Form1.Address.Text, "5");
}

// A value no control could hold is taken as missing; the others stand.
TEST_F(SettingsTest, ValuesNoControlCouldHoldAreMissing) {
  const QByteArray good = "modules\\1\\address=3\nmodules\\1\\framing=ascii\nmodules\\1\\rate=9600\n";
  const struct {
    const char* what;
    QByteArray line;   // [line]
    QByteArray scan;   // [scan]
    std::string port, rate;
    std::vector<std::string> listed;
    int picked;
    std::string typedModule;
  } table[] = {
      {"rate 0", "rate=0\n", "", "COM1", "9600", {}, -1, ""},
      {"rate with a leading zero", "rate=09600\n", "", "COM1", "9600", {}, -1, ""},
      {"a port of bytes that are no UTF-8", "port=\xff\xfe\x80tty\n", "", "COM1", "9600", {}, -1, ""},
      {"a kept module", "", good + "modules\\size=1\npolled=0\n", "COM1", "9600", {"MOD(3)"}, 0, ""},
      {"address 0", "", "modules\\1\\address=0\nmodules\\1\\framing=rtu\nmodules\\1\\rate=9600\nmodules\\size=1\n",
       "COM1", "9600", {}, -1, ""},
      {"address 300 before a good one",
       "", "modules\\1\\address=300\nmodules\\1\\framing=rtu\nmodules\\1\\rate=9600\n" +
               good.mid(0).replace("modules\\1", "modules\\2") + "modules\\size=2\npolled=1\n",
       "COM1", "9600", {"MOD(3)"}, 0, ""},
      {"framing junk", "", "modules\\1\\address=3\nmodules\\1\\framing=utf8\nmodules\\1\\rate=9600\nmodules\\size=1\n",
       "COM1", "9600", {}, -1, ""},
      {"a rate of none of the list's", "", "modules\\1\\address=3\nmodules\\1\\framing=rtu\nmodules\\1\\rate=0\nmodules\\size=1\n",
       "COM1", "9600", {}, -1, ""},
      {"a module the wide scan found at its rate", "",
       "modules\\1\\address=7\nmodules\\1\\framing=rtu\nmodules\\1\\rate=19200\nmodules\\1\\wide=true\n"
       "modules\\size=1\npolled=0\n",
       "COM1", "9600", {"MOD(7) RTU 19200"}, 0, ""},
      {"the polled one is no module", "", good + "modules\\size=1\npolled=7\n", "COM1", "9600", {"MOD(3)"}, -1, ""},
      {"the polled one is no number", "", good + "modules\\size=1\npolled=first\n", "COM1", "9600", {"MOD(3)"}, -1, ""},
      {"a size far beyond the entries", "", good + "modules\\size=2147483647\n", "COM1", "9600", {"MOD(3)"}, -1, ""},
      {"a typed station's framing", "address=3\nframing=ascii\n", "", "COM1", "9600", {}, -1, "MOD(3) ASCII"},
      {"framing junk of a typed station", "address=3\nframing=A\n", "", "COM1", "9600", {}, -1, ""},
      {"a typed station at 0", "address=0\nframing=ascii\n", "", "COM1", "9600", {}, -1, ""},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    ToolSettings::Forget();
    QDir().mkpath(Config().path() + "/korvex88");
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[line]\n" + c.line + "\n[scan]\n" + c.scan);
    file.close();
    Run run;
    EXPECT_EQ(run.t.Form1.ComPort.Text, c.port);
    EXPECT_EQ(run.t.Form1.CommRate.Text, c.rate);
    EXPECT_EQ(run.t.Form1.ModNO.List, c.listed);
    EXPECT_EQ(run.t.Form1.ModNO.ListIndex, c.picked);
    EXPECT_EQ(run.t.Form1.ModNO.ListIndex >= 0 ? std::string() : run.t.Form1.ModNO.Text, c.typedModule);
    EXPECT_EQ(run.t.FoundModules.size(), c.listed.size());
  }
}

TEST_F(SettingsTest, ResetForgetsEverything) {
  {
    Run first;
    first.t.Form1.CommRate.Select(5);
    first.window.raise("Start", Start_Click);
  }
  ToolSettings::Forget();
  EXPECT_FALSE(QFile::exists(File()));
  Run second;
  ExpectFirstRun(second);
}

// The language picked in the window is kept beside everything else, which stays as it
// was; a value no language has is none.
TEST_F(SettingsTest, TheLanguagePickedIsKeptBesideTheRest) {
  {
    Run first;
    first.t.Form1.CommRate.Select(4);
    first.window.raise("Start", Start_Click);
    EXPECT_EQ(first.settings.Language(), "");
    first.window.mainWindow()->findChild<QAction*>("EnglishAction")->trigger();
    EXPECT_EQ(LanguageInUse(), Language::English);
  }
  UseLanguage(Language::Chinese);
  {
    Run second;
    EXPECT_EQ(second.settings.Language(), "en");
    EXPECT_EQ(second.t.Form1.CommRate.Text, "19200");
    second.window.mainWindow()->findChild<QAction*>("ChineseAction")->trigger();
  }
  EXPECT_EQ(Run().settings.Language(), "zh");

  for (const QByteArray& junk : {QByteArray("language=\"en\\n[x]\"\n"), QByteArray("language=@ByteArray(\\0\\x1)\n")}) {
    SCOPED_TRACE(junk.toStdString());
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\n" + junk);
    file.close();
    EXPECT_EQ(Run().settings.Language(), "");
  }
}

TEST_F(SettingsTest, TheMonitorComesBackWhereItWasWithItsColumns) {
  QRect placed;
  int width = 0;
  {
    Run first;
    first.window.showTrafficMonitor();
    TrafficWindow* monitor = first.window.trafficMonitor();
    monitor->setGeometry(40, 50, 700, 400);
    monitor->view().horizontalHeader()->resizeSection(1, 123);
    placed = monitor->geometry();
    width = monitor->view().horizontalHeader()->sectionSize(1);
    monitor->hide();
  }
  Run second;
  second.window.showTrafficMonitor();
  TrafficWindow* monitor = second.window.trafficMonitor();
  EXPECT_EQ(monitor->geometry().size(), placed.size());
  EXPECT_EQ(monitor->view().horizontalHeader()->sectionSize(1), width);
  EXPECT_EQ(width, 123);
}

}  // namespace

namespace {

// The modules added to 总线总览 come back in the next run; a hand-edited entry that
// names no module is left out.
TEST_F(SettingsTest, TheLinesAddedModulesAreKept) {
  {
    ToolSettings settings;
    EXPECT_TRUE(settings.LineAdded().empty());
    settings.SaveLineAdded({{3, -1, 4}, {200, 0, 0}});
  }
  {
    ToolSettings settings;
    const auto added = settings.LineAdded();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], (LineModule{3, -1, 4}));
    EXPECT_EQ(added[1], (LineModule{200, 0, 0}));
    EXPECT_TRUE(added[0].Added);
  }
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("3:ascii:19200")) << text.toStdString();
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("[line]\nadded=1:rtu:9600, 0:rtu:9600, 2:modbus:9600, 4:ascii:57600, 5:ASCII:38400\n");
  file.close();
  ToolSettings settings;
  const auto added = settings.LineAdded();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0], (LineModule{1, 0, 3}));
  EXPECT_EQ(added[1], (LineModule{5, -1, 5}));
}

// A file grown with keys of no use to the tool (150 000 of them) keeps, after one
// save, only the tool's own, with their values; lists beyond their bound are cut.
TEST_F(SettingsTest, KeysOfNoUseToTheToolAreGoneAfterASave) {
  {
    Run first;
    first.t.Form1.CommRate.Select(4);
    first.TypeAddress("17");
    first.window.raise("Start", Start_Click);
  }
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::Append));
  QByteArray junk = "[junk]\n";
  for (int i = 0; i < 150000; ++i) junk += "k" + QByteArray::number(i) + "=" + QByteArray(8, 'x') + "\n";
  junk += "[scan]\nmodules\\600\\address=3\nmodules\\1\\colour=red\n";
  QByteArray added = "[line]\nadded=";
  for (int i = 0; i < 5000; ++i) added += "1:rtu:9600, ";
  junk += added + "1:rtu:9600\n";
  file.write(junk);
  file.close();
  {
    ToolSettings settings;
    EXPECT_EQ(settings.LineAdded().size(), 255u * 2 * 6);
    settings.SaveLanguage("en");
  }
  QSettings saved(File(), QSettings::IniFormat);
  QStringList keys = saved.allKeys();
  ASSERT_EQ(keys.size(), 5);
  keys.sort();
  EXPECT_EQ(keys.join(' ').toStdString(), "language line/added line/address line/port line/rate");
  EXPECT_LT(QFileInfo(File()).size(), 64 * 1024);
  Run second;
  EXPECT_EQ(second.t.Form1.CommRate.Text, "19200");
  EXPECT_EQ(second.t.Form1.Address.Text, "17");
}

}  // namespace
