#include "devres/fonts/GofFont.h"

#include <algorithm>

#include "devres/fonts/FontConverterException.h"
#include "foundation/Message.h"
#include "foundation/MulDiv.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/Path.h"

CGofFont::CGofFont() { m_characters.rehash(kMapBuckets); }

CGofFont::~CGofFont() {
  m_dc.SelectFont(nullptr);
  m_gdiFont.reset();
  m_characters.clear();
}

bool CGofFont::CreateGdiFont(const LogicalFont& font, int size, int dotsPerMetre) {
  m_size = size;
  m_resolution = dotsPerMetre;
  const std::int32_t dotsPerInch = qel::MulDiv(254, dotsPerMetre, 10000);
  m_logicalFont = font;
  // Negative: the character height, not the cell height.
  m_logicalFont.height = -qel::MulDiv(size, dotsPerInch, 720);
  m_dc.SelectFont(nullptr);
  m_gdiFont = CTrueTypeFont::Create(m_logicalFont);
  m_dc.SelectFont(m_gdiFont.get());
  m_textMetrics = TextMetrics{};
  m_dc.GetTextMetrics(m_textMetrics);
  return m_gdiFont != nullptr;
}

std::u16string CGofFont::ParseDeviceFontName(short mode, const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  std::u16string title = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = title.find_last_of(u'.');
  if (dot != std::u16string::npos) title.erase(dot);
  if (title.size() > 255) title.resize(255);
  switch (mode) {
    case 0:
      return title.size() > 2 ? title.substr(0, title.size() - 2) : std::u16string();
    case 1:
      return !title.empty() && (title[0] == u'g' || title[0] == u'k' || title[0] == u'o') ? std::u16string() : title;
    default:
      return title;
  }
}

bool CGofFont::ReadFileHeader(const std::u16string& path, std::u16string& name, std::uint16_t& number) {
  std::string head;
  if (!plat::ReadFileHead(plat::ToPosixPath(qel::Utf16ToUtf8(path)), kHeaderStart, head)) return false;
  if (head.size() < kHeaderStart) return false;
  // Each byte is one character of the same value; the zero padding ends the name.
  for (std::size_t i = 0; i < 16 && head[i] != '\0'; ++i) name += static_cast<char16_t>(static_cast<unsigned char>(head[i]));
  number = static_cast<std::uint16_t>(static_cast<unsigned char>(head[16]) << 8 | static_cast<unsigned char>(head[17]));
  return true;
}

void CGofFont::SetCharacter(std::unique_ptr<CCharacterInfo> glyph) {
  if (!glyph) return;
  const std::uint16_t position = glyph->GetPosition();
  m_characters[position] = std::move(glyph);
}

const CCharacterInfo* CGofFont::GetCharacter(std::uint16_t position) const {
  const auto found = m_characters.find(position);
  return found == m_characters.end() ? nullptr : found->second.get();
}

void CGofFont::AddBoxCharacter(std::uint16_t code) {
  const CCharacterInfo* zero = GetCharacter(kZeroPosition);
  if (!zero) return;
  auto box = std::make_unique<CCharacterInfo>(code, code);
  GlyphMetrics metrics;
  metrics.blackBoxX = zero->GetMetrics().blackBoxX;
  metrics.blackBoxY = zero->GetMetrics().blackBoxY;
  metrics.originX = zero->GetMetrics().originX;
  metrics.originY = zero->GetMetrics().originY;
  metrics.cellIncX = zero->GetMetrics().cellIncX;
  box->SetFromDeviceFont(zero->IsFromDeviceFont());
  if (box->SetBlackBox(metrics, zero->GetBitsSize()) && box->GetBitsSize() != 0) {
    // Rows in the layout the glyph's origin implies: 16-bit rows from a device font file,
    // 32-bit rows as rendered.
    const std::uint32_t width = metrics.blackBoxX;
    const std::uint32_t rows = metrics.blackBoxY;
    const std::uint32_t stride = box->IsFromDeviceFont() ? ((width + 15) >> 4) * 2 : ((width + 31) >> 5) * 4;
    std::uint8_t* bits = box->GetMutableBits();
    const std::uint32_t fitting = stride == 0 ? 0 : std::min(rows, box->GetBitsSize() / stride);
    for (std::uint32_t r = 0; width != 0 && r < fitting; ++r) {
      std::uint8_t* row = bits + r * stride;
      if (r == 0 || r == rows - 1)
        for (std::uint32_t b = 0; b < stride; ++b) row[b] = 0xFF;
      row[0] |= 0x80;
      row[(width - 1) / 8] |= static_cast<std::uint8_t>(1u << (7 - (width - 1) % 8));
    }
  }
  SetCharacter(std::move(box));
}

void CGofFont::RemoveAllCharacters() { m_characters.clear(); }

std::vector<const CCharacterInfo*> CGofFont::InPositionOrder(const CharacterMap& map, std::uint32_t last) {
  std::vector<const CCharacterInfo*> glyphs(static_cast<std::size_t>(last) + 1, nullptr);
  for (const auto& [position, glyph] : map)
    if (position <= last) glyphs[position] = glyph.get();
  return glyphs;
}

void CGofFont::RenderGlyph(CCharacterInfo& glyph, int& reportErrors) {
  try {
    if (!glyph.RenderTrueType(m_dc, reportErrors)) glyph.Clear();
  } catch (const CVyFontconverterException& e) {
    if (e.GetCode() != FontConvErrFailed) throw;
    glyph.Clear();
    // A control code is no character a TrueType font is expected to hold: it stays empty.
    const std::uint16_t code = glyph.GetCode();
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return;
    // The message asks whether further errors are to be reported; the conversion goes on.
    if (qel::QelAppMessageBox(e.GetErrorMessage(), qel::MB_YESNO | qel::MB_ICONWARNING) != qel::IDYES)
      reportErrors = 0;
  }
}
