#include "codes/structures/AiInformation.h"

#include <cstdio>

#include "codes/structures/AiTable.h"
#include "codes/structures/CodeStructureError.h"

namespace {

// The row index of an AI number, -1 when no row has it.
std::int32_t RowOf(std::int32_t ai) {
  const auto rows = AiRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].ai == ai) return static_cast<std::int32_t>(i);
  return -1;
}

std::u16string Decimal(const char* format, std::int32_t value) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::u16string(buffer, buffer + (n > 0 ? n : 0));
}

}  // namespace

CAiInformation g_aiInformation;

bool CAiInformation::GetAiDescription(std::int32_t ai, std::u16string& description,
                                      std::u16string& format, std::int32_t& aiDigits) {
  TYAiInfo info;
  if (!FindAi(ai, &info)) return false;
  description = info.description;
  format = info.format;
  aiDigits = info.aiDigits;
  return true;
}

bool CAiInformation::CheckAiValue(std::int32_t ai, std::u16string_view data, bool& separator,
                                  std::int32_t& error) {
  separator = false;
  TYAiInfo info;
  if (!FindAi(ai, &info) || info.parts.empty()) return false;
  bool result = true;
  const TYAiPart& whole = info.parts.front();
  const auto length = static_cast<std::int64_t>(data.size());
  if (length > whole.maxLength) {
    error = kCsErrTooLong;
    result = false;
  } else if (length < whole.minLength) {
    error = kCsErrTooShort;
    result = false;
  }
  separator = NeedsSeparator(ai, info.aiDigits, whole.minLength, whole.maxLength);
  if (!CheckAiParts(&info, data, error)) result = false;
  return result;
}

bool CAiInformation::FormatAiNumber(std::int32_t ai, std::int32_t extraDigit,
                                    std::u16string& text) {
  text = Decimal("%02d", ai);
  if (ai < 10) return true;
  TYAiInfo info;
  if (!FindAi(ai, &info)) return false;
  if (ai >= 100 && ai <= 999 && info.aiDigits == 4) text = Decimal("%04d", ai * 10 + extraDigit);
  return true;
}

void CAiInformation::FillAiInfo(std::int32_t row, TYAiInfo* info) {
  const auto rows = AiRows();
  if (!info || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
  const AiRow& r = rows[static_cast<std::size_t>(row)];
  info->ai = r.ai;
  info->description = TranslatedName(m_strings, r.description, r.stringId);
  info->format = r.format;
  info->aiDigits = r.aiDigits;
  // A record filled twice must not check its pieces twice.
  info->parts.assign(1, TYAiPart{r.alphanumeric, r.minLength, r.maxLength});
  AddAiParts(r.ai, &info->parts);
}

bool CAiInformation::CheckAiParts(const TYAiInfo* info, std::u16string_view data,
                                  std::int32_t& error) {
  if (!info) return false;
  bool result = true;
  std::size_t position = 0;
  const std::size_t first = info->parts.size() > 1 ? 1 : 0;
  for (std::size_t p = first; p < info->parts.size(); ++p) {
    const TYAiPart& part = info->parts[p];
    const std::size_t width = part.maxLength > 0 ? static_cast<std::size_t>(part.maxLength) : 0;
    if (!part.alphanumeric)
      for (std::size_t i = position; i < position + width && i < data.size(); ++i)
        if (data[i] < u'0' || data[i] > u'9') {
          error = kCsErrNotNumeric;
          result = false;
        }
    position += width;
  }
  return result;
}

bool CAiInformation::FindAi(std::int32_t ai, TYAiInfo* info) {
  std::int32_t row = RowOf(ai);
  // Only an AI of three or more digits has a shorter form; 5 is not AI 00, nor 14 AI 01.
  if (row < 0 && ai >= 100) row = RowOf(ai / 10);
  if (row < 0) return false;
  FillAiInfo(row, info);
  return true;
}

void CAiInformation::AddAiParts(std::int32_t ai, TYAiParts* parts) {
  if (!parts) return;
  switch (ai) {
    case 421: parts->insert(parts->end(), {{false, 3, 3}, {true, 0, 9}}); break;
    case 703: parts->insert(parts->end(), {{false, 3, 3}, {true, 0, 27}}); break;
    case 8003: parts->insert(parts->end(), {{false, 14, 14}, {true, 0, 16}}); break;
    default: break;
  }
}

bool CAiInformation::NeedsSeparator(std::int32_t ai, std::int32_t aiDigits,
                                    std::int32_t minLength, std::int32_t maxLength) {
  std::int32_t prefix = ai;
  while (prefix > 99) prefix /= 10;
  for (const AiPredefinedLength& p : AiPredefinedLengths())
    if (p.prefix == prefix && p.length == aiDigits + maxLength && minLength == maxLength)
      return false;
  return true;
}
