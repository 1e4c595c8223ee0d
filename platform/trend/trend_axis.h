#pragma once
#include <QObject>
#include <optional>

class IoHistory;

// The time axis the trend window's views share: the span shown, in ms from the
// history's start, whether it follows the newest read, and the cursor.
class TrendAxis : public QObject {
  Q_OBJECT

 public:
  static constexpr double kMinSpanMs = 500;
  static constexpr double kMaxSpanMs = 8 * 86400000.0;

  explicit TrendAxis(const IoHistory& history, QObject* parent = nullptr);

  double from() const { return from_; }
  double to() const { return to_; }
  double span() const { return to_ - from_; }
  bool following() const { return following_; }
  std::optional<double> cursor() const { return cursor_; }

  // Following: the right edge stays at the newest read as reads come in.
  void setFollowing(bool following);
  // A span of this length, ending where the view ends now (at the newest read when following).
  void setSpan(double ms);
  // Zooms by a factor (below 1 zooms in) about a moment, which stays where it is;
  // while following, about the right edge.
  void zoom(double factor, double anchorMs);
  // Moves the view by ms (later for positive) and stops following.
  void pan(double ms);
  // Exactly this span, no longer following.
  void showSpan(double fromMs, double toMs);
  // Moves the right edge to the newest read if following; true if the view moved.
  bool catchUp();
  // As catchUp, but by whole pixels of msPerPixel, so that what was drawn keeps its
  // place on the pixels and only what the move brings in needs drawing: emits
  // shifted. Where the newest read is not ahead of the view by a pixel or more, or
  // by a span or more, it does what catchUp does.
  void stepUp(double msPerPixel);
  void setCursor(std::optional<double> atMs);

 signals:
  void spanChanged();
  // The view moved later by whole pixels, its span the same.
  void shifted(int pixels);
  void cursorChanged();
  void followingChanged(bool following);

 private:
  void place(double from, double to);
  double present() const;

  const IoHistory& history_;
  double from_ = -120000;
  double to_ = 0;
  bool following_ = true;
  std::optional<double> cursor_;
};
