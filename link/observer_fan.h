#pragma once
#include <algorithm>
#include <vector>

#include "link/link_observer.h"

// Several observers where the tool holds one: each is told, in the order added.
class ObserverFan : public LinkObserver {
 public:
  void Add(LinkObserver* o) {
    if (o && std::find(list_.begin(), list_.end(), o) == list_.end()) list_.push_back(o);
  }
  void Remove(LinkObserver* o) { list_.erase(std::remove(list_.begin(), list_.end(), o), list_.end()); }

  void RequestWritten(const std::vector<uint8_t>& wire, bool ascii, int replyLength) override {
    for (auto* o : Copy()) o->RequestWritten(wire, ascii, replyLength);
  }
  void ReplyRead(const std::vector<uint8_t>& read, int counted, bool ascii, bool checkPassed) override {
    for (auto* o : Copy()) o->ReplyRead(read, counted, ascii, checkPassed);
  }
  void ReplyTimedOut(const std::vector<uint8_t>& waiting, bool ascii) override {
    for (auto* o : Copy()) o->ReplyTimedOut(waiting, ascii);
  }
  void PortLost(const std::string& why) override {
    for (auto* o : Copy()) o->PortLost(why);
  }
  void PortReopened() override {
    for (auto* o : Copy()) o->PortReopened();
  }

 private:
  // An observer may send the next request from its call, which tells every observer
  // again before this round ends: the list as it stood is walked.
  std::vector<LinkObserver*> Copy() const { return list_; }
  std::vector<LinkObserver*> list_;
};
