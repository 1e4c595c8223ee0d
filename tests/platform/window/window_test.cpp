// The main window and the date dialog as built from the layout, on the offscreen
// platform: the inventory read back from the widgets, events from the widgets to
// the handlers, and the records drawn into the widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "link/command_queue.h"
#include "platform/window/lamp_widget.h"
#include "platform/window/menu_bar.h"
#include "platform/window/status_bar.h"
#include "platform/window/tool_window.h"
#include "platform/window/value_box.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "shell/form_layout.h"
#include "shell/kept_note.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_record.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_application.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
std::string Hex(const QColor& c) { return c.name().toStdString(); }

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }

  FakePort port;
  FakeServices services;
  Tool t{port, services};
  ToolWindow window{t};

  void SetUp() override { window.load(); }

  template <class W>
  W* Get(const char* name) {
    W* w = qobject_cast<W*>(window.control(Q(name)));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // A key as the user types it into the focused editor.
  static void Type(QWidget* target, const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(target, &press);
    }
  }
  // A timer's tick, delivered at once.
  static void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }
  static void Press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
};

QString KindOf(QWidget* w) {
  if (auto* lamp = dynamic_cast<LampWidget*>(w)) {
    switch (lamp->shape()) {
      case LampWidget::Shape::Circle: return "circle";
      case LampWidget::Shape::Square: return "square";
      case LampWidget::Shape::Rectangle: return "rectangle";
    }
  }
  if (qobject_cast<QGroupBox*>(w)) return "frame";
  if (qobject_cast<QLabel*>(w)) return "label";
  if (qobject_cast<QLineEdit*>(w)) return "textbox";
  if (qobject_cast<QComboBox*>(w)) return "combobox";
  if (qobject_cast<QPushButton*>(w)) return "button";
  if (qobject_cast<QCalendarWidget*>(w)) return "calendar";
  return "?";
}

QString CaptionOf(QWidget* w) {
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<ValueBox*>(w)) return box->shownText();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
  return "";
}

struct Row {
  const char* name;
  const char* parent;  // "Form1" at window level
  const char* kind;
  const char* caption;
  int x, y, w, h;  // pixels, relative to the parent
  bool readOnly;
};

// Worked out by hand from the twips at 15 to the pixel, to the nearest pixel.
const Row kForm1Rows[] = {
    {"Label1", "Form1", "label", "通讯次数", 16, 8, 49, 17, false},
    {"Text1", "Form1", "textbox", "0", 80, 8, 65, 21, true},
    {"Label2", "Form1", "label", "出错次数", 160, 8, 49, 17, false},
    {"Text2", "Form1", "textbox", "0", 224, 8, 57, 21, true},
    {"Label75", "Form1", "label", "", 369, 9, 106, 21, false},
    {"state", "Form1", "frame", "模块信息", 18, 39, 305, 169, false},
    {"Label5", "state", "label", "设备信息", 12, 21, 65, 17, false},
    {"Label12", "state", "label", "", 78, 18, 193, 25, false},
    {"Address", "state", "textbox", "", 54, 48, 73, 20, false},
    {"Text4", "state", "textbox", "", 201, 48, 91, 19, false},
    {"Command6", "state", "button", "制造日期", 135, 75, 66, 25, false},
    {"MadeDate", "state", "textbox", "", 201, 78, 91, 19, false},
    {"Baud", "state", "combobox", "", 54, 93, 73, 20, false},
    {"MadeTime", "state", "textbox", "", 201, 111, 91, 19, false},
    {"Command4", "state", "button", "", 51, 132, 65, 25, false},
    {"Command1", "state", "button", "修改模块参数", 180, 138, 97, 25, false},
    {"Frame2", "Form1", "frame", "通信参数", 320, 39, 217, 169, false},
    {"Label10", "Frame2", "label", "串行口", 16, 16, 41, 17, false},
    {"ComPort", "Frame2", "combobox", "COM1", 64, 16, 113, 21, false},
    {"Label11", "Frame2", "label", "波特率", 16, 48, 41, 17, false},
    {"CommRate", "Frame2", "combobox", "9600", 64, 48, 113, 21, false},
    {"ModNO", "Frame2", "combobox", "", 64, 80, 113, 21, false},
    {"Command2", "Frame2", "button", "扫描模块", 63, 108, 81, 25, false},
    {"Command3", "Frame2", "button", "停止", 32, 141, 57, 20, false},
    {"Start", "Frame2", "button", "运行", 117, 141, 57, 20, false},
    {"Frame3", "Form1", "frame", "DI输入", 536, 39, 193, 169, false},
    {"Label14", "Frame3", "label", "1", 8, 16, 17, 17, false},
    {"DI(0)", "Frame3", "circle", "", 8, 32, 17, 17, false},
    {"Label25", "Frame3", "label", "12", 168, 48, 17, 17, false},
    {"DI(11)", "Frame3", "circle", "", 168, 64, 17, 17, false},
    {"Label26", "Frame3", "label", "13", 8, 88, 17, 17, false},
    {"Label36", "Frame3", "label", "23", 136, 128, 17, 17, false},
    {"DI(22)", "Frame3", "circle", "", 136, 144, 17, 17, false},
    {"Frame4", "Form1", "frame", "DO输出V区", 16, 208, 713, 84, false},
    {"DOoutP(0)", "Frame4", "button", "DOout0", 8, 24, 49, 25, false},
    {"DOoutP(3)", "Frame4", "button", "DOou3", 180, 24, 49, 25, false},
    {"DOoutP(8)", "Frame4", "button", "DOou8", 467, 24, 49, 25, false},
    {"DOoutP(9)", "Frame4", "button", "DOou9", 525, 24, 49, 25, false},
    {"DOoutP(10)", "Frame4", "button", "DOout10", 582, 24, 57, 25, false},
    {"DOoutP(11)", "Frame4", "button", "DOout11", 648, 24, 57, 25, false},
    {"vbo(0)", "Frame4", "button", "v01", 9, 57, 28, 22, false},
    {"vbo(10)", "Frame4", "button", "v11", 484, 57, 28, 22, false},
    {"vbo(11)", "Frame4", "button", "v12", 522, 57, 28, 22, false},
    {"vbo(15)", "Frame4", "button", "v16", 678, 57, 28, 22, false},
    {"Label73", "Form1", "label", "定时器", 21, 325, 65, 25, false},
    {"Label38", "Form1", "label", "定时器1", 117, 301, 49, 17, false},
    {"ChnalT(0)", "Form1", "textbox", "0", 109, 317, 49, 19, true},
    {"TIMER(0)", "Form1", "square", "", 157, 317, 17, 17, false},
    {"TIMER(1)", "Form1", "square", "", 237, 317, 17, 17, false},
    {"TIMER(2)", "Form1", "rectangle", "", 317, 317, 17, 17, false},
    {"Label46", "Form1", "label", "定时器9", 125, 341, 57, 17, false},
    {"ChnalT(12)", "Form1", "textbox", "0", 421, 357, 49, 19, true},
    {"TIMER(15)", "Form1", "rectangle", "", 701, 357, 17, 17, false},
    {"Label74", "Form1", "label", "计数器", 21, 413, 65, 25, false},
    {"Label57", "Form1", "label", "计数器4", 349, 381, 49, 17, false},
    {"ChnalC(3)", "Form1", "textbox", "0", 348, 397, 49, 19, true},
    {"COUNTER(3)", "Form1", "rectangle", "", 396, 397, 17, 17, false},
    {"Label65", "Form1", "label", "计数器12", 357, 421, 49, 17, false},
    {"ChnalC(11)", "Form1", "textbox", "0", 349, 437, 49, 19, true},
    {"COUNTER(11)", "Form1", "rectangle", "", 397, 437, 17, 17, false},
    {"Label70", "Form1", "label", "发送命令", 32, 464, 49, 17, false},
    {"Text3", "Form1", "textbox", "", 88, 464, 481, 19, true},
    {"Text5", "Form1", "textbox", "", 88, 496, 481, 19, true},
    {"Text6", "Form1", "textbox", "", 88, 528, 481, 19, true},
    {"Command5", "Form1", "button", "结束", 616, 488, 113, 49, false},
};

const Row kForm2Rows[] = {
    {"Calendar1", "Form2", "calendar", "", 24, 16, 393, 257, false},
    {"Command1", "Form2", "button", "确定", 104, 288, 81, 25, false},
    {"Command2", "Form2", "button", "取消", 272, 288, 81, 25, false},
};

void ExpectRow(QWidget* w, const Row& row) {
  ASSERT_NE(w, nullptr) << row.name;
  EXPECT_EQ(w->parentWidget()->objectName(), Q(row.parent)) << row.name;
  EXPECT_EQ(KindOf(w), Q(row.kind)) << row.name;
  EXPECT_EQ(CaptionOf(w), Q(row.caption)) << row.name;
  EXPECT_EQ(w->geometry(), QRect(row.x, row.y, row.w, row.h)) << row.name;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    EXPECT_EQ(edit->isReadOnly(), row.readOnly) << row.name;
  }
}

TEST_F(WindowTest, InventoryReadBackFromTheWidgets) {
  QWidget* form1 = window.mainWindow();
  EXPECT_EQ(form1->windowTitle(), Q("KORVEX88用户设置软件"));
  // The controls sit in the client area, which keeps the layout's size below the menu bar.
  QWidget* client = window.clientArea();
  EXPECT_EQ(client->objectName(), "Form1");
  EXPECT_EQ(client->size(), QSize(748, 565));
  const int bar = window.mainWindow()->menuBar()->height();
  EXPECT_GT(bar, 0);
  EXPECT_EQ(client->pos(), QPoint(0, bar));
  // Below it, the scan's status bar.
  EXPECT_EQ(form1->size(), QSize(748, 565 + bar + qobject_cast<QMainWindow*>(form1)->statusBar()->height()));
  for (const Row& row : kForm1Rows) ExpectRow(window.control(Q(row.name)), row);

  QWidget* form2 = window.dateDialog();
  EXPECT_EQ(form2->windowTitle(), Q("日期设定对话框"));
  EXPECT_EQ(form2->size(), QSize(451, 326));
  for (const Row& row : kForm2Rows) ExpectRow(window.dialogControl(Q(row.name)), row);
}

TEST_F(WindowTest, EveryControlOfTheLayoutIsOneWidget) {
  for (const ControlLayout& c : Form1Layout().controls) {
    const QString name = QString::fromStdString(ControlName(c));
    EXPECT_EQ(window.mainWindow()->findChildren<QWidget*>(name).size(), 1) << name.toStdString();
  }
  for (int i = 0; i < 12; ++i) {
    auto* b = Get<QPushButton>(ControlName("DOoutP", i).c_str());
    EXPECT_EQ(b->text(), QString::fromStdString(t.Form1.DOoutP[i].Caption));
  }
}

TEST_F(WindowTest, LabelsThatSizeToTheirTextKeepTheirCentre) {
  auto* clock = Get<QLabel>("NowDis");
  const int centre = 600 + 39 / 2;  // left 9000 twips, width 585 twips
  EXPECT_EQ(clock->text(), "NowDis");
  EXPECT_EQ(clock->y(), 8);
  services.now = {2026, 1, 2, 0, 0, 5};
  Tick(window.timer("DisTimer"));
  EXPECT_EQ(clock->text(), Q("2026年01月02日    00:00:05"));
  EXPECT_EQ(clock->width(), clock->sizeHint().width());
  EXPECT_LE(std::abs(clock->geometry().center().x() - centre), 1);
  EXPECT_LE(clock->geometry().right(), 747);
}

TEST_F(WindowTest, ClicksReachTheHandlerWithTheirIndex) {
  Get<QPushButton>("DOoutP(3)")->click();
  EXPECT_EQ(t.DoRequest.Index, 3);
  EXPECT_EQ(t.CommandState.Queue[t.CommandState.QueueTop], kPutDO);
  Get<QPushButton>("vbo(11)")->click();
  EXPECT_EQ(t.VoRequest.Index, 11);
  EXPECT_EQ(t.CommandState.Queue[t.CommandState.QueueTop], kPutVO);
}

TEST_F(WindowTest, TypingAnAddressChangesNothingButItsText) {
  auto* address = Get<QLineEdit>("Address");
  const std::string status = t.Form1.Text6.Text;
  Type(address, "17");
  EXPECT_EQ(t.Form1.Address.Text, "17");
  EXPECT_EQ(address->text(), "17");
  EXPECT_EQ(t.ModuleTable.Current, 0);
  EXPECT_EQ(t.ModuleTable.Addr[0], 0);
  EXPECT_EQ(t.CommandState.QueueTop, 0);
  EXPECT_EQ(t.Form1.Text6.Text, status);
  EXPECT_TRUE(port.written.empty());
  EXPECT_FALSE(port.open);
}

TEST_F(WindowTest, ReadOnlyBoxesIgnoreTyping) {
  Type(Get<QLineEdit>("Text6"), "x");
  EXPECT_EQ(t.Form1.Text6.Text, "");
  EXPECT_EQ(Get<ValueBox>("Text6")->shownText(), "");
}

TEST_F(WindowTest, TypingIntoAComboBoxSelectsNothingPickingSelectsAnEntry) {
  auto* rate = Get<QComboBox>("CommRate");
  Press(rate, Qt::Key_Down);  // picks the next entry
  EXPECT_EQ(t.Form1.CommRate.ListIndex, 4);
  EXPECT_EQ(t.Form1.CommRate.Text, "19200");
  EXPECT_EQ(t.Form1.Timer1.Interval, 200);  // the poll period stays as the load set it

  auto* modules = Get<QComboBox>("ModNO");
  t.Form1.ModNO.AddItem("1");
  t.Form1.ModNO.Select(0);
  window.render();
  EXPECT_EQ(modules->currentText(), "1");
  modules->lineEdit()->selectAll();
  Type(modules->lineEdit(), "7");
  EXPECT_EQ(t.Form1.ModNO.Text, "7");
  EXPECT_EQ(t.Form1.ModNO.ListIndex, -1);
  EXPECT_EQ(modules->currentText(), "7");
  EXPECT_EQ(modules->count(), 1);

  // The start of an entry stays as typed: nothing completes it.
  rate->lineEdit()->selectAll();
  Type(rate->lineEdit(), "19");
  EXPECT_EQ(rate->lineEdit()->text(), "19");
  EXPECT_EQ(t.Form1.CommRate.Text, "19");
  EXPECT_EQ(rate->completer(), nullptr);
}

// Keys typed after picking an entry edit the entry's text at the cursor.
TEST_F(WindowTest, TypingAfterPickingAnEntryEditsAtTheCursor) {
  for (const char* rate : {"1200", "2400", "4800", "9600", "19200", "38400"}) t.Form1.Baud.AddItem(rate);
  t.Form1.ModNO.AddItem("MOD(3)");
  t.Form1.ModNO.AddItem("MOD(5)");
  window.render();
  const struct {
    const char* box;
    const char* picked;
    std::string edited;
  } cases[] = {{"CommRate", "19200", "1219200"}, {"ComPort", "COM2", "12COM2"},
               {"ModNO", "MOD(3)", "12MOD(3)"}, {"Baud", "1200", "121200"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    auto* box = Get<QComboBox>(c.box);
    box->setFocus();
    Press(box, Qt::Key_Down);  // picks the next entry
    ASSERT_EQ(box->currentText(), Q(c.picked));
    QLineEdit* edit = box->lineEdit();
    Press(edit, Qt::Key_Home);
    Type(edit, "12");
    EXPECT_EQ(edit->text().toStdString(), c.edited);
    EXPECT_EQ(edit->cursorPosition(), 2);
    const ComboBox& record = c.box == std::string("CommRate")  ? t.Form1.CommRate
                             : c.box == std::string("ComPort") ? t.Form1.ComPort
                             : c.box == std::string("ModNO")   ? t.Form1.ModNO
                                                               : t.Form1.Baud;
    EXPECT_EQ(record.Text, c.edited);
    EXPECT_EQ(record.ListIndex, -1);
  }
}

// A module found while the user edits the module box adds an entry without
// disturbing the edit field.
TEST_F(WindowTest, AListRefilledWhileTheUserEditsKeepsTextCursorAndSelection) {
  auto* box = Get<QComboBox>("ModNO");
  QLineEdit* edit = box->lineEdit();
  Type(edit, "MOD(17)");
  edit->setSelection(4, 2);  // "17"
  t.Form1.ModNO.AddItem("MOD(3)");
  window.render();
  EXPECT_EQ(box->count(), 1);
  EXPECT_EQ(edit->text(), "MOD(17)");
  EXPECT_EQ(edit->selectedText(), "17");
  edit->setCursorPosition(5);
  t.Form1.ModNO.AddItem("MOD(4)");
  window.render();
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(edit->text(), "MOD(17)");
  EXPECT_EQ(edit->cursorPosition(), 5);
  EXPECT_EQ(box->currentIndex() == -1 || box->currentText() == "MOD(17)", true);
}

// A port name longer than the field shows its beginning, the scheme included, and
// the whole of it in the tooltip; a short one needs no tooltip.
TEST_F(WindowTest, ALongPortNameShowsItsBeginningAndTheWholeInTheTooltip) {
  QLineEdit* edit = Get<QComboBox>("ComPort")->lineEdit();
  t.Form1.ComPort.ListIndex = -1;
  t.Form1.ComPort.Text = "socket://127.0.0.1:40572";
  window.render();
  EXPECT_EQ(edit->text(), "socket://127.0.0.1:40572");
  EXPECT_EQ(edit->cursorPosition(), 0);
  EXPECT_EQ(edit->toolTip(), "socket://127.0.0.1:40572");
  t.Form1.ComPort.Select(1);
  window.render();
  EXPECT_EQ(edit->text(), "COM2");
  EXPECT_EQ(edit->toolTip(), QString());
}

TEST_F(WindowTest, ReturnAfterTypingAnEntrysTextSelectsNothing) {
  QLineEdit* edit = Get<QComboBox>("ComPort")->lineEdit();
  edit->selectAll();
  Type(edit, "COM2");
  Press(edit, Qt::Key_Return);
  EXPECT_EQ(t.Form1.ComPort.Text, "COM2");
  EXPECT_EQ(t.Form1.ComPort.ListIndex, -1);
  EXPECT_EQ(t.Form1.ComPort.ListCount(), 4);
}

TEST_F(WindowTest, RecordsAreDrawnAfterTheEvent) {
  t.Form1.Text3.Text = "010300200007";
  t.Form1.Label12.Caption = "KORVEX88";
  t.Form1.Command4.Caption = "运行状态";
  t.Form1.Baud.AddItem("9600");
  t.Form1.Baud.Text = "2400";
  window.render();
  EXPECT_EQ(Get<ValueBox>("Text3")->shownText(), "010300200007");
  EXPECT_EQ(Get<QLabel>("Label12")->text(), "KORVEX88");
  EXPECT_EQ(Get<QPushButton>("Command4")->text(), Q("运行状态"));
  EXPECT_EQ(Get<QComboBox>("Baud")->currentText(), "2400");
  EXPECT_EQ(Get<QComboBox>("Baud")->currentIndex(), -1);
}

TEST_F(WindowTest, RecordsSetBackToAnEarlierValueAreDrawnAgain) {
  // What was typed is drawn over by the record when the logic sets it back.
  auto* address = Get<QLineEdit>("Address");
  const std::string before = t.Form1.Address.Text;
  Type(address, "17");
  t.Form1.Address.Text = before;
  window.render();
  EXPECT_EQ(address->text(), QString::fromStdString(before));

  auto* face = Get<QPushButton>("DOoutP(3)");
  const QString plain = face->styleSheet();
  t.Form1.DOoutP[3].FaceColor = QBColor(kPaletteBitOn);
  window.render();
  EXPECT_NE(face->styleSheet(), plain);
  t.Form1.DOoutP[3].FaceColor.reset();
  window.render();
  EXPECT_EQ(face->styleSheet(), plain);

  auto* baud = Get<QComboBox>("Baud");
  const std::vector<std::string> list = t.Form1.Baud.List;
  t.Form1.Baud.AddItem("115200");
  window.render();
  EXPECT_EQ(baud->count(), static_cast<int>(list.size()) + 1);
  t.Form1.Baud.List = list;
  window.render();
  EXPECT_EQ(baud->count(), static_cast<int>(list.size()));
}

TEST_F(WindowTest, LampsAndButtonFacesShowTheirExactColours) {
  QImage image = window.mainWindow()->grab().toImage();
  for (LampWidget* lamp : window.mainWindow()->findChildren<LampWidget*>()) {
    const QPoint centre = lamp->mapTo(window.mainWindow(), lamp->rect().center());
    EXPECT_EQ(Hex(image.pixelColor(centre)), "#00ff00") << lamp->objectName().toStdString();
  }

  t.Form1.DI[4].FillColor = QBColor(kPaletteClear);
  t.Form1.TIMER[0].FillColor = QBColor(kPaletteBitOn);
  t.Form1.DOoutP[3].FaceColor = QBColor(kPaletteBitOn);
  t.Form1.vbo[0].FaceColor = QBColor(kPaletteClear);
  window.render();
  image = window.mainWindow()->grab().toImage();
  auto pixel = [&](const char* name, QPoint at) { return Hex(image.pixelColor(window.control(Q(name))->mapTo(window.mainWindow(), at))); };
  EXPECT_EQ(pixel("DI(4)", QPoint(8, 8)), "#c0c0c0");
  EXPECT_EQ(pixel("TIMER(0)", QPoint(8, 8)), "#ffff00");
  EXPECT_EQ(pixel("DOoutP(3)", QPoint(3, 3)), "#ffff00");
  EXPECT_EQ(pixel("DOoutP(3)", QPoint(45, 21)), "#ffff00");
  EXPECT_EQ(pixel("vbo(0)", QPoint(3, 3)), "#c0c0c0");
}

// The text boxes draw nothing under their panels: a box redrawn alone at an exchange
// must show on the screen what a repaint of the whole window, everything under the
// boxes drawn first, shows.
TEST_F(WindowTest, BoxesRedrawnAloneShowWhatAWholeRepaintShows) {
  QMainWindow* form = window.mainWindow();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  auto onScreen = [&] { return form->screen()->grabWindow(form->winId()).toImage(); };
  const QList<QLineEdit*> boxes = window.clientArea()->findChildren<QLineEdit*>();
  int opaque = 0;
  for (QLineEdit* box : boxes) opaque += box->testAttribute(Qt::WA_OpaquePaintEvent) ? 1 : 0;
  EXPECT_GE(opaque, 38);  // every box of the form; the lists' own editors are not boxes

  // Long texts, then shorter ones over them, as the exchanges write them.
  for (const char* text : {"01 03 20 00 2E 00 2E 00 2E 00 2E 00 00 00 00 00 00 00 00 00", "1"}) {
    t.Form1.Text3.Text = t.Form1.Text5.Text = t.Form1.Text6.Text = text;
    t.Form1.Text1.Text = std::string(text).substr(0, 8);
    for (TextBox& box : t.Form1.ChnalT) box.Text = std::string(text).substr(0, 5);
    window.render();
    settle();
  }
  const QImage alone = onScreen();

  // Resized and back, so that the window forgets where its opaque children were.
  for (QLineEdit* box : boxes) {
    box->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QSize size = box->size();
    box->resize(size + QSize(1, 0));
    box->resize(size);
  }
  form->repaint();
  settle();
  const QImage whole = onScreen();
  ASSERT_EQ(alone.size(), whole.size());
  EXPECT_TRUE(alone == whole);
  form->hide();
}

TEST_F(WindowTest, BackgroundsAndFonts) {
  const QColor light3d = QApplication::palette().color(QPalette::Midlight);
  EXPECT_EQ(window.mainWindow()->palette().color(QPalette::Window), light3d);
  const QImage image = window.mainWindow()->grab().toImage();
  EXPECT_EQ(Hex(image.pixelColor(740, 300)), Hex(light3d));  // the bare window right of the timer area
  QLabel* identity = Get<QLabel>("Label12");
  EXPECT_TRUE(identity->autoFillBackground());
  EXPECT_EQ(identity->palette().color(QPalette::Window), light3d);
  EXPECT_FALSE(Get<QLabel>("Label5")->autoFillBackground());

  EXPECT_EQ(QFontInfo(window.mainWindow()->font()).family(), "WenQuanYi Micro Hei");
  for (const char* header : {"Label73", "Label74"}) {
    EXPECT_DOUBLE_EQ(Get<QLabel>(header)->font().pointSizeF(), 13.5);
    EXPECT_EQ(Get<QLabel>(header)->font().family(), "MS Sans Serif");
  }
  EXPECT_EQ(Get<QLabel>("Label1")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(Get<QLabel>("Label25")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(Get<QLabel>("Label26")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(WindowTest, TimersFollowTheirRecords) {
  QTimer* clock = window.timer("DisTimer");
  QTimer* poll = window.timer("Timer1");
  EXPECT_TRUE(clock->isActive());
  EXPECT_EQ(clock->interval(), 1000);
  EXPECT_FALSE(poll->isActive());
  EXPECT_FALSE(window.timer("timMscon")->isActive());
  EXPECT_FALSE(window.timer("ScanModTimer")->isActive());
  EXPECT_TRUE(window.timer("EndTimer")->isActive());
  EXPECT_EQ(window.timer("EndTimer")->interval(), 300);

  t.Form1.Timer1.Enable();
  window.render();
  EXPECT_TRUE(poll->isActive());
  EXPECT_EQ(poll->interval(), 200);

  // A tick runs the handler: with nothing queued the poll only reports it.
  Tick(poll);
  EXPECT_EQ(t.Form1.Text6.Text, "无此功能号");
  EXPECT_EQ(Get<ValueBox>("Text6")->shownText(), Q("无此功能号"));

  t.Form1.Timer1.Disable();
  window.render();
  EXPECT_FALSE(poll->isActive());
}

// The start-up switch-back enables the running clock, which keeps its second: the
// clock line first changes one second after start, not one second after that.
TEST_F(WindowTest, TheClockKeepsItsSecondWhenTheSwitchBackEnablesIt) {
  QElapsedTimer since;
  since.start();
  QTimer* clock = window.timer("DisTimer");
  while (!t.Form1.Timer1.Enabled && since.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(t.Form1.Timer1.Enabled);
  ASSERT_TRUE(clock->isActive());
  EXPECT_LE(clock->remainingTime(), 1000 - 250);
}

// A coloured output button still shows that it is pressed while the mouse is down.
TEST_F(WindowTest, AColouredButtonShowsThatItIsPressed) {
  t.Form1.DOoutP[3].FaceColor = QBColor(kPaletteBitOn);
  window.render();
  auto* button = Get<QPushButton>("DOoutP(3)");
  const QPoint centre(4, 4);  // face, clear of the border and the caption
  const QColor up = button->grab().toImage().pixelColor(centre);
  button->setDown(true);
  const QColor down = button->grab().toImage().pixelColor(centre);
  button->setDown(false);
  EXPECT_EQ(Hex(up), "#ffff00");
  EXPECT_NE(Hex(down), Hex(up));
}

// A request just sent is drawn together with its reply, in one repaint; without a
// reply it is drawn a moment later all the same. The records change at once.
TEST_F(WindowTest, ARequestIsDrawnWithItsReplyOrAMomentLater) {
  auto* sent = Get<ValueBox>("Text3");
  auto* received = Get<ValueBox>("Text5");
  t.Form1.ComPort.Select(0);
  t.Form1.Address.Text = "1";
  window.raise("Start", Start_Click);
  Tick(window.timer("Timer1"));  // the parameter read
  EXPECT_EQ(t.Form1.Text3.Text, "01030020000705C2");
  EXPECT_TRUE(window.timer("timMscon")->isActive());  // the time-out runs from the send
  EXPECT_EQ(sent->shownText(), "");
  port.waiting = {0x01, 0x03, 0x0E, 0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6,
                  0x09, 0x0F, 0x08, 0x05, 0x03, 0x9E, 0xFD};
  window.raise("Comm1", Comm1_OnComm);
  EXPECT_EQ(sent->shownText(), "01030020000705C2");
  EXPECT_EQ(received->shownText().toStdString(), t.Form1.Text5.Text);

  Tick(window.timer("Timer1"));  // the next request, which nobody answers
  EXPECT_NE(sent->shownText().toStdString(), t.Form1.Text3.Text);
  QElapsedTimer since;
  since.start();
  while (sent->shownText().toStdString() != t.Form1.Text3.Text && since.elapsed() < 3000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(sent->shownText().toStdString(), t.Form1.Text3.Text);
  EXPECT_EQ(t.ErrCount, 0);  // drawn before the time-out, not by it
}

TEST_F(WindowTest, WindowsShowAndHideWithTheirRecords) {
  EXPECT_TRUE(window.mainWindow()->isVisible());
  EXPECT_FALSE(window.dateDialog()->isVisible());
  t.Form1.Window.Visible = false;
  t.Form2.Window.Visible = true;
  window.render();
  EXPECT_FALSE(window.mainWindow()->isVisible());
  EXPECT_TRUE(window.dateDialog()->isVisible());
}

TEST_F(WindowTest, CalendarFollowsItsRecordBothWays) {
  auto* calendar = qobject_cast<QCalendarWidget*>(window.dialogControl("Calendar1"));
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->selectedDate(), QDate(2006, 9, 15));
  calendar->setSelectedDate(QDate(2010, 2, 28));  // as the user's pick arrives
  EXPECT_EQ(t.Form2.Calendar1.Year, 2010);
  EXPECT_EQ(t.Form2.Calendar1.Month, 2);
  EXPECT_EQ(t.Form2.Calendar1.Day, 28);
  t.Form2.Calendar1 = {2007, 5, 1};
  window.render();
  EXPECT_EQ(calendar->selectedDate(), QDate(2007, 5, 1));
}

TEST_F(WindowTest, DateDialogBuiltLateShowsItsRecordsAsTheyAreThen) {
  t.Form2.Calendar1 = {2011, 3, 4};
  t.Form2.Command2.Caption = "Cancel";
  window.render();
  auto* calendar = qobject_cast<QCalendarWidget*>(window.dialogControl("Calendar1"));
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->selectedDate(), QDate(2011, 3, 4));
  EXPECT_EQ(qobject_cast<QPushButton*>(window.dialogControl("Command2"))->text(), "Cancel");
}

TEST_F(WindowTest, DateDialogOpensAndSwitchesBack) {
  QWidget* form1 = window.mainWindow();
  QWidget* form2 = window.dateDialog();
  Tick(window.timer("EndTimer"));  // the switch-back of the start-up
  EXPECT_TRUE(window.timer("Timer1")->isActive());
  EXPECT_FALSE(window.timer("EndTimer")->isActive());

  Get<QPushButton>("Command6")->click();
  EXPECT_FALSE(form1->isVisible());
  EXPECT_TRUE(form2->isVisible());
  EXPECT_FALSE(window.timer("Timer1")->isActive());
  EXPECT_FALSE(window.timer("DisTimer")->isActive());

  qobject_cast<QCalendarWidget*>(window.dialogControl("Calendar1"))->setSelectedDate(QDate(2010, 2, 28));
  qobject_cast<QPushButton*>(window.dialogControl("Command1"))->click();
  EXPECT_EQ(Get<QLineEdit>("MadeDate")->text(), "2010/2/28");
  EXPECT_TRUE(form2->isVisible());  // until the tick
  EXPECT_TRUE(window.timer("EndTimer")->isActive());

  Tick(window.timer("EndTimer"));
  EXPECT_TRUE(form1->isVisible());
  EXPECT_FALSE(form2->isVisible());
  EXPECT_TRUE(window.timer("Timer1")->isActive());
  EXPECT_EQ(window.timer("Timer1")->interval(), 200);
  EXPECT_TRUE(window.timer("DisTimer")->isActive());
  EXPECT_FALSE(window.timer("EndTimer")->isActive());
}

TEST_F(WindowTest, ClosingTheDateDialogCancelsIt) {
  Tick(window.timer("EndTimer"));
  Get<QPushButton>("Command6")->click();
  window.dateDialog()->close();
  EXPECT_TRUE(window.timer("EndTimer")->isActive());
  EXPECT_EQ(t.Form1.MadeDate.Text, "");
  Tick(window.timer("EndTimer"));
  EXPECT_TRUE(window.mainWindow()->isVisible());
  EXPECT_FALSE(window.dateDialog()->isVisible());
}

TEST_F(WindowTest, EndAndCloseEndTheTool) {
  Get<QPushButton>("Command5")->click();
  EXPECT_EQ(services.beeps, 1);
  EXPECT_TRUE(services.ended);
}

TEST_F(WindowTest, ClosingTheMainWindowEndsTheTool) {
  window.mainWindow()->close();
  EXPECT_TRUE(services.ended);
  EXPECT_EQ(services.beeps, 0);
}

TEST_F(WindowTest, MenuBarHoldsTheToolsCommandsAndTheDialogHasNone) {
  QMainWindow* form1 = window.mainWindow();
  QStringList titles;
  for (QAction* menu : form1->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, QStringList({Q("文件(&F)"), Q("查看(&V)"), Q("工具(&T)"), Q("帮助(&H)")}));
  EXPECT_EQ(form1->findChild<QAction*>("TrafficAction")->shortcut(), QKeySequence(Q("Ctrl+L")));
  EXPECT_TRUE(form1->findChild<QMenu*>("ToolsMenu")->isEnabled());
  EXPECT_EQ(form1->findChild<QAction*>("WideScanAction")->text(), Q("全面扫描(&W)…"));
  EXPECT_EQ(form1->findChild<QAction*>("ExportScanAction")->text(), Q("导出扫描结果(&E)…"));
  EXPECT_TRUE(window.dateDialog()->findChildren<QMenuBar*>().isEmpty());
  const QString about = AboutText();
  EXPECT_TRUE(about.contains("1.0.0")) << about.toStdString();
  EXPECT_TRUE(about.contains(QString::fromLatin1(qVersion()))) << about.toStdString();
  EXPECT_TRUE(about.contains("MIT")) << about.toStdString();

  // The bar's overflow button gets its icon when it is first drawn.
  const QIcon overflow = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  EXPECT_FALSE(overflow.pixmap(QSize(16, 16)).isNull());

  // Without a traffic record the monitor stays unopened.
  form1->findChild<QAction*>("TrafficAction")->trigger();
  EXPECT_EQ(window.trafficMonitor(), nullptr);

  // 退出 is the 结束 button.
  form1->findChild<QAction*>("ExitAction")->trigger();
  EXPECT_EQ(services.beeps, 1);
  EXPECT_TRUE(services.ended);
}

TEST_F(WindowTest, EventsDuringAHandlerWaitForIt) {
  std::vector<std::string> order;
  window.raise("outer", [&](Tool&) {
    order.push_back("outer start");
    window.raise("Timer1", [&](Tool&) { order.push_back("tick"); });
    window.raise("Timer1", [&](Tool&) { order.push_back("tick again"); });
    window.raise("Comm1", [&](Tool&) { order.push_back("receive"); });
    order.push_back("outer end");
  });
  // The receive event goes ahead of the tick that waited with it: its reply is in.
  const std::vector<std::string> expected = {"outer start", "outer end", "receive", "tick"};
  EXPECT_EQ(order, expected);
}

// The status bar's two places of their own: on the left a message kept until the
// user's next command, on the right whether the polled module answers.
class StatusBarTest : public WindowTest {
 protected:
  QLabel* Kept() { return window.mainWindow()->findChild<QLabel*>("ScanStatusText"); }
  QLabel* Link() { return window.mainWindow()->findChild<QLabel*>("LinkStateText"); }
  // Polling address 1, the poll timer running.
  void Poll() {
    t.Form1.ComPort.Select(0);
    t.Form1.Address.Text = "1";
    Get<QPushButton>("Start")->click();
  }
};

// A write refused before it is offered is said in the status bar (in red) and in a
// box; the poll's texts on the status line do not take it away, the next click does.
TEST_F(StatusBarTest, ARefusedWriteStaysInViewUntilTheNextCommand) {
  Poll();
  t.Form1.Address.Text = "0";
  t.Form1.Baud.Select(3);
  t.Form1.Text4.Text = "300";
  Get<QPushButton>("Command1")->click();
  EXPECT_TRUE(services.boxes.empty());  // no confirmation
  ASSERT_NE(Kept(), nullptr);
  EXPECT_EQ(Kept()->text().toStdString(), kBadParamAddressText);
  EXPECT_TRUE(Kept()->styleSheet().contains("color")) << "a failure is drawn in red";
  QMessageBox* alert = window.alertBox();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->text().toStdString(), kBadParamAddressText);
  EXPECT_EQ(alert->windowTitle(), Q("修改模块参数"));

  for (int i = 0; i < 8; ++i) Tick(window.timer("Timer1"));
  EXPECT_NE(t.Form1.Text6.Text, kBadParamAddressText);  // the status line moved on
  EXPECT_EQ(Kept()->text().toStdString(), kBadParamAddressText);

  EXPECT_TRUE(alert->isVisible());  // the poll goes on behind it
  Get<QPushButton>("Command3")->click();
  EXPECT_EQ(Kept()->text(), QString());
  EXPECT_FALSE(alert->isVisible());
}

// The module's answers at a glance: how long it has been silent, when it last
// answered, and a port that is away; nothing while nothing is polled.
TEST_F(StatusBarTest, TheLinkStateFollowsTheExchanges) {
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(Link()->text(), QString());
  Poll();
  const std::vector<uint8_t> reply = {0x01, 0x03, 0x0E, 0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07,
                                      0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03, 0x9E, 0xFD};
  for (int i = 0; i < 3; ++i) {
    Tick(window.timer("Timer1"));
    Tick(window.timer("timMscon"));
    services.wall.UtcMs += 1000;
  }
  EXPECT_TRUE(Link()->text().contains(Q("无应答：自 08:05:03 起连续超时 3 次"))) << Link()->text().toStdString();
  EXPECT_EQ(Link()->toolTip(), Q("无应答：自 08:05:03 起连续超时 3 次"));

  Tick(window.timer("Timer1"));
  port.waiting = reply;
  window.raise("Comm1", Comm1_OnComm);
  EXPECT_EQ(Link()->toolTip(), Q("在线：最后应答 08:05:06"));

  port.refuseOpen = true;
  port.open = false;
  services.wall.UtcMs += 60000;
  Tick(window.timer("Timer1"));
  EXPECT_EQ(Link()->toolTip(), Q("串口不可用：自 08:06:06 起"));
  Get<QPushButton>("Command3")->click();  // stopped: the port is still away
  EXPECT_EQ(Link()->toolTip(), Q("串口不可用：自 08:06:06 起"));
  port.refuseOpen = false;
  Get<QPushButton>("Start")->click();
  Tick(window.timer("Timer1"));
  window.render();  // a request is drawn with its reply, or a moment later
  EXPECT_EQ(Link()->toolTip(), QString());  // polled afresh: nothing known yet
}

// The polled module's figures: drawn once a second while they count, as each
// drawing lays the status bar out again; shown whole beside the link state, and gone
// as the poll stops.
TEST_F(StatusBarTest, TheFiguresAreDrawnOnceASecondBesideTheLinkState) {
  QMainWindow* form1 = window.mainWindow();
  const QSize size = form1->size();
  Poll();
  window.render();
  auto* figures = form1->findChild<QLabel*>("Figures");
  ASSERT_NE(figures, nullptr);
  ASSERT_TRUE(figures->isVisible()) << "shown as the poll starts";
  for (int i = 0; i < 3; ++i) {
    Tick(window.timer("Timer1"));
    Tick(window.timer("timMscon"));
    services.monotonic += 200;
  }
  window.render();
  EXPECT_TRUE(figures->text().contains(Q("超时 0"))) << figures->text().toStdString();
  services.monotonic += 400;
  window.render();
  EXPECT_TRUE(figures->text().contains(Q("超时 3"))) << figures->text().toStdString();
  QCoreApplication::processEvents();
  const QRect link = Link()->geometry(), own = figures->geometry();
  EXPECT_TRUE(Link()->isVisible());
  EXPECT_FALSE(link.intersects(own));
  EXPECT_GE(own.width(), figures->fontMetrics().horizontalAdvance(figures->text()));
  EXPECT_EQ(form1->size(), size);
  EXPECT_EQ(figures->toolTip(), QString()) << "nothing cut";

  // Counts of a long session in a long language: cut to the room, whole in the tooltip.
  const std::string longest = "Requests 1234567 · replies 1234560 · time-outs 7 · bad checks 0 · reply time "
                              "12/130.1/4800 ms (p99 4000)";
  dynamic_cast<StatusBar*>(form1->statusBar())->drawFigures(longest);
  QCoreApplication::processEvents();
  EXPECT_EQ(form1->size(), size);
  EXPECT_EQ(figures->toolTip().toStdString(), longest);
  EXPECT_TRUE(figures->text().endsWith(QChar(0x2026))) << figures->text().toStdString();
  EXPECT_FALSE(Link()->geometry().intersects(figures->geometry()));

  Get<QPushButton>("Command3")->click();
  window.render();
  EXPECT_FALSE(figures->isVisible()) << "gone at once as the poll stops";
}

// The last messages with their times are a click on the message away, the network
// port's connection text among them; Ctrl+C copies them.
TEST_F(StatusBarTest, AClickOnTheMessageListsTheLastMessagesAndCtrlCCopiesThem) {
  QMainWindow* form1 = window.mainWindow();
  form1->show();
  auto* bar = dynamic_cast<StatusBar*>(form1->statusBar());
  ASSERT_NE(bar, nullptr);
  const int total = static_cast<int>(StatusBar::kKeptMessages) + 5;
  for (int k = 1; k <= total; ++k) {
    KeepNote(t, "note " + std::to_string(k), false);
    window.render();
  }
  bar->noteConnection("已连接 socket://127.0.0.1:40572，网络往返 1.9 毫秒");
  Poll();
  window.render();
  EXPECT_TRUE(Link()->toolTip().endsWith(Q("已连接 socket://127.0.0.1:40572，网络往返 1.9 毫秒")))
      << Link()->toolTip().toStdString();

  QTest::mouseClick(Kept(), Qt::LeftButton);
  QDialog* list = bar->messageList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  auto* view = list->findChild<QListWidget*>("MessageListView");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->count(), static_cast<int>(StatusBar::kKeptMessages));
  const QRegularExpression timed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  (.*)$"));
  const auto message = [&](int row) { return timed.match(view->item(row)->text()).captured(1); };
  EXPECT_EQ(message(0), "note 7");  // the oldest still kept
  EXPECT_EQ(message(view->count() - 2), QString("note %1").arg(total));
  EXPECT_EQ(message(view->count() - 1), Q("已连接 socket://127.0.0.1:40572，网络往返 1.9 毫秒"));

  ASSERT_TRUE(QTest::qWaitForWindowActive(list));
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  const QStringList copied = QApplication::clipboard()->text().split('\n');
  ASSERT_EQ(copied.size(), view->count());
  EXPECT_EQ(copied.front(), view->item(0)->text());
  EXPECT_EQ(copied.back(), view->item(view->count() - 1)->text());
  list->hide();
}

// A log file that cannot be written says so until the user's next command, however
// soon the poll's texts take the status line.
TEST_F(StatusBarTest, ALogFileThatFailedStaysInView) {
  TrafficRecord record(services);
  TrafficLog log("/nonexistent/x.jsonl", t.Form1.Text6);
  ASSERT_FALSE(log.failure().empty());
  window.setTraffic(&record, &log);
  Poll();
  for (int i = 0; i < 8; ++i) Tick(window.timer("Timer1"));
  EXPECT_NE(t.Form1.Text6.Text, log.failure());
  EXPECT_EQ(Kept()->text().toStdString(), log.failure());
  EXPECT_EQ(window.alertBox(), nullptr);  // said, not asked about
  Get<QPushButton>("Command3")->click();
  EXPECT_EQ(Kept()->text(), QString());
  Tick(window.timer("DisTimer"));
  EXPECT_EQ(Kept()->text(), QString());  // once is enough
}

// The keyboard, with real key presses. Tab walks the controls one can act on in the
// window's reading order: each group from top to bottom, and
// left to right along a row. The boxes only the tool writes (counts, values, frames,
// the status line) are left out, so 结束 is one Tab after v16.
TEST_F(WindowTest, TabFollowsTheReadingOrder) {
  QMainWindow* form1 = window.mainWindow();
  form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form1));
  // The window opens with the focus on the first of them.
  EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Address"));
  QStringList order;
  for (int i = 0; i < 50; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // An editable list box's edit field stands for the box.
    if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
    order << focus->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QStringList expected = {"Address", "Text4", "Command6", "MadeDate", "Baud", "MadeTime", "Command4", "Command1",
                          "ComPort", "CommRate", "ModNO", "Command2", "Command3", "Start"};
  for (int i = 0; i < 12; ++i) expected << QString("DOoutP(%1)").arg(i);
  for (int i = 0; i < 16; ++i) expected << QString("vbo(%1)").arg(i);
  expected << "Command5";
  expected = (expected + expected).mid(0, 50);  // and round again
  EXPECT_EQ(order.join(' ').toStdString(), expected.join(' ').toStdString());
}

// 运行, 停止 and 扫描模块 have keys, shown beside them in the 工具 menu; a key does what
// the click does, from wherever the focus is in the window.
TEST_F(WindowTest, RunStopAndScanHaveKeysShownInTheToolsMenu) {
  QMainWindow* form1 = window.mainWindow();
  form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form1));
  auto* tools = form1->findChild<QMenu*>("ToolsMenu");
  ASSERT_NE(tools, nullptr);
  const struct {
    const char* action;
    const char* text;
    QKeySequence key;
  } rows[] = {{"StartAction", "运行(&R)", QKeySequence(Qt::Key_F5)},
              {"StopAction", "停止(&S)", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
              {"ScanAction", "扫描模块(&M)", QKeySequence(Qt::Key_F3)}};
  for (const auto& row : rows) {
    auto* action = form1->findChild<QAction*>(row.action);
    ASSERT_NE(action, nullptr) << row.action;
    EXPECT_TRUE(tools->actions().contains(action)) << row.action;
    EXPECT_EQ(action->text(), Q(row.text));
    EXPECT_EQ(action->shortcut(), row.key) << row.action;
  }
  t.Form1.ComPort.Select(0);
  t.Form1.Address.Text = "1";
  window.render();
  Get<QLineEdit>("Address")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  EXPECT_TRUE(t.Form1.Timer1.Enabled);
  EXPECT_EQ(t.CommandState.QueueTop, 6);  // as Start fills it
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_FALSE(t.Form1.Timer1.Enabled);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
  EXPECT_TRUE(t.ScanProgress.Running);
  EXPECT_TRUE(t.Form1.ScanModTimer.Enabled);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_FALSE(t.Form1.ScanModTimer.Enabled);
}

// The date dialog takes Escape as 取消 and Return (or Enter) as 确定, wherever its focus is.
TEST_F(WindowTest, TheDateDialogTakesEscapeAndReturn) {
  Tick(window.timer("EndTimer"));  // the start-up switch-back
  const struct {
    int key;
    const char* madeDate;  // what 制造日期 then shows
  } cases[] = {{Qt::Key_Escape, ""}, {Qt::Key_Return, "2010/2/28"}, {Qt::Key_Enter, "2010/2/28"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    t.Form1.MadeDate.Text = "";
    Get<QPushButton>("Command6")->click();
    QWidget* form2 = window.dateDialog();
    ASSERT_TRUE(form2->isVisible());
    form2->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form2));
    auto* calendar = qobject_cast<QCalendarWidget*>(window.dialogControl("Calendar1"));
    calendar->setSelectedDate(QDate(2010, 2, 28));
    calendar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key));
    EXPECT_EQ(t.Form1.MadeDate.Text, c.madeDate);
    EXPECT_TRUE(window.timer("EndTimer")->isActive()) << "the dialog was not left";
    Tick(window.timer("EndTimer"));
    EXPECT_FALSE(form2->isVisible());
    EXPECT_TRUE(window.mainWindow()->isVisible());
  }
}

TEST_F(WindowTest, NothingIsHandledAfterTheEnd) {
  window.end();
  bool ran = false;
  window.raise("Timer1", [&](Tool&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_FALSE(window.timer("DisTimer")->isActive());
}

}  // namespace
