#include "platform/window/status_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace {

// A label of the bar that never widens the window: a text longer than its place is
// cut, and the whole of it is in the tooltip.
QLabel* BarLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent), text_(BarLabel(this, "ScanStatusText")), link_(BarLabel(this, "LinkStateText")) {
  setObjectName("StatusBar");
  // The window has a fixed size: nothing to drag.
  setSizeGripEnabled(false);
  addWidget(text_, 1);
  // The link's few words take the room they need, and none while there is nothing to say.
  link_->setTextFormat(Qt::RichText);
  link_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  link_->hide();
  addPermanentWidget(link_);
}

void StatusBar::draw(const ScanProgressRecord& p, const KeptNoteRecord& kept, const LinkStateRecord& link) {
  drawLeft(p, kept);
  drawLink(link);
  if (p.Running && bar_ == nullptr) {
    // The window keeps its height as a scan starts: the bar fits the status bar as it is.
    if (isVisible()) setFixedHeight(height());
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ScanProgressBar");
    bar_->setFixedWidth(160);
    bar_->setMaximumHeight(text_->height());
    bar_->setTextVisible(true);
    insertPermanentWidget(0, bar_);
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

// A kept message goes before the scan's text, which comes back once it is gone.
void StatusBar::drawLeft(const ScanProgressRecord& p, const KeptNoteRecord& kept) {
  const bool note = !kept.Text.empty();
  const std::string& text = note ? kept.Text : p.Text;
  const bool failure = note && kept.Failure;
  if (text == shownText_ && failure == shownFailure_) return;
  shownText_ = text;
  shownFailure_ = failure;
  const QString shown = QString::fromStdString(text);
  text_->setText(shown);
  text_->setToolTip(shown);
  text_->setStyleSheet(failure ? QStringLiteral("color: #c00000;") : QString());
}

// A dot before the words shows the state at a glance: green while the module
// answers, red while it is silent or the port is away.
void StatusBar::drawLink(const LinkStateRecord& link) {
  const LinkState state = LinkStateOf(link);
  const std::string text = LinkStateText(link);
  if (state == shownState_ && text == shownLink_) return;
  shownState_ = state;
  shownLink_ = text;
  const QString words = QString::fromStdString(text).toHtmlEscaped();
  QString dot;
  if (state == LinkState::Answering) dot = QStringLiteral("<span style=\"color:#00a000\">●</span> ");
  if (state == LinkState::Silent || state == LinkState::PortDown)
    dot = QStringLiteral("<span style=\"color:#d00000\">●</span> ");
  link_->setText(text.empty() ? QString() : dot + words);
  link_->setToolTip(QString::fromStdString(text));
  link_->setVisible(!text.empty());
}

void StatusBar::drawFigures(const std::string& text) {
  if (text == shownFigures_) return;
  shownFigures_ = text;
  if (figures_ == nullptr) {
    figures_ = new QLabel;
    figures_->setObjectName("Figures");
    addPermanentWidget(figures_);
  }
  // The window keeps its height as the figures come, as it does for the scan's bar.
  if (!text.empty() && isVisible()) setFixedHeight(height());
  // Nor does it widen as the counts grow: what does not fit beside the link state is
  // cut, and the whole of it is in the tooltip.
  const QString whole = QString::fromStdString(text);
  QString shown = whole;
  if (isVisible()) {
    const int link = link_->isHidden() ? 0 : link_->sizeHint().width();
    const int room = width() - link - 2 * figures_->margin() - 40;  // the bar's spacings and edges
    shown = figures_->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(room, 0));
  }
  figures_->setText(shown);
  figures_->setToolTip(shown == whole ? QString() : whole);
  figures_->setVisible(!text.empty());
}
