#include "codes/structures/SymbologyTable.h"

#include "engine/code/CodeMgr.h"

namespace {

constexpr const char16_t* kDigits = u"0123456789";
constexpr const char16_t* kAny = u"";
// "%" stands twice in both sets; the tables have always held them so.
constexpr const char16_t* kCode39Chars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ$/-. +%%";
constexpr const char16_t* kRssExpandedChars =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"%%&'()*+,-./:;<=>?_ ";

constexpr SymbologyRow kSymbologies[] = {
    {300, u"EAN 13", 3000, kCodeEan13, 13, 13, 0x1, 0, 3, 0x20A2, kDigits},
    {301, u"EAN 8", 3001, kCodeEan8, 3, 8, 0x2, 0, 3, 0x20A0, kDigits},
    {302, u"GS1-128 (EAN 128)", 3002, kCodeEan128, 1, kNoMaxLength, 0x4, 1, 3, 0x10A0, kAny},
    {303, u"Code 128", 3003, kCodeCode128, 1, kNoMaxLength, 0x8, 0, 3, 0x10A8, kAny},
    {304, u"Code 2/5 int.", 3004, kCodeCode25Int, 1, kNoMaxLength, 0x10, 0, 7, 0x10A8, kDigits},
    {305, u"Code 39", 3005, kCodeCode39, 1, kNoMaxLength, 0x20, 0, 7, 0x10A8, kCode39Chars},
    {306, u"UPC", 3006, kCodeEan13, 13, 13, 0x40, 0, 67, 0x28A2, kDigits},
    {308, u"ITF-14 (ITF Code)", 3008, kCodeItf, 1, kNoMaxLength, 0x80, 0, 7, 0xA0, kDigits},
    {310, u"EAN D3", 3010, kCodeEanD3, 24, 24, 0x100, 0, 3, 0xE0A0, kDigits},
    {311, u"PDF 417", 3011, kCodePdf417, 1, kNoMaxLength, 0x200, 0, 27, 0xA0, kAny},
    {314, u"PDF 417 AI", 3014, kCodePdf417, 1, kNoMaxLength, 0x1000, 1, 27, 0xA0, kAny},
    {315, u"GS1 DataBar Omnidirectional (RSS 14)", 3015, kCodeRss14, 13, 13, 0x2000, 1, 3,
     0x490A0, kDigits},
    {316, u"GS1 DataBar Expanded (RSS Expanded)", 3016, kCodeRssx, 2, 74, 0x4000, 1, 35, 0x10A0,
     kRssExpandedChars},
    {317, u"Composite-C-Components (Composite)", 3017, kCodeComposite, 1, kNoMaxLength, 0x8000,
     0, 3, 0xA2, kAny},
    {319, u"UPC AddOn 2", 3020, kCodeUpcAddon2, 2, 2, 0x40000, 0, 3, 0xA0, kDigits},
    {320, u"UPC AddOn 5", 3021, kCodeUpcAddon5, 5, 5, 0x80000, 0, 3, 0xA0, kDigits},
    {321, u"DataMatrix", 3018, kCodeDatamatrix, 1, 3116, 0x10000, 0, 130, 0xA0, kAny},
    {322, u"Maxicode", 3019, kCodeMaxicode, 1, 138, 0x20000, 0, 0, 0, kAny},
};

// The first row whose column (picked by `get`) equals the value.
template <typename Get>
const SymbologyRow* FirstRow(std::int32_t value, Get get) {
  for (const SymbologyRow& row : kSymbologies)
    if (get(row) == value) return &row;
  return nullptr;
}

template <typename Get, typename Out>
bool Convert(std::int32_t value, Get get, Out out, std::int32_t& result) {
  const SymbologyRow* row = FirstRow(value, get);
  if (!row) return false;
  result = out(*row);
  return true;
}

constexpr auto kBySymbology = [](const SymbologyRow& r) { return r.symbology; };
constexpr auto kByVyNet = [](const SymbologyRow& r) { return r.vyNetCode; };
constexpr auto kByCodeType = [](const SymbologyRow& r) { return r.codeType; };

}  // namespace

std::span<const SymbologyRow> SymbologyRows() { return kSymbologies; }

const SymbologyRow* FindSymbologyRow(Symbology symbology) {
  return FirstRow(symbology, kBySymbology);
}

bool VyNetCodeToCodeType(VyNetCodeId vyNetCode, std::int32_t& codeType) {
  return Convert(vyNetCode, kByVyNet, kByCodeType, codeType);
}

bool VyNetCodeToSymbology(VyNetCodeId vyNetCode, Symbology& symbology) {
  return Convert(vyNetCode, kByVyNet, kBySymbology, symbology);
}

bool SymbologyToCodeType(Symbology symbology, std::int32_t& codeType) {
  return Convert(symbology, kBySymbology, kByCodeType, codeType);
}

// The first match: CodeType 0 gives EAN 13 (not UPC), 8 gives PDF 417 (not PDF 417 AI).
bool CodeTypeToSymbology(std::int32_t codeType, Symbology& symbology) {
  return Convert(codeType, kByCodeType, kBySymbology, symbology);
}
