#include "codes/structures/CodeStructure.h"

#include "codes/structures/CurrentDeviceType.h"

namespace {

// What a symbology keeps of a value when its table row imposes no character set.
enum class CharRule { kAscii, kAny, kTable };

CharRule RuleOf(Symbology symbology) {
  switch (symbology) {
    case 302:
    case 303: return CharRule::kAscii;
    case 311:
    case 314:
    case 317:
    case 321:
    case 322: return CharRule::kAny;
    default: return CharRule::kTable;
  }
}

}  // namespace

void CCodeStructure::CopyHead(const CCodeStructure& other) {
  m_number = other.m_number;
  m_symbology = other.m_symbology;
  m_composite = other.m_composite;
  m_name = other.m_name;
  m_comment = other.m_comment;
  m_deviceMask = other.m_deviceMask;
  m_codeLength = other.m_codeLength;
  m_aiNumber = other.m_aiNumber;
  m_unsaved = other.m_unsaved;
  m_contents = other.m_contents;
  m_info = other.m_info;
  m_code = other.m_code;
  m_plain = other.m_plain;
  m_error = other.m_error;
  m_errorLine = other.m_errorLine;
  m_current = other.m_current;
}

CCodeStructure& CCodeStructure::Copy(const CCodeStructure& other) {
  if (&other == this) return *this;
  CopyHead(other);
  m_first = other.m_first;
  m_second = other.m_second;
  return *this;
}

CodeStructureLines& CCodeStructure::GetLines(int part) { return part == kPartSecond ? m_second : m_first; }

const CodeStructureLines& CCodeStructure::GetLines(int part) const {
  return part == kPartSecond ? m_second : m_first;
}

CodeStructureLines* CCodeStructure::Current() {
  switch (m_current) {
    case kPartFirst: return &m_first;
    case kPartSecond: return &m_second;
    case kPartNone: break;
  }
  return nullptr;
}

void CCodeStructure::ResetBuild(CCedListFieldData* contents) {
  m_contents = contents;
  m_code.clear();
  m_plain.clear();
  m_error = kCsErrNone;
  m_errorLine = 0;
  m_current = kPartFirst;
}

bool CCodeStructure::BuildPart(Symbology symbology) {
  // A symbology the table does not know has no rules to build by: it is refused rather
  // than built with whatever rules came before.
  if (!SetSymbologyInfo(symbology)) {
    m_error = kCsErrUnknownEntry;
    return false;
  }
  return m_info.gs1 != 0 ? BuildAiCode() : BuildLinearCode();
}

bool CCodeStructure::BuildCodeString(CCedListFieldData* contents, std::u16string& code,
                                     std::u16string& composite, std::u16string& plain,
                                     std::int32_t* error, std::int32_t* firstPartError) {
  ResetBuild(contents);
  // The contents are borrowed for this build only: no later step may reach a list its
  // owner has deleted in the meantime.
  struct Forget {
    CCedListFieldData*& contents;
    ~Forget() { contents = nullptr; }
  } forget{m_contents};
  if (error) *error = kCsErrNone;
  if (firstPartError) *firstPartError = kCsErrNone;
  if (CurrentDeviceType() == kDeviceRy) {
    const bool ok = BuildRyCode();
    code = m_code;
    plain = m_plain;
    if (error) *error = m_error;
    return ok;
  }
  bool ok = BuildPart(m_symbology);
  if (m_symbology == kSymbologyComposite) {
    composite = m_code;
    if (firstPartError) *firstPartError = m_error;
    ResetBuild(contents);
    m_current = kPartSecond;
    ok = BuildPart(m_composite) && ok;
  }
  code = m_code;
  if (error) *error = m_error;
  plain = m_plain;
  return ok;
}

std::u16string CCodeStructure::FilterAllowedChars(std::u16string_view s) const {
  std::u16string out;
  out.reserve(s.size());
  switch (RuleOf(m_info.symbology)) {
    case CharRule::kAscii:
      for (char16_t c : s)
        if (c <= 0x7F) out += c;
      break;
    case CharRule::kAny: out = s; break;
    case CharRule::kTable:
      for (char16_t c : s)
        if (m_info.allowedChars.find(c) != std::u16string::npos) out += c;
      break;
  }
  return out;
}

bool CCodeStructure::SetSymbologyInfo(Symbology symbology) {
  TYSymbology info;
  if (!g_dbCodeDependencies.GetSymbology(symbology, &info)) return false;
  m_info = std::move(info);
  return true;
}

std::u16string CCodeStructure::GetSymbologyName() const {
  TYSymbology info;
  if (!g_dbCodeDependencies.GetSymbology(m_symbology, &info)) return {};
  if (m_symbology != kSymbologyComposite) return info.name;
  TYSymbology linear;
  g_dbCodeDependencies.GetSymbology(m_composite, &linear);
  return info.name + u" ( " + linear.name + u" )";
}
