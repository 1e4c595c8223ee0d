/*
 * WholeFileSave wraps QSaveFile so that open, write and commit each record the first failure as
 * translated text and cancel the save, after which later writes and commits return false.
 * SaveWholeFile chains the three over one byte array, and WholeFileStreamBuffer gathers stream
 * output in 64 KiB pieces that it passes to write.
 */
#include "platform/desktop/save_whole.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>

#include "traffic/traffic_log.h"

namespace {

constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

WholeFileSave::WholeFileSave(const QString& path) : path_(path), file_(path) {}

void WholeFileSave::fail(int error) {
  // Only the first reason is kept, so a later failure cannot replace it.
  if (!failure_.isEmpty()) return;
  const QString why = error != 0 ? QString::fromStdString(FileErrorText(error)) : file_.errorString();
  failure_ = QCoreApplication::translate("WholeFileSave", "无法写入 %1：%2").arg(path_, why);
  if (file_.isOpen()) file_.cancelWriting();
}

bool WholeFileSave::open() {
  const QFileInfo target(path_);
  if (target.exists() && target.isDir()) {
    fail(EISDIR);
    return false;
  }
  if (target.exists() && !target.isFile()) {
    failure_ = QCoreApplication::translate("WholeFileSave", "无法写入 %1：不是普通文件").arg(path_);
    return false;
  }
  // Cleared so that an errno left by earlier calls is not taken as this open's reason; zero makes
  // fail use the file's own error text.
  errno = 0;
  // Unbuffered: each write reaches the system at once, so its count is the disk's.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    fail(errno);
    return false;
  }
  return true;
}

bool WholeFileSave::write(const char* data, qint64 size) {
  if (!failure_.isEmpty() || !file_.isOpen()) return false;
  errno = 0;
  const qint64 written = file_.write(data, size);
  if (written != size) {
    // A short write leaves the reason of the write that stopped it in errno.
    fail(errno != 0 ? errno : ENOSPC);
    return false;
  }
  return true;
}

bool WholeFileSave::commit() {
  if (!failure_.isEmpty() || !file_.isOpen()) return false;
  errno = 0;
  if (!file_.commit()) {
    fail(errno);
    return false;
  }
  return true;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  WholeFileSave file(path);
  const bool saved = file.open() && file.write(bytes.constData(), bytes.size()) && file.commit();
  if (!saved && error) *error = file.failure();
  return saved;
}

WholeFileStreamBuffer::WholeFileStreamBuffer(WholeFileSave& file) : file_(file), piece_(kPieceBytes) {
  setp(piece_.data(), piece_.data() + piece_.size());
}

bool WholeFileStreamBuffer::flushPiece() {
  const qint64 size = pptr() - pbase();
  const bool written = size == 0 || file_.write(pbase(), size);
  setp(piece_.data(), piece_.data() + piece_.size());
  return written;
}

// Reached when the piece is full: it is written out, and the pending character starts the next
// piece; eof after a failed write makes the stream go bad.
WholeFileStreamBuffer::int_type WholeFileStreamBuffer::overflow(int_type c) {
  if (!flushPiece()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int WholeFileStreamBuffer::sync() { return flushPiece() ? 0 : -1; }
