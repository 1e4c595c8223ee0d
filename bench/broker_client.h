#pragma once
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct mosquitto;

// A client of the benchmark's own broker through libmosquitto, its network on a
// thread of libmosquitto's own: it keeps every message it hears with the time it
// came (CLOCK_MONOTONIC), and publishes at QoS 1 as Home Assistant does. Retained
// messages handed over at the subscription are old news and are not kept.
class BrokerClient {
 public:
  struct Heard {
    std::string Topic;
    std::string Payload;
    double AtNs = 0;
  };

  BrokerClient();
  ~BrokerClient();
  BrokerClient(const BrokerClient&) = delete;
  BrokerClient& operator=(const BrokerClient&) = delete;

  // Connects to 127.0.0.1:port and subscribes to the filters; returns once the broker
  // has acknowledged them all, or false with why.
  bool Connect(int port, const std::vector<std::string>& filters, std::string* why);
  bool Publish(const std::string& topic, const std::string& payload);

  // Messages heard so far.
  size_t Count() const;
  std::vector<Heard> Since(size_t from) const;
  // The first message from index `from` on with this topic and payload, waiting up to
  // timeoutMs for it; its index in *at.
  std::optional<Heard> WaitFor(size_t from, const std::string& topic, const std::string& payload, int timeoutMs,
                               size_t* at = nullptr);

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
  static void OnMessage(mosquitto*, void* self, const struct mosquitto_message* message);

  mosquitto* client_ = nullptr;
  bool looping_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int connectResult_ = -1;  // CONNACK's code; -1 before it
  int subscribed_ = 0;
  std::vector<Heard> heard_;
};
