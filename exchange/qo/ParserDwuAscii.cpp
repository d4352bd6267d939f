/*
 * Turns label layouts and logos into table records and builds them again from table lines. On the
 * way out a Convert call empties the lists and fills the output ones, then the matching Write
 * calls hand those to m_codec, which lays out the columns. On the way in a Read call gathers
 * parsed lines in the input lists, and ImportLabel or BuildLogo then picks its records from there.
 * Layouts count in micrometres and records in device dots, so both directions must apply the same
 * resolution and the same field offset. The label and progress control are borrowed for the length
 * of one call.
 */
#include "exchange/qo/ParserDwuAscii.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/logos/GofLogo.h"
#include "devfield/text/DeviceText.h"
#include "foundation/ProgressControl.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"

namespace qel {

namespace {

// Counted in UTF-16 units. A unit needs at most 3 bytes in UTF-8, so 20 of them fit the 60 bytes
// below.
constexpr std::size_t kNameChars = 20;
constexpr std::size_t kNameUtf8Bytes = 60;
constexpr std::size_t kTextUtf8Bytes = 1500;
constexpr std::size_t kLogoChunkBytes = 501;
// One byte less than a chunk, which leaves room for the zero that ConvertLogo puts behind the
// name.
constexpr std::size_t kLogoNameBytes = 500;
constexpr int kProgressRange = 1000;

// The price fields are placed from the label's far edge on the device.
constexpr VariableId kVariablePrintedAfterLabel1 = 59;
constexpr VariableId kVariablePrintedAfterLabel2 = 74;
// The fixed text, the only variable whose text the device's tables carry for its own.
constexpr VariableId kVariableFixText = 131;

// The longest head of utf8 of at most capacity bytes that ends between characters.
std::size_t Utf8Head(std::string_view utf8, std::size_t capacity) {
  if (utf8.size() <= capacity) return utf8.size();
  // utf8[n] is the first byte left out, and it exists because the text is longer than capacity.
  // While it is a continuation byte the cut lies inside a character and moves back: the bytes 61
  // C3 A9 with capacity 2 step from A9 to the lead byte C3 and give 1.
  std::size_t n = capacity;
  while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Zeroes the whole buffer first, so that a shorter text is followed by zeros, where UpToZero
// stops. Bytes beyond capacity or the buffer are dropped; a text that fills the buffer has no zero
// behind it.
template <std::size_t N>
void CopyInto(std::array<std::uint8_t, N>& buffer, std::string_view bytes, std::size_t capacity) {
  buffer.fill(0);
  std::memcpy(buffer.data(), bytes.data(), std::min({bytes.size(), capacity, N}));
}

// The view points into the buffer and lasts no longer than its record. Without a zero within limit
// it covers all of limit, itself held to the buffer's size.
template <std::size_t N>
std::string_view UpToZero(const std::array<std::uint8_t, N>& buffer, std::size_t limit = N) {
  const auto* p = reinterpret_cast<const char*>(buffer.data());
  const std::size_t n = std::min(limit, N);
  return std::string_view(p, std::find(p, p + n, '\0') - p);
}

// Goes on behind the inserted text, so a replacement is not searched again. from must not be
// empty: it would be found at each position and the loop would not end.
std::u16string ReplaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::u16string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// A line break as the device writes it into a text; any other line feed too, since a line
// feed would split the table's line.
std::u16string EscapeLineBreaks(const std::u16string& text) {
  // A lone carriage return is dropped, not turned into a break: "a\r\nb\rc" becomes "a@0Abc".
  return ReplaceAll(ReplaceAll(ReplaceAll(text, u"\r\n", u"@0A"), u"\n", u"@0A"), u"\r", u"");
}

// Takes the hex digit in either case. A break that was CR LF before the export comes back as LF
// alone.
std::u16string UnescapeLineBreaks(const std::u16string& text) {
  return ReplaceAll(ReplaceAll(text, u"@0a", u"\n"), u"@0A", u"\n");
}

// Tests by a round trip: the bytes count as UTF-8 when decoding and encoding them gives the same
// bytes again. Callers read a text that fails this as code page 1252.
bool IsValidUtf8(std::string_view s) { return Utf16ToUtf8(Utf8ToUtf16(s)) == s; }

// A coordinate taken back by the offset it was moved by: the table keeps 16 bits, so a field
// moved above the label's top edge by the head length comes back from its wrapped value.
std::int32_t Unshift(std::uint16_t value, std::int32_t offset) {
  // With offset -30 a top of 10 is stored as -20, that is 65516; 65516 + 30 = 65546 wraps to 10.
  // The result lies in 0 to 65535 and cannot be negative, so the caller's bounds check has to
  // catch what does not fit.
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(value) - offset);
}

FontPage StoredFontPage(const CLayoutAttrs& a) { return static_cast<FontPage>(a.GetFontpage(true)); }

}  // namespace

CParserDwuAscii::~CParserDwuAscii() {
  // Called from a destructor, the virtual Clear resolves to this class's version; an override in a
  // derived class does not run here.
  Clear();
  m_label = nullptr;
  m_progress = nullptr;
}

// Empties the input lists as well, so a conversion also discards the tables read before it, and
// pointers obtained from FindLost end here.
void CParserDwuAscii::Clear() {
  m_etstOut.clear();
  m_fostOut.clear();
  m_lostOut.clear();
  m_restOut.clear();
  m_etstIn.clear();
  m_fostIn.clear();
  m_lostIn.clear();
}

bool CParserDwuAscii::ConvertLabel(CLabel* label, CRangeProgressControl* progress) {
  Clear();
  if (!label) return false;
  m_label = label;
  m_progress = progress;
  if (m_progress) {
    m_progress->SetRange(0, kProgressRange);
    m_progress->SetPos(0);
  }
  // The first step that fails stops the rest, but the records added until then stay in the output
  // lists.
  const bool ok = AddEtstRecord() && AddFostRecords() && AddRestRecord();
  if (m_progress) m_progress->SetPos(0);
  m_label = nullptr;
  m_progress = nullptr;
  return ok;
}

bool CParserDwuAscii::AddEtstRecord() {
  if (!m_label) return false;
  const CLayoutAttrs& a = m_label->GetLayoutAttrs();
  const std::int32_t w = MicrometresToDots(a.SIZE_X, a.DPM);
  const std::int32_t h = MicrometresToDots(a.SIZE_Y, a.DPM);
  const std::int32_t gap = MicrometresToDots(a.DISTANCE, a.DPM);
  auto r = std::make_unique<TYetst>();
  r->recordFlag = 0;
  // ImportLabel finds a label's fields by fieldLabelNumber, so it must equal the labelNumber that
  // AddFostRecord writes.
  r->labelNumber = r->fieldLabelNumber = static_cast<std::int16_t>(a.ID);
  // The area starts at 0, 0 and spans the whole label; the layout's own position goes into the
  // field rectangles instead. Without REVERSION the gap counts as part of the height: 400 dots and
  // a gap of 24 give 424, and ApplyEtst takes the 24 off again.
  r->coords = {1, 4, 0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(a.REVERSION ? h : h + gap)};
  std::uint32_t rotation = 0;
  switch (a.ROTATION) {
    case 2: rotation = 1; break;
    case 4: rotation = 2; break;
    case 8: rotation = 3; break;
    default: break;
  }
  r->attrWord = 0x1000000 + rotation;
  r->gap = static_cast<std::int16_t>(gap);
  // Bit 0 holds REVERSION and bit 1 the 8000 resolution. ApplyEtst reads a clear bit 1 as 7500, so
  // any other resolution is not preserved.
  r->labelFlags = static_cast<std::uint16_t>((a.REVERSION ? 1 : 0) | (a.DPM == 8000 ? 2 : 0));
  r->labelWidth = static_cast<std::uint16_t>(w);
  r->formFeed = static_cast<std::uint16_t>(MicrometresToDots(a.FORM_FEED, a.DPM));
  const std::u16string name = a.NAME.substr(0, kNameChars);
  const std::string utf8 = Utf16ToUtf8(name);
  CopyInto(r->nameUtf8, std::string_view(utf8).substr(0, Utf8Head(utf8, kNameUtf8Bytes)), kNameUtf8Bytes);
  // Both spellings of the name are filled whatever m_form is; the codec picks the one its form
  // calls for.
  std::string device;
  UnicodeToDeviceText(name, a.DEVICE_TYPE, StoredFontPage(a), &device);
  CopyInto(r->nameDevice, device, TYetst::kNameDeviceSize);
  m_etstOut.push_back(std::move(r));
  return true;
}

bool CParserDwuAscii::AddFostRecords() {
  if (!m_label) return false;
  const CLayoutAttrs& a = m_label->GetLayoutAttrs();
  std::vector<CLayoutField*> fields;
  m_label->GetFieldList(fields, false, false);
  for (CLayoutField* field : fields) {
    if (m_progress) m_progress->StepIt();
    const Rect r = field->GetRect();
    // An empty field or one reaching outside the layout area is passed over without failing the
    // label; touching the far edge still counts as inside. CreateFieldFromFost applies the same
    // limits on the way back.
    if (IsRectEmpty(r) || r.left < 0 || r.top < 0 || r.right > a.LABEL_X || r.bottom > a.LABEL_Y) continue;
    // Unlike a field outside the area, one without a variable or attributes ends the whole
    // conversion.
    if (!AddFostRecord(field)) return false;
  }
  return true;
}

// Needs m_label, which both callers check. With a height of 400, a gap of 24, a head length of 16
// and position 0, an ordinary field moves by -16 and the two far-edge variables by 424 - 16 = 408.
// With REVERSION just the layout's position counts. Import must arrive at the same value as
// export, or fields come back displaced.
std::int32_t CParserDwuAscii::FieldOffsetDots(std::uint16_t variable) const {
  const CLayoutAttrs& a = m_label->GetLayoutAttrs();
  std::int32_t offset = 0;
  if (!a.REVERSION) {
    if (variable == kVariablePrintedAfterLabel1 || variable == kVariablePrintedAfterLabel2)
      offset = MicrometresToDots(a.SIZE_Y, a.DPM) + MicrometresToDots(a.DISTANCE, a.DPM);
    offset -= MicrometresToDots(a.HEAD_LENGTH, a.DPM);
  }
  return offset + a.GetPosDots().y;
}

bool CParserDwuAscii::AddFostRecord(CLayoutField* field) {
  if (!m_label || !field || !field->GetVariable() || !field->GetFieldAttrs()) return false;
  const CLayoutAttrs& a = m_label->GetLayoutAttrs();
  const Point pos = a.GetPosDots();
  const Rect d = field->GetRectDots();
  const VariableId id = field->GetVariable()->GetVariableId();
  const CLayoutFieldAttrs& attrs = *field->GetFieldAttrs();
  const std::int32_t offset = FieldOffsetDots(static_cast<std::uint16_t>(id));

  auto r = std::make_unique<TYfost>();
  r->recordFlag = 0;
  r->labelNumber = static_cast<std::int16_t>(a.ID);
  // Numbered from 1 by the records already made, so skipped fields leave no gaps.
  r->sequenceNumber = static_cast<std::int16_t>(m_fostOut.size() + 1);
  // The kind sits in the upper 16 bits and the variable in the lower: kind 2 with variable 131
  // gives 131072 + 131 = 131203. Import uses the lower half and takes the kind from the field the
  // factory creates.
  r->fieldKey = (static_cast<std::uint32_t>(field->GetKind()) << 16) + static_cast<std::uint16_t>(id);
  // offset already contains the vertical position, so pos is added to the columns alone. A
  // negative row wraps in 16 bits, and Unshift undoes that.
  r->rect = {static_cast<std::uint16_t>(pos.x + d.left), static_cast<std::uint16_t>(d.top + offset),
             static_cast<std::uint16_t>(pos.x + d.right), static_cast<std::uint16_t>(d.bottom + offset)};
  r->constant = 4;
  // A mixed value has no number of its own in the table: 0 stands for it in pattern and font, -1
  // in size. CreateFieldFromFost skips exactly these.
  r->pattern = static_cast<std::uint16_t>(attrs.PATTERN == ATTR_MIXED ? 0 : attrs.PATTERN);
  r->size = static_cast<std::int16_t>(attrs.SIZE == ATTR_MIXED ? -1 : attrs.SIZE);
  r->font = static_cast<std::uint16_t>(attrs.FONT == ATTR_MIXED ? 0 : attrs.FONT);
  r->attrWord = attrs.PackAttrWord();
  r->regionNumber = 0;

  const CGofLayFieldData* data = field->GetData();
  const LayFieldKind kind = field->GetKind();
  if (kind == kLayRegion) {
    if (const auto* rgn = dynamic_cast<const CGofLayFieldRgnData*>(data)) r->regionNumber = rgn->GetNumber();
  } else if (kind == kLayText || kind == kLaySimpleText) {
    // A field without data yields a null pointer here, and its record keeps an empty text.
    if (const auto* text = dynamic_cast<const CGofLayFieldTextBase*>(data)) {
      // Escaping comes before both conversions because the codec refuses a record whose text area
      // holds a line feed.
      const std::u16string escaped = EscapeLineBreaks(text->GetText());
      const std::string utf8 = Utf16ToUtf8(escaped);
      CopyInto(r->textUtf8, std::string_view(utf8).substr(0, Utf8Head(utf8, kTextUtf8Bytes)), kTextUtf8Bytes);
      std::string device;
      UnicodeToDeviceText(escaped, a.DEVICE_TYPE, StoredFontPage(a), &device);
      CopyInto(r->textDevice, device, TYfost::kTextDeviceSize);
    }
  }
  m_fostOut.push_back(std::move(r));
  return true;
}

bool CParserDwuAscii::AddRestRecord() {
  auto r = std::make_unique<TYrest>();
  r->recordFlag = 0;
  r->second = 1;
  r->third = 0;
  m_restOut.push_back(std::move(r));
  return true;
}

// Chunk 0 carries the name and the image follows from chunk 1: 1200 bytes become chunks of 501,
// 501 and 198. An empty image still succeeds with the name chunk alone; a null logo leaves the
// lists empty and gives false.
bool CParserDwuAscii::ConvertLogo(const CGofLogo* logo, CRangeProgressControl* progress) {
  m_progress = progress;
  if (m_progress) {
    m_progress->SetRange(0, kProgressRange);
    m_progress->SetPos(0);
  }
  Clear();
  bool ok = false;
  if (logo) {
    const TYLogoInfo info = logo->GetInfo();
    const std::vector<std::uint8_t> image = logo->GetFileBytes();
    std::string name = Utf16ToUtf8(info.name);
    name.resize(Utf8Head(name, kLogoNameBytes));
    name.push_back('\0');
    ok = AddLostRecord(0, info.number, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    for (std::size_t at = 0, chunk = 1; ok && at < image.size(); at += kLogoChunkBytes, ++chunk) {
      ok = AddLostRecord(static_cast<std::int32_t>(chunk), info.number, image.data() + at,
                         std::min(kLogoChunkBytes, image.size() - at));
      if (m_progress) m_progress->StepIt();
    }
  }
  if (m_progress) m_progress->SetPos(0);
  m_progress = nullptr;
  return ok;
}

// Refuses more than one chunk's worth of bytes, and a null pointer unless length is 0. Number and
// index are stored in 16 signed bits and must fit there for FindLost to match them again.
bool CParserDwuAscii::AddLostRecord(std::int32_t chunk, std::int32_t number, const std::uint8_t* bytes,
                                    std::size_t length) {
  if (length > kLogoChunkBytes || (!bytes && length)) return false;
  auto r = std::make_unique<TYlost>();
  r->recordFlag = 0;
  r->logoNumber = static_cast<std::int16_t>(number);
  r->chunkIndex = static_cast<std::int16_t>(chunk);
  if (length) std::memcpy(r->data.data(), bytes, length);
  r->dataLength = static_cast<std::uint32_t>(length);
  m_lostOut.push_back(std::move(r));
  return true;
}

// narrow shortens the text area of the UTF-8 form to the device form's width and changes nothing
// in the device form. After a failure the lines before the offending record may already be in the
// file, and GetLastIssue tells the reason.
bool CParserDwuAscii::WriteEtst(CTableTextFile* file, bool narrow) {
  return m_codec.WriteEtst(m_form, narrow, &m_etstOut, file);
}
bool CParserDwuAscii::WriteFost(CTableTextFile* file, bool narrow) {
  return m_codec.WriteFost(m_form, narrow, &m_fostOut, file);
}
bool CParserDwuAscii::WriteLost(CTableTextFile* file) { return m_codec.WriteLost(m_form, &m_lostOut, file); }
bool CParserDwuAscii::WriteRest(CTableTextFile* file) { return m_codec.WriteRest(m_form, &m_restOut, file); }

const char* CParserDwuAscii::NextLine(const char* text, std::size_t length, std::size_t* lineLength,
                                      const char** next) const {
  *next = nullptr;
  *lineLength = 0;
  if (!text) return nullptr;
  const char* end = text + length;
  const char* lf = std::find(text, end, '\n');
  std::size_t n = static_cast<std::size_t>(lf - text);
  // Only a carriage return that belongs to a line feed is cut off; a last line without a line feed
  // keeps its own.
  if (lf != end && n > 0 && text[n - 1] == '\r') --n;
  *lineLength = n;
  // A line feed at the very end opens no further line, so "ab\r\n" is one line of length 2.
  if (lf != end && lf + 1 < end) *next = lf + 1;
  return text;
}

template <typename Parse>
void CParserDwuAscii::ReadLines(const std::u16string& folder, const char16_t* name, Parse parse) {
  std::vector<std::uint8_t> data;
  const int read = CUtilsSystemOps::ReadFileData(CUtilsSystemOps::AddTrailingSlash(folder, true) + name, &data, 0, false);
  // A missing file and an empty one look alike to the caller: parse is not called and the lists
  // stay as they were.
  if (read <= 0) return;
  const char* text = reinterpret_cast<const char*>(data.data());
  std::size_t left = static_cast<std::size_t>(read);
  while (text && left) {
    std::size_t n = 0;
    const char* next = nullptr;
    const char* line = NextLine(text, left, &n, &next);
    // The line points into data, which is gone when this method returns, so parse must copy what
    // it keeps.
    parse(line, n);
    if (next) left -= static_cast<std::size_t>(next - text);
    text = next;
  }
}

// Appends to the input lists, so a second folder adds to the first and the count covers both; call
// Clear to start afresh. Lines the codec rejects, such as those that end before the text column,
// are left out.
std::size_t CParserDwuAscii::ReadLabelTables(const std::u16string& folder) {
  ReadLines(folder, u"etst.txt", [&](const char* line, std::size_t n) {
    if (auto r = m_codec.ParseEtst(m_form, line, n)) m_etstIn.push_back(std::move(r));
  });
  ReadLines(folder, u"fost.txt", [&](const char* line, std::size_t n) {
    if (auto r = m_codec.ParseFost(m_form, line, n)) m_fostIn.push_back(std::move(r));
  });
  return m_etstIn.size();
}

// The counts include the name chunk and any duplicates, and add to what the map already holds.
// Even an empty line makes a record, with number 0 and chunk 0.
void CParserDwuAscii::ReadLogoTable(const std::u16string& folder, std::map<std::int32_t, int>* chunks) {
  ReadLines(folder, u"lost.txt", [&](const char* line, std::size_t n) {
    auto r = m_codec.ParseLost(line, n);
    if (!r) return;
    if (chunks) ++(*chunks)[r->logoNumber];
    m_lostIn.push_back(std::move(r));
  });
}

// Searches from the end, so a repeated chunk overrides the earlier one. The record stays owned by
// m_lostIn; reading more lines does not move it.
const TYlost* CParserDwuAscii::FindLost(std::int32_t number, std::int32_t chunk) const {
  for (auto it = m_lostIn.rbegin(); it != m_lostIn.rend(); ++it)
    if ((*it)->logoNumber == number && (*it)->chunkIndex == chunk) return it->get();
  return nullptr;
}

bool CParserDwuAscii::ImportLabel(std::size_t index, CLabel* label) {
  if (!label || index >= m_etstIn.size()) return false;
  const TYetst& etst = *m_etstIn[index];
  m_label = label;
  // Must come before the fields: their conversion from dots and their bounds check use the
  // resolution, position and area set here. A field that cannot be created is skipped and the
  // label still counts as imported.
  ApplyEtst(etst);
  for (const auto& fost : m_fostIn)
    if (fost->labelNumber == etst.fieldLabelNumber) CreateFieldFromFost(*fost);
  m_label = nullptr;
  return true;
}

// Works on a copy of the label's attributes, so what is not set here, such as the rotation, form
// feed and head length, is passed on as the label had it.
void CParserDwuAscii::ApplyEtst(const TYetst& r) {
  if (!m_label) return;
  CLayoutAttrs a = m_label->GetLayoutAttrs();
  a.DPM = (r.labelFlags & 2) ? 8000 : 7500;
  a.REVERSION = (r.labelFlags & 1) ? 1 : 0;
  a.ID = r.labelNumber;
  // Reads the resolution from a at each call, so a.DPM has to be set before the first conversion.
  auto um = [&](std::int32_t dots) { return DotsToMicrometres(dots, a.DPM); };
  a.POS_X = um(r.coords[2]);
  a.POS_Y = um(r.coords[3]);
  a.DISTANCE = um(r.gap);
  a.LABEL_X = um(r.coords[4] - r.coords[2]);
  a.LABEL_Y = um(r.coords[5] - r.coords[3]);
  if (!a.REVERSION) a.LABEL_Y -= a.DISTANCE;
  // The layout area may reach further than the width the record states; the label is then made
  // wide enough to hold it.
  a.SIZE_X = std::max(a.LABEL_X + a.POS_X, um(r.labelWidth));
  a.SIZE_Y = a.LABEL_Y + a.POS_Y;
  if (m_form == TableTextForm::kUtf8) {
    const std::string_view utf8 = UpToZero(r.nameUtf8);
    a.SetName(IsValidUtf8(utf8) ? Utf8ToUtf16(utf8) : Cp1252ToUtf16(utf8));
  } else {
    a.SetName(DeviceTextToUnicode(a.DEVICE_TYPE, StoredFontPage(a), UpToZero(r.nameDevice)));
  }
  m_label->ApplyLayoutAttrs(a);
}

// Returns null, with nothing added to the label, when the rectangle lies outside the layout area,
// the factory makes no field or the label does not accept it. The returned field belongs to the
// label.
CLayoutField* CParserDwuAscii::CreateFieldFromFost(const TYfost& r) {
  if (!m_label) return nullptr;
  const CLayoutAttrs& a = m_label->GetLayoutAttrs();
  const VariableId id = static_cast<VariableId>(r.fieldKey & 0xFFFF);
  const std::int32_t offset = FieldOffsetDots(static_cast<std::uint16_t>(id));
  const std::int32_t px = a.GetPosDots().x;
  const Rect dots{Unshift(r.rect[0], px), Unshift(r.rect[1], offset), Unshift(r.rect[2], px), Unshift(r.rect[3], offset)};
  const Rect um = m_label->RectDotsToMicrometres(dots);
  if (um.left < 0 || um.top < 0 || um.right > a.LABEL_X || um.bottom > a.LABEL_Y || um.Width() <= 0 ||
      um.Height() <= 0)
    return nullptr;
  std::unique_ptr<CLayoutField> owned = CLayoutFieldFactory::CreateField(m_label, id, um);
  if (!owned) return nullptr;
  // Kept for use after InsertField, which is given owned; until then owned frees the field on each
  // early return.
  CLayoutField* field = owned.get();

  CLayoutFieldAttrs attrs(true);
  if (r.pattern != 0) attrs.PATTERN = r.pattern;
  if (r.size != -1) attrs.SIZE = r.size;
  if (r.font != 0) attrs.FONT = r.font;
  const LayFieldKind kind = field->GetKind();
  if (kind == kLayRegion && r.regionNumber != 0) {
    if (auto* rgn = dynamic_cast<CGofLayFieldRgnData*>(field->GetOwnData())) rgn->SetNumber(r.regionNumber);
  }
  attrs.UnpackAttrWord(r.attrWord, kind);

  // The fixed text, and every text the field keeps as its own: without it a label's own
  // texts would be lost on the way back.
  auto* own = dynamic_cast<CGofLayFieldTextBase*>(field->GetOwnData());
  // Text from GetData may not be the field's own, so it is written to just for the fixed text, and
  // then only if the field keeps no text itself.
  auto* shared = id == kVariableFixText ? dynamic_cast<CGofLayFieldTextBase*>(field->GetData()) : nullptr;
  if ((kind == kLayText || kind == kLaySimpleText) && (own || shared)) {
    std::u16string text;
    if (m_form == TableTextForm::kUtf8) {
      const std::string_view utf8 = UpToZero(r.textUtf8);
      text = IsValidUtf8(utf8) ? Utf8ToUtf16(utf8) : Cp1252ToUtf16(utf8);
    } else {
      text = DeviceTextToUnicode(a.DEVICE_TYPE, StoredFontPage(a), UpToZero(r.textDevice, TYfost::kTextDeviceSize - 1));
    }
    (own ? own : shared)->SetText(UnescapeLineBreaks(text));
  }
  if (!m_label->InsertField(m_label->GetFieldCount(false), owned)) return nullptr;
  field->ApplyAttrs(&attrs);
  // Without an engine field the attributes are the field's own record alone.
  if (!field->GetDeviceField()) {
    // A value is copied when the record gives one and the field has one; ATTR_MIXED on either side
    // leaves the field's entry alone.
    for (int i = 0; i < kFieldAttrCount; ++i) {
      std::int32_t* mine = field->GetFieldAttrs()->AttrAt(i);
      const std::int32_t* given = attrs.AttrAt(i);
      if (*given != ATTR_MIXED && *mine != ATTR_MIXED) *mine = *given;
    }
  }
  field->UpdateContent();
  return field;
}

bool CParserDwuAscii::BuildLogo(std::int32_t number, CGofLogo* logo) {
  if (!logo) return false;
  const TYlost* head = FindLost(number, 0);
  std::u16string name;
  // A logo without a name chunk is still built, with an empty name.
  if (head) {
    const std::string_view bytes = UpToZero(head->data, head->dataLength);
    name = IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : Cp1252ToUtf16(bytes);
  }
  std::vector<std::uint8_t> image;
  bool padded = false;
  std::int32_t chunks = 0;
  // The first missing index ends the image, so chunks behind a gap are not used.
  for (std::int32_t chunk = 1;; ++chunk) {
    const TYlost* r = FindLost(number, chunk);
    if (!r) break;
    ++chunks;
    const std::size_t n = std::min<std::size_t>(r->dataLength, TYlost::kDataSize);
    image.insert(image.end(), r->data.begin(), r->data.begin() + n);
    // A converter that wrote 500 cells per line lost the chunk's last byte, a zero.
    if (r->cellTextLength == 1000 && r->dataLength == 500) padded = true;
    // Once a 500-byte line is seen, each chunk from there on gets a zero, the last one too, and
    // that final zero is removed below. Chunks of 500, 500 and 120 bytes give 501 + 501 + 121 - 1
    // = 1122.
    if (padded) image.push_back(0);
  }
  if (padded && !image.empty()) image.pop_back();
  // A short image is filled up to the size its header names, but only as far as its chunks
  // could have carried it: the header's claim alone never decides how much memory is taken.
  std::uint32_t expected = 0;
  const std::size_t carried = static_cast<std::size_t>(chunks) * (TYlost::kDataSize + 1);
  if (!logo->CheckFileSize(image.data(), image.size(), &expected) && expected > image.size() && expected <= carried)
    image.resize(expected, 0);
  // A number without chunks gets here with an empty image, so SetData's answer decides the result.
  return logo->SetData(image.data(), image.size(), number, name);
}

bool ExportLabelQoTables(CLabel& label, TableTextForm form, bool narrow, CTableTextFile* etst, CTableTextFile* fost,
                         CRangeProgressControl* progress, TableTextIssue* issue) {
  CParserDwuAscii parser(form);
  if (!parser.ConvertLabel(&label, progress)) {
    if (issue) *issue = TableTextIssue{};
    return false;
  }
  // Both files are written even when one fails, so that neither is left behind the other.
  const bool etstWritten = parser.WriteEtst(etst, narrow);
  // The codec resets its issue at the start of each write, so this one is copied before the next
  // file begins. When both writes fail, the ETST issue is the one reported.
  if (!etstWritten && issue) *issue = parser.GetLastIssue();
  const bool fostWritten = parser.WriteFost(fost, narrow);
  if (etstWritten && !fostWritten && issue) *issue = parser.GetLastIssue();
  return etstWritten && fostWritten;
}

// The form has no effect on LOST lines: the name is UTF-8 bytes and everything goes out as hex
// cells. A failed conversion leaves the file untouched.
bool ExportLogoQoTable(const CGofLogo& logo, CTableTextFile* file, CRangeProgressControl* progress) {
  CParserDwuAscii parser(TableTextForm::kUtf8);
  return parser.ConvertLogo(&logo, progress) && parser.WriteLost(file);
}

}  // namespace qel
