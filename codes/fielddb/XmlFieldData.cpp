#include "codes/fielddb/XmlFieldData.h"

#include <iterator>
#include <memory>
#include <optional>

#include "devfield/fielddata/CodeTextBytes.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "foundation/AppMode.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"

namespace {

using C = CGofLayFieldCodeData;

constexpr char16_t kDataElement[] = u"DATA";

// The attributes of a barcode, in the order they are written.
enum class CodeAttr { kNumber, kPlain, kText, kBytes, kCompositeText, kCompositeBytes, kCodeStructure };
struct CodeAttribute {
  const char16_t* name;
  CodeAttr what;
  C::Value value;  // for kNumber
};
constexpr CodeAttribute kCodeAttributes[] = {
    {u"CODE_COLS", CodeAttr::kNumber, C::CODE_COLS},
    {u"CODE_CORR_LEV", CodeAttr::kNumber, C::CODE_CORR_LEV},
    {u"CODE_DOTS", CodeAttr::kNumber, C::CODE_DOTS},
    {u"CODE_FLAGS", CodeAttr::kNumber, C::CODE_FLAGS},
    {u"CODE_HEIGHT", CodeAttr::kNumber, C::CODE_HEIGHT},
    {u"CODE_ID", CodeAttr::kNumber, C::CODE_ID},
    {u"CODE_ID_LINEAR", CodeAttr::kNumber, C::CODE_ID_LINEAR},
    {u"CODE_UPC_SUPSC", CodeAttr::kNumber, C::CODE_UPC_SUPSC},
    {u"CODE_OCR_STR", CodeAttr::kPlain, C::CODE_ID},
    {u"CODE_RATIO", CodeAttr::kNumber, C::CODE_RATIO},
    {u"CODE_STR", CodeAttr::kText, C::CODE_ID},
    {u"CODE_BSTR", CodeAttr::kBytes, C::CODE_ID},
    {u"CODE_STR_COMPO", CodeAttr::kCompositeText, C::CODE_ID},
    {u"CODE_BSTR_COMPO", CodeAttr::kCompositeBytes, C::CODE_ID},
    {u"CODE_ROWS", CodeAttr::kNumber, C::CODE_ROWS},
    {u"CODE_DP10MM", CodeAttr::kNumber, C::CODE_DP10MM},
    {u"CODE_SSIZE_LIN", CodeAttr::kNumber, C::CODE_SSIZE_LIN},
    {u"CODE_SSIZE_COMP", CodeAttr::kNumber, C::CODE_SSIZE_COMP},
    {u"CODE_PRINT_LIN", CodeAttr::kNumber, C::CODE_PRINT_LIN},
    {u"CODE_CS_NUMBER", CodeAttr::kCodeStructure, C::CODE_ID},
};

// The number as written: 16-bit values widened with their sign, so -1 is 4294967295.
std::uint32_t Widened(C::Value v, std::uint32_t value) {
  if (v == C::CODE_FLAGS || v == C::CODE_PRINT_LIN) return value;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
}

std::uint32_t Widened16(std::uint16_t value) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
}

const std::uint8_t* Bytes(const char* s) { return reinterpret_cast<const std::uint8_t*>(s); }

// A byte string up to its first zero as the text of the ANSI code page.
std::u16string AnsiText(const char* bytes) { return qel::Cp1252ToUtf16(bytes); }

const C* AsCode(const CGofLayFieldData* data) { return dynamic_cast<const C*>(data); }

}  // namespace

bool VariantToULong(std::u16string_view value, std::uint32_t* target) {
  if (target) *target = qel::ParseUnsigned32(value);
  return true;
}

bool VariantToUShort(std::u16string_view value, std::uint16_t* target) {
  if (target) *target = static_cast<std::uint16_t>(qel::ParseUnsigned32(value));
  return true;
}

bool VariantToByte(std::u16string_view value, std::uint8_t* target) {
  if (target) *target = static_cast<std::uint8_t>(qel::ParseUnsigned32(value));
  return true;
}

std::u16string CXmlFieldData::ConvertText(std::u16string_view text) const {
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  if (qel::EqualsNoCase(m_encoding, u"GOF")) out = qel::Utf8ToUtf16(qel::Utf16ToUtf8(out));
  return out;
}

qel::XmlNode CXmlFieldData::AddFieldData(qel::XmlNode parent, std::int32_t kind, const CGofLayFieldData* data,
                                         std::uint32_t codeStructure) {
  if (!parent || !data) return {};
  qel::XmlNode element = AddElement(parent, kDataElement);
  if (!element) return element;
  switch (kind) {
    case kLayText:
      if (const auto* t = dynamic_cast<const CGofLayFieldTextData*>(data)) {
        AddAttribute(element, u"TEXT", std::u16string_view(t->GetText()));
        AddAttribute(element, u"FORMAT", std::u16string_view(t->GetText2()));
      }
      break;
    case kLayCode: AddCode(element, data, codeStructure); break;
    case kLayLogo:
    case kLayRegion:
      if (const auto* n = dynamic_cast<const CGofLayFieldNumberData*>(data)) AddAttribute(element, u"RSCID", n->GetNumber());
      break;
    case kLaySimpleText:
      if (const auto* t = dynamic_cast<const CGofLayFieldSimpleTextData*>(data))
        AddAttribute(element, u"TEXT", std::u16string_view(t->GetText()));
      break;
    case kLayStatistics:
      if (const auto* s = dynamic_cast<const CGofLayFieldStatData*>(data)) {
        AddAttribute(element, u"HOUR", Widened16(static_cast<std::uint16_t>(s->GetValue(0))));
        AddAttribute(element, u"MINUTE", Widened16(static_cast<std::uint16_t>(s->GetValue(1))));
        AddAttribute(element, u"SECOND", Widened16(static_cast<std::uint16_t>(s->GetValue(2))));
        AddAttribute(element, u"TEXT", std::u16string_view(s->GetText()));
      }
      break;
    case kLayClock:
      if (const auto* c = dynamic_cast<const CGofLayFieldClockData*>(data)) {
        AddAttribute(element, u"HOUR", Widened16(c->GetTime().hour));
        AddAttribute(element, u"MINUTE", Widened16(c->GetTime().minute));
        AddAttribute(element, u"SECOND", Widened16(c->GetTime().second));
        AddAttribute(element, u"TEXT", std::u16string_view(c->GetText()));
      }
      break;
    default: break;  // lines, rectangles: an empty element
  }
  return element;
}

void CXmlFieldData::AddCode(qel::XmlNode element, const CGofLayFieldData* data, std::uint32_t codeStructure) {
  const C* code = AsCode(data);
  if (!code) return;
  const LayCodeData* r = code->GetLayCodeData();
  for (const CodeAttribute& a : kCodeAttributes) {
    switch (a.what) {
      case CodeAttr::kNumber: AddAttribute(element, a.name, Widened(a.value, code->GetValue(a.value))); break;
      case CodeAttr::kPlain: AddHexAttribute(element, a.name, Bytes(r->plain), 0); break;
      case CodeAttr::kText: AddAttribute(element, a.name, std::u16string_view(AnsiText(r->data))); break;
      case CodeAttr::kBytes: AddHexAttribute(element, a.name, Bytes(r->data), r->dataLength); break;
      case CodeAttr::kCompositeText: AddAttribute(element, a.name, std::u16string_view(AnsiText(r->composite))); break;
      case CodeAttr::kCompositeBytes: AddHexAttribute(element, a.name, Bytes(r->composite), r->compositeLength); break;
      case CodeAttr::kCodeStructure: AddAttribute(element, a.name, codeStructure); break;
    }
  }
}

void CXmlFieldData::GetAttrFieldData(qel::XmlNode element, std::int32_t kind, CGofLayFieldData* data,
                                     bool textsInPreview, std::uint32_t* codeStructure) {
  if (!element || !data) return;
  try {
    const bool preview = qel::IsPreviewRun();
    switch (kind) {
      case kLayText:
        if (auto* t = dynamic_cast<CGofLayFieldTextData*>(data); t && (!preview || textsInPreview)) ReadTexts(element, t);
        break;
      case kLaySimpleText:
        if (auto* t = dynamic_cast<CGofLayFieldSimpleTextData*>(data); t && !preview) ReadTexts(element, t);
        break;
      case kLayStatistics:
      case kLayClock: ReadTimeAndText(element, data); break;
      case kLayLogo:
      case kLayRegion:
        if (auto* n = dynamic_cast<CGofLayFieldNumberData*>(data))
          for (const qel::XmlAttribute& a : element.Attributes())
            if (qel::EqualsNoCase(a.name, u"RSCID")) {
              std::uint32_t number = 0;
              VariantToULong(a.value, &number);
              n->SetNumber(number);
            }
        break;
      case kLayCode: ReadCode(element, data, codeStructure); break;
      default: break;  // lines, rectangles: nothing to read
    }
  } catch (...) {
  }
}

void CXmlFieldData::ReadTexts(const qel::XmlNode& element, CGofLayFieldTextBase* data) {
  auto* text = dynamic_cast<CGofLayFieldTextData*>(data);
  for (const qel::XmlAttribute& a : element.Attributes()) {
    if (qel::EqualsNoCase(a.name, u"TEXT")) data->SetText(ConvertText(a.value));
    else if (text && qel::EqualsNoCase(a.name, u"FORMAT")) text->SetText2(ConvertText(a.value));
  }
}

// HOUR, MINUTE and SECOND are a clock's time and a statistics field's three values.
void CXmlFieldData::ReadTimeAndText(const qel::XmlNode& element, CGofLayFieldData* data) {
  auto* stat = dynamic_cast<CGofLayFieldStatData*>(data);
  auto* clock = dynamic_cast<CGofLayFieldClockData*>(data);
  if (!stat && !clock) return;
  static constexpr const char16_t* kNames[] = {u"HOUR", u"MINUTE", u"SECOND"};
  std::uint16_t values[3] = {};
  if (clock) {
    const LayTime& t = clock->GetTime();
    values[0] = t.hour, values[1] = t.minute, values[2] = t.second;
  }
  for (int i = 0; stat && i < 3; ++i) values[i] = static_cast<std::uint16_t>(stat->GetValue(i));
  CGofLayFieldTextBase* text = stat ? static_cast<CGofLayFieldTextBase*>(stat) : clock;
  for (const qel::XmlAttribute& a : element.Attributes()) {
    for (int i = 0; i < 3; ++i)
      if (qel::EqualsNoCase(a.name, kNames[i])) VariantToUShort(a.value, &values[i]);
    if (qel::EqualsNoCase(a.name, u"TEXT")) text->SetText(ConvertText(a.value));
  }
  if (clock) clock->SetTime(values[0], values[1], values[2]);
  for (int i = 0; stat && i < 3; ++i) stat->SetValue(i, static_cast<std::int16_t>(values[i]));
}

void CXmlFieldData::ReadCode(qel::XmlNode element, CGofLayFieldData* data, std::uint32_t* codeStructure) {
  C* code = dynamic_cast<C*>(data);
  if (!code) return;
  std::u16string bytesHex, compositeHex;
  bool haveBytes = false, haveComposite = false;
  // The stored lengths, applied once the strings are in: read before them, the record would
  // clamp them to the empty strings it holds then.
  std::optional<std::uint32_t> length, compositeLength;
  for (const qel::XmlAttribute& a : element.Attributes()) {
    const CodeAttribute* attr = nullptr;
    for (const CodeAttribute& c : kCodeAttributes)
      if (qel::EqualsNoCase(a.name, c.name)) attr = &c;
    if (!attr) continue;
    std::string converted;
    switch (attr->what) {
      case CodeAttr::kNumber: {
        std::uint32_t n = 0;
        VariantToULong(a.value, &n);
        if (attr->value == C::CODE_SSIZE_LIN) length = n;
        else if (attr->value == C::CODE_SSIZE_COMP) compositeLength = n;
        else code->SetValue(attr->value, n);
        break;
      }
      case CodeAttr::kPlain: {
        std::unique_ptr<std::uint8_t[]> buffer;
        std::uint32_t count = 0;
        HexToData(a.value, buffer, count);
        code->SetPlainBytes(reinterpret_cast<const char*>(buffer.get()));
        break;
      }
      case CodeAttr::kText:
      case CodeAttr::kCompositeText:
        // A character above U+00FF takes its byte in the label's page, or the text is refused.
        if (CodeTextToBytes(ConvertText(a.value), m_deviceType, m_fontPage, &converted)) {
          if (attr->what == CodeAttr::kText) code->SetCodeBytes(Bytes(converted.c_str()), converted.size());
          else code->SetCompositeBytes(Bytes(converted.c_str()), converted.size());
        }
        break;
      case CodeAttr::kBytes: bytesHex = a.value, haveBytes = true; break;
      case CodeAttr::kCompositeBytes: compositeHex = a.value, haveComposite = true; break;
      case CodeAttr::kCodeStructure:
        if (codeStructure) VariantToULong(a.value, codeStructure);
        break;
    }
  }
  // The exact bytes replace the text forms.
  std::unique_ptr<std::uint8_t[]> buffer;
  std::uint32_t count = 0;
  if (haveBytes) HexToData(bytesHex, buffer, count), code->SetCodeBytes(buffer.get(), count);
  if (haveComposite) HexToData(compositeHex, buffer, count), code->SetCompositeBytes(buffer.get(), count);
  // The lengths never pass the bytes held: the record clamps them.
  if (length) code->SetValue(C::CODE_SSIZE_LIN, *length);
  if (compositeLength) code->SetValue(C::CODE_SSIZE_COMP, *compositeLength);
}
