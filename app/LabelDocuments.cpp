/*
 * Owns the open label documents and controls how they leave the list. The closing calls all end in
 * Remove, which notifies the windows before the document is destroyed; Close and CloseOthers first
 * pass through AskToSave. Raw pointers given out by Add, Find and At are dead once Remove has
 * erased the document.
 */
#include "app/LabelDocuments.h"

#include <algorithm>

#include "app/ProjectDocument.h"
#include "devres/fonts/FontConverterException.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"

namespace qel {

CQelDoc* CLabelDocuments::Add(std::unique_ptr<CQelDoc> doc) {
  if (!doc) return nullptr;
  m_docs.push_back(std::move(doc));
  CQelDoc* added = m_docs.back().get();
  // Called once the document is in the list, so the callback can already find it there.
  if (onAdded) onAdded(added);
  return added;
}

CQelDoc* CLabelDocuments::Find(std::uint32_t number) const {
  for (const auto& d : m_docs)
    if (d->GetNumber() == number) return d.get();
  return nullptr;
}

bool CLabelDocuments::AnyModified() const {
  return std::any_of(m_docs.begin(), m_docs.end(), [](const auto& d) { return d->IsModified(); });
}

// True means that the caller may go on, which includes the answer no.
bool CLabelDocuments::AskToSave(CQelDoc* doc) {
  if (!doc->IsModified()) return true;
  const int answer = QelMessageBox(FormatMessageInserts(LoadQelString(61707), {doc->GetTitle()}), kAppCaption,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) return doc->Save();
  return true;
}

void CLabelDocuments::Remove(CQelDoc* doc) {
  auto it = std::find_if(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; });
  if (it == m_docs.end()) return;
  if (onClosing) onClosing(doc);
  // Closed unsaved, the resource keeps the links of what it stored.
  if (doc->GetProject()) doc->GetProject()->VerifyLabelResource(doc->GetNumber());
  // Find the element again: the callback may have closed others.
  it = std::find_if(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; });
  if (it != m_docs.end()) m_docs.erase(it);
}

bool CLabelDocuments::Close(CQelDoc* doc) {
  // The pointer is only compared with the list before it is used, so one to a document already
  // closed is turned away without being dereferenced.
  if (!doc || std::none_of(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; })) return false;
  if (!AskToSave(doc)) return false;
  Remove(doc);
  return true;
}

bool CLabelDocuments::CloseOthers(CQelDoc* keep) {
  // Collected first because Remove erases from m_docs, which would invalidate a loop over it.
  // Documents closed before a cancel stay closed.
  std::vector<CQelDoc*> others;
  for (const auto& d : m_docs)
    if (d.get() != keep) others.push_back(d.get());
  for (CQelDoc* d : others) {
    if (!AskToSave(d)) return false;
    Remove(d);
  }
  return true;
}

void CLabelDocuments::CloseAll() {
  while (!m_docs.empty()) Remove(m_docs.back().get());
}

bool CLabelDocuments::SaveAll() {
  // A successful store clears the modified flag, so the second loop asks only about labels that
  // could not be stored.
  for (const auto& d : m_docs) d->UpdateLabelInProject();
  for (const auto& d : m_docs)
    if (!AskToSave(d.get())) return false;
  return true;
}

}  // namespace qel
