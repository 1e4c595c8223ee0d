// A value box draws a changed text itself until someone uses the box: what it draws
// must be what a read-only line edit shows after setText and a cursor at the start,
// pixel for pixel, and anything a user does in the box must meet the text shown.
#include "platform/window/value_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/desktop/classic_style.h"
#include "platform/window/form_widgets.h"
#include "tests/support/qt_application.h"

namespace {

// A Latin font first, so that Chinese characters come from a fallback font.
QFont LatinFirstFont() {
  QFont font;
  font.setFamilies({"DejaVu Sans", "WenQuanYi Micro Hei"});
  font.setPointSizeF(13.5);
  return font;
}

QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

struct Look {
  QStyle* style;
  QFont font;
  QSize size;
  Qt::Alignment align;
};

void Prepare(QLineEdit& edit, const Look& look) {
  edit.setStyle(look.style);
  edit.setFont(look.font);
  edit.setAlignment(look.align);
  edit.resize(look.size);
  edit.ensurePolished();  // as shown: the classic style marks framed boxes opaque
}

// What the window showed before: a read-only line edit set to the text, start in view.
QImage LineEditShowing(const QString& text, const Look& look) {
  QLineEdit edit("before");
  edit.setReadOnly(true);
  Prepare(edit, look);
  edit.setText(text);
  edit.setCursorPosition(0);
  return Grab(edit);
}

TEST(ValueBox, DrawsAChangedTextAsTheLineEditShowsIt) {
  App();
  std::unique_ptr<QStyle> classic(NewClassicStyle());
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  ASSERT_NE(classic, nullptr);
  ASSERT_NE(fusion, nullptr);
  const QString texts[] = {"",
                           "0",
                           "65535",
                           "010300200007",
                           "01 03 20 00 2E 00 2E 00 2E 00 2E 00 00 00 00 00 00 00 00 00 00 00 00 45",
                           QString::fromUtf8("无此功能号"),
                           QString::fromUtf8("正在扫描模块，地址 7，RTU，19200 bit/s，已找到 2 个，剩余 16 分 39 秒"),
                           "a\tb\nc\rd",
                           "trailing   ",
                           QString::fromUtf8("\u00C5\u01FA gjy|"),
                           QString::fromUtf8("e\u0301 \U0001F600")};
  const Look looks[] = {
      {classic.get(), WindowFont(), {49, 19}, Qt::AlignLeft | Qt::AlignVCenter},
      {classic.get(), WindowFont(), {481, 19}, Qt::AlignLeft | Qt::AlignVCenter},
      {classic.get(), WindowFont(), {49, 19}, Qt::AlignHCenter | Qt::AlignVCenter},
      {classic.get(), WindowFont(), {49, 19}, Qt::AlignRight | Qt::AlignVCenter},
      {classic.get(), WindowFont(), {120, 40}, Qt::AlignRight | Qt::AlignTop},
      {classic.get(), WindowFont(), {120, 40}, Qt::AlignHCenter | Qt::AlignBottom},
      {classic.get(), WindowFont(), {30, 10}, Qt::AlignLeft | Qt::AlignVCenter},
      {classic.get(), LatinFirstFont(), {200, 30}, Qt::AlignLeft | Qt::AlignVCenter},
      {fusion.get(), WindowFont(), {160, 24}, Qt::AlignLeft | Qt::AlignVCenter},
      {fusion.get(), LatinFirstFont(), {90, 30}, Qt::AlignRight | Qt::AlignVCenter},
  };
  for (const Look& look : looks) {
    for (const QString& text : texts) {
      const QImage expected = LineEditShowing(text, look);
      // Fresh, and after the user left the box scrolled to the end of a long text.
      for (bool scrolledBefore : {false, true}) {
        ValueBox box(QString(40, QChar('8')));
        Prepare(box, look);
        if (scrolledBefore) {
          QTest::mouseClick(&box, Qt::LeftButton);  // hands its text to the line edit
          box.setCursorPosition(box.text().size());
          Grab(box);
        }
        box.showText(text);
        ASSERT_EQ(box.shownText(), text);
        EXPECT_EQ(Grab(box), expected) << text.toStdString() << " in " << look.size.width() << "x"
                                       << look.size.height() << " aligned " << look.align
                                       << (scrolledBefore ? ", scrolled before" : "");
        // The same text again after another: drawn from its picture where the box keeps one.
        box.showText("other");
        Grab(box);
        box.showText(text);
        EXPECT_EQ(Grab(box), expected) << text.toStdString() << " shown again";
      }
      // Made with the text, as the window's boxes are.
      ValueBox made(text);
      Prepare(made, look);
      EXPECT_EQ(made.shownText(), text);
      EXPECT_EQ(Grab(made), expected) << text.toStdString() << " from the start";
    }
  }
}

TEST(ValueBox, WhatTheUserDoesInTheBoxMeetsTheTextShown) {
  App();
  const QString frame = "01 03 20 00 2E 00 2E 00 2E 00 2E 00 00 00 00 00 00 00 00 00 00 00 00 45";
  {  // Select all and copy with the keys.
    ValueBox box("0");
    box.resize(120, 19);
    box.showText(frame);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), frame);
    EXPECT_EQ(box.text(), frame);
  }
  {  // The text the box was made with, copied before any other came.
    ValueBox box("1234");
    box.resize(120, 19);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1234");
  }
  {  // A double click selects the word under the mouse in the text shown.
    ValueBox box("0");
    box.resize(120, 19);
    box.showText("0123 4567");
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(8, 9));
    EXPECT_EQ(box.selectedText(), "0123");
  }
  {  // A text that arrives while text is selected replaces it, as setText does.
    ValueBox box("0");
    box.resize(120, 19);
    box.showText("first text");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(box.hasSelectedText());
    box.showText(frame);
    EXPECT_EQ(box.text(), frame);
    EXPECT_FALSE(box.hasSelectedText());
    EXPECT_EQ(box.cursorPosition(), 0);
  }
}

// Pictures of texts drawn before stay only as long as what they were drawn with.
TEST(ValueBox, ForgetsItsPicturesWhenItsLookChanges) {
  App();
  std::unique_ptr<QStyle> classic(NewClassicStyle());
  const QString text = QString::fromUtf8("取定时器当前值成功");
  const Look look{classic.get(), WindowFont(), {160, 30}, Qt::AlignLeft | Qt::AlignVCenter};
  const auto changes = std::vector<std::pair<const char*, std::function<void(ValueBox&, Look&)>>>{
      {"font", [](ValueBox& box, Look& l) { l.font = LatinFirstFont(); box.setFont(l.font); }},
      {"size", [](ValueBox& box, Look& l) { l.size = {90, 24}; box.resize(l.size); }},
      {"alignment", [](ValueBox& box, Look& l) { l.align = Qt::AlignRight | Qt::AlignVCenter; box.setAlignment(l.align); }},
      {"palette",
       [](ValueBox& box, Look&) {
         QPalette palette = box.palette();
         palette.setColor(QPalette::Text, Qt::red);
         palette.setColor(QPalette::Base, Qt::yellow);
         box.setPalette(palette);
       }},
  };
  for (const auto& [what, change] : changes) {
    ValueBox box("0");
    Look changed = look;
    Prepare(box, look);
    box.showText(text);
    Grab(box);
    change(box, changed);
    box.showText("other");
    box.showText(text);
    QLineEdit reference("before");
    reference.setReadOnly(true);
    Prepare(reference, changed);
    reference.setPalette(box.palette());
    reference.setText(text);
    reference.setCursorPosition(0);
    EXPECT_EQ(Grab(box), Grab(reference)) << "after a change of " << what;
  }
}

TEST(ValueBox, TakesAFontChangeIntoWhatItDraws) {
  App();
  std::unique_ptr<QStyle> classic(NewClassicStyle());
  const Look small{classic.get(), WindowFont(), {160, 30}, Qt::AlignLeft | Qt::AlignVCenter};
  Look large = small;
  large.font = LatinFirstFont();
  ValueBox box("0");
  Prepare(box, small);
  box.showText(QString::fromUtf8("取定时器当前值成功"));
  Grab(box);
  box.setFont(large.font);
  EXPECT_EQ(Grab(box), LineEditShowing(QString::fromUtf8("取定时器当前值成功"), large));
}

}  // namespace
