#include "exchange/vynet/ParserVy.h"

#include <algorithm>
#include <cstring>

#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetFormat.h"
#include "exchange/vynet/VyNetText.h"
#include "foundation/TextConv.h"

namespace qel {

namespace {

// What a data record's parameter starts with.
enum class DataPrefix { None, Unit, Country };

struct DataElement {
  std::uint8_t highByte;
  std::u16string_view letters;
  bool unitForm;  // "GD"/"PD": a unit or a country number before the value
};

constexpr DataElement kDataElements[] = {
    {0x01, u"GW", false}, {0x02, u"GL", false}, {0x03, u"GD", true}, {0x07, u"GT", false},
    {0x32, u"PL", false}, {0x33, u"PD", true},  {0x92, u"WL", false},
};

const DataElement* FindDataElement(std::uint8_t highByte) {
  for (const DataElement& e : kDataElements)
    if (e.highByte == highByte) return &e;
  return nullptr;
}

// Weights carry the unit "KG" with exponent -3; prices the country number 0.
DataPrefix PrefixOf(const DataElement& element, std::uint8_t lowByte) {
  if (!element.unitForm) return DataPrefix::None;
  const bool weight = element.letters == u"GD" ? lowByte < 0x10 : (lowByte < 0x10 || lowByte >= 0x20);
  return weight ? DataPrefix::Unit : DataPrefix::Country;
}

std::u16string_view PrefixText(DataPrefix prefix, bool deviceRecord) {
  switch (prefix) {
    case DataPrefix::Unit:
      return deviceRecord ? u"KG;-3;" : u"KG|-3|";
    case DataPrefix::Country:
      return deviceRecord ? u"0;" : u"0|";
    default:
      return u"";
  }
}

// A character of a line written by another tool: its byte in the ANSI code page, or its own
// low byte when that code page has none.
std::uint8_t AnsiByte(char16_t ch) {
  if (ch <= 0x7F) return static_cast<std::uint8_t>(ch);
  const std::string b = Utf16ToCp1252(std::u16string_view(&ch, 1));
  if (b.size() == 1 && Cp1252ToUtf16(b) == std::u16string_view(&ch, 1)) return static_cast<std::uint8_t>(b[0]);
  return static_cast<std::uint8_t>(ch & 0xFF);
}

constexpr std::u16string_view kDataRecordStart = u"LV01|";
constexpr std::u16string_view kRecordEnd = u"|LX02";

}  // namespace

CParserVy::CParserVy(VyNetWriterMode mode) : m_writerMode(mode) {}

std::u16string CParserVy::EscapeData(const char* bytes, std::size_t count) const {
  // Font and logo blocks run to many kilobytes: one buffer, no text per byte.
  std::u16string out;
  out.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (IsVyNetEscapedByte(byte)) {
      out += kVyNetEscape;
      AppendHexByte(out, byte);
    } else {
      out += static_cast<char16_t>(byte);
    }
  }
  return out;
}

std::size_t CParserVy::UnescapeText(std::uint8_t* buffer, std::size_t size, std::u16string_view text) const {
  if (buffer) std::fill(buffer, buffer + size, std::uint8_t{0});
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::uint8_t byte;
    if (text[pos] == kVyNetEscape) {
      byte = ScanVyNetHexByte(text.substr(pos + 1, 2));
      pos += 3;
    } else {
      byte = AnsiByte(text[pos]);
      pos += 1;
    }
    if (buffer && count < size) buffer[count] = byte;
    ++count;
  }
  return count;
}

std::u16string CParserVy::EscapeChar(std::uint8_t byte) const {
  const char b = static_cast<char>(byte);
  return EscapeData(&b, 1);
}

void CParserVy::AppendHexByte(std::u16string& text, std::uint8_t byte) const {
  text += HexDigit(byte, 1);
  text += HexDigit(byte, 0);
}

char16_t CParserVy::HexDigit(unsigned value, int nibble) const {
  const unsigned digit = (value >> (4 * nibble)) & 0xF;
  return static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + digit - 10);
}

std::u16string CParserVy::DecodeDeviceText(std::u16string_view text, const CLayoutAttrs* label) const {
  const std::size_t count = UnescapeText(nullptr, 0, text);
  std::vector<std::uint8_t> bytes(count + 3, 0);
  UnescapeText(bytes.data(), bytes.size(), text);
  return VyNetBytesToText(std::string_view(reinterpret_cast<const char*>(bytes.data()), count), label);
}

void CParserVy::BeginRecord(DeviceType type) {
  m_deviceType = type;
  m_key.clear();
  m_value.clear();
  m_hasParam = false;
}

void CParserVy::EndRecord() {
  m_keys.push_back(m_key);
  m_values.push_back(m_value);
}

void CParserVy::AddTextParam(std::u16string_view letters, std::uint8_t code, const char* bytes, int length) {
  if (!bytes || length == 0) return;
  const bool terminated = length < 0;
  const std::size_t count = terminated ? std::strlen(bytes) : static_cast<std::size_t>(length);
  AddSubcommand(letters, code);
  AppendParamSeparator();
  const std::u16string escaped = EscapeData(bytes, count);
  m_value += escaped;
  // Each byte gives one or three characters, so an odd length means an odd byte count.
  if (terminated && escaped.size() % 2 == 1) m_value += u"@00";
}

void CParserVy::AddNumberParam(std::u16string_view letters, std::uint8_t code, std::int32_t number) {
  AddSubcommand(letters, code);
  AppendParamSeparator();
  m_value += Utf8ToUtf16(std::to_string(number));
}

void CParserVy::AddSubcommand(std::u16string_view letters, std::uint8_t code) {
  if (m_key.empty())
    m_key = RecordPrefix();
  else
    m_key += kVyNetSeparator;
  m_key += letters;
  AppendHexByte(m_key, code);
}

bool CParserVy::AddDataRecord(VyNetDataCommand code, const char* bytes) {
  if (!bytes || code == kVyNetNoDataCommand) return false;
  const DataElement* element = FindDataElement(static_cast<std::uint8_t>(code >> 8));
  if (!element) return false;
  const std::uint8_t lowByte = static_cast<std::uint8_t>(code & 0xFF);

  std::u16string key(RecordPrefix());
  key += kDataRecordStart;
  key += element->letters;
  AppendHexByte(key, lowByte);
  for (const std::u16string& done : m_keys)
    if (done.starts_with(key)) return true;

  std::u16string escaped = EscapeData(bytes, std::strlen(bytes));
  if (escaped.empty()) escaped = u"@00@00";
  std::u16string value(PrefixText(PrefixOf(*element, lowByte), m_writerMode == kVyNetWriterByDevice));
  value += escaped;
  m_keys.push_back(key + std::u16string(kRecordEnd));
  m_values.push_back(std::move(value));
  return true;
}

bool CParserVy::CopyTo(CVyNetCommands& list) const {
  for (std::size_t i = 0; i < m_keys.size(); ++i) list.Add(m_keys[i], m_values[i]);
  return true;
}

std::u16string_view CParserVy::RecordPrefix() const {
  return m_writerMode == kVyNetWriterByDevice ? VyNetDevicePrefix(m_deviceType) : kVyNetPlainPrefix;
}

void CParserVy::AppendParamSeparator() {
  // By count, not by an empty value: an empty first text must keep its place.
  if (m_hasParam) m_value += kVyNetSeparator;
  m_hasParam = true;
}

}  // namespace qel
