// Settings kept between runs: a new window starts with the port, rate and station
// the last one used, a damaged or missing file starts as a first run, nothing a
// module sent is kept, and the monitor window comes back where it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "platform/desktop/classic_style.h"
#include "platform/desktop/tool_settings.h"
#include "platform/monitor/traffic_window.h"
#include "platform/window/tool_window.h"
#include "shell/events.h"
#include "shell/startup.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "traffic/traffic_record.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // One config folder of the test's own for the whole program: the settings' path is
  // looked up once per process.
  static QTemporaryDir& Config() {
    static QTemporaryDir config;
    return config;
  }
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "settings_test";
    static char* argv[] = {name, nullptr};
    setenv("XDG_CONFIG_HOME", Config().path().toLocal8Bit().constData(), 1);
    if (qApp == nullptr) {
      new QApplication(argc, argv);
      UseClassicStyle();
    }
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
