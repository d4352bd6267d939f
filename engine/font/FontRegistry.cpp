#include "engine/font/FontRegistry.h"

#include <cstring>
#include <string>

#include "engine/font/FontBytes.h"
#include "engine/font/FontCache.h"
#include "engine/font/FontTza.h"
#include "engine/init/Rsc.h"
#include "engine/mem/Mem.h"
#include "platform/File.h"

namespace {

struct Slot {
  FontEntry entry;
  FontPixel* converted;  // owned
  void* fileData;        // owned: data read by FontLoadFile
};

Slot g_fonts[kFontRegistrySize];
int g_count = 0;

struct Converted {
  std::uint16_t resourceId;
  const FontPixel* font;  // owned by its registry slot, or by this table when unregistered
  bool own;
};
Converted g_converted[kFontConvertedMax];
int g_convertedCount = 0;

GofError Insert(std::uint16_t number, std::uint16_t flags, const char* nameSource,
                const void* data, std::size_t size, void* fileData, FontPixel** keptCopy) {
  if (!data) return kGofZeroOrNull;
  if (g_count >= kFontRegistrySize) return kGofFontRegistryFull;
  if (size < 20) return kGofFontDamaged;
  const auto* d = static_cast<const std::uint8_t*>(data);
  if (number == 0) number = plat::GetBe16(d + 16);
  if (flags == 0) flags = plat::GetBe16(d + 18);
  if (FontFind(number)) return kGofFontNumberTaken;
  Slot s{};
  if (plat::GetBe16(d + 18) & kFontFlagUnicode) {
    FontTzaView v;
    if (GofError err = FontTzaOpen(data, size, &v)) return err;
    s.entry.data = data;
    s.entry.size = size;
    s.entry.unicode = true;
  } else {
    if (GofError err = FontConvert(data, size, &s.converted)) return err;
    s.entry.data = s.converted;
    s.entry.size = s.converted->bytes;
    s.entry.pixel = s.converted;
  }
  s.entry.number = number;
  s.entry.flags = flags;
  const char* name = nameSource ? nameSource : static_cast<const char*>(data);
  std::size_t nameLen = 0;
  while (nameLen < 16 && (nameSource || nameLen < size) && name[nameLen]) ++nameLen;
  std::memcpy(s.entry.name, name, nameLen);
  s.fileData = fileData;
  if (keptCopy) *keptCopy = s.converted;
  g_fonts[g_count++] = s;
  return kGofOk;
}

}  // namespace

GofError FontRegister(std::uint16_t number, std::uint16_t flags, const char* nameSource,
                      const void* data, std::size_t size) {
  return Insert(number, flags, nameSource, data, size, nullptr, nullptr);
}

GofError FontReadFile(const char* path, void** data, std::size_t* size) {
  if (!path || !data || !size) return kGofZeroOrNull;
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) return kGofFontFileNotOpened;
  void* p = nullptr;
  if (MemAlloc(0, bytes.empty() ? 1 : bytes.size(), &p) != kGofOk || !p) return kGofOutOfMemory;
  std::memcpy(p, bytes.data(), bytes.size());
  *data = p;
  *size = bytes.size();
  return kGofOk;
}

GofError FontLoadFile(std::uint16_t number, std::uint16_t flags, const char* path) {
  void* data = nullptr;
  std::size_t size = 0;
  if (GofError err = FontReadFile(path, &data, &size)) return err;
  const bool unicode = size >= 20 && (plat::GetBe16(static_cast<std::uint8_t*>(data) + 18) & kFontFlagUnicode);
  // A pixel font lives on as its converted copy; only Unicode data stay in use.
  GofError err = Insert(number, flags | kFontFlagLoaded, nullptr, data, size,
                        unicode ? data : nullptr, nullptr);
  if (err || !unicode) MemFree(0, data);
  return err;
}

const FontEntry* FontFind(std::uint16_t number) {
  if (number == 0) return nullptr;
  for (int i = 0; i < g_count; ++i)
    if (g_fonts[i].entry.number == number) return &g_fonts[i].entry;
  return nullptr;
}

int FontRegisteredCount() { return g_count; }

const FontPixel* FontFindConverted(std::uint16_t resourceId) {
  for (int i = 0; i < g_convertedCount; ++i)
    if (g_converted[i].resourceId == resourceId) return g_converted[i].font;
  return nullptr;
}

GofError FontLoadResources() {
  FontFreeAll();
  FontCacheInit();
  GofError result = kGofOk;
  for (int i = 0;; ++i) {
    GofResourceEntry* rsc = nullptr;
    if (RscFindNthEntry(kTagFont, i, &rsc) != kGofOk || !rsc) break;
    if (!rsc->data || rsc->size < 20) {
      result = kGofFontDamaged;
      continue;
    }
    const auto* d = static_cast<const std::uint8_t*>(rsc->data);
    if (plat::GetBe16(d + 18) & kFontFlagUnicode) {  // read in place, nothing to convert
      if (GofError err = Insert(0, kFontFlagLoaded, nullptr, rsc->data, rsc->size, nullptr, nullptr))
        result = err;
      continue;
    }
    if (g_convertedCount >= kFontConvertedMax) {
      result = kGofCharMissing;
      break;
    }
    FontPixel* kept = nullptr;
    GofError err = Insert(0, kFontFlagLoaded, nullptr, rsc->data, rsc->size, nullptr, &kept);
    if (err == kGofOk) {
      g_converted[g_convertedCount++] = Converted{rsc->id, kept, false};
      continue;
    }
    result = err;
    // Taken number or full registry: the copy still serves lookups by resource id.
    FontPixel* copy = nullptr;
    if ((err == kGofFontNumberTaken || err == kGofFontRegistryFull) &&
        FontConvert(rsc->data, rsc->size, &copy) == kGofOk)
      g_converted[g_convertedCount++] = Converted{rsc->id, copy, true};
  }
  return result;
}

void FontFreeAll() {
  for (int i = 0; i < g_count; ++i) {
    FontPixelFree(g_fonts[i].converted);
    MemFree(0, g_fonts[i].fileData);
    g_fonts[i] = Slot{};
  }
  g_count = 0;
  for (int i = 0; i < g_convertedCount; ++i)
    if (g_converted[i].own) FontPixelFree(const_cast<FontPixel*>(g_converted[i].font));
  g_convertedCount = 0;
  FontCacheExit();
}
