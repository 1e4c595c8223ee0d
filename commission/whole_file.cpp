/*
 * Saves a file whole by writing the bytes to a hidden scratch file in the target's folder,
 * checking every write, giving it the mode a new file would get, syncing it and only then renaming
 * it over the target. Any failure along the way removes the scratch file and leaves a translated
 * reason in `error`. Reading first stats the path, so a non-regular file is refused before any
 * open. It then reads in 4096-byte pieces until end of file, giving up as soon as the bytes
 * collected pass `limit`.
 */
#include "commission/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/placed_text.h"
#include "shell/translation.h"

namespace {

std::string WriteFailure(const std::string& path, int error) {
  return Placed(Tr("Commission", "无法写入 %1：%2"), {path, std::strerror(error)});
}

std::string ReadFailure(const std::string& path, const std::string& why) {
  return Placed(Tr("Commission", "无法读取 %1：%2"), {path, why});
}

// The folder a scratch file beside `path` goes into, with the name's start.
std::string ScratchPattern(const std::string& path) {
  // The scratch name keeps the target's folder so the rename stays in one directory: "/etc/a.json"
  // gives "/etc/.a.json.XXXXXX", and a bare "a.json" gives ".a.json.XXXXXX" in the working
  // directory.
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

}  // namespace

bool SaveFileWhole(const std::string& path, const std::string& bytes, std::string& error) {
  struct stat there {};
  // A stat that fails, such as for a missing target, is not an error here; the target is simply
  // created by the rename.
  if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    error = Placed(Tr("Commission", "无法写入 %1：不是普通文件"), {path});
    return false;
  }
  std::string pattern = ScratchPattern(path);
  // mkstemp rewrites the six X's in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = WriteFailure(path, errno);
    return false;
  }
  // Closes the descriptor, removes the scratch file and sets the reason. It is used only while the
  // descriptor is still open.
  const auto fail = [&](int code) {
    ::close(fd);
    ::unlink(name.data());
    error = WriteFailure(path, code);
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 is reported as ENOSPC, so the loop cannot spin without progress.
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // A file saved whole keeps the rights a new file gets, as an editor's would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask is read by setting and restoring it; with a mask of 022 the file gets 0644.
  if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0) return fail(errno);
  // A failed close is handled on its own because the fail lambda would close the descriptor a
  // second time.
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(name.data());
    error = WriteFailure(path, code);
    return false;
  }
  if (::rename(name.data(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(name.data());
    error = WriteFailure(path, code);
    return false;
  }
  return true;
}

bool ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& error) {
  struct stat there {};
  if (::stat(path.c_str(), &there) != 0) {
    error = ReadFailure(path, std::strerror(errno));
    return false;
  }
  if (!S_ISREG(there.st_mode)) {
    error = ReadFailure(path, Tr("Commission", "不是普通文件"));
    return false;
  }
  // O_NONBLOCK keeps the open from waiting, in case the path was swapped for a FIFO after the
  // stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = ReadFailure(path, std::strerror(errno));
    return false;
  }
  std::string got;
  char piece[4096];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      error = ReadFailure(path, std::strerror(code));
      return false;
    }
    if (n == 0) break;
    got.append(piece, static_cast<std::size_t>(n));
    // The limit is checked after each append, so at most limit plus 4096 bytes are held. With a
    // limit of 0, any non-empty file is refused, while an empty file succeeds with empty text.
    if (got.size() > limit) {
      ::close(fd);
      error = ReadFailure(path, Placed(Tr("Commission", "文件大于 %1 字节"), {std::to_string(limit)}));
      return false;
    }
  }
  ::close(fd);
  // `text` is assigned only on success; every failure leaves it untouched.
  text = std::move(got);
  return true;
}
