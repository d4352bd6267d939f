#include "devres/fonts/TrueTypeDc.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "foundation/TextConv.h"

namespace {

// What tells one version of a file from another: a file put in its place (a new inode) or
// written anew (size, change time). Not readable: nothing is ever taken for it.
struct FileStamp {
  std::int64_t device = -1, inode = -1, size = -1, changed = -1;
  static FileStamp Of(const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return {};
    return {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
  bool Known() const { return inode >= 0; }
  bool operator==(const FileStamp&) const = default;
};

}  // namespace

struct CTrueTypeFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face was opened from this file, as its stamp then was.
  std::string file;
  int faceIndex = 0;
  FileStamp stamp;
  bool complete = false;  // a face that was set to a size, fit to be kept for the next font
  // The pixel size the face was last set to, 0 before: setting a kept face to it again would
  // only make FreeType prepare the face's hinting once more on the next glyph.
  std::uint32_t sizedPixels = 0;
  // The glyph rendered last: the converter asks for each character twice, first for the
  // size, then for the bits, and FreeType renders it only once. Its bitmap stays in the
  // face's glyph slot, which only Render loads into, until the next character.
  bool cached = false;
  char16_t cachedCode = 0;
  std::uint32_t cachedResult = 0;
  GlyphMetrics cachedMetrics;
  // Renders the character into the slot: its metrics and the size its bits need in rows of
  // 32 bits, or kGlyphError.
  void Render(char16_t code);
  // The slot's bitmap into rows of stride bytes, padding zeroed.
  void CopyBits(std::uint8_t* buffer, std::uint32_t stride) const;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// fontconfig loses a few bytes while it parses its configuration, once per process; they
// are not ours to free, so the leak checker is told to look away while it loads.
bool InitFontconfig() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    ok = FcInit() == FcTrue;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  });
  return ok;
}

bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  return false;
}

// The file and face index of the installed scalable font of this family. fontconfig always
// offers some font; only one of the asked family counts, so that a missing font is an error
// and not a silent stand-in.
bool FindFontFile(const LogicalFont& font, std::string& file, int& index, std::string* error) {
  const std::string family = qel::Utf16ToUtf8(font.faceName);
  if (family.empty()) {
    SetError(error, "no face name");
    return false;
  }
  if (!InitFontconfig()) {
    SetError(error, "fontconfig cannot be initialised");
    return false;
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    SetError(error, "out of memory");
    return false;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (font.weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight));
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  bool found = false;
  if (match) {
    FcChar8* path = nullptr;
    FcBool scalable = FcFalse;
    int faceIndex = 0;
    if (HasFamily(match, family) && FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch &&
        scalable && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
      file = reinterpret_cast<const char*>(path);
      index = faceIndex;
      found = true;
    }
    FcPatternDestroy(match);
  }
  if (!found) SetError(error, "font \"" + family + "\" is not installed");
  return found;
}

std::int32_t ScaledPixels(FT_Long units, FT_Fixed scale) {
  return static_cast<std::int32_t>((FT_MulFix(units, scale) + 32) >> 6);
}

// Faces of fonts no longer in use, kept open for the next font of the same file: opening a
// face and bringing a new one to its first glyphs costs more than rendering a whole font's
// glyphs on one that is warm. A face belongs to one font at a time; a file that changed
// since its face was opened is opened anew.
class FacePool {
 public:
  static FacePool& Get() {
    static FacePool* pool = new FacePool;  // never destroyed: fonts may outlive any static
    return *pool;
  }
  std::unique_ptr<CTrueTypeFont::Impl> Take(const std::string& file, int faceIndex) {
    const FileStamp now = FileStamp::Of(file);
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_faces.begin(); it != m_faces.end(); ++it) {
      CTrueTypeFont::Impl& impl = **it;
      if (impl.file != file || impl.faceIndex != faceIndex) continue;
      std::unique_ptr<CTrueTypeFont::Impl> taken = std::move(*it);
      m_faces.erase(it);
      if (!now.Known() || !(taken->stamp == now)) return nullptr;
      return taken;
    }
    return nullptr;
  }
  void Give(std::unique_ptr<CTrueTypeFont::Impl> impl) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faces.insert(m_faces.begin(), std::move(impl));
    if (m_faces.size() > kKept) m_faces.pop_back();
  }

 private:
  static constexpr std::size_t kKept = 4;
  std::mutex m_lock;
  std::vector<std::unique_ptr<CTrueTypeFont::Impl>> m_faces;  // the last given first
};

}  // namespace

CTrueTypeFont::~CTrueTypeFont() {
  if (m_impl && m_impl->complete) FacePool::Get().Give(std::move(m_impl));
}

std::unique_ptr<CTrueTypeFont> CTrueTypeFont::Create(const LogicalFont& font, std::string* error) {
  if (font.height == 0) {
    SetError(error, "no font height");
    return nullptr;
  }
  std::unique_ptr<CTrueTypeFont> made(new CTrueTypeFont);
  if (!FindFontFile(font, made->m_file, made->m_faceIndex, error)) return nullptr;
  made->m_impl = FacePool::Get().Take(made->m_file, made->m_faceIndex);
  if (!made->m_impl) {
    made->m_impl = std::make_unique<Impl>();
    Impl& fresh = *made->m_impl;
    fresh.file = made->m_file;
    fresh.faceIndex = made->m_faceIndex;
    fresh.stamp = FileStamp::Of(made->m_file);
    if (FT_Init_FreeType(&fresh.library) != 0) {
      fresh.library = nullptr;
      SetError(error, "FreeType cannot be initialised");
      return nullptr;
    }
    if (FT_New_Face(fresh.library, made->m_file.c_str(), made->m_faceIndex, &fresh.face) != 0 ||
        !FT_IS_SCALABLE(fresh.face)) {
      SetError(error, "font file \"" + made->m_file + "\" cannot be read");
      return nullptr;
    }
  }
  Impl& impl = *made->m_impl;
  // Whatever the face rendered for its last font is not this font's.
  impl.complete = false;
  impl.cached = false;
  FT_Face face = impl.face;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // The cell of a screen font spans the Windows ascent and descent of the face.
  const FT_Long cellAscent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : face->ascender;
  const FT_Long cellDescent = os2 && os2->version != 0xFFFF ? os2->usWinDescent : -face->descender;
  std::int64_t pixels = font.height < 0 ? -static_cast<std::int64_t>(font.height) : 0;
  if (font.height > 0) {
    const std::int64_t cell = cellAscent + cellDescent;
    pixels = cell > 0 ? (static_cast<std::int64_t>(font.height) * face->units_per_EM + cell / 2) / cell : font.height;
  }
  pixels = std::clamp<std::int64_t>(pixels, 1, 0xFFFF);
  if (impl.sizedPixels != static_cast<std::uint32_t>(pixels)) {
    impl.sizedPixels = 0;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
      SetError(error, "font file \"" + made->m_file + "\" cannot be scaled");
      return nullptr;
    }
    impl.sizedPixels = static_cast<std::uint32_t>(pixels);
  }
  made->m_pixelHeight = static_cast<std::uint32_t>(pixels);
  impl.complete = true;
  const FT_Fixed yScale = face->size->metrics.y_scale;
  const FT_Fixed xScale = face->size->metrics.x_scale;
  TextMetrics& m = made->m_metrics;
  m.ascent = ScaledPixels(cellAscent, yScale);
  m.descent = ScaledPixels(cellDescent, yScale);
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - static_cast<std::int32_t>(pixels);
  if (hhea) {
    const FT_Long gap = hhea->Line_Gap - ((cellAscent + cellDescent) - (hhea->Ascender - hhea->Descender));
    m.externalLeading = std::max<std::int32_t>(0, ScaledPixels(gap, yScale));
  }
  m.aveCharWidth = os2 && os2->version != 0xFFFF ? ScaledPixels(os2->xAvgCharWidth, xScale) : 0;
  m.maxCharWidth = ScaledPixels(face->max_advance_width, xScale);
  m.weight = os2 && os2->version != 0xFFFF ? os2->usWeightClass : 400;
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return made;
}

void CTrueTypeFont::Impl::Render(char16_t code) {
  Impl& impl = *this;
  impl.cached = true;
  impl.cachedCode = code;
  impl.cachedResult = kGlyphError;
  impl.cachedMetrics = GlyphMetrics{};
  FT_Face face = impl.face;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return;
  const FT_GlyphSlot slot = face->glyph;
  // FreeType gives an outline without points a blank pixel; a screen font gives no bitmap.
  bool noOutline = false;
  // A face without bitmap strikes holds outlines only: loaded and rendered in one call, which
  // spares FreeType working out the bitmap's place before it renders; the outline stays in
  // the slot. Anything that fails so takes the two steps.
  if (FT_HAS_FIXED_SIZES(face) || FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) != 0 ||
      slot->format != FT_GLYPH_FORMAT_BITMAP) {
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return;
    noOutline = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
    if (!noOutline && slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
      return;
  } else {
    noOutline = slot->outline.n_points == 0;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  const std::uint32_t width = noOutline ? 0 : bitmap.width;
  const std::uint32_t rows = noOutline ? 0 : bitmap.rows;
  const bool blank = width == 0 || rows == 0;
  if (!blank && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
  const std::uint32_t stride = (width + 31) / 32 * 4;
  const std::uint32_t needed = blank ? 0 : stride * rows;
  GlyphMetrics& m = impl.cachedMetrics;
  // A blank still reports a black box of one pixel, as screen fonts do.
  m.blackBoxX = blank ? 1 : width;
  m.blackBoxY = blank ? 1 : rows;
  m.originX = noOutline ? 0 : slot->bitmap_left;
  m.originY = noOutline ? 0 : slot->bitmap_top;
  m.cellIncX = static_cast<std::int16_t>((slot->advance.x + 32) >> 6);
  m.cellIncY = static_cast<std::int16_t>((slot->advance.y + 32) >> 6);
  impl.cachedResult = needed;
}

void CTrueTypeFont::Impl::CopyBits(std::uint8_t* buffer, std::uint32_t stride) const {
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const std::uint32_t rows = bitmap.rows;
  const std::uint32_t pitch = static_cast<std::uint32_t>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  const std::uint32_t copy = std::min(pitch, (bitmap.width + 7) / 8);
  const std::size_t size = static_cast<std::size_t>(rows) * pitch;
  // Rows of one or two words (glyphs up to 64 pixels wide) go in as one word each, read
  // as eight bytes and cut to the row's first bytes.
  const std::uint64_t all = ~0ull;
  const std::uint64_t keep = copy >= 8                                     ? all
                             : std::endian::native == std::endian::little ? (1ull << (8 * copy)) - 1
                                                                           : ~(all >> (8 * copy));
  std::uint32_t r = 0;
  if (bitmap.pitch > 0 && stride <= 8) {
    // Rows from the top whose eight bytes lie inside the bitmap, in one go each.
    const std::size_t whole = size >= 8 ? (size - 8) / pitch + 1 : 0;
    const std::uint32_t fast = static_cast<std::uint32_t>(std::min<std::size_t>(rows, whole));
    const std::uint8_t* from = bitmap.buffer;
    std::uint8_t* to = buffer;
    for (; r < fast; ++r, from += pitch, to += stride) {
      std::uint64_t v;
      std::memcpy(&v, from, 8);
      v &= keep;
      if (stride == 8) std::memcpy(to, &v, 8);
      else std::memcpy(to, &v, 4);
    }
  }
  for (; r < rows; ++r) {
    const std::size_t at = static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * pitch;
    std::uint8_t* to = buffer + static_cast<std::size_t>(r) * stride;
    std::memcpy(to, bitmap.buffer + at, copy);
    std::memset(to + copy, 0, stride - copy);
  }
}

std::uint32_t CTrueTypeFont::GetGlyphBitmap(char16_t code, GlyphMetrics* metrics, std::uint32_t size,
                                            std::uint8_t* buffer) const {
  Impl& impl = *m_impl;
  if (!impl.cached || impl.cachedCode != code) impl.Render(code);
  const std::uint32_t needed = impl.cachedResult;
  if (needed == kGlyphError) return kGlyphError;
  if (metrics) *metrics = impl.cachedMetrics;
  if (!buffer || size == 0 || needed == 0) return needed;
  if (size < needed) return kGlyphError;
  impl.CopyBits(buffer, needed / impl.cachedMetrics.blackBoxY);
  return needed;
}

bool CTrueTypeDc::GetTextMetrics(TextMetrics& metrics) const {
  metrics = m_font ? m_font->GetTextMetrics() : TextMetrics{};
  return m_font != nullptr;
}

std::uint32_t CTrueTypeDc::GetGlyphBitmap(char16_t code, GlyphMetrics* metrics, std::uint32_t size,
                                          std::uint8_t* buffer) const {
  return m_font ? m_font->GetGlyphBitmap(code, metrics, size, buffer) : kGlyphError;
}
