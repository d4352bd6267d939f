#pragma once
// Captures every message qelcore shows while it lives and answers it: with the queued
// answers first, then with each message's default button.
#include <deque>
#include <string>
#include <vector>

#include "foundation/Message.h"
#include "foundation/TextConv.h"

namespace qeltest {

class CaptureMessages {
 public:
  CaptureMessages() {
    previous_ = qel::SetMessageHandler([this](const qel::Message& m) {
      messages_.push_back(m);
      if (answers_.empty()) return qel::DefaultAnswer(m.flags);
      int a = answers_.front();
      answers_.pop_front();
      return a;
    });
  }
  ~CaptureMessages() { qel::SetMessageHandler(std::move(previous_)); }
  CaptureMessages(const CaptureMessages&) = delete;
  CaptureMessages& operator=(const CaptureMessages&) = delete;

  // The next messages get these answers, in order.
  void Answer(int answer) { answers_.push_back(answer); }

  const std::vector<qel::Message>& messages() const { return messages_; }
  size_t count() const { return messages_.size(); }
  bool empty() const { return messages_.empty(); }
  // Text and caption of message i in UTF-8, for readable expectations.
  std::string text(size_t i) const { return qel::Utf16ToUtf8(messages_.at(i).text); }
  std::string caption(size_t i) const { return qel::Utf16ToUtf8(messages_.at(i).caption); }
  void clear() { messages_.clear(); }

 private:
  qel::MessageHandler previous_;
  std::vector<qel::Message> messages_;
  std::deque<int> answers_;
};

}  // namespace qeltest
