#include "label/DrawResultText.h"

#include <string>

#include "codes/structures/CodeStructureError.h"
#include "codes/structures/SymbologyTable.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/GofError.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldCode.h"
#include "label/LayoutFieldAttrs.h"

namespace qel {

namespace {

constexpr std::uint32_t kIdsFontMissing = 39301;      // "Schrift %1 fehlt"
constexpr std::uint32_t kIdsCodeBadLength = 39302;    // "%1: falsche Länge"
constexpr std::uint32_t kIdsCodeBadData = 39303;      // "%1: unzulässige Zeichen"
constexpr std::uint32_t kIdsCodeCheckDigit = 39304;   // "%1: falsche Prüfziffer"
constexpr std::uint32_t kIdsCodeTooSmall = 39305;     // "%1: Feld zu klein"
constexpr std::uint32_t kIdsLogoMissing = 39306;      // "Logo %1 fehlt"
constexpr std::uint32_t kIdsRegionMissing = 39307;    // "Region %1 fehlt"
constexpr std::uint32_t kIdsNoContent = 39308;        // "Kein Inhalt"
constexpr std::uint32_t kIdsTextTooWide = 39309;      // "Text zu breit"
constexpr std::uint32_t kIdsOtherError = 39310;       // "Engine-Fehler %1 (%2)"

std::u16string Fill(std::uint32_t id, const std::u16string& first, const std::u16string& second = {}) {
  std::u16string text = LoadQelString(id);
  for (const auto& [mark, value] : {std::pair{u"%1", &first}, std::pair{u"%2", &second}}) {
    const std::size_t at = text.find(mark);
    if (at != std::u16string::npos) text.replace(at, 2, *value);
  }
  return text;
}

std::u16string Number(std::int64_t n) { return U16(std::to_string(n)); }

// The symbology's name of the field's code type, "Barcode" for one the table lacks.
std::u16string CodeName(const CLayoutField& field) {
  const auto* record = dynamic_cast<const CGofLayFieldCodeData*>(field.GetData());
  if (record) {
    const auto type = static_cast<std::int32_t>(record->GetValue(CGofLayFieldCodeData::CODE_ID));
    for (const SymbologyRow& row : SymbologyRows())
      if (row.codeType == type) return row.name;
  }
  return u"Barcode";
}

std::int64_t ResourceNumber(const CLayoutField& field) {
  const auto* data = dynamic_cast<const CGofLayFieldNumberData*>(field.GetData());
  return data ? static_cast<std::int64_t>(data->GetNumber()) : 0;
}

}  // namespace

std::u16string DrawResultText(const CLayoutField& field) {
  const GofError result = field.GetLastDrawResult();
  if (result == kGofOk) return {};
  const LayFieldKind kind = field.GetKind();
  switch (result) {
    case kGofCharMissing:
    case kGofBadSizeIndex:
    case kGofFontNotRegistered:
    case kGofFontNoGlyph:
      if (kind == kLayText || kind == kLaySimpleText || kind == kLayClock) {
        const CLayoutFieldAttrs* attrs = field.GetFieldAttrs();
        return Fill(kIdsFontMissing, Number(attrs ? attrs->FONT : 0));
      }
      break;
    case kCodeBadLength:
    case kCodeBadData: {
      // What the engine refuses is what the code structure failed to build: its reason.
      const auto* code = dynamic_cast<const CLayoutFieldCode*>(&field);
      if (code && code->GetStructureError()) return CodeName(field) + u": " + CodeStructureStatusText(code->GetStructureError());
      return Fill(result == kCodeBadData ? kIdsCodeBadData : kIdsCodeBadLength, CodeName(field));
    }
    case kCodeBadCheckDigit: return Fill(kIdsCodeCheckDigit, CodeName(field));
    case kCodeTooSmall: return Fill(kIdsCodeTooSmall, CodeName(field));
    case kGofNoContent: return LoadQelString(kIdsNoContent);
    case kGofTextTooWide: return LoadQelString(kIdsTextTooWide);
    default: break;
  }
  if (kind == kLayLogo && result == kGofRscNotFound) return Fill(kIdsLogoMissing, Number(ResourceNumber(field)));
  if (kind == kLayRegion && result == kGofRscNotFound) return Fill(kIdsRegionMissing, Number(ResourceNumber(field)));
  return Fill(kIdsOtherError, Number(result), Utf8ToUtf16(GofErrorName(result)));
}

}  // namespace qel
