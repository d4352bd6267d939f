// Checks of what a project holds: the labels' records of the logos and fonts they use, and
// the preview of a logo.
#include "devres/fonts/FontConverterException.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "project/Solution.h"

namespace {

constexpr uint32_t kIdsNoLogoFile = 1157, kIdsNoLogoCaption = 1158, kIdsExamining = 1237;

}  // namespace

bool CSolution::ExamineLabels(const ResourceList* labels) {
  if (!m_current) return false;
  ResourceList all;
  if (!labels) {
    m_current->ListResources(all, kResourceLabel, true);
    labels = &all;
  }
  m_host->ShowProgress(static_cast<int>(labels->size()));
  const std::u16string examining = qel::LoadQelString(kIdsExamining);
  bool changed = false;
  for (CHalvornResource* r : *labels) {
    if (!r || r->GetKind() != kResourceLabel) continue;
    m_host->StepProgress(examining + u" " + r->GetName());
    changed = static_cast<CHalvornLabel*>(r)->VerifyResourceUse(nullptr, true) || changed;
  }
  m_host->HideProgress();
  return changed;
}

void CSolution::PreviewLogo(const ResourceList& list) {
  auto* logo = list.empty() ? nullptr : dynamic_cast<CHalvornLogo*>(list.front());
  if (!logo) return;
  if (!logo->HasFileName()) {
    qel::QelMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsNoLogoFile), {logo->GetName()}),
                       qel::LoadQelString(kIdsNoLogoCaption), qel::MB_OK | qel::MB_ICONWARNING);
    return;
  }
  CGofLogo picture;
  if (picture.LoadFromResource(logo)) m_host->ShowLogoPreview(picture);
}
