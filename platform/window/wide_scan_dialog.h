#pragma once
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "shell/tool.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;

// 全面扫描: the address range, the framings and the rates of a wide scan, and what
// that choice costs (the probes and the time, from the scan's plan). 开始扫描 is
// enabled only for a choice that probes something. Controls are named FirstAddress,
// LastAddress, AsciiFraming, RtuFraming, Rate(0)..Rate(5), ScanEstimate, StartScan.
class WideScanDialog : public QDialog {
  Q_OBJECT

 public:
  // The rates as the rate list shows them, by list index.
  WideScanDialog(const std::vector<std::string>& rates, QWidget* parent);

  void setChoice(const WideScanChoice& choice);
  // Behind a socket:// port the line runs at the server's rate: only the rate shown
  // (its index in the rate list, -1 for a rate typed that is none of them, and its
  // text) is offered, and the dialog says why. With no index every rate is offered.
  void offerOnlyRate(std::optional<int> rateIndex, const std::string& rateText = {});
  WideScanChoice choice() const;

 protected:
  // Each opening starts at the first address, its text selected for typing over.
  void showEvent(QShowEvent* event) override;
  // Another language in force: every text of the dialog is shown in it.
  void changeEvent(QEvent* event) override;

 private:
  void translate();
  void showRateNote();
  void showEstimate();
  void holdEstimateRoom();

  QSpinBox* first_;
  QSpinBox* last_;
  QCheckBox* ascii_;
  QCheckBox* rtu_;
  std::vector<QCheckBox*> rates_;
  QLabel* estimate_;
  QLabel* rateNote_;
  QLabel* rangeLabel_;
  QLabel* toLabel_;
  QLabel* framingLabel_;
  QLabel* rateLabel_;
  std::string onlyRateText_;  // the rate behind a socket:// port, for the note
  QDialogButtonBox* buttons_;
};
