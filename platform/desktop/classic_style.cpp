#include "platform/desktop/classic_style.h"

#include <QApplication>
#include <QComboBox>
#include <QIconEngine>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// A standard icon that is made when it is first drawn or measured. The menu bar makes
// the icon of its overflow button as it is built, which reads three image files through
// the image-format plugins: a noticeable part of start-up for a button that shows only
// when the menus do not fit the bar, which they always do here.
class StandardIconOnDemand : public QIconEngine {
 public:
  StandardIconOnDemand(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new StandardIconOnDemand(style_, which_); }

 private:
  const QIcon& icon() {
    if (!made_) {
      made_ = true;
      if (style_) icon_ = style_->standardIcon(which_);
    }
    return icon_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
  bool made_ = false;
};

// The Windows style draws a text box's sunken frame as four polylines, which the
// raster engine strokes at a cost of many times the box's text. The tool redraws
// several boxes at every exchange, always the same few sizes in the same colours:
// each panel is drawn once by the Windows style into a pixmap and copied from there,
// pixel for pixel the same.
class ClassicStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
      return QIcon(new StandardIconOnDemand(baseStyle(), which));
    }
    return QProxyStyle::standardIcon(which, option, widget);
  }

  // A framed box's panel covers every pixel of the box, so nothing under it need be
  // drawn first: a value box repainted at an exchange then costs its own panel and text
  // only, not the window's background and the frames and captions beneath it.
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit != nullptr && edit->hasFrame() && qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) {
      edit->setAttribute(Qt::WA_OpaquePaintEvent);
    }
  }
  void unpolish(QWidget* widget) override {
    if (qobject_cast<QLineEdit*>(widget) != nullptr) widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QProxyStyle::unpolish(widget);
  }
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelLineEdit && DrawCachedPanel(option, painter, widget)) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  // The Windows style fills a scroll bar's page areas with a dotted brush as one
  // rectangle, and Qt's raster engine hands a patterned fill of a hundred rows or more
  // to helper threads, waking them and waiting for them. The monitor's scroll bar
  // changes at every batch of rows, so a tall page is filled here band by band, each
  // short enough to be filled on the spot. The dots are placed from the painter's brush
  // origin, not from the rectangle, so the bands join into the same picture.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if ((element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage) && slider != nullptr &&
        option->rect.height() > kBandRows) {
      QStyleOptionSlider band = *slider;
      for (int top = option->rect.top(); top <= option->rect.bottom(); top += kBandRows) {
        band.rect = QRect(option->rect.left(), top, option->rect.width(),
                          std::min(kBandRows, option->rect.bottom() + 1 - top));
        QProxyStyle::drawControl(element, &band, painter, widget);
      }
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  static constexpr int kBandRows = 64;

  using Key = std::tuple<int, int, int, qint64, int, int, int, qreal>;

  bool DrawCachedPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const QSize size = option->rect.size();
    // Only what a pixmap copies exactly: a plain offset, solid colours, a box's size.
    if (frame == nullptr || size.isEmpty() || size.width() > 2000 || size.height() > 200 ||
        painter->worldTransform().type() > QTransform::TxTranslate ||
        option->palette.brush(QPalette::Base).style() != Qt::SolidPattern)
      return false;
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const Key key{size.width(), size.height(), static_cast<int>(option->state), option->palette.cacheKey(),
                  frame->lineWidth, frame->midLineWidth, static_cast<int>(frame->features), ratio};
    auto cached = panels_.find(key);
    if (cached == panels_.end()) {
      if (panels_.size() > 64) panels_.clear();  // a bound; the tool uses a handful
      QPixmap pixmap(size * ratio);
      pixmap.setDevicePixelRatio(ratio);
      pixmap.fill(Qt::transparent);
      QPainter into(&pixmap);
      QStyleOptionFrame at = *frame;
      at.rect = QRect(QPoint(0, 0), size);
      QProxyStyle::drawPrimitive(PE_PanelLineEdit, &at, &into, widget);
      into.end();
      cached = panels_.emplace(key, pixmap).first;
    }
    painter->drawPixmap(option->rect.topLeft(), cached->second);
    return true;
  }

  mutable std::map<Key, QPixmap> panels_;
};

}  // namespace

QStyle* NewClassicStyle() {
  QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
  return windows != nullptr ? new ClassicStyle(windows) : nullptr;
}

void UseClassicStyle() {
  if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) return;
  if (QStyle* style = NewClassicStyle()) QApplication::setStyle(style);
}
