/*
 * Holds one time window, from_ to to_ in ms since the history's start, which every view reads and
 * moves. Each change except stepUp goes through place, which clamps the span to
 * kMinSpanMs..kMaxSpanMs by moving the left edge and emits spanChanged only when an edge really
 * changes. While following, setSpan, zoom and catchUp pin the right edge to present(). pan and
 * showSpan stop following first.
 */
#include "platform/trend/trend_axis.h"

#include <algorithm>
#include <cmath>

#include "history/io_history.h"

TrendAxis::TrendAxis(const IoHistory& history, QObject* parent) : QObject(parent), history_(history) {
  catchUp();
}

// The right edge while following: the newest read, with a little room after it.
double TrendAxis::present() const { return history_.Latest() + span() * 0.01; }

void TrendAxis::place(double from, double to) {
  const double span = std::clamp(to - from, kMinSpanMs, kMaxSpanMs);
  // Clamping keeps the right edge: from 0 to 100 gives a span of 500, so from becomes -400.
  if (to - from != span) from = to - span;
  if (from == from_ && to == to_) return;
  from_ = from;
  to_ = to;
  emit spanChanged();
}

void TrendAxis::setFollowing(bool following) {
  if (following_ == following) return;
  following_ = following;
  emit followingChanged(following);
  catchUp();
}

void TrendAxis::setSpan(double ms) {
  const double span = std::clamp(ms, kMinSpanMs, kMaxSpanMs);
  const double to = following_ ? history_.Latest() + span * 0.01 : to_;
  place(to - span, to);
}

void TrendAxis::zoom(double factor, double anchorMs) {
  const double span = std::clamp(this->span() * factor, kMinSpanMs, kMaxSpanMs);
  if (following_) {
    const double to = history_.Latest() + span * 0.01;
    place(to - span, to);
    return;
  }
  // share is the anchor's fraction across the view. With view 0..1000, anchor 250 and factor 2,
  // the span is 2000 and from = 250 - 0.25 * 2000 = -250, so the anchor stays a quarter in.
  const double share = this->span() > 0 ? (anchorMs - from_) / this->span() : 1;
  const double from = anchorMs - share * span;
  place(from, from + span);
}

void TrendAxis::pan(double ms) {
  setFollowing(false);
  place(from_ + ms, to_ + ms);
}

void TrendAxis::showSpan(double fromMs, double toMs) {
  setFollowing(false);
  place(fromMs, toMs);
}

bool TrendAxis::catchUp() {
  if (!following_) return false;
  const double from = from_, to = to_;
  const double span = this->span();
  const double edge = present();
  place(edge - span, edge);
  return from != from_ || to != to_;
}

void TrendAxis::stepUp(double msPerPixel) {
  if (!following_) return;
  const double ahead = present() - to_;
  const double pixels = msPerPixel > 0 ? std::floor(ahead / msPerPixel) : 0;
  // catchUp runs only when the view is past present (ahead < 0) or a span or more behind it.
  if (pixels < 1 || pixels * msPerPixel >= span()) {
    if (ahead < 0 || pixels >= 1) catchUp();
    return;
  }
  // The edges move here directly, not through place, so no spanChanged is emitted and views scroll
  // their pixels on shifted instead.
  from_ += pixels * msPerPixel;
  to_ += pixels * msPerPixel;
  emit shifted(static_cast<int>(pixels));
}

void TrendAxis::setCursor(std::optional<double> atMs) {
  if (cursor_ == atMs) return;
  cursor_ = atMs;
  emit cursorChanged();
}
