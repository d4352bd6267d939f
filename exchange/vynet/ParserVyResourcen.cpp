/*
 * Splits font and logo images into pieces, wraps each piece in a VyNet record and hands the
 * finished records to a command list with CopyTo. In the other direction WalkBlocks goes through
 * that list and passes each unescaped block to a lambda of ReadFont or ReadLogo, which gathers the
 * bytes before the font or logo object gets the whole image. A failed read leaves its reason in
 * m_error, which the next read resets; the write methods do not touch it. The list reader uses
 * neither blocks nor m_error: it runs through the replies in one pass and fills a map of numbers
 * to names.
 */
#include "exchange/vynet/ParserVyResourcen.h"

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <span>
#include <vector>

#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetFormat.h"
#include "exchange/vynet/VyNetText.h"
#include "foundation/Message.h"
#include "foundation/ProgressControl.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/LayoutAttrs.h"
#include "platform/ByteOrder.h"

namespace qel {

namespace {

constexpr std::uint32_t kStringLogoTooLarge = 1010;
// The resource tag "FONT" as a decimal number.
constexpr const char* kFontTag = "1179602516";
constexpr std::int32_t kLogoLimit = 65535;
constexpr std::int32_t kVersionLargeLogos = 960;

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The pointer is good only while the string lives and is not changed.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

// There is no default label, so compilers that check switches over enums can point out an
// enumerator without a text. A value outside the enum ends at the last return.
const char* VyNetResourceErrorText(VyNetResourceError error) {
  switch (error) {
    case VyNetResourceError::kNone: return "no error";
    case VyNetResourceError::kNoRecords: return "no VyNet records";
    case VyNetResourceError::kTruncatedBlock: return "a resource block is shorter than its header";
    case VyNetResourceError::kCountBeyondBlock: return "a resource block counts more bytes than it holds";
    case VyNetResourceError::kBadEscape: return "a resource block holds a malformed escape";
    case VyNetResourceError::kNoData: return "the reply holds no complete resource";
    case VyNetResourceError::kRejected: return "the resource image is damaged";
  }
  return "unknown error";
}

// Both pointers are borrowed and may be null: without commands each read and write returns false,
// without progress the steps are left out.
CParserVyResourcen::CParserVyResourcen(VyNetWriterMode mode, CVyNetCommands* commands, CProgressControl* progress)
    : CParserVy(mode), m_commands(commands), m_progress(progress) {}

void CParserVyResourcen::SetProgress(int upper, int position) {
  // The cast yields null for a missing control as well as for one that has no range, so both cases
  // are passed over here.
  if (auto* range = dynamic_cast<CRangeProgressControl*>(m_progress)) {
    // A negative upper keeps the present range and moves only the position; the write methods use
    // this to go back to 0 at their end.
    if (upper >= 0) range->SetRange(0, upper);
    range->SetPos(position);
  }
}

// Builds one SV record for each piece of the image, then one EV record with the font's numbers.
// Nothing reaches the command list before the CopyTo at the end, so an early return adds no
// records there.
bool CParserVyResourcen::WriteFont(const CVyFont* font) {
  if (!m_commands || !font) return false;
  m_keys.clear();
  m_values.clear();
  const std::vector<std::uint8_t> image = font->GetImage();
  if (image.empty()) return false;
  VyZgrRecord zgr{};
  font->MakeZgrRecord(&zgr);
  const std::size_t full = image.size() / kVyFontPieceSize;
  SetProgress(static_cast<int>(full * kVyFontBlockSize + kVyFontBlockSize), 0);
  // Runs once more than there are full pieces. An image of 2000 bytes gives blocks of 928, 928 and
  // 144 bytes; one of 1856 bytes gives 928, 928 and an empty block, which is still needed to carry
  // the end mark.
  for (std::size_t i = 0; i <= full; ++i) {
    const std::size_t offset = i * kVyFontPieceSize;
    // offset is at most full * 928 and so never above the image size; the subtraction cannot wrap.
    const std::size_t count = std::min(kVyFontPieceSize, image.size() - offset);
    // Each block has the full 972 bytes. Header and piece fill 938 of them at most, the rest stays
    // zero.
    std::string block(kVyFontBlockSize, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(block.data());
    plat::PutBe16(b, zgr[2]);
    // 1 says that more blocks follow, 0 marks the last one.
    plat::PutBe16(b + 2, i < full ? 1 : 0);
    plat::PutBe32(b + 4, static_cast<std::uint32_t>(image.size()));
    plat::PutBe16(b + 8, static_cast<std::uint16_t>(count));
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), count, b + kVyBlockHeaderSize);
    BeginRecord(kDeviceVy);
    AddSubcommand(u"SV", 0x10);
    AddTextParam(u"SL", 0x10, kFontTag, -1);
    // The length is given explicitly because the block holds zero bytes, which would end a C
    // string.
    AddTextParam(u"ST", 0x10, block.data(), static_cast<int>(block.size()));
    AddSubcommand(u"LX", 0x02);
    EndRecord();
    if (m_progress) m_progress->StepIt();
  }
  BeginRecord(kDeviceVy);
  AddSubcommand(u"EV", 0x11);
  AddNumberParam(u"EL", 0x13, zgr[0]);
  AddNumberParam(u"EL", 0x18, font->GetFontIndex());
  AddNumberParam(u"EL", 0x19, font->GetAscent());
  // A zero zgr[6] is replaced by 1 for a font that starts at code 33 and otherwise left out. The
  // parameters after it are likewise written only when they differ from 0, or from 1 for the EW
  // pair.
  if (zgr[6] != 0)
    AddNumberParam(u"EL", 0x15, zgr[6]);
  else if (font->GetFirstCode() == 33)
    AddNumberParam(u"EL", 0x15, 1);
  if (zgr[5] != 0) AddNumberParam(u"EL", 0x16, zgr[5]);
  if (zgr[13] != 0) AddNumberParam(u"EL", 0x17, zgr[13]);
  if (zgr[11] != 1) AddNumberParam(u"EW", 0x11, zgr[11]);
  if (zgr[10] != 1) AddNumberParam(u"EW", 0x12, zgr[10]);
  AddSubcommand(u"LX", 0x02);
  EndRecord();
  SetProgress(-1, 0);
  return CopyTo(*m_commands);
}

bool CParserVyResourcen::WriteLogo(const CGofLogo* logo, DeviceType target, std::int32_t programVersion) {
  if (!m_commands || !logo) return false;
  m_keys.clear();
  m_values.clear();
  TYLogoPacked packed;
  // Compress runs twice: this pass, before a buffer is set, supplies the size or a negative
  // failure, and the second one fills the buffer made to that size.
  const std::int32_t size = logo->Compress(&packed);
  if (size < 0) return false;
  if (size > kLogoLimit && programVersion < kVersionLargeLogos) {
    QelAppMessageBox(LoadQelString(kStringLogoTooLarge), MB_OK);
    return false;
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  packed.data = data.data();
  packed.capacity = static_cast<std::uint32_t>(data.size());
  logo->Compress(&packed);
  const TYLogoInfo info = logo->GetInfo();
  SetProgress(size, 0);
  CLayoutAttrs page0;
  page0.DEVICE_TYPE = target;
  page0.FONTPAGE = 0;
  const std::string name = VyNetTextToBytes(info.name, &page0);

  std::size_t full = data.size() / kVyLogoPieceSize;
  std::size_t rest = data.size() % kVyLogoPieceSize;
  // An exact multiple gives its last full piece to the closing record, so that record is never
  // empty. 2000 bytes become full = 1 and rest = 1000, 2500 bytes stay at full = 2 and rest = 500,
  // and 1000 bytes become full = 0, a single record.
  if (rest == 0 && full > 0) {
    --full;
    rest = kVyLogoPieceSize;
  }
  const char* bytes = reinterpret_cast<const char*>(data.data());
  BeginRecord(kDeviceVy);
  // 0x10 is a logo complete in one record, 0x14 the first of several; below, 0x15 is a middle
  // record and 0x16 the last.
  AddSubcommand(u"EV", full == 0 ? 0x10 : 0x14);
  AddNumberParam(u"EL", 0x12, info.number);
  AddNumberParam(u"EL", 0x10, packed.width);
  AddNumberParam(u"EL", 0x11, packed.height);
  AddNumberParam(u"EW", 0x10, packed.compression);
  AddTextParam(u"ET", 0x01, name.c_str(), -1);
  AddTextParam(u"ET", 0x00, bytes, static_cast<int>(full == 0 ? data.size() : kVyLogoPieceSize));
  AddSubcommand(u"LX", 0x02);
  EndRecord();
  for (std::size_t i = 1; i <= full; ++i) {
    BeginRecord(kDeviceVy);
    AddSubcommand(u"EV", i < full ? 0x15 : 0x16);
    // Counting starts at 1, since the first piece went out with the logo's header fields.
    AddNumberParam(u"EW", 0x0E, static_cast<std::int32_t>(i));
    AddTextParam(u"ET", 0x00, bytes + i * kVyLogoPieceSize, static_cast<int>(i < full ? kVyLogoPieceSize : rest));
    AddSubcommand(u"LX", 0x02);
    EndRecord();
    if (m_progress) m_progress->StepIt();
  }
  SetProgress(-1, 0);
  return CopyTo(*m_commands);
}

bool CParserVyResourcen::BlockBytes(const std::u16string& param, std::string& bytes) {
  // A resource block is binary: an escape the format cannot have means a damaged reply,
  // not a zero byte.
  for (std::size_t i = 0; i < param.size(); ++i) {
    if (param[i] != kVyNetEscape) continue;
    // An escape is three characters long, so one cut off by the end of the text, such as "@4", is
    // refused too.
    if (i + 2 >= param.size() || !IsHexDigit(param[i + 1]) || !IsHexDigit(param[i + 2])) {
      m_error = VyNetResourceError::kBadEscape;
      return false;
    }
    i += 2;
  }
  // The first call only measures, the second one writes into the string of that length.
  bytes.assign(UnescapeText(nullptr, 0, param), '\0');
  UnescapeText(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), param);
  // From here on the callbacks may read the ten header bytes without checking the length again.
  if (bytes.size() < kVyBlockHeaderSize) {
    m_error = VyNetResourceError::kTruncatedBlock;
    return false;
  }
  return true;
}

bool CParserVyResourcen::WalkBlocks(const std::function<bool(const std::string&)>& take, bool& replied) {
  m_error = VyNetResourceError::kNone;
  replied = false;
  if (!m_commands || !m_commands->Rewind()) {
    m_error = VyNetResourceError::kNoRecords;
    return false;
  }
  std::u16string letters, p1, p2, p3;
  std::uint8_t code = 0;
  while (m_commands->NextCommand()) {
    while (m_commands->ParseSubcommand(letters, code, p1, p2, p3, m_progress)) {
      // The rest of a command after its LX02 is not read.
      if (letters == u"LX" && code == 0x02) break;
      if (letters == u"SW" && code == 0x00) replied = true;
      if (letters != u"ST" || code != 0x10) continue;
      std::string block;
      // A callback that refuses a block has to set m_error itself, as TakeCount does.
      if (!BlockBytes(p1, block) || !take(block)) return false;
    }
  }
  // Also reached when no block was found; the callers decide whether that is an error.
  return true;
}

bool CParserVyResourcen::TakeCount(const std::string& block, std::size_t& count) {
  count = plat::GetBe16(Bytes(block) + 8);
  // BlockBytes has ensured at least ten bytes, so the subtraction cannot wrap. A block of 972
  // bytes may count up to 962.
  if (count <= block.size() - kVyBlockHeaderSize) return true;
  m_error = VyNetResourceError::kCountBeyondBlock;
  return false;
}

bool CParserVyResourcen::ReadFont(CVyFont* font) {
  std::vector<std::uint8_t> image;
  bool replied = false;
  const bool read = WalkBlocks(
      [&](const std::string& block) {
        std::size_t count = 0;
        if (!TakeCount(block, count)) return false;
        // Only the counted bytes are taken, which drops the zero padding of the block. Pieces are
        // joined in the order they arrive.
        image.insert(image.end(), block.begin() + kVyBlockHeaderSize,
                     block.begin() + static_cast<std::ptrdiff_t>(kVyBlockHeaderSize + count));
        return true;
      },
      replied);
  if (!read) return false;
  if (!font) {
    if (!replied) m_error = VyNetResourceError::kNoData;
    return replied;
  }
  if (image.empty() || !font->LoadFromBuffer(image.data(), static_cast<std::uint32_t>(image.size()))) {
    m_error = image.empty() ? VyNetResourceError::kNoData : VyNetResourceError::kRejected;
    return false;
  }
  return true;
}

bool CParserVyResourcen::ReadLogo(CGofLogo* logo) {
  std::vector<std::uint8_t> data;
  std::u16string name;
  std::uint16_t number = 0, width = 0, height = 0;
  bool replied = false, haveData = false;
  const bool read = WalkBlocks(
      [&](const std::string& block) {
        const std::uint8_t* b = Bytes(block);
        // Each block repeats these fields, and the values of the last one stand.
        number = plat::GetBe16(b);
        width = plat::GetBe16(b + 4);
        height = plat::GetBe16(b + 6);
        // Index 0 is the name block. Its text ends at the first zero byte or at the block's end,
        // and its first four characters are dropped; a text of four or fewer gives an empty name.
        if (plat::GetBe16(b + 2) == 0) {
          const std::string text = block.substr(kVyBlockHeaderSize);
          const std::u16string all = Cp1252ToUtf16(std::string_view(text).substr(0, text.find('\0')));
          name = all.size() > 4 ? all.substr(4) : std::u16string();
          return true;
        }
        std::size_t count = 0;
        if (!TakeCount(block, count)) return false;
        data.insert(data.end(), b + kVyBlockHeaderSize, b + kVyBlockHeaderSize + count);
        haveData = true;
        return true;
      },
      replied);
  if (!read) return false;
  if (!logo) {
    if (!replied) m_error = VyNetResourceError::kNoData;
    return replied;
  }
  if (!haveData) {
    m_error = VyNetResourceError::kNoData;
    return false;
  }
  // SetData gets width and height as two big-endian 16-bit values in front of the joined data.
  std::vector<std::uint8_t> image(4);
  plat::PutBe16(image.data(), width);
  plat::PutBe16(image.data() + 2, height);
  image.insert(image.end(), data.begin(), data.end());
  if (!logo->SetData(image.data(), image.size(), number, name)) {
    m_error = VyNetResourceError::kRejected;
    return false;
  }
  return true;
}

bool CParserVyInformationen::ReadFontList(CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress) {
  return ReadList(ListKind::kFonts, replies, names, progress);
}
bool CParserVyInformationen::ReadLabelList(CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress) {
  return ReadList(ListKind::kLabels, replies, names, progress);
}
bool CParserVyInformationen::ReadLogoList(CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress) {
  return ReadList(ListKind::kLogos, replies, names, progress);
}

bool CParserVyInformationen::ReadList(ListKind kind, CVyNetCommands* replies, VyNetNameMap* names,
                                      CProgressControl* progress) {
  if (!replies || !names || !replies->Rewind()) return false;
  static constexpr std::u16string_view kTestLabels[] = {u"Testeti. 20", u"Testeti. 21", u"Testeti. 22",
                                                        u"Testeti. 23", u"Testeti. 24"};
  static constexpr std::u16string_view kTestLogos[] = {u"Test-Logo     ", u"Test-Logo 2   "};
  const std::uint8_t opener = kind == ListKind::kFonts ? 0x13 : kind == ListKind::kLabels ? 0x0E : 0x17;
  bool whole = true, open = false, haveLast = false;
  std::int32_t table = 0, base = 0, number = 0, last = 0;
  std::u16string letters, p1, p2, p3;
  std::uint8_t code = 0;
  while (whole && replies->NextCommand()) {
    while (whole && replies->ParseSubcommand(letters, code, p1, p2, p3, progress)) {
      // Text without leading digits gives 0; the value is used only in the EL branch.
      const std::int32_t v = static_cast<std::int32_t>(std::strtol(Utf16ToUtf8(p1).c_str(), nullptr, 10));
      if (letters == u"EV" && code == opener) {
        open = true;
      } else if (letters == u"LX" && code == 0x02) {
        open = false;
      } else if (letters == u"EL") {
        if (kind == ListKind::kFonts && code == 0x13) table = v;
        if (kind == ListKind::kFonts && code == 0x19) base = v;
        if (kind == ListKind::kLabels && code == 0x00) number = v;
        if (kind == ListKind::kLogos && code == 0x12) number = v;
      } else if (letters == u"ET" && code == 0x01) {
        // Table 61 with base 7 gives (61 - 59) * 1024 + 7 = 2055. Both values must come before the
        // name in the record.
        if (kind == ListKind::kFonts) number = (table - 59) * 1024 + base;
        // number is not reset between records, so a label or logo name that arrives without its
        // own number repeats the last one and ends the reading. Names entered before that stay in
        // the map.
        if (haveLast && number == last) {
          whole = false;
          break;
        }
        const std::u16string name = DecodeDeviceText(p1, nullptr);
        const auto& skip = kind == ListKind::kLabels ? std::span<const std::u16string_view>(kTestLabels)
                           : kind == ListKind::kLogos ? std::span<const std::u16string_view>(kTestLogos)
                                                      : std::span<const std::u16string_view>();
        // The comparison is exact, trailing blanks included. A skipped test entry still counts as
        // the last number.
        if (std::find(skip.begin(), skip.end(), name) == skip.end()) (*names)[number] = name;
        last = number;
        haveLast = true;
      }
    }
  }
  return whole && !open;
}

}  // namespace qel
