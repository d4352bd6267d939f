// The line checks and the builds of linear and Ry code strings, with their check digits.
#include <algorithm>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CheckDigits.h"
#include "codes/structures/CodeStructure.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "foundation/TextConv.h"

namespace {

constexpr char16_t kPadDigit = u'0';
// Longest code string the device record can tell.
constexpr std::int32_t kMaxCodeLength = static_cast<std::int32_t>(CGofLayFieldCodeData::kMaxBytes);

}  // namespace

std::u16string CCodeStructure::ValueOf(const CCodeStructureLine& line) const {
  return FilterAllowedChars(line.WERT);
}

// One line of CheckLines; false for a hard error (8), which ends the check.
bool CCodeStructure::CheckLine(CCodeStructureLine& line, bool& hadDecimals, std::int32_t* decimals,
                               bool& result) {
  TYCodeElement element;
  if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &element)) {
    m_error = kCsErrUnknownEntry;
    return false;
  }
  if (element.variableId != kNoVariable && m_contents) {
    if (const TYCedItem* item = m_contents->Find(element.variableId)) line.WERT = item->text;
  }
  if (ValueOf(line) != line.WERT) {
    m_error = kCsErrBadCharacter;
    result = false;
  }
  if (line.GEWICHTUNG != kCsNone) {
    if (hadDecimals) {
      m_error = kCsErrDecimalsTwice;
      result = false;
    }
    hadDecimals = true;
    TYElementFormat format;
    if (!g_dbCodeDependencies.GetElementFormat(line.GEWICHTUNG, &format)) {
      m_error = kCsErrUnknownEntry;
      return false;
    }
    if (decimals) *decimals = format.count;
  }
  if (line.STELLEN != kCsNone) {
    TYElementFormat format;
    if (!g_dbCodeDependencies.GetElementFormat(line.STELLEN, &format)) {
      m_error = kCsErrUnknownEntry;
      return false;
    }
    const std::u16string kept = ValueOf(line);
    const std::size_t count = static_cast<std::size_t>(std::max(format.count, 0));
    if (kept.size() > count) {
      m_error = kCsErrValueTooLong;
      result = false;
      line.WERT = kept.substr(kept.size() - count);
    }
    if (line.WERT.size() < count) line.WERT.insert(0, count - line.WERT.size(), kPadDigit);
  }
  return true;
}

bool CCodeStructure::CheckLines(std::int32_t* decimals) {
  CodeStructureLines* lines = Current();
  if (!lines) return false;
  bool result = true;
  bool hadDecimals = false;
  for (std::size_t j = 0; j < lines->size(); ++j) {
    m_errorLine = static_cast<std::int32_t>(j);
    CCodeStructureLine line = (*lines)[j];
    if (line.CODEINHALT == kCsNone) continue;
    if (!CheckLine(line, hadDecimals, decimals, result)) return false;
    (*lines)[j] = line;
  }
  return result;
}

bool CCodeStructure::BuildLinearCode() {
  CodeStructureLines* lines = Current();
  if (!lines) return false;
  CheckLines();  // its errors stay recorded; the build goes on
  std::int32_t placeholder = -1;
  int middle = 0, overAll = 0;
  for (const CCodeStructureLine& line : *lines) {
    if (line.CODEINHALT == kCsNone) continue;
    TYCodeElement element;
    if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &element)) return false;
    if (element.id == kCheckDigitMiddle) {
      if (middle > 0) {
        m_error = kCsErrMiddleCheckDigit;
        return false;
      }
      m_code += kMiddleCheckDigitPlaceholder;
      m_plain += u' ';
      placeholder = static_cast<std::int32_t>(m_code.size()) - 1;
      ++middle;
    } else if (element.id == kCheckDigitOverAll) {
      if (overAll > 0) {
        m_error = kCsErrCheckDigitTwice;
        return false;
      }
      if (middle > 0) {
        m_error = kCsErrMiddleCheckDigit;
        return false;
      }
      AppendEanCheckDigit(m_code);
      m_plain += m_code.back();
      ++overAll;
    } else {
      const std::u16string value = ValueOf(line);
      m_code += value;
      m_plain += value;
      if (placeholder != -1) {
        const std::int32_t at = placeholder;
        if (!InsertPriceCheckDigit(placeholder, std::u16string_view(m_code).substr(static_cast<std::size_t>(at)))) {
          m_code.erase(static_cast<std::size_t>(at), 1);  // the placeholder never reaches the encoder
          return false;
        }
      }
    }
  }
  // A middle check digit with no value after it to compute it over.
  if (placeholder != -1) {
    m_code.erase(static_cast<std::size_t>(placeholder), 1);
    m_error = kCsErrMiddleCheckDigit;
    return false;
  }
  return FinishCode();
}

bool CCodeStructure::InsertPriceCheckDigit(std::int32_t& position, std::u16string_view s) {
  std::string bytes = qel::Utf16ToUtf8(s);
  const bool ok = !bytes.empty() && ::CalcPriceCheckDigit(bytes.data());
  if (!ok) {
    m_error = kCsErrMiddleCheckDigit;
    return false;
  }
  if (position >= 0 && static_cast<std::size_t>(position) < m_code.size())
    m_code[static_cast<std::size_t>(position)] = static_cast<char16_t>(bytes[0]);
  position = -1;
  return true;
}

bool CCodeStructure::CalcPriceCheckDigit(char* buffer) { return ::CalcPriceCheckDigit(buffer); }

bool CCodeStructure::AppendEanCheckDigit(std::u16string& text) {
  std::string bytes = qel::Utf16ToUtf8(text + kPadDigit);
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT16_MAX)) return false;
  EanCheckDigit(bytes.data(), static_cast<std::int16_t>(bytes.size()));
  text = qel::Utf8ToUtf16(bytes);
  return true;
}

bool CCodeStructure::FinishCode() {
  constexpr std::size_t kUpcWithoutCheckDigit = 12;
  constexpr std::size_t kEanD3WithoutCheckDigits = 22;
  constexpr std::size_t kEanD3Half = 11;
  if (m_info.symbology == kSymbologyUpc) {
    if (m_code.size() == kUpcWithoutCheckDigit) {
      AppendEanCheckDigit(m_code);
      m_plain += m_code.back();
    } else {
      m_code += kPadDigit;
    }
    if (m_code[0] != u'0') {
      m_error = kCsErrUpcLeadingZero;
      return false;
    }
  } else if (m_info.symbology == kSymbologyEanD3) {
    if (m_code.size() == kEanD3WithoutCheckDigits) {
      std::u16string first = m_code.substr(0, kEanD3Half), second = m_code.substr(kEanD3Half);
      AppendEanCheckDigit(first);
      AppendEanCheckDigit(second);
      m_code = first + second;
    } else {
      m_code += u"00";
    }
  }
  return true;
}

bool CCodeStructure::BuildRyCode() {
  CodeStructureLines* lines = Current();
  if (!m_contents || !lines || m_codeLength < 0) return false;
  if (m_codeLength > kMaxCodeLength) {
    m_error = kCsErrTooLong;
    return false;
  }
  std::u16string code(static_cast<std::size_t>(m_codeLength), kPadDigit);
  for (CCodeStructureLine& line : *lines) {
    if (line.CODEINHALT <= 0 || line.GEWICHTUNG < 0) continue;
    if (const TYCedItem* item = m_contents->Find(line.CODEINHALT)) line.WERT = item->text;
    const std::size_t taken = line.STELLEN < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(line.STELLEN), line.WERT.size());
    const std::size_t at = static_cast<std::size_t>(line.GEWICHTUNG);
    for (std::size_t k = 0; k < taken && at + k < code.size(); ++k) code[at + k] = line.WERT[k];
  }
  m_code = code;
  m_plain = code;
  return true;
}
