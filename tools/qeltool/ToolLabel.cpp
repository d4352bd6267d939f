#include "tools/qeltool/ToolLabel.h"

#include <cstdio>
#include <cstdlib>

#include "codes/structures/AiInformation.h"
#include "codes/structures/SymbologyTable.h"
#include "foundation/Numbers.h"
#include "engine/init/GofInit.h"
#include "foundation/TextConv.h"
#include "label/DrawResultText.h"
#include "label/Label.h"
#include "platform/FileOps.h"
#include "platform/TempFolder.h"

namespace qeltool {

namespace {
constexpr std::int32_t kConstantElement = 2;  // code element "Konstante"
constexpr std::size_t kRss14ItemDigits = 13;

// The length of a bracketed AI "(NN)" to "(NNNN)" at the text's position; 0 when none is.
std::size_t AiBracketAt(std::u16string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != u'(') return 0;
  std::size_t end = at + 1;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
  const std::size_t digits = end - at - 1;
  return digits >= 2 && digits <= 4 && end < text.size() && text[end] == u')' ? digits + 2 : 0;
}

// A GS1 field's code string as it is stored: element strings as the engine takes them. One
// written with its AIs in brackets, "(01)04006381333931(10)AB-1", becomes those element
// strings, with the group separator after each variable-length one that another follows.
class Gs1CodeString : public CCodeStructure {
 public:
  explicit Gs1CodeString(std::u16string text) : m_text(std::move(text)) {}
  bool BuildCodeString(CCedListFieldData*, std::u16string& code, std::u16string& composite, std::u16string& plain,
                       std::int32_t* error, std::int32_t*) override {
    composite.clear();
    code.clear();
    plain.clear();
    if (!AiBracketAt(m_text, 0)) {
      code = plain = m_text;
      return true;
    }
    std::int32_t fault = kCsErrNone;
    for (std::size_t at = 0; at < m_text.size();) {
      const std::size_t bracket = AiBracketAt(m_text, at);
      std::size_t end = at + bracket;
      while (end < m_text.size() && !AiBracketAt(m_text, end)) ++end;
      const std::u16string ai = m_text.substr(at + 1, bracket - 2), data = m_text.substr(at + bracket, end - at - bracket);
      bool separator = false;
      if (!g_aiInformation.CheckAiValue(static_cast<std::int32_t>(qel::ParseUnsigned32(ai)), data, separator, fault) &&
          fault == kCsErrNone)
        fault = kCsErrUnknownEntry;
      if (GetSymbology() == kSymbologyRss14) {
        code += data.substr(0, kRss14ItemDigits);  // the item number alone, as the model builds it
      } else {
        code += ai + data;
        if (separator && end < m_text.size()) code += kGs1Separator;
      }
      plain += (plain.empty() ? u"(" : u" (") + ai + u") " + data;
      at = end;
    }
    if (error) *error = fault;
    return fault == kCsErrNone;
  }

 private:
  std::u16string m_text;
};
}  // namespace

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
    // A GS1 structure must begin with an AI element; the stored string is built already.
    auto cs = row.gs1 == 1 ? std::make_unique<Gs1CodeString>(text) : std::make_unique<CCodeStructure>();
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
