/*
 * Builds the wide-scan dialog from two address spin boxes, ASCII and RTU framing checks and one
 * check per rate passed in, laid out three to a row. Every change to any of these recomputes the
 * plan through WideScanPlanFor and shows the probe count, the time it should take and the rate
 * order, or why nothing can be scanned; the start button is enabled only when a scan is possible.
 * setChoice fills the boxes and choice reads them back, while offerOnlyRate narrows the rates to
 * one and shows a note. A language change sets every text again and measures the estimate's room
 * anew.
 */
#include "platform/window/wide_scan_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "link/network_port_texts.h"
#include "link/scan_progress.h"
#include "link/wide_scan.h"

namespace {

// The spin box holds any value to 1 through 255, so choice never reads an address outside that
// range.
QSpinBox* AddressBox(const char* name, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(1, 255);
  return box;
}

QCheckBox* Check(const QString& text, const QString& name, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

WideScanDialog::WideScanDialog(const std::vector<std::string>& rates, QWidget* parent)
    : QDialog(parent),
      first_(AddressBox("FirstAddress", this)),
      last_(AddressBox("LastAddress", this)),
      ascii_(Check("ASCII", "AsciiFraming", this)),
      rtu_(Check("RTU", "RtuFraming", this)),
      estimate_(new QLabel(this)),
      rateNote_(new QLabel(this)),
      rangeLabel_(new QLabel(this)),
      toLabel_(new QLabel(this)),
      framingLabel_(new QLabel(this)),
      rateLabel_(new QLabel(this)),
      buttons_(new QDialogButtonBox(this)) {
  setObjectName("WideScanDialog");

  auto* range = new QHBoxLayout;
  range->addWidget(first_);
  range->addWidget(toLabel_);
  range->addWidget(last_);
  range->addStretch();

  auto* framings = new QHBoxLayout;
  framings->addWidget(ascii_);
  framings->addWidget(rtu_);
  framings->addStretch();

  auto* rateGrid = new QGridLayout;
  for (std::size_t k = 0; k < rates.size(); ++k) {
    // The object name carries the rate's index in the list passed in; row k/3 and column k%3 put
    // the fifth rate (k=4) at row 1, column 1.
    QCheckBox* box = Check(QString::fromStdString(rates[k]), QStringLiteral("Rate(%1)").arg(k), this);
    rateGrid->addWidget(box, static_cast<int>(k) / 3, static_cast<int>(k) % 3);
    rates_.push_back(box);
  }

  auto* form = new QFormLayout;
  form->addRow(rangeLabel_, range);
  form->addRow(framingLabel_, framings);
  form->addRow(rateLabel_, rateGrid);

  estimate_->setObjectName("ScanEstimate");
  rateNote_->setObjectName("RateNote");
  rateNote_->setWordWrap(true);
  rateNote_->hide();

  // The buttons start with empty text; translate finds them by these object names to set their
  // texts, so the names must match there.
  QPushButton* start = buttons_->addButton(QString(), QDialogButtonBox::AcceptRole);
  start->setObjectName("StartScan");
  start->setDefault(true);
  buttons_->addButton(QString(), QDialogButtonBox::RejectRole)->setObjectName("CancelScan");
  // Called only after both buttons exist and rates_ is filled, since translate looks the buttons
  // up and measures the rate labels.
  translate();
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addWidget(rateNote_);
  top->addWidget(estimate_);
  top->addWidget(buttons_);
  // The dialog takes its layout's size hint, which is why the estimate holds a fixed room.
  top->setSizeConstraint(QLayout::SetFixedSize);

  for (QSpinBox* box : {first_, last_})
    connect(box, &QSpinBox::valueChanged, this, [this] { showEstimate(); });
  for (QCheckBox* box : {ascii_, rtu_}) connect(box, &QCheckBox::toggled, this, [this] { showEstimate(); });
  for (QCheckBox* box : rates_) connect(box, &QCheckBox::toggled, this, [this] { showEstimate(); });
  // Shows the default choice at once; setChoice ends in showEstimate, so the start button's state
  // matches the boxes from the start.
  setChoice(WideScanChoice());
}

void WideScanDialog::setChoice(const WideScanChoice& c) {
  first_->setValue(c.FirstAddress);
  last_->setValue(c.LastAddress);
  ascii_->setChecked(c.Ascii);
  rtu_->setChecked(c.Rtu);
  // A choice with fewer rate flags than boxes leaves the rest unchecked; flags beyond the boxes
  // are ignored.
  for (std::size_t k = 0; k < rates_.size(); ++k) rates_[k]->setChecked(k < c.Rates.size() && c.Rates[k]);
  showEstimate();
}

void WideScanDialog::offerOnlyRate(std::optional<int> rateIndex, const std::string& rateText) {
  for (std::size_t k = 0; k < rates_.size(); ++k) {
    // With no index every rate is enabled and keeps its check; with index 2 only box 2 stays
    // enabled and checked, every other is disabled and unchecked.
    const bool offered = !rateIndex || *rateIndex == static_cast<int>(k);
    rates_[k]->setEnabled(offered);
    if (rateIndex) rates_[k]->setChecked(offered);
  }
  rateNote_->setVisible(rateIndex.has_value());
  onlyRateText_ = rateText;
  showRateNote();
  showEstimate();
}

void WideScanDialog::showRateNote() {
  // isVisibleTo reads the note's own shown state even while the dialog is hidden, so its text is
  // set before the first show.
  if (rateNote_->isVisibleTo(this)) rateNote_->setText(QString::fromStdString(WideScanOneRateText(onlyRateText_)));
}

void WideScanDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) translate();
}

void WideScanDialog::translate() {
  setWindowTitle(tr("全面扫描"));
  rangeLabel_->setText(tr("地址范围"));
  toLabel_->setText(tr("到"));
  framingLabel_->setText(tr("帧格式"));
  rateLabel_->setText(tr("波特率"));
  buttons_->findChild<QPushButton*>("StartScan")->setText(tr("开始扫描"));
  buttons_->findChild<QPushButton*>("CancelScan")->setText(tr("取消"));
  showRateNote();
  // showEstimate follows because holdEstimateRoom leaves the last measured text in the label.
  holdEstimateRoom();
  showEstimate();
}

// The estimate takes the room of its longest text (every rate in its order, the most
// probes) from the start, so that ticking a rate neither widens nor narrows the dialog
// and the next click lands on the box the user aimed at.
void WideScanDialog::holdEstimateRoom() {
  QStringList order;
  for (QCheckBox* box : rates_) order << box->text();
  // Counts 255 addresses by two framings by every rate, e.g. 3060 probes for six rates, with a
  // full day's duration.
  const QString longest = tr("共 %n 次探测，约需 %1\n波特率顺序：%2", nullptr, 255 * 2 * static_cast<int>(rates_.size()))
                              .arg(QString::fromStdString(DurationText(24LL * 3600 * 1000)), order.join(QStringLiteral(" → ")));
  // Cleared first so each size hint measures the text itself, not the room held before.
  estimate_->setMinimumSize(0, 0);
  QSize room(0, 0);
  for (const QString& text : {longest, tr("起始地址不能大于结束地址"), tr("请至少选择一种帧格式和一种波特率")}) {
    estimate_->setText(text);
    room = room.expandedTo(estimate_->sizeHint());
  }
  estimate_->setMinimumSize(room);
}

WideScanChoice WideScanDialog::choice() const {
  WideScanChoice c;
  c.FirstAddress = first_->value();
  c.LastAddress = last_->value();
  c.Ascii = ascii_->isChecked();
  c.Rtu = rtu_->isChecked();
  c.Rates.assign(rates_.size(), false);
  for (std::size_t k = 0; k < rates_.size(); ++k) c.Rates[k] = rates_[k]->isChecked();
  return c;
}

void WideScanDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first address gets focus with its value selected, so typing replaces it.
  first_->setFocus();
  first_->selectAll();
}

void WideScanDialog::showEstimate() {
  const WideScanChoice c = choice();
  const ScanPlan plan = WideScanPlanFor(c);
  const int probes = ScanTotalTicks(plan);
  // An inverted range is reported before an empty plan: first 10, last 5 and no rates shows the
  // range message.
  const bool scannable = c.FirstAddress <= c.LastAddress && probes > 0;
  QString text;
  if (c.FirstAddress > c.LastAddress)
    text = tr("起始地址不能大于结束地址");
  else if (probes == 0)
    text = tr("请至少选择一种帧格式和一种波特率");
  else {
    QStringList order;
    // The order is the plan's, as indices into rates_, and may differ from the boxes' order.
    for (int k : plan.Rates) order << rates_[k]->text();
    text = tr("共 %n 次探测，约需 %1\n波特率顺序：%2", nullptr, probes)
               .arg(QString::fromStdString(DurationText(ScanMsLeft(plan, 0))), order.join(QStringLiteral(" → ")));
  }
  estimate_->setText(text);
  buttons_->findChild<QPushButton*>("StartScan")->setEnabled(scannable);
}
