#pragma once
// Stands in for the application's file dialogs while it lives: records every request and
// answers with the queued answers (a path, or cancel), then with cancel.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FileDialog.h"

namespace qeltest {

class AnswerFileDialogs : public qel::CFileDialogs {
 public:
  AnswerFileDialogs() { qel::SetFileDialogs(this); }
  ~AnswerFileDialogs() override { qel::SetFileDialogs(nullptr); }
  AnswerFileDialogs(const AnswerFileDialogs&) = delete;
  AnswerFileDialogs& operator=(const AnswerFileDialogs&) = delete;

  void Choose(std::u16string path) { answers_.push_back(std::move(path)); }
  void Cancel() { answers_.push_back(std::nullopt); }

  std::optional<std::u16string> AskOpenPath(const qel::FileDialogRequest& request) override {
    return AskSavePath(request);
  }
  std::optional<std::u16string> AskSavePath(const qel::FileDialogRequest& request) override {
    requests_.push_back(request);
    if (answers_.empty()) return std::nullopt;
    std::optional<std::u16string> answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  const std::vector<qel::FileDialogRequest>& requests() const { return requests_; }

 private:
  std::deque<std::optional<std::u16string>> answers_;
  std::vector<qel::FileDialogRequest> requests_;
};

}  // namespace qeltest
