// The reading side of CParserVyLayout: layout records into a label, data records into the
// default contents of its variables.
#include <cstdlib>
#include <string>

#include "codes/structures/CodeFieldData.h"
#include "devres/codestructures/CsManager.h"
#include "exchange/vynet/CountryPriceFormats.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCodeInterpreter.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"

namespace qel {

namespace {

constexpr std::uint32_t kStringUnknownCommand = 1283;
constexpr std::uint32_t kStringUnknownLayoutCommand = 1284;
constexpr std::uint32_t kStringRecordsNotRead = 39401;  // "%1 Datensätze ... nicht ganz gelesen ..."

// Replaces the first "%1" in the text with the count, so "%1 records" and 3 give "3 records". A
// text without the mark comes back unchanged.
std::u16string FormatCount(std::u16string text, int count) {
  if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos) text.replace(at, 2, U16(std::to_string(count)));
  return text;
}
constexpr std::uint32_t kStringUnsupportedType = 1294;
constexpr VariableId kVariableOwnText = kVariableOwnTextId;
constexpr VariableId kVariableFixedSimpleText = 93;
constexpr std::int32_t kBarTextDots = 26;
// The price-per-unit text that follows a "GD" price of code 0x10 or 0x11.
constexpr std::uint16_t kVyNetCodeUnitPrice = 0x019D;

// A decimal parameter as the device's scan reads it: leading sign and digits, 0 for none.
std::int32_t Number(std::u16string_view text) {
  return static_cast<std::int32_t>(std::strtol(Utf16ToUtf8(text).c_str(), nullptr, 10));
}

void UnknownCommand(std::u16string_view letters) {
  QelAppMessageBox(LoadQelString(kStringUnknownCommand) + u": " + std::u16string(letters), MB_OK);
}

// The field's rectangle and the label area from left, top, right, bottom.
void SetLabelRect(CLayoutAttrs& a, const MicrometreCoord r[4]) {
  // SIZE_X and SIZE_Y take the right and bottom edges themselves, not the width and height: edges
  // 10, 20, 110, 70 give LABEL_X 100, LABEL_Y 50, SIZE_X 110 and SIZE_Y 70.
  a.POS_X = r[0];
  a.POS_Y = r[1];
  a.LABEL_X = r[2] - r[0];
  a.LABEL_Y = r[3] - r[1];
  a.SIZE_X = r[2];
  a.SIZE_Y = r[3];
}

// Every attribute that the reader read and the field takes.
void TakeAttrs(CLayoutField& field, const CLayoutFieldAttrs& read) {
  CLayoutFieldAttrs* own = field.GetFieldAttrs();
  if (!own) return;
  for (int i = 0; i < kFieldAttrCount; ++i) {
    const std::int32_t* from = read.AttrAt(i);
    std::int32_t* to = own->AttrAt(i);
    // ATTR_MIXED on the read side means that there is no value to hand over. On the field's side
    // it keeps the attribute from being overwritten.
    if (*from != ATTR_MIXED && *to != ATTR_MIXED) *to = *from;
  }
  field.ApplyAttrs(nullptr);
}

// The escaped digits with a separator before the last decimals.
std::u16string InsertDecimals(std::u16string digits, const TYLandRecord& land, const CParserVy& codec) {
  // Zeros are put in front until there is one digit more than the decimals, so that a digit stands
  // before the separator: "5" with 2 decimals becomes "005" and then "0,05" where the separator is
  // a comma. The separator is escaped because ApplyDataRecord later decodes the whole text as
  // device text.
  const std::size_t n = static_cast<std::size_t>(land.decimals);
  while (digits.size() <= n) digits.insert(digits.begin(), u'0');
  digits.insert(digits.size() - n, codec.EscapeChar(static_cast<std::uint8_t>(land.separator)));
  return digits;
}

std::u16string CurrencyText(const TYLandRecord& land, const CParserVy& codec) {
  std::u16string sign;
  // The currency is a byte array that ends at its first zero byte or, when full, at its last
  // element. Each byte is escaped for the same later decoding.
  for (std::uint8_t b : land.currency) {
    if (b == 0) break;
    sign += codec.EscapeChar(b);
  }
  return sign;
}

// Compares two structures by their XML alone. Number, name and comment of the received one are
// first overwritten with the held one's, so that they cannot make a difference. The caller must
// restore them if it goes on using the structure. If either XML cannot be made, the two count as
// different.
bool SameStructure(CCodeStructure& received, const CCodeStructure& held) {
  received.SetNumber(held.GetNumber());
  received.SetName(held.GetName());
  received.SetComment(held.GetComment());
  std::u16string a, b;
  return received.GetXml(a) && held.GetXml(b) && a == b;
}

// The structure the variable's field uses for the received one: 0 when it is the variable's
// standard structure, else the project's equal to it, else the received one itself under the
// next free number (0 when none is free).
std::int32_t KeepReceivedStructure(CCsManager& manager, VariableId id, CCodeStructure received) {
  // Kept here because every SameStructure call below overwrites them in the received structure.
  // That structure is a copy, so the caller's own stays as it was parsed.
  const std::u16string name = received.GetName(), comment = received.GetComment();
  if (const CCodeStructure* standard = manager.GetCodeStructure(id, 0); standard && SameStructure(received, *standard))
    return 0;
  CodeStructurePointers held;
  manager.ListCodeStructures(&held);
  for (CCodeStructure* cs : held)
    if (SameStructure(received, *cs)) return cs->GetNumber();
  // No equal structure was found, and the comparisons left the name and comment of the last held
  // one behind. The received ones go back in before the structure is stored.
  received.SetName(name);
  received.SetComment(comment);
  const std::int32_t number = manager.GetFreeNumber();
  if (number <= 0) return 0;
  received.SetNumber(number);
  // If storing or saving to the project fails, the result is 0, the same as for the standard
  // structure. The caller cannot tell the two cases apart.
  if (!manager.StoreCodeStructure(0, &received) || !manager.SaveToProject()) return 0;
  return number;
}

}  // namespace

// The outer loop takes one record at a time, the inner one its elements. Nothing but list marks
// counts until an EV element of code 0 has opened a label; a later EV with another code hands the
// element stream to ReadField, which consumes it up to that field's end. The result says whether a
// label was opened, even if some records were not read whole.
bool CParserVyLayout::ReadLayout(CLabel* label, std::int32_t* length) {
  // Rewinding first lets the same commands be read again: ReadVyNetLayout runs ReadData over them
  // after this method.
  if (!m_commands || !m_commands->Rewind()) return false;
  bool started = false;
  int openLayouts = 0, nesting = 0;
  // The four edges arrive as separate elements, so they are collected outside both loops. The
  // label's rectangle is worked out anew after each one and is complete only when the last has
  // come.
  MicrometreCoord rect[4] = {0, 0, 0, 0};
  std::int32_t labelLength = 0;
  std::u16string letters, p1, p2, p3;
  std::uint8_t code = 0;
  int unread = 0;
  while (m_commands->NextCommand()) {
    bool nested = false;  // a list opened: its data belongs to the list's own records
    while (m_commands->ParseSubcommand(letters, code, p1, p2, p3, m_progress)) {
      if (letters == u"EV") {
        if (code == 0) {
          started = true;
          ++openLayouts;
        } else if (started && label) {
          // The result is not looked at: a field that cannot be built is left out and reading goes
          // on with the next element.
          ReadField(code, label);
        }
        continue;
      }
      if (letters == u"LV" && code == 0x01) {
        ++nesting;
        nested = true;
        // Leaves the rest of this record unread on purpose. The nested flag keeps that remainder
        // from being counted as a record not read whole.
        break;
      }
      // An end mark closes the innermost open thing, a list before a layout, and ends the reading
      // of this record.
      if (letters == u"LX" && code == 0x02) {
        if (nesting > 0)
          --nesting;
        else if (openLayouts > 0)
          --openLayouts;
        break;
      }
      if (!started || !label) continue;
      // A working copy: changes reach the label through ApplyLayoutAttrs at the end of the loop
      // body. The branches that change nothing skip that with continue.
      CLayoutAttrs attrs = label->GetLayoutAttrs();
      if (letters == u"EL") {
        if (code == 0x00) {
          attrs.ID = Number(p1);
        } else if (code >= 0x01 && code <= 0x04) {
          // Edges are converted with the DPM the label has at this moment, so the resolution
          // element has to come before them. Codes 1 to 4 are left, top, right and bottom.
          rect[code - 1] = DotsToMicrometres(Number(p1), attrs.DPM);
          SetLabelRect(attrs, rect);
        } else {
          QelAppMessageBox(LoadQelString(kStringUnknownLayoutCommand), MB_OK);
          continue;
        }
      } else if (letters == u"EW") {
        if (code == 0x0D) {
          static constexpr DotsPerMetre kResolutions[] = {6000, 7500, 8000, 12000};
          const std::int32_t n = Number(p1);
          // The parameter counts from 1, so 3 picks 8000 dots per metre. Any other number leaves
          // the label's resolution as it is.
          if (n >= 1 && n <= 4) attrs.DPM = kResolutions[n - 1];
        } else if (code != 0x01) {
          QelAppMessageBox(LoadQelString(kStringUnknownLayoutCommand), MB_OK);
          continue;
        }
      } else if (letters == u"ET" && code == 0x01) {
        attrs.SetName(DecodeDeviceText(p1, &attrs));
      } else if (letters == u"GL" && code == 0x36) {
        // The length is not put on the label here. It goes back through the length parameter, and
        // ReadVyNetLayout applies it once the fields exist.
        labelLength = Number(p1);
        continue;
      } else {
        continue;
      }
      label->ApplyLayoutAttrs(attrs);
    }
    // A record whose elements wanted more data than it carries, or that ended without taking
    // all of it, was not read whole: the user hears how many.
    if (m_commands->DataRanOut() || (!nested && m_commands->DataUnread())) ++unread;
    // A list or layout left open at the end of a record must not swallow the end marks of the next
    // one. The started flag and the edges do carry over.
    nesting = 0;
    openLayouts = 0;
  }
  if (unread > 0)
    QelAppMessageBox(FormatCount(LoadQelString(kStringRecordsNotRead), unread), MB_OK | MB_ICONWARNING);
  if (length) *length = labelLength;
  return started;
}

// Turns an alignment code into the horizontal and vertical attributes plus the two STIL flags. A
// code the field type does not take returns false and leaves the attributes untouched.
bool CParserVyLayout::SetAlignFromCode(int type, int code, CLayoutFieldAttrs& attrs) const {
  if (code < 0 || code > 18) return false;
  // Code 18 on a logo clears both flags and leaves the alignment as it was.
  if (type == kVyFieldLogo && code == 18) {
    attrs.STIL1 = 0;
    attrs.STIL2 = 0;
    return true;
  }
  if (type == kVyFieldLogo && code >= 9) {
    attrs.STIL1 = 1;
    attrs.STIL2 = 1;
  } else if (type == kVyFieldLogo || ((type == kVyFieldText || type == kVyFieldSimpleText) && code <= 17) ||
             (type == kVyFieldOwnText && code <= 2)) {
    attrs.STIL1 = 1;
    attrs.STIL2 = 0;
  } else {
    return false;
  }
  static constexpr std::int32_t kH[] = {1, 4, 2};
  // Codes run through three rows of three positions, and 9 to 17 repeat 0 to 8. Code 5 gives
  // column 2 and row 1, so ADJUST_H 2 and ADJUST_V 4; code 14 gives the same pair, and for a logo
  // also STIL2 1. Own texts take codes 0 to 2, so they stay in the first row.
  const int n = code % 9;
  attrs.ADJUST_H = kH[n % 3];
  attrs.ADJUST_V = kH[n / 3];
  return true;
}

// Collects all elements up to the field's end mark first and creates the field afterwards, because
// creation needs the variable and the whole rectangle. By the time null is returned for a field
// that cannot be built, its elements have been consumed, so the caller can read on. The returned
// pointer does not own the field.
CLayoutField* CParserVyLayout::ReadField(int type, CLabel* label) {
  if (!label || !m_commands) return nullptr;
  int kind = 0;
  VariableId fixed = 0;
  switch (type) {
    case kVyFieldText: kind = kLayText; break;
    case kVyFieldSimpleText: kind = kLaySimpleText; break;
    case kVyFieldOwnText: kind = kLayText; fixed = kVariableOwnText; break;
    case kVyFieldCode: kind = kLayCode; break;
    case kVyFieldLine: kind = kLayLine; break;
    case kVyFieldRect: kind = kLayRect; break;
    case kVyFieldLogo: kind = kLayLogo; break;
    case kVyFieldClock: kind = kLayClock; break;
    case kVyFieldRegion: kind = kLayRegion; break;
    case kVyFieldFixedSimpleText: kind = kLaySimpleText; fixed = kVariableFixedSimpleText; break;
    default: {
      QelAppMessageBox(LoadQelString(kStringUnsupportedType), MB_OK);
      // Passed over up to its own end, so that the fields after it are read.
      std::u16string letters, p1, p2, p3;
      std::uint8_t code = 0;
      while (m_commands->ParseSubcommand(letters, code, p1, p2, p3, m_progress))
        if (letters == u"LX" && code == 0x02) break;
      return nullptr;
    }
  }
  CLayoutFieldAttrs attrs(true);
  MicrometreCoord r[4] = {0, 0, 0, 0};
  bool haveNumber = false, haveText = false, ended = false;
  std::uint32_t number = 0;
  VariableId explicitId = 0;
  std::int32_t vyNetCode = -1;
  std::u16string content;
  const DotsPerMetre dpm = label->GetLayoutAttrs().DPM;
  std::u16string letters, p1, p2, p3;
  std::uint8_t code = 0;
  while (m_commands->ParseSubcommand(letters, code, p1, p2, p3, m_progress)) {
    const std::int32_t v = Number(p1);
    if (letters == u"LX" && code == 0x02) {
      ended = true;
      break;
    }
    if (letters == u"EL") {
      if (code >= 0x01 && code <= 0x04)
        r[code - 1] = DotsToMicrometres(v, dpm);
      else
        UnknownCommand(u"EL");
    } else if (letters == u"EW") {
      switch (code) {
        case 0x00: attrs.FONT = v; break;
        // Degrees become single bits: 90 gives 2, 180 gives 4, 270 gives 8, and anything else
        // counts as unrotated, 1.
        case 0x01: attrs.ROTATION = v == 90 ? 2 : v == 180 ? 4 : v == 270 ? 8 : 1; break;
        case 0x03: SetAlignFromCode(type, v, attrs); break;
        // Values 1 to 4 become the bits 2 to 16, so 3 gives 8; anything outside gives 1. FRAME
        // below works the same way with one step more.
        case 0x04: attrs.FILL = v >= 1 && v <= 4 ? 1 << v : 1; break;
        case 0x05: attrs.FRAME = v >= 1 && v <= 5 ? 1 << v : 1; break;
        case 0x06: attrs.AUTOLINE = v; break;
        case 0x07: attrs.PATTERN = v; break;
        case 0x08:
          // Zero means size 1 with STIL1 cleared. The alignment element sets STIL1 too, so of the
          // two the one read later decides.
          if (v == 0) {
            attrs.SIZE = 1;
            attrs.STIL1 = 0;
          } else {
            attrs.SIZE = v;
          }
          break;
        case 0x09: explicitId = v; break;
        case 0x0A: number = static_cast<std::uint32_t>(v); haveNumber = true; break;
        case 0x0B: attrs.LEADING = v; break;
        case 0x0C:
          attrs.UEBERL = v == 1 || v == 3 ? 1 : 0;
          attrs.UNTERL = v == 2 || v == 3 ? 1 : 0;
          break;
        default: UnknownCommand(u"EW"); break;
      }
    } else if (letters == u"LW" && code == 0x02) {
      vyNetCode = v;
      // Clearing the explicit id makes the later of the two elements win: an EW 09 read after this
      // one sets the id again and takes precedence over the code.
      explicitId = 0;
    } else if (letters == u"GT" && code == 0x00) {
      content = p1;
      haveText = true;
    }
  }
  // The elements ran out before the end mark. Nothing has been inserted yet, so the label stays
  // unchanged.
  if (!ended) return nullptr;

  CDbLayoutFields* db = label->GetFieldDatabase();
  const DeviceType deviceType = label->GetLayoutAttrs().DEVICE_TYPE;
  // The variable is sought in falling order of precision: the explicit id, the variable with the
  // VyNet code for this device type, the id fixed for the field type, and last a variable found by
  // kind. An own text with neither id nor code thus lands on 131.
  VariableId id = explicitId;
  if (id == 0 && vyNetCode >= 0 && db)
    if (CLayoutFieldVar* var = db->FindVariableByVyNetCode(static_cast<std::uint16_t>(vyNetCode), deviceType))
      id = var->GetVariableId();
  if (id == 0) id = fixed;
  if (id == 0 && db)
    if (CLayoutFieldVar* var = db->FindVariableByKind(kind, deviceType)) id = var->GetVariableId();
  if (id == 0 || r[0] < 0 || r[1] < 0) return nullptr;

  std::unique_ptr<CLayoutField> created = CLayoutFieldFactory::CreateField(label, id, Rect{r[0], r[1], r[2], r[3]});
  if (!created) return nullptr;
  // The raw pointer is taken before InsertField receives the unique_ptr; from there on the field
  // is reached through it alone.
  CLayoutField* field = created.get();
  if (!label->InsertField(0xFFFF, created)) return nullptr;
  TakeAttrs(*field, attrs);
  CGofLayFieldData* data = field->GetData();
  if (!data) return nullptr;
  if (haveText && (type == kVyFieldText || type == kVyFieldSimpleText || type == kVyFieldOwnText))
    if (auto* text = dynamic_cast<CGofLayFieldTextBase*>(data))
      text->SetText(DecodeDeviceText(content, &label->GetLayoutAttrs()));
  if (type == kVyFieldCode)
    if (auto* codeData = dynamic_cast<CGofLayFieldCodeData*>(data)) {
      // The bar height is the field's height in dots less kBarTextDots: 100 dots give 74. A field
      // of 20 dots gives 0, since a negative number would turn huge in the unsigned cast.
      const std::int32_t bars = label->MicrometresToDots(r[3] - r[1]) - kBarTextDots;
      codeData->SetValue(CGofLayFieldCodeData::CODE_HEIGHT, static_cast<std::uint32_t>(bars > 0 ? bars : 0));
    }
  if (haveNumber && (type == kVyFieldLogo || type == kVyFieldRegion))
    if (auto* n = dynamic_cast<CGofLayFieldNumberData*>(data)) n->SetNumber(number);
  return field;
}

std::u16string CParserVyLayout::FormatWeight(std::u16string_view unit, std::u16string_view exponent,
                                             std::u16string_view value) const {
  std::u16string digits(value);
  // The sign of the exponent is dropped and its amount is the number of decimals. Unit "kg",
  // exponent "-3" and value "250" are padded to "0250" and give "0,250 kg".
  const std::size_t n = static_cast<std::size_t>(std::abs(Number(exponent)));
  while (digits.size() <= n) digits.insert(digits.begin(), u'0');
  digits.insert(digits.size() - n, u",");
  return digits + u" " + std::u16string(unit);
}

std::u16string CParserVyLayout::FormatPrice(std::u16string_view letters, std::u16string_view country,
                                            std::u16string_view digits) const {
  TYLandRecord land;
  // For a country not in the table the digits go back as they came, without separator or currency.
  if (!CLandSpecification().Lookup(static_cast<std::int16_t>(Number(country)), &land)) return std::u16string(digits);
  std::u16string price = InsertDecimals(std::u16string(digits), land, *this);
  // Only PD prices carry the currency sign in their text. A sign position that is neither before
  // nor after leaves it out there too.
  if (letters != u"PD") return price;
  const std::u16string sign = CurrencyText(land, *this);
  if (land.signPosition == kLandSignBefore) return sign + u" " + price;
  if (land.signPosition == kLandSignAfter) return price + u" " + sign;
  return price;
}

// Finds the variable by a number made of the letters' base and the code, GT with 0x05 giving
// 0x0705, and writes the decoded value into its default data. Unknown letters, or no variable or
// data for the number, return false and change nothing.
bool CParserVyLayout::ApplyDataRecord(std::u16string_view letters, std::uint8_t code, std::u16string_view value,
                                      CLabel* label) {
  if (!label) return false;
  static constexpr struct {
    std::u16string_view letters;
    std::uint16_t base;
  } kBases[] = {{u"GW", 0x0100}, {u"GL", 0x0200}, {u"GD", 0x0300}, {u"GT", 0x0700},
                {u"PL", 0x3200}, {u"PD", 0x3300}, {u"WL", 0x9200}};
  std::uint16_t base = 0;
  for (const auto& b : kBases)
    if (b.letters == letters) base = b.base;
  if (base == 0) return false;
  CDbLayoutFields* db = label->GetFieldDatabase();
  const CLayoutAttrs& attrs = label->GetLayoutAttrs();
  CLayoutFieldVar* var = db ? db->FindVariableByVyNetCode(static_cast<std::uint16_t>(base + code), attrs.DEVICE_TYPE)
                            : nullptr;
  CGofLayFieldData* data = var ? var->GetDefaultData() : nullptr;
  if (!data) return false;
  const std::u16string text = DecodeDeviceText(value, &attrs);
  switch (var->GetKind()) {
    case kLayText:
    case kLaySimpleText:
      if (auto* t = dynamic_cast<CGofLayFieldTextBase*>(data)) t->SetText(text);
      return true;
    case kLayLogo:
      if (auto* n = dynamic_cast<CGofLayFieldNumberData*>(data)) n->SetNumber(static_cast<std::uint32_t>(Number(text)));
      return true;
    case kLayCode: {
      bool ok = true;
      std::int32_t kept = 0;
      auto* record = dynamic_cast<CGofLayFieldCodeData*>(data);
      auto* manager = dynamic_cast<CCsManager*>(label->GetCodeStructureManager());
      if (record && manager) {
        CCodeFieldData codeData(*record);
        codeData.SetDeviceType(attrs.DEVICE_TYPE);
        codeData.SetCodeFieldNumber(var->GetVariableId());
        codeData.SetProjectStructureNumber(static_cast<std::int32_t>(var->GetCodeStructureNumber()));
        CCodeStructure parsed;
        ok = CVyNetCodeInterpreter(manager).ParseCodeDefinition(text, &codeData, &parsed);
        // The received structure becomes one of the project's: put over the variable's
        // standard structure it would change every label of the combination for this run
        // and be gone with the next save.
        if (ok) kept = KeepReceivedStructure(*manager, var->GetVariableId(), parsed);
        codeData.SetProjectStructureNumber(kept);
        codeData.ToDeviceData(record, attrs.DPM);
      }
      var->SetCodeStructureNumber(static_cast<std::uint32_t>(kept));
      return ok;
    }
    default:
      // Variables of other kinds are accepted without a change to their data.
      return true;
  }
}

// Goes through the same records as ReadLayout but applies values only inside an open list. Weights
// and prices arrive in several parameters and are first folded into one text in p1, so that a
// single call at the end serves every kind of record. The result is true even if no value was
// applied.
bool CParserVyLayout::ReadData(CLabel* label, std::int32_t* length) {
  if (!m_commands || !m_commands->Rewind()) return false;
  int nesting = 0;
  std::int32_t labelLength = 0;
  std::u16string letters, p1, p2, p3;
  std::uint8_t code = 0;
  while (m_commands->NextCommand()) {
    while (m_commands->ParseSubcommand(letters, code, p1, p2, p3, m_progress)) {
      if (letters == u"LV" && code == 0x01) {
        // Unlike in ReadLayout the record is read on, since the values inside the list are what is
        // wanted here. The list mark itself also reaches ApplyDataRecord, which turns it away as
        // unknown letters.
        ++nesting;
      } else if (letters == u"LX" && code == 0x02) {
        if (nesting > 0) --nesting;
        break;
      }
      if (letters == u"GW" && code == 0x0C) {
        if (label) {
          CLayoutAttrs attrs = label->GetLayoutAttrs();
          // Put on the label at once, because the texts that follow are decoded with the label's
          // attributes.
          attrs.SetFontpage(Number(p1));
          label->ApplyLayoutAttrs(attrs);
        }
      } else if (letters == u"GL" && code == 0x36) {
        labelLength = Number(p1);
      }
      const bool gd = letters == u"GD", pd = letters == u"PD";
      bool unitPrice = false;
      // GD codes below 0x10 are weights and those from 0x10 on prices. For PD only 0x10 to 0x1F
      // are prices. A weight has unit, exponent and value in its parameters, a price has country
      // and digits.
      if ((gd && code < 0x10) || (pd && (code < 0x10 || code >= 0x20))) {
        p1 = FormatWeight(p1, p2, p3);
      } else if (gd || (pd && code <= 0x1F)) {
        TYLandRecord land;
        // The price per unit follows a base price, with the country's own currency.
        unitPrice = gd && (code == 0x10 || code == 0x11) &&
                    CLandSpecification().Lookup(static_cast<std::int16_t>(Number(p1)), &land);
        const std::u16string country = p1;
        p1 = FormatPrice(letters, country, p2);
        // Only the low byte 0x9D is passed, since GW brings the base 0x0100 and the two make
        // 0x019D again. A currency "EUR" gives the text "EUR/xx".
        if (unitPrice && nesting >= 1) ApplyDataRecord(u"GW", kVyNetCodeUnitPrice & 0xFF,
                                                       CurrencyText(land, *this) + u"/xx", label);
      }
      if (nesting >= 1) ApplyDataRecord(letters, code, p1, label);
    }
    nesting = 0;
  }
  if (length) *length = labelLength;
  return true;
}

bool ReadVyNetLayout(CLabel& label, CVyNetCommands& commands, CProgressControl* progress) {
  CParserVyLayout reader(kVyNetReaderMode, &commands, kVyNetFileVersion, progress);
  std::int32_t length = 0;
  // Without an opened label nothing is rebuilt, and the data records are not tried.
  if (!reader.ReadLayout(&label, &length)) return false;
  // The contents of the label's variables travel beside its layout (a label printer's data
  // records, in a file or in what a device hands back): without them every variable came
  // back with its default and every barcode without its structure.
  std::int32_t dataLength = 0;
  // Both passes may meet a length element, and the greater length counts.
  if (reader.ReadData(&label, &dataLength) && dataLength > length) length = dataLength;
  // The label is lengthened before the fields are clipped, or fields in the added part would be
  // cut at the old end. The device layout is created last, from the clipped fields and their
  // updated contents.
  label.ExtendLabelLength(length);
  label.ClipFieldsToLabel();
  label.UpdateFieldContents();
  label.CreateDeviceLayout();
  return true;
}

}  // namespace qel
