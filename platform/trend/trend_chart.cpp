#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "history/io_history.h"
#include "history/trace_columns.h"
#include "platform/trend/trend_axis.h"
#include "platform/trend/trend_palette.h"
#include "platform/trend/trend_view.h"

namespace {

using namespace trend_palette;

constexpr int kRightMargin = 16;  // where the row view has its scroll bar
constexpr int kLegendRow = 18;
constexpr int kLegendEntry = 128;

// Ten colours that stay apart from each other on white (Tableau 10).
const std::array<QColor, 10> kLineColors{QColor(78, 121, 167), QColor(242, 142, 43),  QColor(225, 87, 89),
                                         QColor(118, 183, 178), QColor(89, 161, 79),  QColor(237, 201, 72),
                                         QColor(176, 122, 161), QColor(255, 157, 167), QColor(156, 117, 95),
                                         QColor(186, 176, 172)};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A round step (1, 2 or 5 times a power of ten) that cuts 0..top into about four.
double ValueStep(double top) {
  const double raw = std::max(top, 1.0) / 4;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

}  // namespace

ValueChart::ValueChart(const IoHistory& history, TrendAxis& axis, QWidget* parent) : TimeView(history, axis, parent) {
  setMinimumHeight(120);
}

void ValueChart::setValues(std::vector<int> valueChannels) {
  values_ = std::move(valueChannels);
  update();
}

QPen ValueChart::penOf(int place) const {
  // Each value keeps its colour whatever else is shown. Counters are dashed and
  // start four colours on, so the first few timers and counters all differ.
  const ValueChannel vc = ValueChannelAt(values_[place]);
  const bool counter = vc.group == ValueGroup::Counters;
  // One pixel wide: diagonal lines any wider cost the raster engine several times more.
  QPen pen(kLineColors[(vc.index + (counter ? 4 : 0)) % kLineColors.size()], 1);
  if (counter) pen.setStyle(Qt::DashLine);
  return pen;
}

// The moment the legend speaks of: the cursor where one rests in view, else the end
// of the span drawn (the newest read, where the view reaches it). A chart paused or
// scrolled back, or saved as a picture, thus shows the values where its lines end.
uint32_t ValueChart::legendAt() const {
  const std::optional<double> cursor = axis_.cursor();
  if (cursor && *cursor >= axis_.from() && *cursor <= axis_.to()) return static_cast<uint32_t>(std::max(0.0, *cursor));
  const double end = std::clamp(axis_.to(), 0.0, static_cast<double>(history_.Latest()));
  return static_cast<uint32_t>(end);
}

QStringList ValueChart::legendTexts() const {
  const uint32_t at = legendAt();
  QStringList texts;
  for (const int channel : values_) {
    const auto value = history_.ValueAt(channel, at);
    texts << Q(ValueChannelName(channel)) + "  " + (value ? QString::number(*value) : QString("–"));
  }
  return texts;
}

int ValueChart::legendHeight() const {
  const int perRow = std::max(1, (width() - margin_ - kRightMargin) / kLegendEntry);
  const int rows = values_.empty() ? 1 : (static_cast<int>(values_.size()) + perRow - 1) / perRow;
  return rows * kLegendRow + 6;
}

QRect ValueChart::traceRect() const {
  const int top = legendHeight();
  return QRect(margin_, top, std::max(1, width() - margin_ - kRightMargin),
               std::max(1, height() - top - kAxisHeight));
}

QRect ValueChart::movingRect() const {
  const QRect plot = traceRect();
  return QRect(plot.left(), plot.top(), plot.width(), height() - plot.top());
}

QRect ValueChart::labelStrip() const {
  const QRect plot = traceRect();
  return QRect(plot.left(), plot.bottom() + 1, plot.width(), height() - plot.bottom() - 1);
}

// The legend shows the newest values.
void ValueChart::shifted() { update(QRect(0, 0, width(), legendHeight())); }

void ValueChart::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  const QRect plot = traceRect();
  const QRect axisLabels(plot.left(), plot.bottom() + 1, plot.width(), kAxisHeight);
  p.setPen(kRule);
  p.drawLine(0, 0, width(), 0);

  if (values_.empty()) {
    p.setPen(kFaintText);
    p.drawText(plot, Qt::AlignCenter,
               QCoreApplication::translate("ValueChart", "在“显示的行”中勾选定时器或计数器，这里画出它们的当前值。"));
    return;
  }

  // The reads of each value shown, summed up per pixel column.
  const ColumnGrid grid{axis_.from(), axis_.span() / plot.width(), plot.width()};
  std::vector<std::vector<ValueColumn>>& columns = columns_;
  columns.resize(values_.size());
  double top = 0;
  for (std::size_t place = 0; place < values_.size(); ++place) {
    ValueColumns(history_, values_[place], grid, columns[place]);
    for (const ValueColumn& v : columns[place])
      if (v.Reads > 0) top = std::max<double>(top, v.Max);
  }
  const double step = ValueStep(top);
  const double ceiling = std::max(step, std::ceil(top / step) * step);
  // A strip drawn on a scale other than the rest: all of it again.
  if (ceiling != ceiling_) {
    ceiling_ = ceiling;
    if (!event->region().contains(rect())) update();
  }
  auto y = [&](double value) { return plot.bottom() - value * (plot.height() - 1) / ceiling; };

  // The value scale and its lines.
  for (double v = 0; v <= ceiling + step / 2; v += step) {
    const int yy = qRound(y(v));
    p.setPen(kGrid);
    p.drawLine(plot.left(), yy, plot.right(), yy);
    p.setPen(kFaintText);
    p.drawText(QRect(0, yy - 9, margin_ - 6, 18), Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
  }
  drawTimeMarks(p, plot, axisLabels);

  // One line per value through the reads; a silence longer than a read holds
  // breaks it.
  p.setClipRect(plot.adjusted(0, -2, 0, 2));
  for (int place = 0; place < static_cast<int>(values_.size()); ++place) {
    p.setPen(penOf(place));
    QPolygonF line;
    uint32_t lastAt = 0;
    auto flush = [&] {
      if (line.size() == 1) line << line.front() + QPointF(1, 0);
      if (!line.isEmpty()) p.drawPolyline(line);
      line.clear();
    };
    for (int c = 0; c < grid.Columns; ++c) {
      const ValueColumn& v = columns[place][c];
      if (v.Reads == 0) continue;
      if (!line.isEmpty() && v.FirstAt - lastAt > IoHistory::kStaleMs) flush();
      const double x = plot.left() + c;
      line << QPointF(x, y(v.First));
      if (v.Reads > 1) line << QPointF(x, y(v.Min)) << QPointF(x, y(v.Max)) << QPointF(x, y(v.Last));
      lastAt = v.LastAt;
    }
    flush();
  }
  p.setClipping(false);

  p.setPen(kRule);
  p.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom());
  p.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);

  // The legend: each value's colour and name, and its value at the cursor or the end
  // of the span drawn.
  const QStringList legend = legendTexts();
  const int perRow = std::max(1, (width() - margin_ - kRightMargin) / kLegendEntry);
  for (int place = 0; place < static_cast<int>(values_.size()); ++place) {
    const int x = margin_ + (place % perRow) * kLegendEntry;
    const int yy = 4 + (place / perRow) * kLegendRow;
    QPen pen = penOf(place);
    pen.setWidth(2);
    p.setPen(pen);
    p.drawLine(x, yy + kLegendRow / 2, x + 18, yy + kLegendRow / 2);
    p.setPen(kText);
    p.drawText(QRect(x + 22, yy, kLegendEntry - 24, kLegendRow), Qt::AlignLeft | Qt::AlignVCenter, legend[place]);
  }
  drawCursor(p, plot, axisLabels);
}
