// The scan's window parts on the offscreen platform: the status bar under a scan of
// 扫描模块 and of 全面扫描, the 全面扫描 dialog from the 工具 menu, picking a module
// found at another rate, and the CSV file of 导出扫描结果.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/desktop/classic_style.h"
#include "platform/window/scan_export.h"
#include "platform/window/tool_window.h"
#include "platform/window/wide_scan_dialog.h"
#include "shell/events.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

class ScanWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }

  FakePort port;
  FakeServices services;
  Tool t{port, services};
  ToolWindow window{t};

  void SetUp() override { window.load(); }

  QMainWindow* Form1() { return qobject_cast<QMainWindow*>(window.mainWindow()); }
  template <class W>
  W* Find(QWidget* in, const char* name) {
    W* w = in->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLabel* StatusText() { return Find<QLabel>(Form1(), "ScanStatusText"); }
  QProgressBar* Progress() { return Form1()->findChild<QProgressBar*>("ScanProgressBar"); }
  static void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }
  // One scan tick, its probe unanswered.
  void ScanTick() {
    Tick(window.timer("ScanModTimer"));
    if (t.Form1.timMscon.Enabled) Tick(window.timer("timMscon"));
  }
};

TEST_F(ScanWindowTest, TheStatusBarSitsBelowTheClientAreaWhichKeepsItsPlace) {
  QMainWindow* form1 = Form1();
  QStatusBar* bar = form1->statusBar();
  EXPECT_EQ(bar->objectName(), "StatusBar");
  EXPECT_FALSE(bar->isSizeGripEnabled());
  const int menu = form1->menuBar()->height();
  EXPECT_EQ(window.clientArea()->geometry(), QRect(0, menu, 748, 565));
  EXPECT_EQ(bar->y(), menu + 565);
  EXPECT_EQ(form1->size(), QSize(748, menu + 565 + bar->height()));
  // Nothing to show before a scan; the progress bar comes with the first one.
  EXPECT_EQ(StatusText()->text(), "");
  EXPECT_EQ(Progress(), nullptr);
}

TEST_F(ScanWindowTest, TheStatusBarFollowsAClassicScan) {
  services.monotonic = 1000;
  const QSize before = Form1()->size();
  Find<QPushButton>(Form1(), "Command2")->click();
  ASSERT_NE(Progress(), nullptr);
  EXPECT_EQ(Form1()->size(), before);  // the progress bar fits the status bar as it is
  EXPECT_TRUE(Progress()->isVisible());
  EXPECT_EQ(Progress()->maximum(), 512);
  EXPECT_EQ(Progress()->value(), 0);
  EXPECT_EQ(StatusText()->text(), Q("正在扫描：9600 bit/s；已找到 0 个模块；剩余约 1分43秒"));

  for (int i = 0; i < 3; ++i) ScanTick();
  EXPECT_EQ(Progress()->value(), 3);
  EXPECT_EQ(StatusText()->text(), Q("正在探测：地址 1，ASCII，9600 bit/s；已找到 0 个模块；剩余约 1分42秒"));

  services.monotonic = 1000 + 4200;
  Find<QPushButton>(Form1(), "Command3")->click();
  EXPECT_EQ(StatusText()->text(), Q("扫描已停止：找到 0 个模块，用时 5秒"));
  EXPECT_FALSE(Progress()->isVisible());
  // The scan itself went as before: its list and its status line.
  EXPECT_EQ(t.Form1.Text6.Text, "取设备标识信息");
  EXPECT_EQ(port.written.size(), 1u);
}

TEST_F(ScanWindowTest, TheToolsMenuOpensTheWideScanDialogAndStartsAWideScan) {
  EXPECT_TRUE(Find<QMenu>(Form1(), "ToolsMenu")->isEnabled());
  EXPECT_EQ(window.wideScanDialog(), nullptr);  // built on its first opening
  Find<QAction>(Form1(), "WideScanAction")->trigger();
  WideScanDialog* dialog = window.wideScanDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), Q("全面扫描"));

  // As it opens: every address, both framings, the six rates of the rate list.
  auto* first = Find<QSpinBox>(dialog, "FirstAddress");
  auto* last = Find<QSpinBox>(dialog, "LastAddress");
  EXPECT_EQ(first->value(), 1);
  EXPECT_EQ(last->value(), 255);
  EXPECT_TRUE(Find<QCheckBox>(dialog, "AsciiFraming")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(dialog, "RtuFraming")->isChecked());
  const char* const rates[] = {"1200", "2400", "4800", "9600", "19200", "38400"};
  for (int k = 0; k < 6; ++k) {
    auto* box = Find<QCheckBox>(dialog, QString("Rate(%1)").arg(k).toUtf8().constData());
    EXPECT_EQ(box->text(), rates[k]);
    EXPECT_TRUE(box->isChecked());
  }
  auto* estimate = Find<QLabel>(dialog, "ScanEstimate");
  EXPECT_EQ(estimate->text(), Q("共 3060 次探测，约需 16分39秒\n波特率顺序：9600 → 19200 → 38400 → 4800 → 2400 → 1200"));
  auto* start = Find<QPushButton>(dialog, "StartScan");
  EXPECT_TRUE(start->isEnabled());

  // A choice that probes nothing cannot be started.
  Find<QCheckBox>(dialog, "AsciiFraming")->setChecked(false);
  Find<QCheckBox>(dialog, "RtuFraming")->setChecked(false);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_EQ(estimate->text(), Q("请至少选择一种帧格式和一种波特率"));
  Find<QCheckBox>(dialog, "RtuFraming")->setChecked(true);
  first->setValue(9);
  last->setValue(8);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_EQ(estimate->text(), Q("起始地址不能大于结束地址"));

  // Addresses 7 and 8 in RTU at 19200 and 2400.
  first->setValue(7);
  for (int k = 0; k < 6; ++k)
    Find<QCheckBox>(dialog, QString("Rate(%1)").arg(k).toUtf8().constData())->setChecked(k == 1 || k == 4);
  EXPECT_EQ(estimate->text(), Q("共 4 次探测，约需 1秒\n波特率顺序：19200 → 2400"));
  start->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(t.ScanProgress.Wide);
  EXPECT_TRUE(t.ScanProgress.Running);
  EXPECT_EQ(t.WideScan.FirstAddress, 7);
  EXPECT_EQ(t.WideScan.LastAddress, 8);
  EXPECT_FALSE(t.WideScan.Ascii);
  EXPECT_EQ(port.settings, "19200,N,8,1");
  EXPECT_TRUE(window.timer("ScanModTimer")->isActive());
  EXPECT_EQ(window.timer("ScanModTimer")->interval(), 160);
  EXPECT_EQ(Progress()->maximum(), 4);
  EXPECT_EQ(StatusText()->text(), Q("正在扫描：19200 bit/s（速率 1/2）；已找到 0 个模块；剩余约 1秒"));

  for (int i = 0; i < 3; ++i) ScanTick();
  EXPECT_EQ(window.timer("ScanModTimer")->interval(), 400);
  EXPECT_EQ(StatusText()->text(), Q("正在探测：地址 7，RTU，2400 bit/s（速率 2/2）；已找到 0 个模块；剩余约 1秒"));
  ScanTick();
  EXPECT_FALSE(window.timer("ScanModTimer")->isActive());
  EXPECT_TRUE(StatusText()->text().startsWith(Q("扫描结束：找到 0 个模块，用时 "))) << StatusText()->text().toStdString();

  // The dialog opens again with the choices of the last scan, at the first address.
  last->setFocus();
  Find<QAction>(Form1(), "WideScanAction")->trigger();
  EXPECT_EQ(window.wideScanDialog(), dialog);
  EXPECT_EQ(first->value(), 7);
  EXPECT_EQ(dialog->focusWidget(), first);
  EXPECT_FALSE(Find<QCheckBox>(dialog, "AsciiFraming")->isChecked());
  Find<QPushButton>(dialog, "CancelScan")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(t.ScanProgress.Running);
}

// Ticking rates, framings or addresses changes the estimate's text but not the
// dialog's size, so a box stays where the user's next click aims.
TEST_F(ScanWindowTest, TheWideScanDialogKeepsItsSizeAsItsChoicesChange) {
  Find<QAction>(Form1(), "WideScanAction")->trigger();
  WideScanDialog* dialog = window.wideScanDialog();
  ASSERT_NE(dialog, nullptr);
  QApplication::processEvents();
  const QSize opened = dialog->size();
  const auto expectSameSize = [&](const std::string& after) {
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), opened) << after;
  };
  for (int k = 0; k < 6; ++k) {
    Find<QCheckBox>(dialog, QString("Rate(%1)").arg(k).toUtf8().constData())->setChecked(false);
    expectSameSize("rate " + std::to_string(k) + " off");
  }
  for (int k = 5; k >= 0; --k) {
    Find<QCheckBox>(dialog, QString("Rate(%1)").arg(k).toUtf8().constData())->setChecked(true);
    expectSameSize("rate " + std::to_string(k) + " on");
  }
  Find<QCheckBox>(dialog, "AsciiFraming")->setChecked(false);
  expectSameSize("ASCII off");
  Find<QSpinBox>(dialog, "FirstAddress")->setValue(200);
  Find<QSpinBox>(dialog, "LastAddress")->setValue(100);
  expectSameSize("first above last");
  dialog->reject();
}

// Picking a module of a wide scan from the list selects its rate in the rate list.
TEST_F(ScanWindowTest, PickingAModuleFoundAtAnotherRateSelectsThatRate) {
  t.Form1.ModNO.AddItem("MOD(7) RTU 19200");
  t.Form1.ModNO.AddItem("MOD(200) ASCII 4800");
  t.ModuleTable.Addr[0] = 7;
  t.ModuleTable.Addr[1] = 200;
  t.ModuleTable.AsciiMode[1] = -1;
  t.FoundModules = {{7, 0, 4, "19200", "VANTROKORVEX88", "1.0", {}, true},
                    {200, -1, 2, "4800", "VANTROKORVEX88", "1.0", {}, true}};
  window.render();
  auto* list = Find<QComboBox>(Form1(), "ModNO");
  auto* rate = Find<QComboBox>(Form1(), "CommRate");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(rate->currentText(), "9600");

  list->setCurrentIndex(1);
  emit list->activated(1);
  EXPECT_EQ(rate->currentText(), "4800");
  EXPECT_EQ(rate->currentIndex(), 2);
  Find<QPushButton>(Form1(), "Start")->click();
  EXPECT_EQ(Find<QLineEdit>(Form1(), "Address")->text(), "200");
  EXPECT_EQ(port.settings, "4800,N,8,1");

  list->setCurrentIndex(0);
  emit list->activated(0);
  EXPECT_EQ(rate->currentText(), "19200");
}

TEST_F(ScanWindowTest, ExportWritesTheCsvOfTheModulesFound) {
  EXPECT_NE(Form1()->findChild<QAction*>("ExportScanAction"), nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<FoundModule> found = {{7, 0, 4, "19200", "VANTROKORVEX88", "1.0", {2026, 3, 4, 9, 5, 7}, true},
                                          {200, -1, 2, "4800", "VANTROKORVEX88", "1.0", {2026, 3, 4, 9, 6, 40}, true}};
  const QString path = dir.filePath("found.csv");
  QString error;
  ASSERT_TRUE(SaveScanResultsFile(path, found, &error)) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()),
            Q("address,framing,rate,identity,version,found\n"
              "7,RTU,19200,VANTROKORVEX88,1.0,2026-03-04 09:05:07\n"
              "200,ASCII,4800,VANTROKORVEX88,1.0,2026-03-04 09:06:40\n"));

  // A folder that is not there: nothing written, and a text saying where and why.
  const QString nowhere = dir.filePath("missing/found.csv");
  EXPECT_FALSE(SaveScanResultsFile(nowhere, found, &error));
  EXPECT_TRUE(error.startsWith(Q("无法写入 ") + nowhere)) << error.toStdString();
  EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
