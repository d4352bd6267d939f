// Checks of what a project holds: the labels' records of the logos and fonts they use, and
// the logo preview. Without a progress display or a preview window of their own.
#include "devres/fonts/FontConverterException.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "project/Solution.h"

namespace {

constexpr uint32_t kIdsNoLogoFile = 1157, kIdsNoLogoCaption = 1158;

}  // namespace

bool CSolution::ExamineLabels(const ResourceList* labels) {
  if (!m_current) return false;
  ResourceList all;
  if (!labels) {
    m_current->ListResources(all, kResourceLabel, true);
    labels = &all;
  }
  bool changed = false;
  for (CHalvornResource* r : *labels)
    if (r && r->GetKind() == kResourceLabel)
      changed = static_cast<CHalvornLabel*>(r)->VerifyResourceUse(nullptr, true) || changed;
  return changed;
}

void CSolution::PreviewLogo(const ResourceList& list) {
  auto* logo = list.empty() ? nullptr : dynamic_cast<CHalvornLogo*>(list.front());
  if (logo && !logo->HasFileName())
    qel::QelMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsNoLogoFile), {logo->GetName()}),
                       qel::LoadQelString(kIdsNoLogoCaption), qel::MB_OK | qel::MB_ICONWARNING);
}
