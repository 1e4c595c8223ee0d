/*
 * Wraps one libmosquitto client whose callbacks run on libmosquitto's own network thread. The
 * constructor registers three static callbacks and passes this as their user data. Connect starts
 * that thread and waits on the condition variable until the callbacks report the CONNACK and then
 * one acknowledgement per filter. After that, each incoming message is stamped and appended under
 * the mutex. Count, Since and WaitFor read that same list under the same lock.
 */
#include "bench/broker_client.h"

#include <mosquitto.h>

#include <chrono>

#include "bench/spawn.h"

BrokerClient::BrokerClient() {
  // Once for the process, and never cleaned up: clients come and go in turn.
  static const int initialised = mosquitto_lib_init();
  (void)initialised;
  // A null id lets the library choose one, and the session is clean. Passing this is how the
  // static callbacks find the object again.
  client_ = mosquitto_new(nullptr, true, this);
  // client_ stays null on failure; Connect then reports it, and the destructor skips it.
  if (client_ == nullptr) return;
  mosquitto_connect_callback_set(client_, &BrokerClient::OnConnect);
  mosquitto_subscribe_callback_set(client_, &BrokerClient::OnSubscribe);
  mosquitto_message_callback_set(client_, &BrokerClient::OnMessage);
}

BrokerClient::~BrokerClient() {
  if (client_ != nullptr) {
    // Only a started loop needs a disconnect and a join; loop_stop without force waits for the
    // thread to end after the disconnect.
    if (looping_) {
      mosquitto_disconnect(client_);
      mosquitto_loop_stop(client_, false);
    }
    mosquitto_destroy(client_);
  }
}

bool BrokerClient::Connect(int port, const std::vector<std::string>& filters, std::string* why) {
  if (client_ == nullptr) {
    *why = "libmosquitto could not make a client";
    return false;
  }
  if (mosquitto_connect(client_, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS) {
    *why = "cannot connect to the broker on port " + std::to_string(port);
    return false;
  }
  if (mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
    *why = "libmosquitto's network thread did not start";
    return false;
  }
  looping_ = true;
  std::unique_lock lock(mutex_);
  // connectResult_ stays -1 until OnConnect runs. Anything but 0 within 5 s, a timeout or a
  // refused CONNACK, fails.
  if (!changed_.wait_for(lock, std::chrono::seconds(5), [this] { return connectResult_ >= 0; }) ||
      connectResult_ != 0) {
    *why = "the broker did not take the connection";
    return false;
  }
  // Released while subscribing so that callbacks on the network thread can take the mutex.
  lock.unlock();
  for (const std::string& filter : filters)
    if (mosquitto_subscribe(client_, nullptr, filter.c_str(), 1) != MOSQ_ERR_SUCCESS) {
      *why = "cannot subscribe to " + filter;
      return false;
    }
  lock.lock();
  // Each subscribe call carries one filter and earns one OnSubscribe, so the count matches the
  // filters. An empty list passes at once.
  const int wanted = static_cast<int>(filters.size());
  if (!changed_.wait_for(lock, std::chrono::seconds(5), [&] { return subscribed_ >= wanted; })) {
    *why = "the broker did not acknowledge the subscriptions";
    return false;
  }
  return true;
}

bool BrokerClient::Publish(const std::string& topic, const std::string& payload) {
  return mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1,
                           false) == MOSQ_ERR_SUCCESS;
}

size_t BrokerClient::Count() const {
  std::lock_guard lock(mutex_);
  return heard_.size();
}

std::vector<BrokerClient::Heard> BrokerClient::Since(size_t from) const {
  std::lock_guard lock(mutex_);
  // A start at or past the end gives an empty list rather than an invalid range.
  if (from >= heard_.size()) return {};
  return {heard_.begin() + static_cast<std::ptrdiff_t>(from), heard_.end()};
}

std::optional<BrokerClient::Heard> BrokerClient::WaitFor(size_t from, const std::string& topic,
                                                         const std::string& payload, int timeoutMs, size_t* at) {
  std::unique_lock lock(mutex_);
  // next survives between wake-ups, so each check scans only the messages that arrived since the
  // last one.
  size_t next = from;
  std::optional<Heard> found;
  // The predicate is tried before any waiting, so a message already heard returns at once. On
  // timeout, found stays empty.
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (; next < heard_.size() && !found; ++next)
      if (heard_[next].Topic == topic && heard_[next].Payload == payload) {
        found = heard_[next];
        if (at != nullptr) *at = next;
      }
    return found.has_value();
  });
  return found;
}

void BrokerClient::OnConnect(mosquitto*, void* self, int rc) {
  auto* me = static_cast<BrokerClient*>(self);
  {
    std::lock_guard lock(me->mutex_);
    me->connectResult_ = rc;
  }
  me->changed_.notify_all();
}

void BrokerClient::OnSubscribe(mosquitto*, void* self, int, int, const int*) {
  auto* me = static_cast<BrokerClient*>(self);
  {
    std::lock_guard lock(me->mutex_);
    ++me->subscribed_;
  }
  me->changed_.notify_all();
}

void BrokerClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  // Stamped first, before the lock, so that waiting for the mutex does not add to the measured
  // arrival time.
  const double at = MonotonicNs();
  auto* me = static_cast<BrokerClient*>(self);
  if (message->retain) return;
  Heard heard;
  // A null topic is kept as an empty string.
  heard.Topic = message->topic != nullptr ? message->topic : "";
  if (message->payload != nullptr && message->payloadlen > 0)
    heard.Payload.assign(static_cast<const char*>(message->payload), static_cast<size_t>(message->payloadlen));
  heard.AtNs = at;
  {
    std::lock_guard lock(me->mutex_);
    me->heard_.push_back(std::move(heard));
  }
  me->changed_.notify_all();
}
