#pragma once
// The other clients of a test's broker: Debian's mosquitto_sub and mosquitto_pub, run
// through QProcess on the test's event loop.
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

// mosquitto_sub in the background, its lines ("topic payload") read as they come.
class Subscriber {
 public:
  Subscriber(int port, const std::vector<std::string>& topics) {
    // Line by line: into a pipe, mosquitto_sub's output would otherwise wait for a
    // full buffer.
    QStringList args = {"-oL", "mosquitto_sub", "-h", "127.0.0.1", "-p", QString::number(port), "-v"};
    for (const auto& t : topics) args << "-t" << QString::fromStdString(t);
    process_.start("stdbuf", args);
    process_.waitForStarted();
  }
  ~Subscriber() {
    process_.kill();
    process_.waitForFinished();
  }
  bool Saw(const std::string& line) {
    seen_ += process_.readAllStandardOutput().toStdString();
    return seen_.find(line + "\n") != std::string::npos;
  }
  const std::string& Seen() const { return seen_; }
  // The last payload seen on the topic; empty when none came.
  std::string Latest(const std::string& topic) {
    Saw("");
    std::string latest;
    const std::string head = topic + " ";
    for (std::size_t at = 0; at < seen_.size();) {
      std::size_t end = seen_.find('\n', at);
      if (end == std::string::npos) break;
      if (seen_.compare(at, head.size(), head) == 0) latest = seen_.substr(at + head.size(), end - at - head.size());
      at = end + 1;
    }
    return latest;
  }

 private:
  QProcess process_;
  std::string seen_;
};

// The retained message of a topic as a new subscriber gets it; empty when none.
inline std::string RetainedOf(int port, const std::string& topic) {
  QProcess sub;
  sub.start("mosquitto_sub", {"-h", "127.0.0.1", "-p", QString::number(port), "-t", QString::fromStdString(topic),
                              "-C", "1", "-W", "1", "--retained-only"});
  sub.waitForFinished(5000);
  return sub.readAllStandardOutput().trimmed().toStdString();
}

inline void Publish(int port, const std::string& topic, const std::string& payload) {
  QProcess pub;
  pub.start("mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(port), "-q", "1", "-t",
                              QString::fromStdString(topic), "-m", QString::fromStdString(payload)});
  pub.waitForFinished(5000);
}

