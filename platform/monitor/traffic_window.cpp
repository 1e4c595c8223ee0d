#include "platform/monitor/traffic_window.h"

#include <QApplication>
#include <QCache>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/desktop/save_whole.h"
#include "platform/monitor/cell_text.h"
#include "platform/monitor/traffic_model.h"
#include "shell/csv_text.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_text.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// New entries are taken into the table in batches, at most one a second: each batch
// repaints the whole table, and the glyphs of a screenful of rows are most of what
// an open monitor costs while polling. After a quiet spell the first entry shows at
// once, so a click's request and reply appear as they happen.
constexpr int kBatchMs = 1000;
constexpr int kQuietBatchMs = 50;

// Widths of the columns before the meaning, which takes the rest: time, direction,
// station, framing, check, delay, frame.
constexpr int kColumnWidths[] = {92, 40, 40, 50, 64, 62, 250};

// Paints the cells from a cache of laid-out texts. As the record grows the rows move
// up the view, so nearly every cell painted is one painted before; the item view's own
// delegate shapes and elides every text again at every paint, which made the open
// monitor cost the polling tool several times its CPU.
class CachedTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected) {
      painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>()) {
      painter->fillRect(option.rect, background.value<QBrush>());
    }
    const QVariant fontData = index.data(Qt::FontRole);
    const QFont font = fontData.isValid() ? fontData.value<QFont>() : option.font;
    const QRect area = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    const Key key{index.data(TrafficModel::SerialRole).toULongLong(), index.column(), area.width()};
    const QStaticText* text = texts_.object(key);
    if (text == nullptr) {
      const QFontMetrics metrics(font);
      auto* laid = new QStaticText(CellText(index.data().toString(), metrics, area.width()));
      laid->setTextFormat(Qt::PlainText);
      laid->prepare(QTransform(), font);
      texts_.insert(key, laid);
      text = laid;
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal top = area.top() + (area.height() - text->size().height()) / 2;
    painter->drawStaticText(QPointF(area.left(), top), *text);
    painter->restore();
  }

  // The cells' texts change as a whole (another language): none laid out before stands.
  void forget() { texts_.clear(); }

 private:
  static constexpr int kMargin = 3;
  struct Key {
    quint64 serial;
    int column;
    int width;
    bool operator==(const Key& o) const { return serial == o.serial && column == o.column && width == o.width; }
  };
  friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.serial, k.column, k.width); }
  // A few screens of cells.
  mutable QCache<Key, QStaticText> texts_{4096};
};

// A table that takes rows added at its end without laying out and repainting all of
// its viewport: QTableView answers every change of its row count with a full layout
// and a repaint of every visible cell, which for a batch of new rows at the bottom
// (the rows above only move up, and the view moves them on the screen as they are)
// would draw a screenful of text a second. Rows added only extend the scroll range
// and draw their own strip; fewer rows (clear, a full ring letting old ones go) take
// Qt's full layout as before, and so do rows that come back between others when a
// filter is let go: only the monitor's own step that takes in new entries says that
// rows are being added at the end.
class AppendingTable : public QTableView {
 public:
  AppendingTable() {
    QObject::disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this, nullptr);
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, &AppendingTable::rowCountChanged);
  }

  // Runs `append`, during which rows added go at the end.
  template <class F>
  void appendRows(F&& append) {
    appending_ = true;
    append();
    appending_ = false;
  }

 protected:
  // The view answers each move of its scroll bar by asking the window system where the
  // pointer is, to update the row under it: a round trip to the X server at every
  // batch while the table follows the newest rows. With the pointer off the table
  // there is no row under it to update.
  void verticalScrollbarValueChanged(int value) override {
    if (viewport()->underMouse()) QTableView::verticalScrollbarValueChanged(value);
  }

 private:
  bool appending_ = false;

  void rowCountChanged(int oldCount, int newCount) {
    if (!appending_ || newCount <= oldCount || oldCount == 0) {
      scheduleDelayedItemsLayout();
      viewport()->update();
      return;
    }
    updateGeometries();
    const int top = rowViewportPosition(oldCount);
    if (top < viewport()->height()) viewport()->update(QRect(0, std::max(top, 0), viewport()->width(), viewport()->height()));
  }
};

}  // namespace

TrafficWindow::TrafficWindow(TrafficRecord& record, const TrafficLog* log) : record_(record), log_(log) {
  setObjectName("TrafficWindow");

  model_ = new TrafficModel(record_, this);
  filter_ = new TrafficFilter(this);
  filter_->setSourceModel(model_);

  pause_ = new QPushButton;
  pause_->setObjectName("Pause");
  pause_->setCheckable(true);
  clear_ = new QPushButton;
  clear_->setObjectName("Clear");
  copy_ = new QPushButton;
  copy_->setObjectName("Copy");
  save_ = new QPushButton;
  save_->setObjectName("Save");
  address_ = new QLineEdit;
  address_->setObjectName("AddressFilter");
  address_->setValidator(new QIntValidator(0, 255, address_));
  address_->setMaximumWidth(60);
  errorsOnly_ = new QCheckBox;
  errorsOnly_->setObjectName("ErrorsOnly");
  // A scan is hundreds of probes, nearly all of them time-outs: hidden, the polling's
  // own errors stand out.
  hideScan_ = new QCheckBox;
  hideScan_->setObjectName("HideScan");
  addressLabel_ = new QLabel;
  addressLabel_->setObjectName("AddressLabel");

  auto* bar = new QHBoxLayout;
  bar->addWidget(pause_);
  bar->addWidget(clear_);
  bar->addWidget(copy_);
  bar->addWidget(save_);
  bar->addStretch(1);
  bar->addWidget(addressLabel_);
  bar->addWidget(address_);
  bar->addSpacing(12);
  bar->addWidget(errorsOnly_);
  bar->addWidget(hideScan_);

  view_ = new AppendingTable;
  view_->setObjectName("TrafficTable");
  view_->setModel(filter_);
  cells_ = new CachedTextDelegate(view_);
  view_->setItemDelegate(cells_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setShowGrid(false);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Rows of one height, never measured one by one: a hundred thousand of them cost
  // the view no more than a screenful.
  QHeaderView* rows = view_->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* columns = view_->horizontalHeader();
  columns->setStretchLastSection(true);
  columns->setHighlightSections(false);
  for (int c = 0; c < static_cast<int>(std::size(kColumnWidths)); ++c) columns->resizeSection(c, kColumnWidths[c]);

  status_ = new QLabel;
  status_->setObjectName("TrafficStatus");
  status_->setTextFormat(Qt::PlainText);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  layout->addWidget(status_);
  resize(920, 585);

  batch_.setSingleShot(true);
  connect(&batch_, &QTimer::timeout, this, &TrafficWindow::refresh);
  // The record outlives this window: a listener left behind after the window has
  // gone finds it gone and does nothing.
  record_.AddListener([window = QPointer<TrafficWindow>(this)](const TrafficEntry&) {
    if (window) window->scheduleRefresh();
  });

  connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
    showPauseText();
    model_->setPaused(paused);
    refresh();
  });
  connect(clear_, &QPushButton::clicked, this, [this] {
    record_.Clear();
    refresh();
  });
  connect(copy_, &QPushButton::clicked, this, &TrafficWindow::copySelection);
  connect(save_, &QPushButton::clicked, this, &TrafficWindow::saveShown);
  connect(address_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_->setAddress(text.isEmpty() ? -1 : text.toInt());
    view_->scrollToBottom();
    updateStatus();
  });
  connect(errorsOnly_, &QCheckBox::toggled, this, [this](bool on) {
    filter_->setErrorsOnly(on);
    view_->scrollToBottom();
    updateStatus();
  });
  connect(hideScan_, &QCheckBox::toggled, this, [this](bool on) {
    filter_->setHideScan(on);
    view_->scrollToBottom();
    updateStatus();
  });
  auto* copyKey = new QShortcut(QKeySequence::Copy, view_);
  copyKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(copyKey, &QShortcut::activated, this, &TrafficWindow::copySelection);
  translate();
}

TrafficWindow::~TrafficWindow() = default;

void TrafficWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) translate();
}

// Every text of the window in the language in force; the table's headers and
// meanings too, which the model asks for again.
void TrafficWindow::translate() {
  setWindowTitle(tr("通讯记录"));
  showPauseText();
  clear_->setText(tr("清除"));
  copy_->setText(tr("复制"));
  save_->setText(tr("保存…"));
  addressLabel_->setText(tr("地址"));
  address_->setPlaceholderText(tr("全部"));
  errorsOnly_->setText(tr("只看错误"));
  hideScan_->setText(tr("隐藏扫描"));
  hideScan_->setToolTip(tr("不显示扫描模块的探测请求、应答和超时，只看轮询"));
  static_cast<CachedTextDelegate*>(cells_)->forget();
  model_->textsChanged();
  // Each column at least as wide as its title in this language ("Delay(ms)" is wider
  // than 延时(ms)); the last one stretches anyway.
  QHeaderView* columns = view_->horizontalHeader();
  for (int c = 0; c + 1 < static_cast<int>(std::size(kColumnWidths)); ++c)
    if (columns->sectionSize(c) < columns->sectionSizeHint(c)) columns->resizeSection(c, columns->sectionSizeHint(c));
  view_->viewport()->update();
  updateStatus();
}

void TrafficWindow::showPauseText() { pause_->setText(pause_->isChecked() ? tr("继续") : tr("暂停")); }

void TrafficWindow::showBeside(QWidget* mainWindow) {
  if (!placed_ && mainWindow != nullptr && mainWindow->isVisible()) {
    placed_ = true;
    const QRect beside = mainWindow->frameGeometry();
    const QRect screen = mainWindow->screen()->availableGeometry();
    constexpr int kGap = 8;
    QRect want(QPoint(beside.right() + 1 + kGap, beside.top()), frameGeometry().size());
    if (want.right() > screen.right()) want.moveRight(beside.left() - 1 - kGap);
    if (want.left() >= screen.left()) move(want.topLeft());
  }
  show();
  raise();
  activateWindow();
}

void TrafficWindow::restorePlace(const QByteArray& geometry, const QByteArray& columns) {
  if (!geometry.isEmpty() && restoreGeometry(geometry)) placed_ = true;
  if (!columns.isEmpty()) view_->horizontalHeader()->restoreState(columns);
}

QByteArray TrafficWindow::columnsState() const { return view_->horizontalHeader()->saveState(); }

void TrafficWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (onHidden) onHidden();
}

void TrafficWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  view_->scrollToBottom();
}

void TrafficWindow::scheduleRefresh() {
  if (batch_.isActive() || !isVisible()) return;
  const qint64 since = lastRefresh_.isValid() ? lastRefresh_.elapsed() : kBatchMs;
  batch_.start(static_cast<int>(std::clamp<qint64>(kBatchMs - since, kQuietBatchMs, kBatchMs)));
}

void TrafficWindow::refresh() {
  if (!isVisible()) return;
  lastRefresh_.start();
  batch_.stop();
  const QScrollBar* bar = view_->verticalScrollBar();
  const bool follow = bar->value() >= bar->maximum();
  static_cast<AppendingTable*>(view_)->appendRows([this] { model_->refresh(); });
  if (follow) view_->scrollToBottom();
  updateStatus();
}

void TrafficWindow::updateStatus() {
  // Each fact a clause of its own, its separator with it.
  QString text = tr("共 %n 条", nullptr, model_->rowCount());
  if (filter_->filtering()) text += tr("，显示 %n 条", nullptr, filter_->rowCount());
  if (record_.dropped() > 0) text += tr("，已丢弃最早的 %n 条", nullptr, static_cast<int>(record_.dropped()));
  if (model_->paused()) text += tr("；已暂停，新记录在继续后显示");
  if (log_ != nullptr) {
    text += log_->writing() ? tr("；记录文件 %1").arg(Q(log_->path()))
                            : tr("；%1", "the log file's failure, after the counts").arg(Q(log_->failure()));
  }
  if (status_->text() != text) status_->setText(text);
}

std::vector<const TrafficEntry*> TrafficWindow::selectedEntries() const {
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) {
    rows.push_back(filter_->mapToSource(index).row());
  }
  std::sort(rows.begin(), rows.end());
  std::vector<const TrafficEntry*> entries;
  for (const int row : rows)
    if (const TrafficEntry* e = model_->entryAt(row)) entries.push_back(e);
  return entries;
}

std::vector<const TrafficEntry*> TrafficWindow::shownEntries() const {
  std::vector<const TrafficEntry*> entries;
  const int count = filter_->rowCount();
  entries.reserve(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row)
    if (const TrafficEntry* e = model_->entryAt(filter_->mapToSource(filter_->index(row, 0)).row())) {
      entries.push_back(e);
    }
  return entries;
}

void TrafficWindow::copySelection() {
  std::string text;
  for (const TrafficEntry* e : selectedEntries()) text += TabLine(*e);
  if (!text.empty()) QApplication::clipboard()->setText(Q(text));
}

// With a filter on, the rows it lets through; otherwise the whole record, including
// entries that came while paused.
void TrafficWindow::saveShown() {
  SaveTrafficWithDialog(this, filter_->filtering() ? shownEntries() : AllEntries(record_));
}

std::vector<const TrafficEntry*> AllEntries(const TrafficRecord& record) {
  std::vector<const TrafficEntry*> entries;
  entries.reserve(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) entries.push_back(&record.at(i));
  return entries;
}

bool SaveTrafficFile(const QString& path, const std::vector<const TrafficEntry*>& entries, QString* error) {
  // Written to a scratch file and put in place at the end: an existing file is
  // replaced whole or not at all.
  WholeFileSave file(path);
  const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
  bool written = file.open();
  std::string text = csv ? kUtf8Bom + CsvHeader() : TabHeader();
  for (const TrafficEntry* e : entries) {
    if (!written) break;
    text += csv ? CsvLine(*e) : TabLine(*e);
    if (text.size() > (1u << 20)) {
      written = file.write(text);
      text.clear();
    }
  }
  if (written && file.write(text) && file.commit()) return true;
  if (error) *error = file.failure();
  return false;
}

void SaveTrafficWithDialog(QWidget* parent, const std::vector<const TrafficEntry*>& entries) {
  const QString csv = QCoreApplication::translate("TrafficWindow", "CSV 文件 (*.csv)");
  const QString plain = QCoreApplication::translate("TrafficWindow", "文本文件 (*.txt)");
  QString chosen = csv;
  const QString suggested =
      QDir::home().filePath(QStringLiteral("通讯记录-%1.csv").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
  const QString title = QCoreApplication::translate("TrafficWindow", "保存通讯记录");
  QString path = QFileDialog::getSaveFileName(parent, title, suggested, csv + ";;" + plain, &chosen);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += chosen == plain ? QStringLiteral(".txt") : QStringLiteral(".csv");
  QString error;
  if (!SaveTrafficFile(path, entries, &error)) QMessageBox::warning(parent, title, error);
}
