#pragma once
#include <QImage>
#include <QLineEdit>
#include <QMargins>
#include <QString>
#include <QTextLayout>
#include <optional>
#include <vector>

// A read-only text box whose text the window changes at exchanges, several times a
// second (sent and received frames, timer and counter values, the status line).
//
// A line edit lays a new text out when it is set and measures the whole text again at
// every paint to place it vertically. While nobody is in the box (no focus, no
// selection, no assistive technology listening) this box keeps a new text to itself,
// the one it is made with included, lays it out once when it is first painted and
// draws it where the line edit would draw it, pixel for pixel: the start of the
// text, as a read-only box shows after each change. The first event that may use
// the line edit itself (focus, a click, a key, a context menu, a drag) hands the
// kept text over first, so selecting and copying work as in any line edit.
//
// The texts of such a box come round again (a poll asks the same few requests, the
// status line repeats the same few texts): the box keeps the pictures of its last
// texts and draws a text it has drawn before as one picture.
class ValueBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit ValueBox(const QString& text, QWidget* parent = nullptr);

  // The text the box shows from now on, its start in view.
  void showText(const QString& text);
  // What the box shows (QLineEdit::text() lags while a text is kept).
  QString shownText() const;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool mayKeep() const;
  void handOver();
  void layOut();
  void drawKept(QPainter& p);
  const QImage* pictureOfKept(QPainter& p);

  // Pictures of the box with its last texts, newest first, drawn at the size, font,
  // palette, alignment and margins below; any change of those forgets them.
  struct Picture {
    QString text;
    QImage image;
  };
  static constexpr std::size_t kPicturesKept = 8;
  std::vector<Picture> pictures_;
  QSize picturedSize_;
  Qt::Alignment picturedAlignment_;
  QMargins picturedMargins_;

  std::optional<QString> kept_;
  bool laidOut_ = false;
  QTextLayout layout_;
  int ascent_ = 0;     // of the laid-out line, rounded as the line edit rounds it
  int inkHeight_ = 0;  // height of the text's glyphs, when it may exceed the font's height
};
