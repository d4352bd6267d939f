#include "tools/qeltool/ToolLabel.h"

#include <cstdio>
#include <cstdlib>

#include "codes/structures/SymbologyTable.h"
#include "engine/init/GofInit.h"
#include "foundation/TextConv.h"
#include "label/DrawResultText.h"
#include "label/Label.h"
#include "platform/FileOps.h"
#include "platform/TempFolder.h"

namespace qeltool {

namespace {
constexpr std::int32_t kConstantElement = 2;  // code element "Konstante"
}

EngineRun::EngineRun(const std::string& folder) {
  if (folder.empty()) {
    std::string tmpl = plat::UserTempFolder() + "/qeltool-engine-XXXXXX";
    if (mkdtemp(tmpl.data())) m_folder = tmpl;
    m_own = true;
  } else {
    m_folder = folder;
  }
  GofSetResourcePath(m_folder.c_str());
  GofInit();
}

EngineRun::~EngineRun() {
  GofExit();
  GofSetResourcePath(nullptr);
  if (m_own && !m_folder.empty()) plat::DeletePath(m_folder);
}

CCodeStructure* ConstantCodeStructures::GetCodeStructure(std::int32_t n, std::int32_t number) {
  auto it = m_structures.find({n, number});
  if (it == m_structures.end()) it = m_structures.lower_bound({n, INT32_MIN});
  return it != m_structures.end() && it->first.first == n ? it->second.get() : nullptr;
}

bool ConstantCodeStructures::Set(std::int32_t n, std::int32_t number, std::int32_t codeType, const std::u16string& text) {
  for (const SymbologyRow& row : SymbologyRows()) {
    if (row.codeType != codeType) continue;
    auto cs = std::make_unique<CCodeStructure>();
    cs->SetSymbology(row.symbology);
    CCodeStructureLine line;
    line.CODEINHALT = kConstantElement;
    line.WERT = text;
    cs->GetLines(CCodeStructure::kPartFirst).push_back(line);
    m_structures[{n, number}] = std::move(cs);
    return true;
  }
  return false;
}

int ReportUndrawnFields(const qel::CLabel& label) {
  int undrawn = 0;
  for (int i = 0; i < label.GetFieldCount(false); ++i) {
    const qel::CLayoutField* field = label.GetFieldAt(i);
    if (field->IsHidden()) continue;
    const std::u16string why = qel::DrawResultText(*field);
    if (why.empty()) continue;
    ++undrawn;
    const std::u16string name = field->GetVariable() ? field->GetVariable()->GetName() : u"?";
    std::fprintf(stderr, "qeltool: field %d (%s): %s\n", i + 1, qel::Utf16ToUtf8(name).c_str(),
                 qel::Utf16ToUtf8(why).c_str());
  }
  return undrawn;
}

std::string Pbm(const qel::Size& s, int stride, const std::uint8_t* bits) {
  std::string out = "P4\n" + std::to_string(s.cx) + " " + std::to_string(s.cy) + "\n";
  const std::size_t row = static_cast<std::size_t>((s.cx + 7) / 8);
  for (int y = 0; y < s.cy; ++y) out.append(reinterpret_cast<const char*>(bits) + static_cast<std::size_t>(y) * stride, row);
  return out;
}

}  // namespace qeltool
