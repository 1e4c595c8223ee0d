// A monitor cell skips measuring a text that surely fits: what it shows must be what
// eliding every text shows, for texts that fit, that do not, and that only just do.
#include "platform/monitor/cell_text.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/window/form_widgets.h"
#include "tests/support/qt_application.h"

namespace {

TEST(CellText, IsWhatElidingEveryTextShows) {
  App();
  const QFontMetrics metrics(WindowFont());
  const QString texts[] = {"",
                           "7",
                           "08:08:57.123",
                           "01 03 00 00 00 10 44 06",
                           "01 03 20 00 2E 00 2E 00 2E 00 2E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 45",
                           QString::fromUtf8("取定时器当前值成功"),
                           QString::fromUtf8("CRC 校验错误"),
                           QString::fromUtf8("超时"),
                           QString::fromUtf8("\U0001F600 emoji"),
                           "a\tb"};
  for (const QString& text : texts) {
    const int natural = metrics.horizontalAdvance(text);
    for (int width : {0, 1, 10, natural - 1, natural, natural + 1, 4 * natural + 40, 1000}) {
      if (width < 0) continue;
      EXPECT_EQ(CellText(text, metrics, width), metrics.elidedText(text, Qt::ElideRight, width))
          << text.toStdString() << " in " << width << " px";
    }
  }
}

}  // namespace
