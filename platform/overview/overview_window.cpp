#include "platform/overview/overview_window.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QHeaderView>
#include <QStyle>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "link/line_table.h"
#include "platform/desktop/save_whole.h"
#include "platform/overview/lamp_delegate.h"
#include "platform/overview/overview_model.h"
#include "shell/translation.h"

namespace {

// How often the table is drawn again, and how often the poll is nudged where no
// reply or time-out moved it on (a port that would not open).
constexpr int kRedrawMs = 250;
constexpr int kKickMs = 100;

}  // namespace

OverviewWindow::OverviewWindow(Tool& tool, LinePoll& poll, LineStats& stats, OverviewHooks hooks)
    : tool_(tool), poll_(poll), stats_(stats), hooks_(std::move(hooks)) {
  setObjectName("OverviewWindow");
  model_ = new OverviewModel(poll_, stats_, [this] { return tool_.System.MonotonicMs(); }, this);
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(model_);
  sorted_->setSortRole(OverviewModel::OrderRole);
  sorted_->setDynamicSortFilter(false);

  view_ = new QTableView;
  view_->setObjectName("OverviewTable");
  view_->setModel(sorted_);
  view_->setSortingEnabled(true);
  view_->sortByColumn(kColAddress, Qt::AscendingOrder);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  auto* lamps = new LampDelegate(view_);
  view_->setItemDelegateForColumn(kColInputs, lamps);
  view_->setItemDelegateForColumn(kColOutputs, lamps);
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { pollInMain(i); });

  run_ = new QPushButton;
  run_->setObjectName("OverviewRun");
  stop_ = new QPushButton;
  stop_->setObjectName("OverviewStop");
  reset_ = new QPushButton;
  reset_->setObjectName("OverviewReset");
  export_ = new QPushButton;
  export_->setObjectName("OverviewExport");
  connect(run_, &QPushButton::clicked, this, [this] { startPolling(); });
  connect(stop_, &QPushButton::clicked, this, [this] { stopPolling(); });
  connect(reset_, &QPushButton::clicked, this, [this] {
    stats_.Reset();
    refresh();
  });
  connect(export_, &QPushButton::clicked, this, [this] { exportCsv(); });

  addLabel_ = new QLabel;
  address_ = new QSpinBox;
  address_->setObjectName("OverviewAddress");
  address_->setRange(1, 255);
  framing_ = new QComboBox;
  framing_->setObjectName("OverviewFraming");
  framing_->addItems({QStringLiteral("RTU"), QStringLiteral("ASCII")});
  rate_ = new QComboBox;
  rate_->setObjectName("OverviewRate");
  for (int k = 0; k < kRateCount; ++k) rate_->addItem(QString::number(LineRateOf(k)));
  rate_->setCurrentIndex(kDefaultRateIndex);
  add_ = new QPushButton;
  add_->setObjectName("OverviewAdd");
  remove_ = new QPushButton;
  remove_->setObjectName("OverviewRemove");
  connect(add_, &QPushButton::clicked, this, [this] {
    addModule({address_->value(), static_cast<int16_t>(framing_->currentIndex() == 1 ? -1 : 0), rate_->currentIndex()});
  });
  connect(remove_, &QPushButton::clicked, this, [this] { removeSelected(); });

  // The commands in two rows, so that neither widens the window beyond the table.
  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{run_, stop_, reset_, export_}) top->addWidget(w);
  top->addStretch(1);
  auto* adding = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{addLabel_, address_, framing_, rate_, add_, remove_})
    adding->addWidget(w);
  adding->addStretch(1);
  figures_ = new QLabel;
  figures_->setObjectName("OverviewFigures");
  figures_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  empty_ = new QLabel;
  empty_->setObjectName("OverviewEmpty");
  empty_->setWordWrap(true);
  empty_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(adding);
  layout->addWidget(empty_);
  layout->addWidget(view_, 1);
  layout->addWidget(figures_);

  // Columns a user does without are hidden from the header's menu.
  QHeaderView* header = view_->horizontalHeader();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  header->setTextElideMode(Qt::ElideRight);
  // The last column takes what room is left, so its title shows whole where it can.
  header->setStretchLastSection(true);
  connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) { offerColumns(at); });

  kick_ = new QTimer(this);
  kick_->setInterval(kKickMs);
  connect(kick_, &QTimer::timeout, this, [this] { step(); });
  redraw_ = new QTimer(this);
  redraw_->setInterval(kRedrawMs);
  connect(redraw_, &QTimer::timeout, this, [this] { refresh(); });
  // The line is free: the next request goes out as soon as the link's step has ended.
  poll_.OnDue = [this] { QTimer::singleShot(0, this, [this] { step(); }); };

  resize(900, 420);
  retranslate();
  reloadModules();
}

OverviewWindow::~OverviewWindow() { poll_.OnDue = nullptr; }

void OverviewWindow::retranslate() {
  setWindowTitle(tr("总线总览"));
  run_->setText(tr("运行"));
  stop_->setText(tr("停止"));
  reset_->setText(tr("统计清零"));
  export_->setText(tr("导出 CSV…"));
  addLabel_->setText(tr("添加模块："));
  add_->setText(tr("添加"));
  remove_->setText(tr("删除所选"));
  empty_->setText(tr("总线上还没有模块：先在主窗口用“扫描模块”或“工具 > 全面扫描”找到模块，"
                     "或在上面输入地址、帧格式和速率后点“添加”。"));
  model_->reset();
  fitColumns();
  refresh();
}

void OverviewWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

void OverviewWindow::setAdded(const std::vector<LineModule>& added) {
  added_ = added;
  reloadModules();
}

void OverviewWindow::reloadModules() {
  const auto modules = LineModulesOf(tool_.FoundModules, added_);
  hooks_.raise("LineModules", [this, modules](Tool&) { poll_.SetModules(modules); });
  model_->reset();
  if (!isVisible()) {
    fitColumns();
    fitToScreen();
  }
  refresh();
}

// Each column as wide as what it holds, its title narrowed to that where it is longer
// (elided, whole in its tooltip), within a few characters' room: the table fits a screen.
void OverviewWindow::fitColumns() {
  if (placed_) return;  // the widths the user left
  QHeaderView* header = view_->horizontalHeader();
  const int least = view_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8;
  for (int c = 0; c < kLineColumns; ++c) {
    const int cells = static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(c);
    model_->setShownTitle(c, QString());  // the whole title's room, measured
    const int title = header->sectionSizeHint(c);
    const bool lamps = c == kColInputs || c == kColOutputs;
    const bool last = c == kLineColumns - 1;  // its title whole: nothing beside it to make room for
    const int width = lamps ? std::max(cells, least) : last ? std::max(cells, title) : std::max(cells, std::min(title, least));
    header->resizeSection(c, width);
    // The header does not elide a title its margins and sort mark leave no room for: it
    // cuts it at both ends ("ime-out"). A narrowed title is elided here, to the room the
    // section leaves beside them.
    const QString whole = QString::fromStdString(LineColumnTitle(c));
    // The room the header leaves its text: the section less its margins, and less the
    // sort mark where it is the column sorted by.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const bool sorted = header->isSortIndicatorShown() && header->sortIndicatorSection() == c;
    const int mark = sorted ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin : 0;
    const int room = width - 2 * margin - mark;
    const bool fits = header->fontMetrics().horizontalAdvance(whole) <= room;
    model_->setShownTitle(c, fits ? QString() : header->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(room, 0)));
  }
}

// The window opens within the screen's available width (and height), as wide as the
// table where the screen has room.
void OverviewWindow::fitToScreen() {
  if (placed_) return;
  const QRect screen = (this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  const int wanted = view_->horizontalHeader()->length() + view_->frameWidth() * 2 +
                     view_->verticalScrollBar()->sizeHint().width() + layout()->contentsMargins().left() +
                     layout()->contentsMargins().right();
  constexpr int kFrame = 16;  // the window manager's frame, either side
  resize(std::min(std::max(wanted, width()), screen.width() - kFrame), std::min(height(), screen.height() - 2 * kFrame));
}

void OverviewWindow::offerColumns(const QPoint& at) {
  QMenu menu(this);
  for (int c = 0; c < kLineColumns; ++c) {
    QAction* action = menu.addAction(QString::fromStdString(LineColumnTitle(c)));
    action->setCheckable(true);
    action->setChecked(!view_->isColumnHidden(c));
    // The address says which module a row is: it stays.
    action->setEnabled(c != kColAddress);
    connect(action, &QAction::toggled, this, [this, c](bool shown) { view_->setColumnHidden(c, !shown); });
  }
  menu.exec(view_->horizontalHeader()->mapToGlobal(at));
}

void OverviewWindow::restorePlace(const QByteArray& geometry, const QByteArray& columns) {
  if (!columns.isEmpty() && view_->horizontalHeader()->restoreState(columns)) placed_ = true;
  view_->horizontalHeader()->setSectionHidden(kColAddress, false);
  if (!geometry.isEmpty() && restoreGeometry(geometry)) placed_ = true;
}

QByteArray OverviewWindow::columnsState() const { return view_->horizontalHeader()->saveState(); }

void OverviewWindow::addModule(const LineModule& module) {
  LineModule m = module;
  m.Added = true;
  if (std::find(added_.begin(), added_.end(), m) == added_.end()) added_.push_back(m);
  if (hooks_.keepAdded) hooks_.keepAdded(added_);
  reloadModules();
}

void OverviewWindow::removeSelected() {
  const QModelIndexList rows = view_->selectionModel() ? view_->selectionModel()->selectedRows() : QModelIndexList();
  bool changed = false;
  for (const QModelIndex& i : rows) {
    const int row = sorted_->mapToSource(i).row();
    if (row < 0 || row >= static_cast<int>(poll_.Records().size())) continue;
    const LineModule& m = poll_.Records()[row].Module;
    const auto it = std::find(added_.begin(), added_.end(), m);
    if (it != added_.end()) {
      added_.erase(it);
      changed = true;
    }
  }
  if (!changed) return;
  if (hooks_.keepAdded) hooks_.keepAdded(added_);
  reloadModules();
}

void OverviewWindow::startPolling() {
  reloadModules();
  hooks_.raise("LineStart", [this](Tool&) {
    poll_.Start();
    poll_.Step();
  });
  kick_->start();
  refresh();
}

void OverviewWindow::stopPolling() {
  kick_->stop();
  hooks_.raise("LineStop", [this](Tool&) { poll_.Stop(); });
  refresh();
}

void OverviewWindow::step() {
  if (!poll_.Running()) return;
  hooks_.raise("LineStep", [this](Tool&) { poll_.Step(); });
}

void OverviewWindow::refresh() {
  if (!poll_.Running() && kick_->isActive()) kick_->stop();  // the main window took the line back
  run_->setEnabled(!poll_.Running());
  stop_->setEnabled(poll_.Running());
  model_->refresh();
  const bool none = poll_.Records().empty();
  empty_->setVisible(none);
  QString text = QString::fromStdString(FiguresText(stats_.Line()));
  // A full pass over the line: how long the last one took, as the poll timed it.
  if (poll_.LastPassMs() >= 0) text = tr("%1 · 周期 %2 ms").arg(text).arg(poll_.LastPassMs());
  figures_->setText(text);
}

int OverviewWindow::sourceRow(int viewRow) const { return sorted_->mapToSource(sorted_->index(viewRow, 0)).row(); }

void OverviewWindow::pollInMain(const QModelIndex& index) {
  const int row = sorted_->mapToSource(index).row();
  if (row < 0 || row >= static_cast<int>(poll_.Records().size())) return;
  const LineModule module = poll_.Records()[row].Module;
  kick_->stop();
  hooks_.raise("LinePick", [this, module](Tool& t) {
    poll_.Stop(false);
    PollInMainWindow(t, module);
  });
  refresh();
  if (hooks_.showMain) hooks_.showMain();
}

bool OverviewWindow::saveCsv(const QString& path, QString* error) const {
  const std::string csv = LineTableCsv(poll_.Records(), stats_, tool_.System.MonotonicMs());
  return SaveWholeFile(path, QByteArray::fromStdString(csv), error);
}

void OverviewWindow::exportCsv() {
  const QString title = tr("导出总线总览");
  const QString suggested = QDir::home().filePath(
      tr("总线总览-%1.csv").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
  QString path = QFileDialog::getSaveFileName(this, title, suggested, tr("CSV 文件 (*.csv)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
  QString error;
  if (!saveCsv(path, &error)) QMessageBox::warning(this, title, error);
}

void OverviewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  redraw_->start();
}

void OverviewWindow::hideEvent(QHideEvent* event) {
  if (!event->spontaneous() && hooks_.keepPlace) hooks_.keepPlace(saveGeometry(), columnsState());
  // A closed overview holds no line: the main window gets it back to poll. (Made
  // into an icon, it goes on.)
  if (!event->spontaneous() && poll_.Running()) stopPolling();
  redraw_->stop();
  QWidget::hideEvent(event);
}
