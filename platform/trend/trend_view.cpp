/*
 * Draws the trend window's time views and handles their input. TimeView maps between pixels and ms
 * on the shared TrendAxis, turns wheel and drag into zoom, pan and cursor moves, and draws time
 * marks and the cursor. LogicView adds one scrollable row per bit channel, with its trace and a
 * tooltip for the edge under the pointer. Subclasses supply traceRect, movingRect and labelStrip,
 * which TimeView uses to convert coordinates and to scroll on a follow step. Any axis change
 * repaints the whole view, while shifted scrolls the drawn pixels and repaints only the strips
 * that change. LogicView sums pixel columns once per bit group in each paint and keeps prepared
 * row names until the font or language changes.
 */
#include "platform/trend/trend_view.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "history/io_history.h"
#include "history/time_text.h"
#include "history/trace_columns.h"
#include "platform/trend/trend_axis.h"
#include "platform/trend/trend_palette.h"

namespace {

using namespace trend_palette;

// Room kept at the right for the row scroll bar: traceRect, rowRect, the body clip and the bar's
// geometry all use it.
constexpr int kScrollBarWidth = 16;
const QColor kStripe(246, 247, 249);
const QColor kDayGrid(160, 164, 172);
const QColor kCursor(200, 30, 40);

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TimeView::TimeView(const IoHistory& history, TrendAxis& axis, QWidget* parent)
    : QWidget(parent), history_(history), axis_(axis) {
  // Moves arrive without a button held, so the cursor follows a hovering pointer.
  setMouseTracking(true);
  // Every pixel is painted by the view itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Span and cursor changes repaint everything, while a follow step goes through shift so that
  // drawn pixels can be reused.
  connect(&axis, &TrendAxis::spanChanged, this, qOverload<>(&QWidget::update));
  connect(&axis, &TrendAxis::cursorChanged, this, qOverload<>(&QWidget::update));
  connect(&axis, &TrendAxis::shifted, this, &TimeView::shift);
}

void TimeView::shift(int pixels) {
  const QRect moving = movingRect();
  // The cursor stays under the pointer, so everything is drawn again while there is one.
  if (axis_.cursor() || pixels * 2 >= moving.width()) {
    update();
    return;
  }
  // Shifts what is already drawn left inside movingRect only, so the margin with the names and the
  // scroll bar stay put.
  scroll(-pixels, 0, moving);
  // The strip the move brings in, and before it the end of the traces, where the
  // newest read was; at both ends the time labels, which are drawn only whole.
  constexpr int kLabelRoom = 130;
  // Redraws the new pixels plus a fiftieth of the width plus 4. For 3 px on a 500 px strip that is
  // 3 + 10 + 4 = 17 px, which covers the old line end near the previous newest read.
  const int tail = pixels + moving.width() / 50 + 4;
  update(QRect(moving.right() + 1 - tail, moving.top(), tail, moving.height()));
  const QRect labels = labelStrip();
  // Labels cut by the strip's edges were skipped when drawn, so both ends are repainted wide
  // enough to hold a whole label, and the right end also by the pixels moved.
  update(QRect(labels.left(), labels.top(), kLabelRoom, labels.height()));
  update(QRect(labels.right() + 1 - kLabelRoom - pixels, labels.top(), kLabelRoom + pixels, labels.height()));
  // Lets the subclass repaint parts that do not scroll but depend on the new span, such as a
  // legend or the start date.
  shifted();
}

void TimeView::setMargin(int pixels) {
  if (margin_ == pixels) return;
  margin_ = pixels;
  update();
}

// This is the inverse of xAt. With from 0, a span of 1000 and a trace at left 100 and 500 wide, x
// 350 gives 500 ms. The max keeps a zero width from dividing by zero.
double TimeView::timeAt(double x) const {
  const QRect r = traceRect();
  return axis_.from() + (x - r.left()) * axis_.span() / std::max(r.width(), 1);
}

double TimeView::xAt(double ms) const {
  const QRect r = traceRect();
  // The span is positive: it starts at 120000 ms and place never lets it fall below kMinSpanMs.
  return r.left() + (ms - axis_.from()) * r.width() / axis_.span();
}

void TimeView::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, and each notch up scales the span by 0.8. Two notches give 0.64,
  // and one notch down gives 1.25.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  // The time under the pointer is the anchor, so it stays under the pointer unless the axis is
  // following.
  axis_.zoom(std::pow(0.8, steps), timeAt(event->position().x()));
  // The pointer stays where it was: the cursor is the moment now under it.
  axis_.setCursor(timeAt(event->position().x()));
  event->accept();
}

void TimeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The last x seen, so each move pans only by the distance since the previous event.
  dragFrom_ = qRound(event->position().x());
  setCursor(Qt::ClosedHandCursor);
}

void TimeView::mouseMoveEvent(QMouseEvent* event) {
  const int x = qRound(event->position().x());
  if (dragFrom_) {
    const QRect r = traceRect();
    // Dragging right shows earlier times. 50 px on a 500 px trace with a 10 s span pans by -1 s,
    // and pan stops following.
    axis_.pan(-(x - *dragFrom_) * axis_.span() / std::max(r.width(), 1));
    dragFrom_ = x;
  }
  const QRect r = traceRect();
  // The cursor exists only over the traces, and it is cleared over the names, the scroll bar or
  // the margins.
  if (x >= r.left() && x <= r.right())
    axis_.setCursor(timeAt(x));
  else
    axis_.setCursor(std::nullopt);
}

void TimeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragFrom_.reset();
  unsetCursor();
}

void TimeView::leaveEvent(QEvent*) { axis_.setCursor(std::nullopt); }

QString TimeView::timeText(double ms, bool withMs) const {
  // View times are ms from the history's start, so the start's UTC ms is added before local
  // formatting.
  const auto utc = history_.StartUtcMs() + static_cast<int64_t>(std::llround(ms));
  return Q(LocalTimeText(utc, history_.OffsetMinutes(), withMs ? TimeFormat::TimeMs : TimeFormat::Time));
}

void TimeView::drawTimeMarks(QPainter& p, const QRect& area, const QRect& labels) const {
  // Without a module there is no start time to place ticks against.
  if (!history_.HasModule() || area.width() <= 0) return;
  const int64_t start = history_.StartUtcMs();
  const double msPerPixel = axis_.span() / area.width();
  // floor and ceil widen the view's edges to whole ms. The last argument is 110 pixels expressed
  // in ms at this scale.
  const auto ticks = TimeTicks(start + static_cast<int64_t>(std::floor(axis_.from())),
                               start + static_cast<int64_t>(std::ceil(axis_.to())), history_.OffsetMinutes(),
                               110 * msPerPixel);
  const QFontMetrics metrics = p.fontMetrics();
  // The cursor's label box is found first, so tick labels it would cover are left out.
  const QRect cursor = cursorLabel(metrics, labels);
  for (const TimeTick& tick : ticks) {
    const int x = qRound(xAt(static_cast<double>(tick.UtcMs - start)));
    if (x < area.left() || x > area.right()) continue;
    p.setPen(tick.Day ? kDayGrid : kGrid);
    p.drawLine(x, area.top(), x, area.bottom());
    const QString label = Q(tick.Label);
    const int w = metrics.horizontalAdvance(label);
    const QRect box(x - w / 2 - 2, labels.top(), w + 4, labels.height());
    // Labels are drawn only whole and only clear of the cursor label. This is why shift repaints
    // label room at both ends.
    if (box.left() < labels.left() || box.right() > labels.right() || box.intersects(cursor)) continue;
    p.setPen(tick.Day ? kText : kFaintText);
    p.drawText(box, Qt::AlignCenter, label);
  }
}

QRect TimeView::cursorLabel(const QFontMetrics& metrics, const QRect& label) const {
  // An empty rect means no cursor label, which drawCursor and drawTimeMarks both rely on.
  if (!axis_.cursor() || !history_.HasModule()) return {};
  const int x = qRound(xAt(*axis_.cursor()));
  if (x < label.left() || x > label.right()) return {};
  const int w = metrics.horizontalAdvance(timeText(*axis_.cursor(), true)) + 10;
  // The label is centred on the cursor but kept inside the strip. The max keeps clamp's bounds
  // ordered when the strip is narrower than the label, which puts the label at the left.
  const int left = std::clamp(x - w / 2, label.left(), std::max(label.left(), label.right() - w));
  return QRect(left, label.top() + 1, w, label.height() - 2);
}

void TimeView::drawCursor(QPainter& p, const QRect& area, const QRect& label) const {
  const QRect box = cursorLabel(p.fontMetrics(), label);
  // The box is also empty when the cursor lies outside the view.
  if (box.isEmpty()) return;
  const int x = qRound(xAt(*axis_.cursor()));
  p.setPen(kCursor);
  p.drawLine(x, area.top(), x, area.bottom());
  p.fillRect(box, kCursor);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, timeText(*axis_.cursor(), true));
}

// ---------------------------------------------------------------------------

LogicView::LogicView(const IoHistory& history, TrendAxis& axis, QWidget* parent) : TimeView(history, axis, parent) {
  // The bar is found later by its object name, and each arrow step scrolls one row in pixels.
  auto* bar = new QScrollBar(Qt::Vertical, this);
  bar->setObjectName("rowScroll");
  bar->setSingleStep(kRowHeight);
  connect(bar, &QScrollBar::valueChanged, this, &LogicView::setScroll);
  setMinimumHeight(kHeaderHeight + 4 * kRowHeight);
}

// The colours are fixed per group, and a value outside the switch falls back to kText.
QColor LogicView::traceColor(BitGroup group) {
  switch (group) {
    case BitGroup::Inputs: return QColor(22, 128, 52);
    case BitGroup::Outputs: return QColor(196, 98, 10);
    case BitGroup::VBits: return QColor(122, 61, 184);
    case BitGroup::TimerFlags: return QColor(31, 95, 191);
    case BitGroup::CounterFlags: return QColor(15, 124, 128);
    case BitGroup::RunState: return QColor(179, 38, 30);
  }
  return kText;
}

QColor LogicView::fillColor(BitGroup group) {
  switch (group) {
    case BitGroup::Inputs: return QColor(214, 240, 220);
    case BitGroup::Outputs: return QColor(251, 228, 206);
    case BitGroup::VBits: return QColor(235, 223, 247);
    case BitGroup::TimerFlags: return QColor(219, 230, 247);
    case BitGroup::CounterFlags: return QColor(212, 238, 238);
    case BitGroup::RunState: return QColor(246, 218, 216);
  }
  return kStripe;
}

void LogicView::setRows(std::vector<int> bitChannels) {
  rows_ = std::move(bitChannels);
  auto* bar = findChild<QScrollBar*>("rowScroll");
  // The height below the header, and the range is however much the rows overflow it, never below
  // 0.
  const int visible = height() - kHeaderHeight;
  bar->setRange(0, std::max(0, contentHeight() - visible));
  bar->setPageStep(std::max(visible, kRowHeight));
  update();
}

// Scrolling returns to 0, so with the bar hidden no rows stay out of reach above the top.
void LogicView::hideScrollBar() {
  findChild<QScrollBar*>("rowScroll")->hide();
  setScroll(0);
}

void LogicView::setScroll(int pixels) {
  if (scroll_ == pixels) return;
  scroll_ = pixels;
  update();
}

int LogicView::marginNeeded() const {
  const QFontMetrics metrics = fontMetrics();
  int widest = 0;
  for (int c = 0; c < kBitChannels; ++c) widest = std::max(widest, metrics.horizontalAdvance(Q(BitChannelName(c))));
  // The sum is padding, the widest name of all channels, a gap, one digit for the level shown at
  // the cursor, and a gap. This matches paintEvent, which draws names at x 10 and the digit just
  // left of margin_.
  return 10 + widest + 10 + metrics.horizontalAdvance("0") + 8;
}

// Right of the names, below the header and left of the scroll bar.
QRect LogicView::traceRect() const {
  return QRect(margin_, kHeaderHeight, std::max(1, width() - margin_ - kScrollBarWidth), height() - kHeaderHeight);
}

// Takes the full height, so the time labels in the header scroll with the traces.
QRect LogicView::movingRect() const {
  const QRect trace = traceRect();
  return QRect(trace.left(), 0, trace.width(), height());
}

QRect LogicView::labelStrip() const { return QRect(traceRect().left(), 0, traceRect().width(), kHeaderHeight); }

// The date above the names is that of the view's start.
void LogicView::shifted() { update(QRect(0, 0, margin_, kHeaderHeight)); }

// Returns an empty rect for a channel not shown, and moves the row up by the scroll.
QRect LogicView::rowRect(int bitChannel) const {
  const auto it = std::find(rows_.begin(), rows_.end(), bitChannel);
  if (it == rows_.end()) return {};
  const int index = static_cast<int>(it - rows_.begin());
  return QRect(0, kHeaderHeight + index * kRowHeight - scroll_, width() - kScrollBarWidth, kRowHeight);
}

int LogicView::channelAt(int y) const {
  if (y < kHeaderHeight) return -1;
  // With no scroll, y = kHeaderHeight + 2 * kRowHeight + 1 gives index 2. Rows past the end and
  // the header give -1.
  const int index = (y - kHeaderHeight + scroll_) / kRowHeight;
  return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[index] : -1;
}

namespace {

// One row's trace from its group's pixel columns: a line high or low where a read
// holds, a stroke top to bottom where the bit changed, the band under a high level
// tinted, and nothing where nothing is known. Every stroke is a rectangle: lines
// wider than a pixel would go through the raster engine's stroker, several times
// slower, and these are all level or upright.
void DrawTrace(QPainter& p, const std::vector<BitColumn>& columns, int bit, const QRect& row, int left,
               const QColor& line, const QColor& fill) {
  // High and low lines sit 3 px inside the row.
  const int high = row.top() + 3;
  const int low = row.bottom() - 3;
  auto on = [bit](uint32_t bits) { return ((bits >> bit) & 1u) != 0; };
  const int n = static_cast<int>(columns.size());
  int c = 0;
  while (c < n) {
    while (c < n && !columns[c].Known) ++c;
    if (c >= n) break;
    bool level = on(columns[c].First);
    int from = left + c;  // where the run at `level` began
    auto endRun = [&](int x) {
      // A run of no width draws nothing, such as two edges in one column.
      if (x <= from) return;
      // The tinted band fills only between the high and low strokes, under a high level.
      if (level) p.fillRect(from, high + 2, x - from, low - high - 3, fill);
      p.fillRect(from, level ? high : low - 1, x - from, 2, line);
    };
    auto edge = [&](int x, bool next) {
      endRun(x);
      // A 2 px upright stroke from the high line to the low line marks the edge.
      p.fillRect(x, high, 2, low - high + 1, line);
      level = next;
      from = x;
    };
    for (; c < n && columns[c].Known; ++c) {
      const BitColumn& col = columns[c];
      const int x = left + c;
      // A column that opens at another level than the run has an edge at its start.
      if (on(col.First) != level) edge(x, on(col.First));
      // A change within the column, or a pulse narrower than it: a stroke there.
      if (on(col.Changed)) edge(x, on(col.Last));
    }
    // Closes the run at the first unknown column or at the end.
    endRun(left + c);
  }
}

}  // namespace

void LogicView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect trace = traceRect();
  const QRect header(0, 0, width(), kHeaderHeight);
  p.fillRect(rect(), kBackground);
  p.setPen(kText);

  if (!history_.HasModule()) {
    p.setPen(kFaintText);
    p.drawText(trace.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
               QCoreApplication::translate(
                   "LogicView", "尚无记录：选择模块并点击“运行”开始轮询后，这里逐行显示各输入、输出和标志位的变化。"));
    p.setPen(kRule);
    p.drawLine(0, kHeaderHeight - 1, width(), kHeaderHeight - 1);
    return;
  }

  // Stripes and names, clipped below the header.
  const QRect body(0, kHeaderHeight, width() - kScrollBarWidth, height() - kHeaderHeight);
  p.setClipRect(body);
  // The first and last rows at least partly visible, with last capped at the final row, so no rows
  // gives an empty loop.
  const int first = scroll_ / kRowHeight;
  const int last = std::min<int>(static_cast<int>(rows_.size()) - 1, (scroll_ + body.height()) / kRowHeight);
  for (int i = first; i <= last; ++i) {
    const QRect row(0, kHeaderHeight + i * kRowHeight - scroll_, body.width(), kRowHeight);
    if (i % 2 == 1) p.fillRect(row, kStripe);
  }
  p.setClipping(false);
  // Clipping is off here because the header with the time labels lies outside the body.
  drawTimeMarks(p, trace, header);
  p.setClipRect(body);

  // The grid gives each pixel column of the trace its span of ms, starting at the view's left
  // edge.
  const ColumnGrid grid{axis_.from(), axis_.span() / trace.width(), trace.width()};
  // Rows of one group share their columns, so each group is summed at most once per paint.
  std::array<bool, kBitGroups> summed{};
  // Names are indexed by channel rather than by row, so the cache holds every channel.
  if (names_.empty()) {
    for (int c = 0; c < kBitChannels; ++c) {
      names_.emplace_back(Q(BitChannelName(c)));
      names_.back().prepare(QTransform(), font());
    }
  }
  const std::optional<double> cursor = axis_.cursor();
  const QFontMetrics metrics = p.fontMetrics();
  QFont bold = p.font();
  bold.setBold(true);
  for (int i = first; i <= last; ++i) {
    const int channel = rows_[i];
    const BitChannel bc = BitChannelAt(channel);
    const int g = static_cast<int>(bc.group);
    const QRect row(0, kHeaderHeight + i * kRowHeight - scroll_, body.width(), kRowHeight);
    if (!summed[g]) {
      BitColumns(history_, bc.group, grid, columns_[g]);
      summed[g] = true;
    }
    // A rule between groups, the group's colour beside each name.
    if (i > 0 && BitChannelAt(rows_[i - 1]).group != bc.group) {
      p.setPen(kRule);
      p.drawLine(0, row.top(), row.right(), row.top());
    }
    p.fillRect(QRect(0, row.top() + 2, 4, kRowHeight - 4), traceColor(bc.group));
    p.setPen(kText);
    const QStaticText& name = names_[channel];
    p.drawStaticText(QPointF(10, row.top() + (kRowHeight - name.size().height()) / 2), name);
    if (cursor) {
      // A cursor before the history's start reads at 0.
      const auto level = history_.LevelAt(channel, *cursor < 0 ? 0 : static_cast<uint32_t>(*cursor));
      // With no read at that moment, the digit is left out.
      if (level) {
        p.setFont(bold);
        p.setPen(*level ? traceColor(bc.group) : kFaintText);
        p.drawText(QRect(margin_ - 20, row.top(), 14, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   *level ? "1" : "0");
        // The bold font is for the digit only.
        p.setFont(font());
      }
    }
    // Traces are clipped to the trace area within the body, and the body clip is put back for the
    // next row's stripe and name.
    p.setClipRect(trace.intersected(body));
    DrawTrace(p, columns_[g], bc.bit, row, trace.left(), traceColor(bc.group), fillColor(bc.group));
    p.setClipRect(body);
  }
  p.setClipping(false);

  p.setPen(kRule);
  p.drawLine(0, kHeaderHeight - 1, width(), kHeaderHeight - 1);
  p.drawLine(margin_ - 1, kHeaderHeight, margin_ - 1, height());
  // The date of the view's start, above the names.
  p.setPen(kFaintText);
  p.drawText(QRect(6, 0, margin_ - 8, kHeaderHeight), Qt::AlignLeft | Qt::AlignVCenter,
             Q(LocalTimeText(history_.StartUtcMs() + static_cast<int64_t>(axis_.from()), history_.OffsetMinutes(),
                             TimeFormat::Date)));
  // The cursor line runs the full height, header included.
  drawCursor(p, QRect(trace.left(), 0, trace.width(), height()), QRect(trace.left(), 0, trace.width(), kHeaderHeight));
  (void)metrics;
}

void LogicView::wheelEvent(QWheelEvent* event) {
  // Over the names the wheel scrolls the rows; over the traces it zooms.
  if (event->position().x() < margin_) {
    auto* bar = findChild<QScrollBar*>("rowScroll");
    // Each notch scrolls three rows. Integer division means a delta under 120 scrolls nothing, and
    // QScrollBar clamps the value to its range.
    bar->setValue(bar->value() - event->angleDelta().y() / 120 * 3 * kRowHeight);
    event->accept();
    return;
  }
  TimeView::wheelEvent(event);
}

bool LogicView::event(QEvent* event) {
  // The rows' names are laid out again in another font or another language.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange) {
    // Cleared, so paintEvent lays the names out again.
    names_.clear();
    update();
  }
  if (event->type() == QEvent::Resize) {
    auto* bar = findChild<QScrollBar*>("rowScroll");
    // On a resize the bar is put along the right below the header, and setRows sets its range and
    // page step for the new height.
    bar->setGeometry(width() - kScrollBarWidth, kHeaderHeight, kScrollBarWidth, height() - kHeaderHeight);
    setRows(rows_);
  }
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int channel = channelAt(help->pos().y());
    const QRect trace = traceRect();
    QString text;
    // A tip appears only over a row's trace, not over its name.
    if (channel >= 0 && help->pos().x() >= trace.left()) text = edgeText(channel, timeAt(help->pos().x()));
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, this);
    // The tooltip event is fully handled here, so the base class does not show one of its own.
    return true;
  }
  return TimeView::event(event);
}

// The edge under the pointer: which way, when it was read, and how long the
// levels on either side of it held.
QString LogicView::edgeText(int channel, double at) const {
  if (at < 0) return {};
  // Six pixels expressed in ms: a 10 s span on 500 px gives 120 ms.
  const double within = 6 * axis_.span() / std::max(traceRect().width(), 1);
  // The +1 keeps the search window from truncating to zero.
  const auto edge = history_.EdgeNear(channel, static_cast<uint32_t>(at), static_cast<uint32_t>(within) + 1);
  if (!edge) return {};
  const BitGroup group = BitChannelAt(channel).group;
  // Run state edges read as a change of mode rather than 0 and 1.
  const bool state = group == BitGroup::RunState;
  // An input's number alone says little in a tip: it goes with its frame's caption.
  const QString name = group == BitGroup::Inputs ? Q(BitGroupName(group) + " " + BitChannelName(channel))
                                                 : Q(BitChannelName(channel));
  const QString way = state ? (edge->Level ? QCoreApplication::translate("LogicView", "运行 → 调试") : QCoreApplication::translate("LogicView", "调试 → 运行"))
                            : (edge->Level ? QCoreApplication::translate("LogicView", "0 → 1（上升沿）") : QCoreApplication::translate("LogicView", "1 → 0（下降沿）"));
  // A line for each fact: the edge, when it was read, how long the level before and
  // the level after it held.
  QStringList lines;
  lines << QCoreApplication::translate("LogicView", "<b>%1</b>　%2", "a row's name, then which way its edge went")
               .arg(name.toHtmlEscaped(), way);
  lines << QCoreApplication::translate("LogicView", "读到于 %1（上次读取 %2）").arg(timeText(edge->At, true), timeText(edge->Before, true));
  // Without an earlier edge, the level is timed from the group's first read, so that hold is only
  // a lower bound.
  if (const auto previous = history_.PreviousEdge(channel, edge->Before))
    lines << QCoreApplication::translate("LogicView", "此前保持 %1").arg(Q(DurationMsText(edge->At - previous->At)));
  else
    lines << QCoreApplication::translate("LogicView", "此前自记录开始至少保持 %1").arg(Q(DurationMsText(edge->At - history_.Rows(group).front().At)));
  // Without a later edge, the level still holds, timed up to the newest read.
  if (const auto next = history_.NextEdge(channel, edge->At))
    lines << QCoreApplication::translate("LogicView", "此后保持 %1").arg(Q(DurationMsText(next->At - edge->At)));
  else
    lines << QCoreApplication::translate("LogicView", "此后至今 %1").arg(Q(DurationMsText(history_.Latest() - edge->At)));
  // white-space:pre keeps each fact on one line.
  return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}
