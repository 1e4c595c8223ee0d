#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <streambuf>
#include <string>
#include <vector>

// Saving a file whole or not at all. The bytes go to a scratch file beside the target
// (QSaveFile), each write's count is checked, and the scratch takes the target's place
// only when every byte went in: on a full disk, over a quota or a file size limit the
// old file stays as it was, and the failure text says why. A target that is there but
// is no regular file (a FIFO, a device) is refused before anything is opened: writing
// to it could block the window, and putting a file in its place would destroy it.
class WholeFileSave {
 public:
  explicit WholeFileSave(const QString& path);

  // Opens the scratch file; false with failure() when it cannot.
  bool open();
  // Appends; false once a write has failed or gone in short: the save is then
  // cancelled and later writes do nothing.
  bool write(const char* data, qint64 size);
  bool write(const std::string& text) { return write(text.data(), static_cast<qint64>(text.size())); }
  // Puts the file in place; false with failure() when anything went wrong.
  bool commit();

  // "无法写入 <path>：<why>"; empty while all is well.
  const QString& failure() const { return failure_; }

 private:
  void fail(int error);

  QString path_;
  QSaveFile file_;
  QString failure_;
};

// Saves `bytes` whole or not at all; false with the failure text in *error.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// A stream buffer that writes through a WholeFileSave in pieces, for writers that
// take a std::ostream. The stream goes bad once a write has failed.
class WholeFileStreamBuffer : public std::streambuf {
 public:
  explicit WholeFileStreamBuffer(WholeFileSave& file);

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool flushPiece();

  WholeFileSave& file_;
  std::vector<char> piece_;
};
