// The classic style copies text-box panels from pixmaps: what it draws must be the
// Windows style's drawing, pixel for pixel, in every state a box of the tool has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "platform/classic_style.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "classic_style_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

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

}  // namespace
