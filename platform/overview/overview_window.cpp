#include "platform/overview/overview_window.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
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
    lastCycleMs_ = -1;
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

  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{run_, stop_, reset_, export_}) top->addWidget(w);
  top->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{addLabel_, address_, framing_, rate_, add_, remove_})
    top->addWidget(w);
  figures_ = new QLabel;
  figures_->setObjectName("OverviewFigures");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(view_, 1);
  layout->addWidget(figures_);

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
  model_->reset();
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
  view_->resizeColumnsToContents();
  // Every column in view where the screen has room.
  const int wanted = view_->horizontalHeader()->length() + view_->frameWidth() * 2 + 24;
  if (!isVisible() && width() < wanted) resize(wanted, height());
}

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
  // A full pass over the line: how long it took.
  const qint64 now = tool_.System.MonotonicMs();
  if (poll_.Cycles() != shownCycles_) {
    if (cycleStartMs_ >= 0 && poll_.Cycles() == shownCycles_ + 1) lastCycleMs_ = now - cycleStartMs_;
    shownCycles_ = poll_.Cycles();
    cycleStartMs_ = now;
  }
  if (!poll_.Running()) {
    cycleStartMs_ = -1;
    if (kick_->isActive()) kick_->stop();  // the main window took the line back
  }
  run_->setEnabled(!poll_.Running());
  stop_->setEnabled(poll_.Running());
  model_->refresh();
  QString text = QString::fromStdString(FiguresText(stats_.Line()));
  if (lastCycleMs_ >= 0) text = tr("%1 · 周期 %2 ms").arg(text).arg(lastCycleMs_);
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
  // A closed overview holds no line: the main window gets it back to poll. (Made
  // into an icon, it goes on.)
  if (!event->spontaneous() && poll_.Running()) stopPolling();
  redraw_->stop();
  QWidget::hideEvent(event);
}
