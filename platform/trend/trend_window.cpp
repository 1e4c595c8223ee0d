/*
 * Ties a logic view and a value chart to one TrendAxis, one above the other in a splitter, with a
 * toolbar, a dock of checkable rows (显示的行) and a status line. Reads reach the window through the
 * history's listener, which starts a single-shot timer; refresh then moves the axis on or
 * repaints, and brings the module list and status text up to date. readChoice turns the check
 * states of the row tree into the views' rows and values, and choosing_ keeps the tree's own
 * changes from rereading it while it is built or renamed. Saving draws fresh off-screen copies of
 * both views into one PNG, or writes the history as CSV, in both cases through a whole-file save.
 */
#include "platform/trend/trend_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <ostream>

#include "history/history_csv.h"
#include "history/io_history.h"
#include "history/time_text.h"
#include "link/module_list.h"
#include "platform/desktop/save_whole.h"
#include "platform/trend/trend_axis.h"
#include "platform/trend/trend_view.h"

namespace {

// Converts with QString::fromStdString, so the std::string is taken as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Item data roles of the row tree. Only leaves carry kChannelRole and only group items carry
// kGroupRole, which is how readChoice and translateRows tell the two apart.
constexpr int kChannelRole = Qt::UserRole;
constexpr int kIsValueRole = Qt::UserRole + 1;
constexpr int kGroupRole = Qt::UserRole + 2;  // of a group's item: its bit or value group
constexpr int kValueScaleWidth = 56;  // "65535" and room

// The text is only marked with QT_TRANSLATE_NOOP here; translate() looks it up in the
// "TrendWindow" context. The ms value is also the span combo's item data.
struct SpanChoice {
  const char* text;
  double ms;  // 0: everything kept
};
const SpanChoice kSpans[] = {{QT_TRANSLATE_NOOP("TrendWindow", "10 秒"), 10000},
                             {QT_TRANSLATE_NOOP("TrendWindow", "1 分钟"), 60000},
                             {QT_TRANSLATE_NOOP("TrendWindow", "2 分钟"), 120000},
                             {QT_TRANSLATE_NOOP("TrendWindow", "10 分钟"), 600000},
                             {QT_TRANSLATE_NOOP("TrendWindow", "1 小时"), 3600000},
                             {QT_TRANSLATE_NOOP("TrendWindow", "24 小时"), 86400000},
                             {QT_TRANSLATE_NOOP("TrendWindow", "全部"), 0}};
// Index 2, the 120000 ms choice, is given both to the axis in the constructor and to the combo in
// buildToolBar, so the two agree at the start.
constexpr int kFirstSpan = 2;

// A 10×10 pixmap filled with one colour, used as the icon of a group or the run-state row.
QIcon Swatch(const QColor& color) {
  QPixmap pixmap(10, 10);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// Shown at first: the inputs, the outputs and the run state as rows, the first four
// timers and counters in the chart. The rest is a tick away in 显示的行.
bool ShownAtFirst(bool value, int channel) {
  // For values, the first four within each value group count, since index is the place inside the
  // group.
  if (value) return ValueChannelAt(channel).index < 4;
  const BitGroup g = BitChannelAt(channel).group;
  return g == BitGroup::Inputs || g == BitGroup::Outputs || g == BitGroup::RunState;
}

}  // namespace

// The axis is made before the views, which keep a reference to it. The toolbar is built before the
// row tree, which inserts its dock's toggle into that toolbar. The generation is taken before the
// first refresh so that refresh does not start the view over.
TrendWindow::TrendWindow(IoHistory& history, QWidget* parent) : QMainWindow(parent), history_(history) {
  setObjectName("TrendWindow");
  // An edge's time shows under the pointer also while the main window has the focus.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  resize(1180, 800);

  // Parented to the window; the views get their parent from the splitter.
  axis_ = new TrendAxis(history, this);
  axis_->setSpan(kSpans[kFirstSpan].ms);
  logic_ = new LogicView(history, *axis_);
  logic_->setObjectName("logicView");
  chart_ = new ValueChart(history, *axis_);
  chart_->setObjectName("valueChart");
  auto* split = new QSplitter(Qt::Vertical);
  split->setObjectName("trendViews");
  split->addWidget(logic_);
  split->addWidget(chart_);
  // The logic view gets three parts of the height to the chart's two, and neither can be dragged
  // down to nothing.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);
  setCentralWidget(split);

  buildToolBar();
  buildRowChoice();

  status_ = new QLabel;
  status_->setObjectName("trendStatus");
  statusBar()->addPermanentWidget(status_);
  translate();

  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, &TrendWindow::refresh);
  // The listener captures this; the destructor clears it so the history stops calling a destroyed
  // window.
  history_.SetListener([this] { historyChanged(); });
  generation_ = history_.Generation();
  refresh();
}

TrendWindow::~TrendWindow() { history_.SetListener(nullptr); }

void TrendWindow::buildToolBar() {
  QToolBar* bar = addToolBar(QString());
  bar->setObjectName("trendTools");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  pause_ = bar->addAction(QString());
  pause_->setObjectName("pause");
  pause_->setCheckable(true);
  pause_->setShortcut(Qt::Key_Space);
  // Checked means paused, so following is the opposite of the check state.
  connect(pause_, &QAction::toggled, this, [this](bool paused) { axis_->setFollowing(!paused); });
  // Paused by the button, or by panning or zooming away from the present: the button
  // reads 继续 and the status line says so, as the monitor's do.
  connect(axis_, &TrendAxis::followingChanged, this, [this](bool following) {
    {
      // Blocked so that mirroring the axis does not emit toggled and call setFollowing back again.
      const QSignalBlocker quiet(pause_);
      pause_->setChecked(!following);
    }
    showPauseText(following);
    updateStatus();
  });
  QAction* latest = bar->addAction(QString());
  latest->setObjectName("latest");
  latest->setShortcut(Qt::Key_End);
  connect(latest, &QAction::triggered, this, [this] { axis_->setFollowing(true); });

  bar->addSeparator();
  moduleLabel_ = new QLabel;
  moduleLabel_->setObjectName("moduleLabel");
  bar->addWidget(moduleLabel_);
  module_ = new QComboBox;
  module_->setObjectName("module");
  module_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  bar->addWidget(module_);
  // The item data packs the address and framing: 7 is address 3 (7 >> 1) with ASCII (7 & 1).
  // Showing another module changes the history's generation, which refresh then handles.
  connect(module_, &QComboBox::activated, this, [this](int index) {
    const int packed = module_->itemData(index).toInt();
    history_.Show({packed >> 1, (packed & 1) != 0});
    refresh();
  });
  bar->addSeparator();
  spanLabel_ = new QLabel;
  spanLabel_->setObjectName("spanLabel");
  bar->addWidget(spanLabel_);
  span_ = new QComboBox;
  span_->setObjectName("span");
  // The longest choice fits whatever the language.
  span_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Only the data is set here; translate() supplies each text.
  for (const SpanChoice& choice : kSpans) span_->addItem(QString(), choice.ms);
  span_->setCurrentIndex(kFirstSpan);
  bar->addWidget(span_);
  connect(span_, &QComboBox::activated, this, [this](int index) {
    const double ms = span_->itemData(index).toDouble();
    // A fixed choice just sets the span. 全部 (0) follows the present with the whole kept range plus
    // 2%: 100000 ms kept gives 102000 ms.
    if (ms > 0) {
      axis_->setSpan(ms);
      return;
    }
    axis_->setFollowing(true);
    axis_->setSpan((history_.Latest() - history_.Earliest()) * 1.02);
    // The spanChanged handler has already looked 102000 up among the choices and found none (-1),
    // so 全部 is selected again.
    span_->setCurrentIndex(index);
  });
  // A span zoomed to by other means shows as none of the choices.
  connect(axis_, &TrendAxis::spanChanged, this, [this] { span_->setCurrentIndex(span_->findData(axis_->span())); });
  QAction* zoomIn = bar->addAction(QString());
  zoomIn->setObjectName("zoomIn");
  zoomIn->setShortcut(QKeySequence::ZoomIn);
  // Halving about the middle of the shown span; zoomOut doubles about the same point.
  connect(zoomIn, &QAction::triggered, this, [this] { axis_->zoom(0.5, (axis_->from() + axis_->to()) / 2); });
  QAction* zoomOut = bar->addAction(QString());
  zoomOut->setObjectName("zoomOut");
  zoomOut->setShortcut(QKeySequence::ZoomOut);
  connect(zoomOut, &QAction::triggered, this, [this] { axis_->zoom(2, (axis_->from() + axis_->to()) / 2); });

  bar->addSeparator();
  QAction* image = bar->addAction(QString());
  image->setObjectName("saveImage");
  image->setShortcut(QKeySequence::Save);
  connect(image, &QAction::triggered, this, &TrendWindow::askImage);
  auto* csvMenu = new QMenu(this);
  QAction* all = csvMenu->addAction(QString());
  all->setObjectName("csvAll");
  connect(all, &QAction::triggered, this, [this] { askCsv(false); });
  QAction* shown = csvMenu->addAction(QString());
  shown->setObjectName("csvShown");
  connect(shown, &QAction::triggered, this, [this] { askCsv(true); });
  QAction* csv = bar->addAction(QString());
  csv->setObjectName("csv");
  csv->setMenu(csvMenu);
  // InstantPopup opens the menu on a plain click, since the button itself does nothing.
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(csv)))
    button->setPopupMode(QToolButton::InstantPopup);
}

void TrendWindow::buildRowChoice() {
  choice_ = new QTreeWidget;
  choice_->setObjectName("rowChoice");
  choice_->setHeaderHidden(true);
  choice_->setColumnCount(1);
  choice_->setIndentation(14);
  // Held while the items are made; the choice is read once, at the end, by readChoice.
  choosing_ = true;
  // Named by translateRows.
  auto group = [this](int index, bool value, const QColor& color) {
    auto* item = new QTreeWidgetItem(choice_);
    // Auto-tristate: a group's check follows its leaves, and ticking the group ticks all of them.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setIcon(0, Swatch(color));
    item->setData(0, kGroupRole, index);
    item->setData(0, kIsValueRole, value);
    return item;
  };
  auto leaf = [](QTreeWidgetItem* parent, int channel, bool value) {
    auto* item = new QTreeWidgetItem(parent);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(0, kChannelRole, channel);
    item->setData(0, kIsValueRole, value);
    item->setCheckState(0, ShownAtFirst(value, channel) ? Qt::Checked : Qt::Unchecked);
    return item;
  };
  for (int g = 0; g < kBitGroups; ++g) {
    const auto bg = static_cast<BitGroup>(g);
    // The run state has a single bit, so it is one top-level leaf with its own swatch instead of a
    // group.
    if (bg == BitGroup::RunState) {
      auto* state = leaf(choice_->invisibleRootItem(), BitChannelOf(bg, 0), false);
      state->setIcon(0, Swatch(LogicView::traceColor(bg)));
      continue;
    }
    QTreeWidgetItem* parent = group(g, false, LogicView::traceColor(bg));
    for (int b = 0; b < kGroupBits[g]; ++b) leaf(parent, BitChannelOf(bg, b), false);
  }
  for (int g = 0; g < kValueGroups; ++g) {
    // Value channels are numbered group by group: leaf k of group g is channel g * kGroupValues +
    // k.
    QTreeWidgetItem* parent = group(g, true, QColor(78, 121, 167));
    for (int k = 0; k < kGroupValues; ++k) leaf(parent, g * kGroupValues + k, true);
  }
  choosing_ = false;
  translateRows();
  // itemChanged also fires for renames and icons; choosing_ keeps translateRows from rereading the
  // choice.
  connect(choice_, &QTreeWidget::itemChanged, this, [this] {
    if (!choosing_) readChoice();
  });

  auto* dock = new QDockWidget(this);
  dock->setObjectName("rowDock");
  dock->setFeatures(QDockWidget::DockWidgetClosable);
  dock->setWidget(choice_);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  resizeDocks({dock}, {170}, Qt::Horizontal);
  if (auto* bar = findChild<QToolBar*>("trendTools")) {
    QAction* rows = dock->toggleViewAction();
    rows->setObjectName("rowsShown");
    // Index 2 is the first separator (after pause and latest), so the toggle sits just before it;
    // value() gives null when out of range, and a null "before" appends.
    bar->insertAction(bar->actions().value(2), rows);
  }
  readChoice();
}

void TrendWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) translate();
}

void TrendWindow::translate() {
  if (auto* bar = findChild<QToolBar*>("trendTools")) bar->setWindowTitle(tr("趋势图"));
  showPauseText(axis_->following());
  // Actions are found by the object names given in buildToolBar.
  const auto action = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
  action("latest")->setText(tr("最新"));
  action("latest")->setToolTip(tr("回到最新读取并跟随（End）"));
  moduleLabel_->setText(tr(" 模块 "));
  spanLabel_->setText(tr(" 时间范围 "));
  // Same context as the QT_TRANSLATE_NOOP marks, so each choice gets its text in the current
  // language.
  for (int k = 0; k < span_->count(); ++k) span_->setItemText(k, QCoreApplication::translate("TrendWindow", kSpans[k].text));
  action("zoomIn")->setText(tr("放大"));
  action("zoomOut")->setText(tr("缩小"));
  action("saveImage")->setText(tr("保存图片…"));
  action("csvAll")->setText(tr("全部记录…"));
  action("csvShown")->setText(tr("显示的时间段…"));
  action("csv")->setText(tr("导出 CSV"));
  if (auto* dock = findChild<QDockWidget*>("rowDock")) dock->setWindowTitle(tr("显示的行"));
  if (QAction* rows = action("rowsShown")) rows->setText(tr("显示的行"));
  if (choice_ != nullptr) translateRows();
  // The hint stays until a save's message takes its place.
  const QString hint = tr("滚轮缩放，拖动平移；指针处显示时间和各行的值，停在跳变处显示它的时间。");
  // The old hint is replaced only while it is still shown, or on the first call; a save's message
  // is left alone.
  if (statusBar()->currentMessage() == hint_ || hint_.isEmpty()) statusBar()->showMessage(hint);
  hint_ = hint;
  // Margins depend on the translated names; while hidden, showEvent fits them instead.
  if (isVisible()) fitMargins();
  updateStatus();
}

void TrendWindow::showPauseText(bool following) {
  pause_->setText(following ? tr("暂停") : tr("继续"));
  pause_->setToolTip(following ? tr("暂停跟随最新读取（空格）；记录照常进行") : tr("继续跟随最新读取（空格）"));
}

// Each row of 显示的行 by its name in the language in force.
void TrendWindow::translateRows() {
  // The outer value is restored at the end, so a call made during buildRowChoice leaves choosing_
  // set.
  const bool outer = choosing_;
  choosing_ = true;
  for (QTreeWidgetItemIterator it(choice_); *it; ++it) {
    QTreeWidgetItem* item = *it;
    const bool value = item->data(0, kIsValueRole).toBool();
    QString name;
    if (const QVariant group = item->data(0, kGroupRole); group.isValid()) {
      name = value ? Q(ValueGroupName(static_cast<ValueGroup>(group.toInt())))
                   : Q(BitGroupName(static_cast<BitGroup>(group.toInt())));
    } else {
      const int channel = item->data(0, kChannelRole).toInt();
      if (value) name = Q(ValueChannelName(channel));
      else if (BitChannelAt(channel).group == BitGroup::RunState) name = tr("状态（1 = 调试）");
      else name = Q(BitChannelName(channel));
    }
    // Setting the same text again would only emit itemChanged for nothing.
    if (item->text(0) != name) item->setText(0, name);
  }
  choosing_ = outer;
}

// Collects the checked leaves in tree order. Group items have no channel and are skipped, whatever
// their tristate.
void TrendWindow::readChoice() {
  std::vector<int> bits, values;
  for (QTreeWidgetItemIterator it(choice_); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    if (!item->data(0, kChannelRole).isValid() || item->checkState(0) != Qt::Checked) continue;
    (item->data(0, kIsValueRole).toBool() ? values : bits).push_back(item->data(0, kChannelRole).toInt());
  }
  logic_->setRows(std::move(bits));
  chart_->setValues(std::move(values));
}

// Bit and value channels share numbers, so the kind has to match too. A changed check state
// reaches readChoice through itemChanged.
void TrendWindow::showBit(int channel, bool shown) {
  for (QTreeWidgetItemIterator it(choice_); *it; ++it)
    if ((*it)->data(0, kChannelRole) == channel && !(*it)->data(0, kIsValueRole).toBool())
      (*it)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
}

void TrendWindow::showValue(int channel, bool shown) {
  for (QTreeWidgetItemIterator it(choice_); *it; ++it)
    if ((*it)->data(0, kChannelRole) == channel && (*it)->data(0, kIsValueRole).toBool())
      (*it)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
}

// historyChanged does nothing while the window is hidden, so showing it refreshes at once, after
// the margins fit the current font.
void TrendWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  fitMargins();
  refresh();
}

// The names' column in the window's font and language, and the value scale as wide.
void TrendWindow::fitMargins() {
  // Both views take the same margin so that one moment lies at one x in each; the chart needs at
  // least room for its value scale.
  const int margin = std::max(logic_->marginNeeded(), kValueScaleWidth);
  logic_->setMargin(margin);
  chart_->setMargin(margin);
}

// A read came in: the views are brought up to date once the view has moved on by
// a few pixels, so a burst of reads costs one repaint.
void TrendWindow::historyChanged() {
  // A refresh already pending takes in the reads that come before it fires.
  if (!isVisible() || refresh_.isActive()) return;
  // For example, 120000 ms over 1200 pixels is 100 ms a pixel, so the delay is 100 ×
  // kRefreshPixels ms, clamped between the fastest and slowest refresh.
  const double msPerPixel = axis_->span() / std::max(1, logic_->traceRect().width());
  refresh_.start(std::clamp(static_cast<int>(msPerPixel * kRefreshPixels), kFastestRefreshMs, kSlowestRefreshMs));
}

void TrendWindow::refresh() {
  // Generation differs when another module is shown or the history's start moved.
  if (history_.Generation() != generation_) {
    // Another module, or the start moved up: the view starts over at the present.
    generation_ = history_.Generation();
    axis_->setFollowing(true);
    axis_->setSpan(axis_->span());
    logic_->update();
    chart_->update();
  }
  // Following, the axis moves on to the newest read by whole pixels and the views
  // draw what that brings in; paused, they are drawn again only when new reads fall
  // into the span shown.
  if (axis_->following()) {
    // Steps in ms per pixel, so the axis moves on by whole pixels.
    axis_->stepUp(axis_->span() / std::max(1, logic_->traceRect().width()));
  } else if (history_.Revision() != shownRevision_ && history_.Latest() >= axis_->from()) {
    logic_->update();
    chart_->update();
  }
  // Taken in both cases, so a repaint is asked for once per new batch of reads.
  shownRevision_ = history_.Revision();
  updateModuleChoice();
  updateStatus();
}

void TrendWindow::updateModuleChoice() {
  // An entry's data: the address, shifted, with the framing in bit 0.
  const auto packed = [](const ModuleKey& m) { return m.Address * 2 + (m.Ascii ? 1 : 0); };
  const std::vector<ModuleKey> modules = history_.Modules();
  // The list is rebuilt only when its count or order differs from the history's modules.
  bool same = module_->count() == static_cast<int>(modules.size());
  for (int k = 0; same && k < module_->count(); ++k) same = module_->itemData(k).toInt() == packed(modules[k]);
  if (!same) {
    const QSignalBlocker quiet(module_);
    module_->clear();
    // The same in every language, as the module's own name; the history keeps no rate.
    for (const ModuleKey& m : modules)
      module_->addItem(QString::fromStdString(ModuleName(m.Address, m.Ascii)), packed(m));
  }
  // -1 with no module shown, which leaves the combo with nothing selected.
  const int shown = history_.Shown() ? module_->findData(packed(*history_.Shown())) : -1;
  if (module_->currentIndex() != shown) {
    const QSignalBlocker quiet(module_);
    module_->setCurrentIndex(shown);
  }
}

QString TrendWindow::moduleText() const {
  return tr("模块 %1（%2）").arg(history_.Address()).arg(history_.Ascii() ? "ASCII" : "RTU");
}

void TrendWindow::updateStatus() {
  const QString paused = axis_->following() ? QString() : tr(" · 已暂停，记录照常进行");
  if (!history_.HasModule()) {
    setWindowTitle(tr("趋势图"));
    status_->setText(tr("尚无记录") + paused);
    return;
  }
  const QString module = moduleText();
  setWindowTitle(tr("趋势图 - %1").arg(module));
  // Keeps the first 19 characters of the date-time text.
  const QString since = Q(LocalTimeText(history_.StartUtcMs() + history_.Earliest(), history_.OffsetMinutes(),
                                        TimeFormat::DateTimeMs))
                            .left(19);
  QString text = tr("%1 · 记录自 %2").arg(module, since);
  if (history_.Dropped() > 0)
    text += tr(" · 最早的 %n 次读取已舍去", nullptr, static_cast<int>(std::min<uint64_t>(history_.Dropped(), INT32_MAX)));
  // Megabytes with one decimal, never below 0.1, so a small history does not read 0.0.
  text += tr(" · 占用 %1 MB").arg(std::max(0.1, history_.MemoryBytes() / 1048576.0), 0, 'f', 1);
  text += paused;
  // Set only when it changes: a new text lays the status bar out again.
  if (status_->text() != text) status_->setText(text);
}

QString TrendWindow::suggestedName(const char* suffix) const {
  // File names stay as they are in every language.
  QString name = "趋势图";
  if (history_.HasModule()) name += QString("-模块%1-%2").arg(history_.Address()).arg(history_.Ascii() ? "ASCII" : "RTU");
  // In the home folder, with the local time as -yyyyMMdd-HHmmss before the suffix.
  return QDir::home().filePath(name + QDateTime::currentDateTime().toString("-yyyyMMdd-HHmmss") + suffix);
}

QString TrendWindow::pictureTitle() const {
  if (!history_.HasModule()) return tr("趋势图 · 尚无记录");
  auto at = [this](double ms, TimeFormat format) {
    return Q(LocalTimeText(history_.StartUtcMs() + static_cast<int64_t>(std::llround(ms)), history_.OffsetMinutes(),
                           format));
  };
  const QString from = at(axis_->from(), TimeFormat::DateTimeMs).left(19);
  QString to = at(axis_->to(), TimeFormat::DateTimeMs).left(19);
  // The end's date only where it is another day.
  if (to.left(10) == from.left(10)) to = to.mid(11);
  return tr("趋势图 · %1 · %2 至 %3").arg(moduleText(), from, to);
}

// Every row chosen, however many the window has room for, above the chart, each as
// wide as in the window and at the span shown, under a title line that names the
// module and the span: a picture that says what it is without the window around it.
QImage TrendWindow::picture() const {
  // Copies of the views on the same history and axis show the same span; the margin is copied so
  // the traces keep the window's x. The width is at least 400.
  const int width = std::max(centralWidget()->width(), 400);
  LogicView logic(history_, *axis_);
  logic.setFont(logic_->font());
  logic.setMargin(logic_->margin());
  logic.hideScrollBar();
  logic.setRows(logic_->rows());
  // Tall enough for the header and every chosen row, with no scrolling.
  logic.resize(width, LogicView::kHeaderHeight + logic.contentHeight() + 1);
  ValueChart chart(history_, *axis_);
  chart.setFont(chart_->font());
  chart.setMargin(chart_->margin());
  chart.setValues(chart_->values());
  // The chart keeps the window's chart height.
  chart.resize(width, chart_->height());

  QFont titleFont = font();
  titleFont.setBold(true);
  const int titleHeight = QFontMetrics(titleFont).height() + 12;
  const qreal ratio = devicePixelRatioF();
  const QSize size(width, titleHeight + logic.height() + chart.height());
  // Sized in device pixels at the window's ratio, so the picture is as sharp as the screen.
  QImage image(size * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(titleFont);
  p.setPen(Qt::black);
  p.drawText(QRect(10, 0, width - 20, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, pictureTitle());
  // The painter is ended before the views render into the same image.
  p.end();
  logic.render(&image, QPoint(0, titleHeight));
  chart.render(&image, QPoint(0, titleHeight + logic.height()));
  return image;
}

// A chart with the window's values gives the legend texts in the same order.
QStringList TrendWindow::pictureLegend() const {
  ValueChart chart(history_, *axis_);
  chart.setValues(chart_->values());
  return chart.legendTexts();
}

bool TrendWindow::saveImage(const QString& path, QString* error) {
  // Drawn into memory first: the file then takes it in one piece or not at all.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Rendering fails before any file is touched; the message names the path.
  if (!picture().save(&buffer, "PNG")) {
    if (error) *error = tr("无法写入 %1：图片未能生成").arg(path);
    return false;
  }
  return SaveWholeFile(path, png, error);
}

bool TrendWindow::saveCsv(const QString& path, bool shownSpanOnly, QString* error) {
  WholeFileSave file(path);
  if (file.open()) {
    // Without the shown span, every read from 0 to UINT32_MAX; otherwise the axis's ends clamped
    // into that range.
    uint32_t from = 0, to = UINT32_MAX;
    if (shownSpanOnly) {
      from = static_cast<uint32_t>(std::clamp(axis_->from(), 0.0, 4294967295.0));
      to = static_cast<uint32_t>(std::clamp(axis_->to(), 0.0, 4294967295.0));
    }
    WholeFileStreamBuffer buffer(file);
    std::ostream out(&buffer);
    WriteHistoryCsv(out, history_, from, to);
    out.flush();
    // A failed open or a failed commit both fall through to the save's failure text.
    if (file.commit()) return true;
  }
  if (error) *error = file.failure();
  return false;
}

void TrendWindow::askImage() {
  const QString path = QFileDialog::getSaveFileName(this, tr("保存图片"), suggestedName(".png"), tr("PNG 图片 (*.png)"));
  if (path.isEmpty()) return;
  QString error;
  // Either message shows for 8000 ms and takes the hint's place.
  statusBar()->showMessage(saveImage(path, &error) ? tr("已保存 %1").arg(path) : error, 8000);
}

void TrendWindow::askCsv(bool shownSpanOnly) {
  const QString path = QFileDialog::getSaveFileName(this, shownSpanOnly ? tr("导出显示的时间段") : tr("导出全部记录"),
                                                    suggestedName(".csv"), tr("CSV 表格 (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  // Reports an export or its failure the same way as askImage.
  statusBar()->showMessage(saveCsv(path, shownSpanOnly, &error) ? tr("已导出 %1").arg(path) : error, 8000);
}
