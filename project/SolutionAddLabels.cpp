// Adding labels and code structures to the project: the family check and mode hint, the
// label number conflict, the folder and older code-file imports.
#include <memory>

#include "codes/structures/CodeDeviceMask.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/XmlOldCodesFile.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/UtilsGeneral.h"
#include "label/Label.h"
#include "label/LabelArchive.h"
#include "foundation/UtilsDlgItems.h"
#include "project/Solution.h"
#include "project/SolutionImportSteps.h"

using namespace qel_import;

namespace {

constexpr uint32_t kIdsCodesAdded = 1015, kIdsModeHint = 1055, kIdsLabelsAdded = 1145, kIdsCodeExists = 1226,
                   kIdsLabelExists = 1229;

}  // namespace

// This default answers false, and AddLabelFileChecked clears m_showModeHint on a true answer only.
// With a host that keeps this version the hint therefore comes up again for the next label of
// another family.
bool CSolutionHost::ShowModeHint(const std::u16string& text) {
  qel::QelAppMessageBox(text, qel::MB_OK | qel::MB_ICONINFORMATION);
  return false;
}

// True means the caller may go on. With asking switched off, the value m_replace already holds
// decides. The message takes its number from m_incomingNumber, not from the existing resource, so
// the caller must set that member first.
bool CSolution::AskReplaceLabel(CHalvornResource* existing) {
  if (!existing) return true;
  if (m_askBeforeReplacing) {
    const int32_t index = qel::CUtilsGeneral::LabelNumberToIndex(existing->GetDeviceType(), m_incomingNumber);
    TakeReplaceAnswer(m_host->AskReplace(FormatMessageInserts(qel::LoadQelString(kIdsLabelExists),
                                                              {static_cast<int64_t>(index), existing->GetName()})));
  }
  return m_replace;
}

// Checks the family, settles the number, then swaps a new resource into the combination. The
// caller keeps ownership of label, but its layout attributes are changed to the number finally
// used. *out is written on success only, so callers start it at null.
bool CSolution::AddLabelFileChecked(qel::CLabel* label, const std::u16string& fileName, CHalvornLabel** out,
                                    bool replace, bool newNumber) {
  if (!m_current || !label) return false;
  const DeviceType type = m_current->GetDeviceType();
  qel::CLayoutAttrs attrs = label->GetLayoutAttrs();
  m_deviceTypeMismatch = attrs.DEVICE_TYPE != type;
  if (m_deviceTypeMismatch) {
    if (m_showModeHint &&
        m_host->ShowModeHint(FormatMessageInserts(
            qel::LoadQelString(kIdsModeHint),
            {attrs.NAME, fileName, qel::CUtilsDlgItems::GetDeviceModeName(attrs.DEVICE_TYPE), qel::CUtilsDlgItems::GetDeviceModeName(type)})))
      m_showModeHint = false;
    return false;
  }
  // These members describe the current label and are read after the call, so they are reset before
  // any later exit. AddLabelsFromFolder, for one, counts by m_itemReplaced.
  m_incomingNumber = m_numberUsed = static_cast<std::uint16_t>(attrs.ID);
  m_existingWasInternal = false;
  m_itemReplaced = false;
  auto* existing = static_cast<CHalvornLabel*>(m_current->FindResource(kResourceLabel, m_numberUsed));
  bool renumber = false;
  if (existing) {
    m_existingWasInternal = existing->GetInternal() != 0;
    // Number 5 being taken leads to one of three ways: newNumber moves the incoming label to a
    // free number without a question, replace overwrites label 5 without a question, and with
    // neither the answer from AskReplaceLabel decides. A refusal leaves before anything is
    // changed.
    if (newNumber) {
      renumber = true;
    } else if (!replace) {
      if (!AskReplaceLabel(existing)) return false;
      renumber = m_changeNumberAutomatically;
    }
  }
  if (renumber) {
    const int32_t next = m_current->GetNextFreeNumber(kResourceLabel, true);
    // Running out of numbers ends the call while the combination is still untouched.
    if (next == kNoFreeNumber) return false;
    m_numberUsed = static_cast<std::uint16_t>(next);
  }
  // A renumbered label replaces nothing: the existing one keeps its number and stays where it is.
  CHalvornLabel* const replaced = existing && !renumber ? existing : nullptr;
  auto resource = std::make_unique<CHalvornLabel>();
  resource->SetName(attrs.NAME);
  resource->SetNumber(m_numberUsed);
  // The final number goes into the label before SetFromLabel reads it, so the resource is filled
  // from a label that already carries the resource's own number.
  attrs.ID = m_numberUsed;
  label->ApplyLayoutAttrs(attrs);
  resource->SetFromLabel(label);
  // The label it replaces stays in the project until the new one is in its place.
  const int32_t replacedIndex = replaced ? replaced->GetLabelNumber() : 0;
  // The old label is taken out but not deleted, which lets the failure branch below put the same
  // object back.
  if (replaced) m_current->RemoveResource(replaced);
  if (!m_current->AddResource(resource.get(), nullptr)) {
    if (replaced) m_current->AddResource(replaced, nullptr);
    return false;
  }
  // Ownership is given up only after AddResource has accepted the object. On the refusal path
  // above, the unique_ptr still frees it.
  CHalvornLabel* added = resource.release();
  if (replaced) {
    // The label is closed by the number read earlier, and before the delete, while its resource
    // still exists.
    m_host->CloseLabel(replacedIndex);
    replaced->SetOwner(nullptr);
    delete replaced;
    m_itemReplaced = true;
  }
  if (out) *out = added;
  added->VerifyResourceUse(label, true);
  return true;
}

// Reads the file into a temporary label and hands that to AddLabelFileChecked with neither replace
// nor newNumber, so a taken number goes through the replace question. The report gets its line for
// a failure as well as for a success.
bool CSolution::AddLabel(const std::u16string& path, const std::u16string& text, CHalvornLabel** out,
                         std::u16string* report) {
  if (!m_current || path.empty()) return false;
  qel::CLabel label(m_current->GetDeviceType(), m_current);
  // ImportLabelFile can fail before AddLabelFileChecked sets these members; clearing them here
  // keeps the previous file's values from showing through.
  m_incomingNumber = m_numberUsed = 0;
  m_existingWasInternal = false;
  m_itemReplaced = false;
  const bool result = qel::ImportLabelFile(label, path) && AddLabelFileChecked(&label, path, out, false, false);
  if (report) *report += AddImportReportLine(result, text);
  return result;
}

// A given label wins over the path, which then serves just as the file name in the mode hint.
// Without a label the path is loaded, and with neither the call fails.
bool CSolution::AddLabelFile(const std::u16string& path, qel::CLabel* label, CHalvornLabel** out, bool replace) {
  ResetImportCounters();
  if (label) return AddLabelFileChecked(label, path, out, replace, false);
  if (!path.empty()) return AddLabel(path, path, out, nullptr);
  return false;
}

int CSolution::AddLabels(const std::vector<qel::CLabel*>& labels, ResourceList* added) {
  ResetImportCounters();
  int count = 0;
  for (qel::CLabel* label : labels) {
    if (m_cancelled) break;
    CHalvornLabel* resource = nullptr;
    if (!AddLabelFileChecked(label, u"", &resource, false, false)) continue;
    ++count;
    if (added) added->push_back(resource);
  }
  return count;
}

// Returns new plus replaced labels. Five files of which three are new, one replaces and one fails
// give the message 3, 1, 1 and the result 4. Files left after a cancel appear in none of the
// counts.
int CSolution::AddLabelsFromFolder(const std::u16string& folder, std::u16string* report, CImportWindow* window) {
  if (folder.empty()) return 0;
  const std::vector<std::u16string> files = FolderFiles(folder, "", ".lay");
  StartProgress(window, files.size());
  ResetImportCounters();
  int added = 0, ignored = 0, replaced = 0, count = 0;
  for (const std::u16string& file : files) {
    if (m_cancelled) break;
    StepProgress(window, file);
    std::u16string text;
    CheckDeviceFileName(file, ++count, text);
    if (!AddLabel(file, text, nullptr, report))
      ++ignored;
    else
      (m_itemReplaced ? replaced : added)++;
  }
  qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsLabelsAdded),
                                             {static_cast<int64_t>(added), static_cast<int64_t>(ignored),
                                              static_cast<int64_t>(replaced)}),
                        qel::MB_OK | qel::MB_ICONINFORMATION);
  EndProgress(window);
  return added + replaced;
}

// ResolveNumber leaves the number to use in m_numberUsed and the occupant, if there is one, in
// existing; AddResolved then takes over the new resource.
bool CSolution::AddCodeStructure(CCodeStructure& structure) {
  if (!m_current) return false;
  m_deviceTypeMismatch = structure.GetDeviceMask() != CodeDeviceMaskOf(m_current->GetDeviceType());
  if (m_deviceTypeMismatch) return false;
  CHalvornResource* existing = nullptr;
  if (!ResolveNumber(kResourceCode, structure.GetNumber(), kIdsCodeExists, &existing)) return false;
  // The number must be set before GetXml, so that the XML is produced from a structure with the
  // same number as the resource. The caller's structure keeps this change.
  structure.SetNumber(m_numberUsed);
  std::u16string xml;
  if (!structure.GetXml(xml)) return false;
  auto code = std::make_unique<CHalvornCode>();
  code->SetNumber(m_numberUsed);
  code->SetName(structure.GetName());
  code->SetXml(xml);
  return AddResolved(std::move(code), existing);
}

int CSolution::ImportOldCodeFile(const std::u16string& path, std::u16string* report, CImportWindow* window) {
  CodeStructureList list;
  CXmlOldCodesFile().LoadFile(path, &list);
  StartProgress(window, list.size());
  ResetImportCounters();
  int added = 0, count = 0;
  for (const auto& structure : list) {
    if (m_cancelled) break;
    StepProgress(window, structure->GetName());
    const bool ok = AddCodeStructure(*structure);
    if (ok) ++added;
    if (report) *report += AddImportReportLine(ok, TwoDigits(++count) + u": " + structure->GetName());
  }
  // The code structures are loaded once after the loop, not per entry, and also after a cancel,
  // since entries added before it stay.
  if (m_current) m_current->LoadCodeStructures();
  qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsCodesAdded), {static_cast<int64_t>(added)}),
                        qel::MB_OK | qel::MB_ICONINFORMATION);
  EndProgress(window);
  return added;
}
