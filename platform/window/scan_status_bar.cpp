#include "platform/window/scan_status_bar.h"

#include <QLabel>
#include <QProgressBar>

ScanStatusBar::ScanStatusBar(QWidget* parent) : QStatusBar(parent), text_(new QLabel(this)) {
  setObjectName("ScanStatusBar");
  // The window has a fixed size: nothing to drag.
  setSizeGripEnabled(false);
  text_->setObjectName("ScanStatusText");
  text_->setTextFormat(Qt::PlainText);
  addWidget(text_, 1);
}

void ScanStatusBar::draw(const ScanProgressRecord& p) {
  if (p.Text != shownText_) {
    shownText_ = p.Text;
    text_->setText(QString::fromStdString(p.Text));
  }
  if (p.Running && bar_ == nullptr) {
    // The window keeps its height as a scan starts: the bar fits the status bar as it is.
    if (isVisible()) setFixedHeight(height());
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ScanProgressBar");
    bar_->setFixedWidth(160);
    bar_->setMaximumHeight(text_->height());
    bar_->setTextVisible(true);
    addPermanentWidget(bar_);
  }
  if (bar_ == nullptr) return;
  if (p.Total != shownTotal_) {
    shownTotal_ = p.Total;
    bar_->setRange(0, p.Total > 0 ? p.Total : 1);
  }
  if (p.Tick != shownTick_) {
    shownTick_ = p.Tick;
    bar_->setValue(p.Tick);
  }
  if (p.Running != shownRunning_) {
    shownRunning_ = p.Running;
    bar_->setVisible(p.Running);
  }
}
