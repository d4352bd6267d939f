// What a device import fetched enters the current combination under the number conflict
// rules of the adding operations: fonts and logos under their own numbers (the replace
// question when one is taken), labels under theirs or the next free one.
#include <memory>
#include <vector>

#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "label/Label.h"
#include "project/Solution.h"

namespace {
constexpr std::uint32_t kIdsFontExists = 1228;
}

int CSolution::AddImportedFonts(std::vector<std::unique_ptr<CVyFont>>& fonts) {
  if (!m_current) return 0;
  ResetImportCounters();
  int added = 0;
  for (const std::unique_ptr<CVyFont>& font : fonts) {
    if (m_cancelled) break;
    VyZgrRecord zgr{};
    font->MakeZgrRecord(&zgr);
    CHalvornResource* existing = nullptr;
    if (!ResolveNumber(kResourceFont, zgr[0], kIdsFontExists, &existing)) continue;
    font->SetFontNumber(m_numberUsed);
    auto resource = std::make_unique<CHalvornFont>();
    resource->SetNumber(m_numberUsed);
    resource->SetName(font->GetHeaderName());
    resource->VEKT_TBL = font->GetFlags() & 1;
    const std::u16string path =
        CHalvornFont::FontFilePath(m_current->GetDeviceFolder(), static_cast<std::uint16_t>(font->GetFontNumber()));
    resource->SetFileName(path);
    CHalvornFont* raw = resource.get();
    if (!AddResolved(std::move(resource), existing)) continue;
    // The character-generator table follows when the combination's folder is rebuilt.
    font->WriteBinary(path);
    raw->LoadFileData();
    ++added;
  }
  return added;
}

int CSolution::AddImportedLogos(std::vector<std::unique_ptr<CGofLogo>>& logos) {
  ResetImportCounters();
  int added = 0;
  for (const std::unique_ptr<CGofLogo>& logo : logos) {
    if (m_cancelled) break;
    if (AddLogoFile(*logo)) ++added;
  }
  return added;
}

int CSolution::AddImportedLabels(std::vector<std::unique_ptr<qel::CLabel>>& labels, bool open) {
  if (!m_current) return 0;
  int added = 0;
  for (const std::unique_ptr<qel::CLabel>& label : labels) {
    // A label of another family would not draw here.
    if (label->GetLayoutAttrs().DEVICE_TYPE != m_current->GetDeviceType()) continue;
    auto resource = std::make_unique<CHalvornLabel>();
    // The label's ID is the device's number of the label, the resource's own number.
    resource->SetNumber(label->GetLayoutAttrs().ID);
    resource->SetName(label->GetLayoutAttrs().NAME);
    resource->SetOwner(m_current);
    resource->SetFromLabel(label.get());
    resource->SetOwner(nullptr);
    if (!AddPastedLabel(std::move(resource), true)) continue;
    ++added;
    ResourceList list;
    m_current->ListResources(list, kResourceLabel, false);
    // The combination made its own copy; that one records what the label uses.
    if (!list.empty()) {
      auto* made = static_cast<CHalvornLabel*>(list.back());
      made->VerifyResourceUse(label.get(), true);
      if (open) m_host->OpenLabelResource(made);
    }
  }
  return added;
}
