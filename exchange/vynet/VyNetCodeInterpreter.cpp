/*
 * Writes code data and a code structure as a run of blocks, each a four-digit id with its content
 * in braces, and parses such text back. The header block comes first, then a 2D parameter block
 * for some symbologies, then one block per structure line; in a composite, block 0282 separates
 * the linear lines from those of the 2D component. The parsing steps share one position that each
 * moves past what it has read, so they must run in that same order. Flags pass through two bit
 * tables that mirror each other, and the header's raw flag value is kept because a composite needs
 * it again later.
 */
#include "exchange/vynet/VyNetCodeInterpreter.h"

#include <cstdio>

#include "codes/structures/CodeFieldData.h"
#include "codes/structures/DbCodeDependencies.h"
#include "devres/codestructures/CsManager.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace qel {

namespace {

constexpr std::u16string_view kHeaderBlock = u"0001{";
constexpr std::u16string_view k2DBlockShort = u"0138{";
constexpr std::u16string_view k2DBlockLong = u"0311{";
constexpr CodeElementId kElementConstant = 2;
constexpr CodeElementId kElementComposite = 282;
// Characters of a constant's text that go into its block.
constexpr std::size_t kConstantLength = 30;
constexpr int kVersionLong2D = 861;
constexpr std::uint32_t kStringImported = 1122;

constexpr Symbology kPdf417 = 311, kMicroPdf = 314, kRssExpanded = 316, kDataMatrix = 321;

// CodeFlags bit -> VyNet bit; -1 none.
constexpr int kFlagToVyNet[22] = {2, 0, -1, 3, -1, 4, -1, 5, -1, -1, -1, 1, -1, 6, 8, 7, 9, -1, 11, -1, -1, -1};
// VyNet bits 1, 4 and 5, whose sense is the opposite of the code flags they stand for.
// kCodeFlagMask names the same three flags on the other side, bits 11, 5 and 7, so the two masks
// and tables must be changed together.
constexpr std::int32_t kVyNetFlagMask = 0x32;
// VyNet bit -> CodeFlags bit; -1 none.
constexpr int kVyNetToFlag[12] = {1, 11, 0, 3, 5, 7, 13, 15, 14, 16, -1, 18};
constexpr std::uint32_t kCodeFlagMask = 0x8A0;

// The width is a minimum: 7 at width 4 gives "0007", but 12345 gives five characters and would
// shift the fields behind it.
std::u16string Digits(std::int32_t value, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return Utf8ToUtf16(buf);
}

bool Has2DBlock(Symbology s) { return s == kPdf417 || s == kMicroPdf || s == kRssExpanded || s == kDataMatrix; }

VyNetCodeId VyNetIdOf(Symbology s) {
  TYSymbology record;
  return g_dbCodeDependencies.GetSymbology(s, &record) ? record.vyNetCodeId : 0;
}

// The position moves only on a match.
bool Expect(std::u16string_view text, std::size_t& pos, char16_t c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// The lines of the linear part: of a composite its second part.
const CodeStructureLines& LinearLines(const CCodeStructure& cs) {
  return cs.GetLines(cs.GetSymbology() == kSymbologyComposite ? CCodeStructure::kPartSecond
                                                             : CCodeStructure::kPartFirst);
}

}  // namespace

// Ratios other than 1 and 2 all become code 1 and are read back as 0.
int VyNetRatioCode(std::int32_t ratio) {
  switch (ratio) {
    case 1: return 4;
    case 2: return 2;
    default: return 1;
  }
}

std::int32_t RatioFromVyNetCode(int code) {
  switch (code) {
    case 4: return 1;
    case 2: return 2;
    default: return 0;
  }
}

// The structure is not const because its symbology info is switched while the elements are
// written.
bool CVyNetCodeInterpreter::GetCodeDefinition(const CCodeFieldData* data, CCodeStructure* structure,
                                              int programVersion, std::u16string& out) {
  if (!data || !structure) return false;
  const Symbology s = structure->GetSymbology();
  std::u16string text(kHeaderBlock);
  // With ratio 1, module width 3, height 100 and no flags, the digits after the id are 04 0003
  // 0100 0050; the 50 is the flag mask 0x32.
  text += Digits(VyNetIdOf(s), 4);
  text += Digits(VyNetRatioCode(data->GetRatio()), 2);
  text += Digits(data->GetModuleWidth(), 4);
  text += Digits(data->GetHeight(), 4);
  text += Digits(CodeFlagsToVyNet(data->GetFlags(), s), 4);
  text += u'}';
  if (Has2DBlock(s)) {
    const std::int32_t third = s == kDataMatrix ? data->GetRows() : data->GetSegments();
    // Newer programs get four digits for each value, older ones two, under a different block id.
    // ParseCodeDefinition tells the width from that id.
    if (programVersion >= kVersionLong2D) {
      text += k2DBlockLong;
      text += Digits(data->GetColumns(), 4) + Digits(data->GetCorrectionLevel(), 4) + Digits(third, 4) + Digits(0, 4);
    } else {
      // Two digits cannot hold more than 99, so a larger count such as 120 is written as 96.
      auto narrow = [](std::int32_t v) { return v > 99 ? 96 : v; };
      text += k2DBlockShort;
      text += Digits(narrow(data->GetColumns()), 2) + Digits(data->GetCorrectionLevel(), 2) +
              Digits(narrow(third), 2) + Digits(0, 2);
    }
    text += u'}';
  }
  structure->SetSymbologyInfo(s);
  // The result decides only whether the composite part follows. When a linear element is refused,
  // the text written up to there is still returned as the definition.
  if (GetElementDefinitions(*structure, LinearLines(*structure), text, programVersion) &&
      s == kSymbologyComposite) {
    // The second part is written under its own symbology info; the structure's own is put back
    // afterwards.
    structure->SetSymbologyInfo(structure->GetCompositeSymbology());
    text += Digits(kElementComposite, 4) + u"{" + Digits(VyNetIdOf(structure->GetCompositeSymbology()), 4) + u"}";
    GetElementDefinitions(*structure, structure->GetLines(CCodeStructure::kPartFirst), text, programVersion);
    structure->SetSymbologyInfo(s);
  }
  out = std::move(text);
  return true;
}

bool CVyNetCodeInterpreter::GetElementDefinitions(const CCodeStructure& structure, const CodeStructureLines& lines,
                                                  std::u16string& text, int programVersion) const {
  for (const CCodeStructureLine& line : lines) {
    // An empty line holds no element; the builds pass over it as well.
    if (line.CODEINHALT == kCsNone) continue;
    TYCodeElement element;
    // All refusals come before the id is appended, so the text never ends in half a block.
    if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &element)) return false;
    const CodeElementId id = line.CODEINHALT;
    // Ids 263 to 799 need version 800, and of these 283 to 799 need 840. The composite separator
    // 282 is thus known from 800 on.
    if (programVersion < 800 && id >= 263 && id <= 799) return false;
    if (programVersion < 840 && id >= 283 && id <= 799) return false;
    text += Digits(id, 4);
    text += u'{';
    if (id == kElementConstant) {
      // The text is cut to 30 characters first and filtered second, so the result can be shorter
      // than 30.
      text += structure.FilterAllowedChars(std::u16string_view(line.WERT).substr(0, kConstantLength));
    } else {
      // Unset values are left out, not written as zeros. Id 5 with STELLEN 3 and no GEWICHTUNG
      // becomes "0005{0003}".
      if (line.STELLEN != kCsNone) text += Digits(line.STELLEN, 4);
      if (line.GEWICHTUNG != kCsNone) text += Digits(line.GEWICHTUNG, 4);
    }
    text += u'}';
  }
  return true;
}

// Produces 16 numbers separated by blanks: six for the field, three for each of three lines, and
// the code length.
bool CVyNetCodeInterpreter::GetRyCodeDefinition(const CCodeFieldData* data, const CCodeStructure* structure,
                                                std::u16string& out) {
  if (!data || !structure) return false;
  // Symbologies without a case below are sent as 0.
  int ryCode = 0;
  switch (structure->GetSymbology()) {
    case 300: ryCode = 105; break;
    case 301: ryCode = 104; break;
    case 303: ryCode = 102; break;
    case 304: ryCode = 100; break;
    case 305: ryCode = 103; break;
    default: break;
  }
  std::string s = std::to_string(data->GetProjectStructureNumber()) + ' ' + std::to_string(ryCode) + ' ' +
                  std::to_string(data->GetHeight()) + ' ' + std::to_string(data->GetFlags() & 1) + " 0 " +
                  std::to_string(data->GetModuleWidth());
  const CodeStructureLines& lines = structure->GetLines(CCodeStructure::kPartFirst);
  // The list has a fixed shape, so absent lines are filled with zeros and lines after the third
  // are not sent.
  for (std::size_t i = 0; i < 3; ++i) {
    if (i < lines.size() && lines[i].POSITION != kCsNone) {
      const CCodeStructureLine& l = lines[i];
      s += ' ' + std::to_string(l.GEWICHTUNG + 1) + ' ' + std::to_string(l.CODEINHALT) + ' ' + std::to_string(l.STELLEN);
    } else {
      s += " 0 0 0";
    }
  }
  s += ' ' + std::to_string(structure->GetCodeLength());
  out = Utf8ToUtf16(s);
  return true;
}

bool CVyNetCodeInterpreter::ReadNumber(std::u16string_view text, std::size_t pos, int width,
                                       std::int32_t& number) const {
  // pos is compared with the size first, so that the subtraction cannot wrap.
  if (width < 0 || pos > text.size() || text.size() - pos < static_cast<std::size_t>(width)) return false;
  std::int32_t n = 0;
  for (int i = 0; i < width; ++i) {
    const char16_t c = text[pos + i];
    // "12}4" read at width 4 gives 12. The callers still move on by the full width.
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
  }
  number = n;
  return true;
}

std::int32_t CVyNetCodeInterpreter::CodeFlagsToVyNet(std::uint32_t codeFlags, Symbology symbology) const {
  std::int32_t v = 0;
  for (int i = 0; i < 22; ++i) {
    if (!(codeFlags & (1u << i))) continue;
    int bit = kFlagToVyNet[i];
    // RSS-14 has its own VyNet bit for flag 15: 10 instead of 7. The way back ignores bit 7 for it
    // and maps bit 10.
    if (symbology == kSymbologyRss14 && i == 15) bit = 10;
    if (bit >= 0) v |= 1 << bit;
  }
  return v ^ kVyNetFlagMask;
}

std::uint32_t CVyNetCodeInterpreter::VyNetFlagsToCodeFlags(std::int32_t vyNetFlags, Symbology symbology) const {
  std::uint32_t f = 0;
  for (int j = 0; j < 12; ++j) {
    if (!(vyNetFlags & (1 << j))) continue;
    int bit = kVyNetToFlag[j];
    if (symbology == kSymbologyRss14) {
      if (j == 7) bit = -1;
      if (j == 10) bit = 15;
    }
    if (bit >= 0) f |= 1u << bit;
  }
  // Flag 1 alone is written as 0x04 ^ 0x32 = 0x36; reading sets bits 0, 5, 7 and 11, which is
  // 0x8A1, and the mask brings it back to 1.
  f ^= kCodeFlagMask;
  // Flag bits 12 and 17 have no VyNet bit, so they are set again here from the symbology.
  switch (symbology) {
    case 302: case 303: case 304: case 305: case kSymbologyRss14: case kRssExpanded:
      if (f & 1) f |= 0x1000;
      break;
    case kPdf417: case kMicroPdf:
      f |= 0x20000;
      break;
    default: break;
  }
  return f;
}

// pos must not lie beyond the end of the text, or substr throws. Values go into data as they are
// read, so a failure can leave it partly filled.
bool CVyNetCodeInterpreter::ParseCodeHeader(std::u16string_view text, std::size_t& pos, CCodeFieldData& data,
                                            CCodeStructure& cs, std::int32_t& vyNetFlags) {
  if (text.substr(pos, kHeaderBlock.size()) != kHeaderBlock) return false;
  pos += kHeaderBlock.size();
  std::int32_t id, ratio, dots, height;
  if (!ReadNumber(text, pos, 4, id)) return false;
  pos += 4;
  std::int32_t codeType = 0;
  Symbology s = -1;
  // The id must be known as a code type and as a symbology; the symbology is also needed below to
  // translate the flags.
  if (!VyNetCodeToCodeType(id, codeType) || !VyNetCodeToSymbology(id, s)) return false;
  data.SetCodeType(codeType);
  cs.SetSymbology(s);
  if (!ReadNumber(text, pos, 2, ratio)) return false;
  pos += 2;
  // Back to the value it was written from.
  data.SetRatio(RatioFromVyNetCode(ratio));
  if (!ReadNumber(text, pos, 4, dots)) return false;
  pos += 4;
  data.SetModuleWidth(dots);
  if (!ReadNumber(text, pos, 4, height)) return false;
  pos += 4;
  data.SetHeight(height);
  if (!ReadNumber(text, pos, 4, vyNetFlags)) return false;
  pos += 4;
  data.SetFlags(VyNetFlagsToCodeFlags(vyNetFlags, s));
  return Expect(text, pos, u'}');
}

bool CVyNetCodeInterpreter::Parse2DParams(std::u16string_view text, std::size_t& pos, int width,
                                          CCodeFieldData& data) {
  std::int32_t n[4];
  // Four numbers have to be present, though the last one is not stored.
  for (std::int32_t& v : n) {
    if (!ReadNumber(text, pos, width, v)) return false;
    pos += static_cast<std::size_t>(width);
  }
  data.SetColumns(n[0]);
  data.SetRows(n[0]);
  data.SetCorrectionLevel(n[1]);
  data.SetSegments(n[2]);
  if (data.GetCodeType() == kCodeTypeDataMatrix) data.UpdateMatrixSizeIndex();
  return Expect(text, pos, u'}');
}

bool CVyNetCodeInterpreter::ParseElementDefinitions(std::u16string_view text, std::size_t& pos,
                                                    CCodeFieldData& data, CCodeStructure& cs,
                                                    std::int32_t vyNetFlags) {
  CodeStructureLines before, after;
  CodeStructureLines* current = &before;
  bool composite = false;
  // One leftover character is ignored, while two or three make the definition malformed because no
  // id fits.
  while (pos + 2 <= text.size()) {
    std::int32_t id;
    if (!ReadNumber(text, pos, 4, id)) return false;
    pos += 4;
    TYCodeElement element;
    if (!g_dbCodeDependencies.GetCodeElement(id, &element)) return false;
    if (!Expect(text, pos, u'{')) return false;
    CCodeStructureLine line;
    line.CODEINHALT = id;
    // An element without a variable holds free text up to the next closing brace; the others hold
    // fixed-width numbers.
    if (element.variableId == kNoVariable) {
      const std::size_t end = text.find(u'}', pos);
      if (end == std::u16string_view::npos) return false;
      const std::u16string_view content = text.substr(pos, end - pos);
      pos = end + 1;
      if (id == kElementComposite) {
        std::int32_t linearId = 0, linearType = 0;
        Symbology linear = -1;
        if (!ReadNumber(content, 0, 4, linearId) || !VyNetCodeToCodeType(linearId, linearType) ||
            !VyNetCodeToSymbology(linearId, linear))
          return false;
        data.SetLinearCodeType(linearType);
        cs.SetCompositeSymbology(linear);
        // The header's flags were translated for the composite symbology. The meaning of some bits
        // depends on the symbology, so they are translated again from the raw value.
        data.SetFlags(VyNetFlagsToCodeFlags(vyNetFlags, linear));
        composite = true;
        // The separator itself becomes no line; the elements after it are collected for the other
        // part.
        current = &after;
        continue;
      }
      line.WERT = content;
    } else {
      // The element's classes tell which numbers to expect, as the text does not mark them. A
      // writer has to set exactly the values these classes call for.
      if (element.formatClasses.find_first_of(u"ABCDEFGHIJZ") != std::u16string::npos) {
        if (!ReadNumber(text, pos, 4, line.STELLEN)) return false;
        pos += 4;
      }
      if (!element.secondClasses.empty()) {
        if (!ReadNumber(text, pos, 4, line.GEWICHTUNG)) return false;
        pos += 4;
      }
      if (!Expect(text, pos, u'}')) return false;
    }
    // Positions count from 0 within each part.
    line.POSITION = static_cast<std::int32_t>(current->size());
    current->push_back(std::move(line));
  }
  // Of a composite the 2D component is the first part, the linear one the second.
  if (composite) {
    // The linear lines come first in the text but belong in the second part, hence the exchange.
    // The structure receives lines only after the whole text was read.
    cs.GetLines(CCodeStructure::kPartSecond) = std::move(before);
    cs.GetLines(CCodeStructure::kPartFirst) = std::move(after);
  } else {
    cs.GetLines(CCodeStructure::kPartFirst) = std::move(before);
  }
  return true;
}

// The structure is built in a local object and handed on only after the last step, whereas data is
// changed along the way, even when the result is false.
bool CVyNetCodeInterpreter::ParseCodeDefinition(std::u16string_view text, CCodeFieldData* data,
                                                 CCodeStructure* parsed) {
  if (!m_manager || !data) return false;
  CCodeStructure cs;
  cs.SetNumber(0);
  cs.SetName(LoadQelString(kStringImported));
  cs.SetComment(LoadQelString(kStringImported));
  // This is why a manager is needed even when the structure goes to parsed.
  cs.SetDeviceMask(m_manager->GetDeviceMask());
  std::size_t pos = 0;
  std::int32_t vyNetFlags = 0;
  if (!ParseCodeHeader(text, pos, *data, cs, vyNetFlags)) return false;
  const std::int32_t type = data->GetCodeType();
  if (type == 8 || type == kCodeTypeRssExpanded || type == kCodeTypeDataMatrix) {
    const std::u16string_view block = text.substr(pos, 5);
    const int width = block == k2DBlockShort ? 2 : block == k2DBlockLong ? 4 : 0;
    // Near the end of the text the view can be shorter than five characters; adding its real size
    // keeps pos inside the text.
    pos += block.size();
    if (!Parse2DParams(text, pos, width, *data)) return false;
  }
  if (!ParseElementDefinitions(text, pos, *data, cs, vyNetFlags)) return false;
  if (parsed) {
    *parsed = cs;
    return true;
  }
  // Number 0: the code field's standard structure, which the field then uses.
  return m_manager->StoreCodeStructure(data->GetCodeFieldNumber(), &cs);
}

}  // namespace qel
