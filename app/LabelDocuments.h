#pragma once
// The open label documents of the application, in the order they were opened: found by the
// label number, counted, saved into the project and closed. Windows follow through the
// callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/LabelDocument.h"

namespace qel {

class CLabelDocuments {
 public:
  CLabelDocuments() = default;
  CLabelDocuments(const CLabelDocuments&) = delete;
  CLabelDocuments& operator=(const CLabelDocuments&) = delete;

  // Called after a document was added and before a document is deleted.
  std::function<void(CQelDoc*)> onAdded, onClosing;

  CQelDoc* Add(std::unique_ptr<CQelDoc> doc);
  CQelDoc* Find(std::uint32_t number) const;
  int Count() const { return static_cast<int>(m_docs.size()); }
  CQelDoc* At(int index) const { return m_docs.at(static_cast<size_t>(index)).get(); }
  bool AnyModified() const;

  // The close of one document: a modified one asks first (string 61707, yes/no/cancel);
  // yes saves it into the project, and a failed save keeps it open. False when it stays.
  bool Close(CQelDoc* doc);
  // Closes every document but keep. Each modified one asks as Close does, so no change is
  // lost unasked; cancel stops and leaves the rest open. False when one stayed open.
  bool CloseOthers(CQelDoc* keep);
  // Closes every document without asking (the project is emptied or ends).
  void CloseAll();
  // Closes one document without asking; its changes are lost.
  void CloseWithoutSaving(CQelDoc* doc) { Remove(doc); }
  // Every document stores its label into the project; then each that is still modified
  // asks as Close does, without closing. False when the user cancelled.
  bool SaveAll();

 private:
  // Yes/no/cancel for a modified document; IDYES saved it (or tried: false on failure).
  bool AskToSave(CQelDoc* doc);
  void Remove(CQelDoc* doc);

  std::vector<std::unique_ptr<CQelDoc>> m_docs;
};

}  // namespace qel
