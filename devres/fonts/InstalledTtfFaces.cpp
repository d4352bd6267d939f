#include "devres/fonts/InstalledTtfFaces.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "foundation/TextConv.h"

namespace qel {

namespace {

// LF_FACESIZE less the terminating zero: Windows cuts longer family names there, and the
// stored face names that are compared with ours come from such records.
constexpr std::size_t kMaxFaceUnits = 31;

constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kSymbolCharset = 2;

// OS/2 code-page bits (ulCodePageRange1) and the character set Windows reports for each.
// The Macintosh and OEM bits (29, 30) give no entry of their own.
constexpr std::pair<int, std::uint8_t> kCodePageCharsets[] = {
    {0, 0},     // 1252 Latin 1: ANSI_CHARSET
    {1, 238},   // 1250 Latin 2: EASTEUROPE_CHARSET
    {2, 204},   // 1251 Cyrillic: RUSSIAN_CHARSET
    {3, 161},   // 1253 Greek: GREEK_CHARSET
    {4, 162},   // 1254 Turkish: TURKISH_CHARSET
    {5, 177},   // 1255 Hebrew: HEBREW_CHARSET
    {6, 178},   // 1256 Arabic: ARABIC_CHARSET
    {7, 186},   // 1257 Baltic: BALTIC_CHARSET
    {8, 163},   // 1258 Vietnamese: VIETNAMESE_CHARSET
    {16, 222},  // 874 Thai: THAI_CHARSET
    {17, 128},  // 932 Japanese: SHIFTJIS_CHARSET
    {18, 134},  // 936 Simplified Chinese: GB2312_CHARSET
    {19, 129},  // 949 Korean Wansung: HANGUL_CHARSET
    {20, 136},  // 950 Traditional Chinese: CHINESEBIG5_CHARSET
    {21, 130},  // 1361 Korean Johab: JOHAB_CHARSET
    {31, 2},    // Symbol: SYMBOL_CHARSET
};

struct FontFile {
  std::string path;
  int index = 0;
  bool operator<(const FontFile& o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
  bool operator==(const FontFile& o) const { return path == o.path && index == o.index; }
};

// One member of a family as read from its file.
struct FamilyMember {
  std::u16string family;
  std::int32_t weight = 400;
  bool italic = false;
  std::uint32_t codePages = 0;
  bool symbolOnly = false;
};

// The TrueType and OpenType files of fontconfig's list, without the named instances of
// variable fonts (the file's own instance stands for them).
bool ListSfntFiles(std::vector<FontFile>& files, std::string& error) {
  // Picks up fonts installed or removed since the last look, as the Windows enumeration
  // would (fontconfig checks at most every rescan interval).
  FcInitBringUptoDate();
  FcConfig* config = FcConfigGetCurrent();
  if (!config) {
    error = "fontconfig could not be initialised";
    return false;
  }
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr), FcObjectSetDestroy);
  if (!pattern || !objects) {
    error = "out of memory for the font list";
    return false;
  }
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(config, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) {
    error = "fontconfig gave no font list";
    return false;
  }
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
    const std::string fmt = reinterpret_cast<const char*>(format);
    if (fmt != "TrueType" && fmt != "CFF") continue;
    if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (index >> 16) continue;
    files.push_back({reinterpret_cast<const char*>(file), index});
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return true;
}

std::u16string Utf16BeText(const FT_Byte* bytes, FT_UInt length) {
  std::u16string text;
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    const char16_t unit = static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

// Name id 1 of the Windows platform, US English first; FreeType's family name when the file
// has no such record.
std::u16string LegacyFamilyName(FT_Face face) {
  std::u16string best;
  int bestRank = 0;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.platform_id != TT_PLATFORM_MICROSOFT || name.name_id != TT_NAME_ID_FONT_FAMILY) continue;
    if (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_SYMBOL_CS &&
        name.encoding_id != TT_MS_ID_UCS_4)
      continue;
    const int rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 2 : 1;
    if (rank <= bestRank) continue;
    std::u16string text = Utf16BeText(name.string, name.string_len);
    if (text.empty()) continue;
    best = std::move(text);
    bestRank = rank;
  }
  if (best.empty() && face->family_name) best = Utf8ToUtf16(face->family_name);
  if (best.size() > kMaxFaceUnits) {
    best.resize(kMaxFaceUnits);
    if (best.back() >= 0xD800 && best.back() <= 0xDBFF) best.pop_back();  // no half pair
  }
  return best;
}

bool HasOnlySymbolCmap(FT_Face face) {
  bool symbol = false;
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    if (face->charmaps[i]->encoding == FT_ENCODING_UNICODE) return false;
    if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) symbol = true;
  }
  return symbol;
}

bool ReadMember(FT_Library library, const FontFile& file, FamilyMember& out) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return false;
  const bool usable = FT_IS_SFNT(face) && FT_IS_SCALABLE(face);
  if (usable) {
    out.family = LegacyFamilyName(face);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
      out.weight = os2->usWeightClass;
      out.italic = (os2->fsSelection & 1) != 0;
      out.codePages = os2->version >= 1 ? static_cast<std::uint32_t>(os2->ulCodePageRange1) : 0;
    } else {
      out.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
      out.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    }
    out.symbolOnly = HasOnlySymbolCmap(face);
  }
  FT_Done_Face(face);
  return usable && !out.family.empty();
}

// The member that the enumeration shows for its family: upright before italic, then the
// weight nearest to normal.
bool Represents(const FamilyMember& a, const FamilyMember& b) {
  return std::make_tuple(a.italic, std::abs(a.weight - 400)) <
         std::make_tuple(b.italic, std::abs(b.weight - 400));
}

}  // namespace

bool ListInstalledTtfFaces(std::vector<InstalledTtfFace>& out, std::string& error) {
  out.clear();
  error.clear();
  std::vector<FontFile> files;
  if (!ListSfntFiles(files, error)) return false;

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "FreeType could not be initialised";
    return false;
  }
  std::map<std::u16string, FamilyMember> families;
  for (const FontFile& file : files) {
    FamilyMember member;
    if (!ReadMember(library, file, member)) continue;
    auto it = families.find(member.family);
    if (it == families.end())
      families.emplace(member.family, std::move(member));
    else if (Represents(member, it->second))
      it->second = std::move(member);
  }
  FT_Done_FreeType(library);

  for (const auto& [name, member] : families) {
    InstalledTtfFace face;
    face.faceName = name;
    face.weight = member.weight;
    face.italic = member.italic ? 1 : 0;
    bool any = false;
    for (const auto& [bit, charSet] : kCodePageCharsets) {
      if (!(member.codePages & (1u << bit))) continue;
      face.charSet = charSet;
      out.push_back(face);
      any = true;
    }
    if (!any) {  // a font without code-page bits: Windows goes by its cmap
      face.charSet = member.symbolOnly ? kSymbolCharset : kAnsiCharset;
      out.push_back(face);
    }
  }
  return true;
}

}  // namespace qel
