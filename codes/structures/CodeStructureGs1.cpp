// The build of GS1 code strings: one Code 128 sub-structure per application identifier,
// each built, checked against its AI and joined into element strings.
#include "codes/structures/AiInformation.h"
#include "codes/structures/CodeStructure.h"
#include "foundation/Numbers.h"

namespace {

constexpr std::u16string_view kAiPrefix = u"AI";
constexpr std::size_t kRss14ItemDigits = 13;  // the item number without AI and check digit

// The AIs whose data end in a check digit the structure does not hold: SSCC and item
// numbers always, location numbers when they are short of their 13 digits.
bool TakesCheckDigit(std::int32_t ai, std::size_t length) {
  constexpr std::size_t kGlnDigits = 13;
  if (ai >= 0 && ai <= 2) return true;
  return ai >= 410 && ai <= 414 && length < kGlnDigits;
}

}  // namespace

bool CCodeStructure::BuildAiCode() {
  CodeStructureList subs;
  if (!CollectAiElements(subs)) return false;
  return ComposeAiElements(subs);
}

bool CCodeStructure::CollectAiElements(CodeStructureList& list) {
  CodeStructureLines* lines = Current();
  if (!lines) return false;
  CCodeStructure* sub = nullptr;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    m_errorLine = static_cast<std::int32_t>(i);
    const CCodeStructureLine& line = (*lines)[i];
    if (line.CODEINHALT == kCsNone) continue;
    TYCodeElement element;
    if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &element)) {
      m_error = kCsErrUnknownEntry;
      return false;
    }
    const bool isAi = element.name.starts_with(kAiPrefix);
    if (i == 0 && !isAi) {
      m_error = kCsErrNoAiFirst;
      return false;
    }
    if (isAi) {
      auto made = std::make_unique<CCodeStructure>();
      made->CopyHead(*this);
      made->m_symbology = kSymbologyCode128;
      made->m_composite = kSymbologyCode128;
      made->m_aiNumber = static_cast<std::int32_t>(qel::ParseUnsigned32(std::u16string_view(element.name).substr(kAiPrefix.size())));
      sub = made.get();
      list.push_back(std::move(made));
    } else if (sub) {
      sub->m_first.push_back(line);
    }
  }
  return true;
}

// Builds one sub-structure and appends its element string and plain text; false when its
// build fails (the error is then this structure's). result turns false when its data do not
// fit the AI.
bool CCodeStructure::AppendAiPiece(CCodeStructure& sub, bool more, bool& result) {
  std::u16string data, composite, plain;
  std::int32_t error = kCsErrNone;
  if (!sub.BuildCodeString(m_contents, data, composite, plain, &error)) {
    m_error = error;
    return false;
  }
  const std::int32_t ai = sub.m_aiNumber;
  if (TakesCheckDigit(ai, data.size())) AppendEanCheckDigit(data);
  bool separator = false;
  // Every AI counts: a structure with one bad element string fails, wherever it stands.
  if (!g_aiInformation.CheckAiValue(ai, data, separator, m_error)) result = false;
  // The lines checked again with the contents: a value cut to its digits is reported.
  std::int32_t decimals = 0;
  sub.m_contents = m_contents;
  if (!sub.CheckLines(&decimals)) m_error = sub.m_error;
  sub.m_contents = nullptr;
  std::u16string aiText;
  g_aiInformation.FormatAiNumber(ai, decimals, aiText);
  if (m_info.symbology == kSymbologyRss14) {
    m_code += data.substr(0, kRss14ItemDigits);
  } else {
    m_code += aiText;
    m_code += data;
    if (separator && more) m_code += kGs1Separator;
  }
  if (!m_plain.empty()) m_plain += u' ';
  m_plain += u"(" + aiText + u") " + data;
  return true;
}

bool CCodeStructure::ComposeAiElements(CodeStructureList& list) {
  bool result = true;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (!list[k]) continue;
    if (!AppendAiPiece(*list[k], k + 1 < list.size(), result)) return false;
  }
  return result;
}
