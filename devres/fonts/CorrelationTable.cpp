/*
 * Fills tables that map the positions of a device font to characters, each table owning its rows
 * and holding null where a position is empty. The byte-coded table asks CGofUtils for the
 * character of each byte and font page, while the Unicode tables use the character code itself as
 * the position. Both paths end in Store, where a later row replaces an earlier one.
 */
#include "devres/fonts/CorrelationTable.h"

#include <new>

#include "devfield/text/GofUtils.h"
#include "devres/fonts/Gb2312Table.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"

void CCorrelationTable::RemoveAll() { m_rows.clear(); }

const CCorrelation* CCorrelationTable::GetAt(std::size_t position) const {
  return position < m_rows.size() ? m_rows[position].get() : nullptr;
}

void CCorrelationTable::Store(std::unique_ptr<CCorrelation> row) {
  const std::size_t position = row->devicePosition;
  // Growth fills the gap with nulls: in an emptied table, a row at 0x20AC makes 0x20AD positions.
  if (position >= m_rows.size()) m_rows.resize(position + 1);
  m_rows[position] = std::move(row);
}

CHalvornCorrelationTable::CHalvornCorrelationTable(FontType fontType)
    : CCorrelationTable(kPositions), m_fontType(fontType) {}

void CHalvornCorrelationTable::Fill() {
  const CGofUtils utils;
  auto add = [&](std::uint16_t byte, FontPage page, std::uint16_t position) {
    char16_t ch = 0;
    // A byte without a character in this page leaves its position null.
    if (utils.CharToUnicode(byte, m_fontType, page, &ch) != 0) return;
    auto row = std::make_unique<CCorrelation>(static_cast<std::uint16_t>(ch), std::u16string());
    row->fontType = m_fontType;
    row->devicePosition = position;
    row->fontPage = page;
    row->fromDeviceFont = true;
    Store(std::move(row));
  };
  for (std::uint16_t b = 32; b < 128; ++b) add(b, 0, b);
  // Position is k * 128 + b, so page block 1 starts at 256 and block 4 ends at 767; position 768
  // gets no row here.
  for (int k = 0; k < kPageCount; ++k)
    for (std::uint16_t b = 128; b < 256; ++b)
      add(b, m_fontPages[k], static_cast<std::uint16_t>(k * 128 + b));
}

void CTzaCorrelationTable::SetCorrelation(std::unique_ptr<CCorrelation> row) {
  if (!row) return;
  const char16_t c = static_cast<char16_t>(row->ucs2);
  if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.') row->fromDeviceFont = true;
  Store(std::move(row));
}

void CTzaCorrelationTable::FillCodes(std::initializer_list<Range> ranges,
                                     std::initializer_list<std::uint16_t> singles) {
  // The 32-bit counter lets a range end at 0xFFFF, where a 16-bit one would wrap and loop forever.
  for (const Range& r : ranges)
    for (std::uint32_t c = r.first; c <= r.last; ++c)
      SetCorrelation(std::make_unique<CCorrelation>(static_cast<std::uint16_t>(c), m_sourceFontFile));
  for (std::uint16_t c : singles) SetCorrelation(std::make_unique<CCorrelation>(c, m_sourceFontFile));
}

void CThaiCorrelationTable::Fill() {
  FillCodes({{0x0020, 0x007E}, {0x00A0, 0x00FE}, {0x0E01, 0x0E3A}, {0x0E3F, 0x0E5B}},
            {0x20AC, 0x212E, 0x221A, 0x231A, 0x231B, 0x25C7});
}

void CHangulCorrelationTable::Fill() {
  FillCodes({{0x0020, 0x00FE}, {0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7A3}},
            {0x20A9, 0x20AC, 0x212E, 0x221A, 0x231A, 0x231B, 0x25C7});
}

void CGB2312CorrelationTable::Fill() {
  // This drops the positions too, so the table regrows only as far as the highest code stored.
  RemoveAll();
  try {
    for (const Gb2312Entry& e : Gb2312Table()) {
      auto row = std::make_unique<CCorrelation>(e.ucs2, GetSourceFontFile());
      row->gb2312 = e.gb2312;
      row->description = qel::Utf8ToUtf16(e.name);
      SetCorrelation(std::move(row));
    }
    // These come last, so a code already in the list would lose its gb2312 value and description.
    FillCodes({}, {0x20AC, 0x212E, 0x231A, 0x231B});
  } catch (const std::bad_alloc& e) {
    // The rows made so far stay.
    qel::QelAppMessageBox(qel::Utf8ToUtf16(e.what()), qel::MB_OK | qel::MB_ICONERROR);
  }
}
