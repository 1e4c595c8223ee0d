// The classic style copies text-box panels from pixmaps: what it draws must be the
// Windows style's drawing, pixel for pixel, in every state a box of the tool has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <filesystem>
#include <iterator>
#include <memory>

#include "platform/desktop/classic_style.h"
#include "tests/support/qt_application.h"

namespace {

QImage Drawn(QStyle* style, bool readOnly, bool enabled, const QString& text, QSize size) {
  QLineEdit edit(text);
  edit.setStyle(style);
  edit.setReadOnly(readOnly);
  edit.setEnabled(enabled);
  edit.resize(size);
  return edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ClassicStyle, TextBoxPanelsAreTheWindowsStylesPixelForPixel) {
  App();
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  std::unique_ptr<QStyle> classic(NewClassicStyle());
  ASSERT_NE(windows, nullptr);
  ASSERT_NE(classic, nullptr);
  const struct {
    bool readOnly, enabled;
    const char* text;
    QSize size;
  } cases[] = {{true, true, "0111C02C", {481, 19}}, {false, true, "12", {73, 20}},
               {true, false, "0", {49, 19}},        {false, true, "", {3, 3}},
               {true, true, "65535", {49, 19}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Twice: the second time comes from the pixmap.
    for (int round = 0; round < 2; ++round) {
      const QImage expected = Drawn(windows.get(), c.readOnly, c.enabled, c.text, c.size);
      const QImage drawn = Drawn(classic.get(), c.readOnly, c.enabled, c.text, c.size);
      ASSERT_EQ(drawn.size(), expected.size());
      EXPECT_TRUE(drawn == expected) << "round " << round;
    }
  }
}

// A scroll bar's page area drawn alone, as tall as the monitor's, from an odd row.
QImage PageDrawn(QStyle* style, QStyle::ControlElement page, QStyle::State state) {
  QImage image(16, 420, QImage::Format_RGB32);
  image.fill(Qt::white);
  QStyleOptionSlider option;
  option.palette = QApplication::palette();
  option.state = QStyle::State_Enabled | state;
  option.orientation = Qt::Vertical;
  option.rect = QRect(0, 17, 16, 381);
  QPainter painter(&image);
  style->drawControl(page, &option, &painter, nullptr);
  painter.end();
  return image;
}

QImage ScrollBarDrawn(QStyle* style, int value, int height) {
  QScrollBar bar(Qt::Vertical);
  bar.setStyle(style);
  bar.setRange(0, 1000);
  bar.setPageStep(40);
  bar.setValue(value);
  bar.resize(16, height);
  return bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ClassicStyle, ScrollBarsAreTheWindowsStylesPixelForPixel) {
  App();
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  std::unique_ptr<QStyle> classic(NewClassicStyle());
  for (const QStyle::ControlElement page : {QStyle::CE_ScrollBarAddPage, QStyle::CE_ScrollBarSubPage}) {
    for (const QStyle::State state : {QStyle::State_None, QStyle::State_Sunken}) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", state " << state);
      EXPECT_TRUE(PageDrawn(classic.get(), page, state) == PageDrawn(windows.get(), page, state));
    }
  }
  for (const int value : {0, 300, 1000}) {
    for (const int height : {60, 130, 421}) {
      SCOPED_TRACE(testing::Message() << "value " << value << ", height " << height);
      EXPECT_TRUE(ScrollBarDrawn(classic.get(), value, height) == ScrollBarDrawn(windows.get(), value, height));
    }
  }
}

int ThreadsOfThisProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// A tall page drawn by the Windows style wakes the raster engine's helper threads (the
// first time, it starts them); the classic style fills it without them.
TEST(ClassicStyle, TallScrollBarPagesAreFilledWithoutHelperThreads) {
  App();
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  std::unique_ptr<QStyle> classic(NewClassicStyle());
  const int before = ThreadsOfThisProcess();
  PageDrawn(classic.get(), QStyle::CE_ScrollBarAddPage, QStyle::State_None);
  PageDrawn(classic.get(), QStyle::CE_ScrollBarSubPage, QStyle::State_Sunken);
  EXPECT_EQ(ThreadsOfThisProcess(), before);
  PageDrawn(windows.get(), QStyle::CE_ScrollBarAddPage, QStyle::State_None);
  EXPECT_GT(ThreadsOfThisProcess(), before) << "the count no longer sees the helpers";
}

}  // namespace
