#include "traffic/traffic_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "shell/placed_text.h"
#include "shell/translation.h"
#include "traffic/traffic_text.h"

std::string FileErrorText(int error) {
  switch (error) {
    case ENOENT: return Tr("Traffic", "文件夹不存在");
    case ENOTDIR: return Tr("Traffic", "路径中有一项不是文件夹");
    case EACCES:
    case EPERM: return Tr("Traffic", "权限不足");
    case ENOSPC: return Tr("Traffic", "磁盘已满");
    case EDQUOT: return Tr("Traffic", "超出磁盘配额");
    case EROFS: return Tr("Traffic", "文件系统只读");
    case EISDIR: return Tr("Traffic", "这是一个文件夹");
    case EFBIG: return Tr("Traffic", "文件太大");
    case EIO: return Tr("Traffic", "输入输出错误");
    // Opening a FIFO without a reader, or a device, without waiting.
    case ENXIO: return Tr("Traffic", "不是普通文件");
    case EPIPE: return Tr("Traffic", "读取端已关闭");
    default: return std::strerror(error);
  }
}

void IgnoreFileSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

TrafficLog::TrafficLog(const std::string& path, TextBox& statusLine) : path_(path), status_(statusLine) {
  // Without waiting: a FIFO that nobody reads would hold the open, and the program with it.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    Stop(Tr("Traffic", "通讯记录文件 %1 无法打开：%2，已停止记录"), FileErrorText(errno));
    return;
  }
  // Only a regular file takes each line whole and at once; a FIFO or a device may
  // block, take part of a line, or go away.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Stop(Tr("Traffic", "通讯记录文件 %1 无法打开：%2，已停止记录"), FileErrorText(ENXIO));
    return;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

TrafficLog::~TrafficLog() {
  if (fd_ >= 0) ::close(fd_);
}

void TrafficLog::Append(const TrafficEntry& entry) {
  if (fd_ < 0) return;
  // A file deleted meanwhile would take every line into a file nobody can open.
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) {
    Stop(Tr("Traffic", "通讯记录文件 %1 已被删除，已停止记录"));
    return;
  }
  const std::string line = JsonLine(entry) + "\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      // A line the file took only part of is taken back out, so that every line in
      // the file is whole.
      if (done > 0) {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        const off_t before = end - static_cast<off_t>(done);
        const bool takenBack = before >= 0 && ::ftruncate(fd_, before) == 0;
        static_cast<void>(takenBack);  // the log stops either way
      }
      Stop(Tr("Traffic", "通讯记录文件 %1 无法写入：%2，已停止记录"), FileErrorText(error));
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void TrafficLog::Stop(const std::string& sentence, const std::string& why) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  failure_ = Placed(sentence, {path_, why});
  status_.Text = failure_;
  // Under the program's own name: the window and korvex88-cli both write logs.
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure_.c_str());
}
