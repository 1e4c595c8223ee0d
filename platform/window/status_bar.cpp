#include "platform/window/status_bar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Room a place of the bar takes beyond its text: the layout's spacing and the label's
// own edges. The bar's ends take kEdges.
constexpr int kGap = 10;
constexpr int kEdges = 12;
// Figures or a link state cut shorter than this say nothing: they go, whole in the tooltip.
constexpr int kLeastUseful = 48;

const QChar kEllipsis(0x2026);

// A label of the bar that never widens the window: its text is fitted by the bar.
QLabel* BarLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

// The text cut after the last whole word that leaves room for the ellipsis: a result
// is never shown with half a word ("Parameters writ").
QString CutAfterWord(const QString& text, const QFontMetrics& metrics, int room) {
  if (metrics.horizontalAdvance(text) <= room) return text;
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  QString best;
  for (qsizetype at = words.toNextBoundary(); at > 0 && at < text.size(); at = words.toNextBoundary()) {
    if (!words.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem)) continue;
    const QString cut = text.left(at).trimmed() + kEllipsis;
    if (metrics.horizontalAdvance(cut) > room) break;
    best = cut;
  }
  return best.isEmpty() ? QString(kEllipsis) : best;
}

QString Dot(LinkState state) {
  if (state == LinkState::Answering) return QStringLiteral("<span style=\"color:#00a000\">●</span> ");
  if (state == LinkState::Silent || state == LinkState::PortDown)
    return QStringLiteral("<span style=\"color:#d00000\">●</span> ");
  return QString();
}

}  // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent), text_(BarLabel(this, "ScanStatusText")), link_(BarLabel(this, "LinkStateText")) {
  setObjectName("StatusBar");
  // The window has a fixed size: nothing to drag.
  setSizeGripEnabled(false);
  addWidget(text_, 1);
  text_->setCursor(Qt::PointingHandCursor);
  text_->installEventFilter(this);
  // The link's few words take the room the bar gives them, and none while there is nothing to say.
  link_->setTextFormat(Qt::RichText);
  link_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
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
    fit();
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
  wholeText_ = QString::fromStdString(text);
  // The probes of a running scan come and go; its end and every kept note stay listed.
  if (!wholeText_.isEmpty() && (note || !p.Running)) remember(wholeText_);
  text_->setStyleSheet(failure ? QStringLiteral("color: #c00000;") : QString());
  fit();
}

// A dot before the words shows the state at a glance: green while the module
// answers, red while it is silent or the port is away.
void StatusBar::drawLink(const LinkStateRecord& link) {
  const LinkState state = LinkStateOf(link);
  const std::string text = LinkStateText(link);
  if (state == shownState_ && text == shownLink_) return;
  if (state == LinkState::PortDown && shownState_ != LinkState::PortDown) remember(QString::fromStdString(text));
  shownState_ = state;
  shownLink_ = text;
  fit();
}

void StatusBar::drawFigures(const std::string& text) {
  if (text == shownFigures_) return;
  shownFigures_ = text;
  if (figures_ == nullptr) {
    figures_ = new QLabel;
    figures_->setObjectName("Figures");
    figures_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    addPermanentWidget(figures_);
  }
  // The window keeps its height as the figures come, as it does for the scan's bar.
  if (!text.empty() && isVisible()) setFixedHeight(height());
  fit();
}

void StatusBar::noteConnection(const std::string& text) {
  connection_ = QString::fromStdString(text);
  remember(connection_);
  fit();
}

void StatusBar::remember(const QString& text) {
  messages_.emplace_back(QDateTime::currentDateTime(), text);
  while (messages_.size() > kKeptMessages) messages_.pop_front();
  if (list_ != nullptr && list_->isVisible()) fillList();
}

QStringList StatusBar::messages() const {
  QStringList lines;
  for (const auto& [at, text] : messages_) lines << at.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text;
  return lines;
}

// Shares the bar's width: the message first, then the link state, then the figures;
// what is shortened keeps the whole of it in its tooltip.
void StatusBar::fit() {
  // Each label measured in its own font (a label's may not be the bar's).
  const QFontMetrics metrics = text_->fontMetrics();
  const QFontMetrics linkMetrics = link_->fontMetrics();
  const QFontMetrics figuresMetrics = figures_ != nullptr ? figures_->fontMetrics() : metrics;
  const bool laidOut = isVisible();
  // The window keeps its height whatever the bar shows (a dot, a red message).
  if (laidOut && maximumHeight() == QWIDGETSIZE_MAX) setFixedHeight(height());
  int room = contentsRect().width() - kEdges;
  if (bar_ != nullptr && !bar_->isHidden()) room -= bar_->width() + kGap;

  const int textNeed = wholeText_.isEmpty() ? 0 : metrics.horizontalAdvance(wholeText_) + kGap;
  const QString words = QString::fromStdString(shownLink_);
  const QString dot = Dot(shownState_);
  const int dotWidth = dot.isEmpty() ? 0 : linkMetrics.horizontalAdvance(QStringLiteral("● "));
  const int linkNeed = words.isEmpty() ? 0 : dotWidth + linkMetrics.horizontalAdvance(words) + kGap;
  const QString figures = QString::fromStdString(shownFigures_);
  const int figuresNeed = figures.isEmpty() ? 0 : figuresMetrics.horizontalAdvance(figures) + kGap;

  // The figures shorten first, then the link state.
  QString figuresShown = figures;
  if (laidOut && figuresNeed > room - textNeed - linkNeed) {
    const int left = room - textNeed - linkNeed - kGap;
    figuresShown = left < kLeastUseful ? QString() : figuresMetrics.elidedText(figures, Qt::ElideRight, left);
  }
  const int figuresWidth = figuresShown.isEmpty() ? 0 : figuresMetrics.horizontalAdvance(figuresShown) + kGap;
  QString wordsShown = words;
  if (laidOut && linkNeed > room - textNeed - figuresWidth) {
    const int left = room - textNeed - figuresWidth - dotWidth - kGap;
    wordsShown = left < kLeastUseful ? QString() : linkMetrics.elidedText(words, Qt::ElideRight, left);
  }
  const int linkWidth =
      words.isEmpty() ? 0 : dotWidth + (wordsShown.isEmpty() ? 0 : linkMetrics.horizontalAdvance(wordsShown)) + kGap;
  // A message longer than all the room is cut after a whole word; the list has it whole.
  const QString textShown =
      laidOut ? CutAfterWord(wholeText_, metrics, std::max(room - linkWidth - figuresWidth - kGap, 0)) : wholeText_;

  text_->setText(textShown);
  const QString hint = QCoreApplication::translate("StatusBar", "单击查看最近的消息");
  text_->setToolTip(wholeText_.isEmpty() ? hint : wholeText_ + QLatin1Char('\n') + hint);

  link_->setText(words.isEmpty() ? QString() : dot + wordsShown.toHtmlEscaped());
  QString linkTip = words;
  if (!connection_.isEmpty()) linkTip += (linkTip.isEmpty() ? QString() : QStringLiteral("\n")) + connection_;
  link_->setToolTip(linkTip);
  link_->setFixedWidth(linkWidth > 0 ? linkWidth - kGap / 2 : 0);
  link_->setVisible(!words.isEmpty());

  if (figures_ != nullptr) {
    figures_->setText(figuresShown);
    figures_->setToolTip(figuresShown == figures ? QString() : figures);
    figures_->setFixedWidth(figuresWidth > 0 ? figuresWidth - kGap / 2 : 0);
    figures_->setVisible(!figuresShown.isEmpty());
  }
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  fit();
}

void StatusBar::changeEvent(QEvent* event) {
  QStatusBar::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    fit();
    if (list_ != nullptr) list_->setWindowTitle(QCoreApplication::translate("StatusBar", "最近的消息"));
  }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    showMessages();
    return true;
  }
  return QStatusBar::eventFilter(watched, event);
}

void StatusBar::showMessages() {
  if (list_ == nullptr) {
    list_ = new QDialog(this, Qt::Tool);
    list_->setObjectName("MessageList");
    listView_ = new QListWidget(list_);
    listView_->setObjectName("MessageListView");
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(list_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(listView_);
    // Ctrl+C copies the lines picked, or all of them when none is.
    auto* copy = new QShortcut(QKeySequence::Copy, listView_);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this] {
      QStringList lines;
      for (int k = 0; k < listView_->count(); ++k)
        if (listView_->item(k)->isSelected()) lines << listView_->item(k)->text();
      if (lines.isEmpty()) lines = messages();
      QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    });
    list_->resize(std::max(width(), 360), 240);
  }
  list_->setWindowTitle(QCoreApplication::translate("StatusBar", "最近的消息"));
  fillList();
  // Just above the bar, as wide as the window.
  list_->move(mapToGlobal(QPoint(0, -list_->height())));
  list_->show();
  list_->raise();
  list_->activateWindow();
  listView_->setFocus();
}

void StatusBar::fillList() {
  listView_->clear();
  const QStringList lines = messages();
  if (lines.isEmpty()) {
    listView_->addItem(QCoreApplication::translate("StatusBar", "还没有消息"));
    return;
  }
  listView_->addItems(lines);
  listView_->setCurrentRow(listView_->count() - 1, QItemSelectionModel::NoUpdate);
  listView_->scrollToBottom();
}
