#pragma once
// Code structures for the tests, written line by line, with the contents of the variables
// they take and the three strings a build gives.
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeStructure.h"
#include "foundation/TextConv.h"

namespace cstest {

// Code elements.
enum : std::int32_t {
  kKonstante = 2, kGewicht = 3, kPreis = 4, kCodestring01 = 5, kDatum01 = 7, kLosnummer = 10,
  kPlu = 13, kAi00 = 15, kAi01 = 16, kAi10 = 17, kAi15 = 20, kAi21 = 28, kAi310 = 23,
  kMiddlePz = 29, kAi02 = 59, kPzOverAll = 99, kTextfeld01 = 118, kAi3102 = 265,
};
// Element formats.
enum : std::int32_t {
  kTwoDecimals = 3, kSixDigits = 13, kFiveDigits = 14, kFourDigits = 15, kYyMmDd = 19,
};
// Variables.
enum : std::int32_t { kVarWeight = 1, kVarPrice = 7, kVarPlu = 11, kVarLot = 60, kVarText = 61 };

struct L {
  std::int32_t element;
  std::int32_t stellen = kCsNone;
  std::int32_t gewichtung = kCsNone;
  std::u16string wert = u"";
};

inline CCodeStructureLine Line(const L& l) {
  CCodeStructureLine line;
  line.CODEINHALT = l.element;
  line.STELLEN = l.stellen;
  line.GEWICHTUNG = l.gewichtung;
  line.WERT = l.wert;
  return line;
}

inline CCodeStructure Make(Symbology symbology, std::initializer_list<L> lines,
                           std::initializer_list<L> second = {}, Symbology composite = kCsNone) {
  CCodeStructure cs;
  cs.SetNumber(1);
  cs.SetSymbology(symbology);
  cs.SetCompositeSymbology(composite);
  for (const L& l : lines) cs.GetLines(CCodeStructure::kPartFirst).push_back(Line(l));
  for (const L& l : second) cs.GetLines(CCodeStructure::kPartSecond).push_back(Line(l));
  return cs;
}

class Contents {
 public:
  Contents(std::initializer_list<std::pair<std::int32_t, std::u16string>> items = {}) {
    for (const auto& [id, text] : items) Set(id, text);
  }
  void Set(std::int32_t id, std::u16string text) {
    auto item = std::make_unique<TYCedItem>();
    item->id = id;
    item->text = std::move(text);
    list.Add(std::move(item));
  }
  CCedListFieldData list;
};

struct Built {
  bool ok = false;
  std::u16string code, composite, plain;
  std::int32_t error = -1;
  std::int32_t firstError = -1;
};

inline Built Build(CCodeStructure& cs, Contents* contents = nullptr) {
  Built b;
  b.ok = cs.BuildCodeString(contents ? &contents->list : nullptr, b.code, b.composite, b.plain, &b.error,
                            &b.firstError);
  return b;
}

// Readable in failure messages.
inline std::string U8(std::u16string_view s) { return qel::Utf16ToUtf8(s); }

}  // namespace cstest
