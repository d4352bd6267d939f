#pragma once
// A combination with code structures for the manager and resource tests: the small resource
// combination, its code-structure manager, the texts of a variable database, resources it
// refuses on demand, and a code-structure editor that plays a scripted part.
#include <functional>
#include <set>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeFieldData.h"
#include "devres/codestructures/CodeStructureEditor.h"
#include "devres/codestructures/CodeStructureHost.h"
#include "devres/codestructures/CsManager.h"
#include "devres/resources/HalvornCode.h"
#include "foundation/TextConv.h"
#include "../resources/FakeCombination.h"

namespace cstest {

inline std::u16string CsXml(std::int32_t number, CodeDeviceMask mask, std::u16string_view name = u"",
                            std::int32_t element = 2, std::u16string_view value = u"") {
  CCodeStructure cs;
  cs.SetNumber(number);
  cs.SetDeviceMask(mask);
  cs.SetName(name);
  cs.SetSymbology(303);
  CCodeStructureLine line;
  line.CODEINHALT = element;
  line.WERT = value;
  cs.GetLines(CCodeStructure::kPartFirst).push_back(line);
  std::u16string xml;
  cs.GetXml(xml);
  return xml;
}

class CodeCombination : public restest::FakeCombination, public CCodeStructureHost {
 public:
  explicit CodeCombination(DeviceType type = kDeviceVy, bool withManager = true)
      : restest::FakeCombination(type), m_mask(CodeDeviceMaskOf(type)) {
    if (withManager) manager = std::make_unique<CCsManager>(type, this);
  }
  ~CodeCombination() override { manager.reset(); }

  // A code resource of the combination; the xml names its structure.
  CHalvornCode* AddCode(std::int32_t number, bool internal, std::u16string xml, std::u16string name = u"res") {
    auto* code = new CHalvornCode;
    code->SetNumber(number);
    code->SetInternal(internal ? 1 : 0);
    code->SetName(name);
    code->SetXml(xml);
    if (!FakeCombination::AddResource(code, nullptr)) {
      delete code;
      return nullptr;
    }
    return code;
  }
  CHalvornCode* Code(std::int32_t number) const {
    return dynamic_cast<CHalvornCode*>(FindResource(kResourceCode, number));
  }

  bool AddResource(CHalvornResource* resource, CHalvornResource** equal) override {
    if (refused.count(resource->GetNumber())) return false;
    return FakeCombination::AddResource(resource, equal);
  }

  CCsManager* GetCodeStructureManager() override { return manager.get(); }
  bool FillContentList(CCedListFieldData& list) override {
    ++fills;
    if (!hasFieldDb) return false;
    list.Copy(texts);
    return true;
  }
  void ApplyTexts(const CCedListFieldData& list) override { applied.Copy(list); ++applies; }

  CodeDeviceMask Mask() const { return m_mask; }

  std::unique_ptr<CCsManager> manager;
  std::set<std::int32_t> refused;  // numbers whose resources AddResource refuses
  bool hasFieldDb = true;
  CCedListFieldData texts;
  CCedListFieldData applied;
  int fills = 0, applies = 0;

 private:
  CodeDeviceMask m_mask;
};

inline constexpr std::int32_t kTextVariable = 61;

// The code-structure editor for the test's duration: its answer and what it does while open.
class ScriptedEditor : public CCodeStructureEditor {
 public:
  ScriptedEditor() { SetCodeStructureEditor(this); }
  ~ScriptedEditor() override { SetCodeStructureEditor(nullptr); }

  bool Run(CCsManager& m, CCedListFieldData* contents, CCodeFieldData& field, bool isRy, CCodeStructure& result,
           bool& delivered) override {
    ++runs;
    ry = isRy;
    codeField = field.GetCodeFieldNumber();
    projectNumber = field.GetProjectStructureNumber();
    sawText = contents && contents->Find(kTextVariable);
    if (whileOpen) whileOpen(m, contents);
    delivered = deliver;
    if (deliver) result.Copy(final);
    return ok;
  }

  bool ok = true;
  bool deliver = true;
  CCodeStructure final;
  std::function<void(CCsManager&, CCedListFieldData*)> whileOpen;
  int runs = 0;
  bool ry = false;
  std::int32_t codeField = -1, projectNumber = -1;
  bool sawText = false;  // the contents held the text variable
};

}  // namespace cstest
