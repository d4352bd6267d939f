// A TrueType or OpenType face as the font conversion takes it: the input is added to the
// fonts the process sees, found again by its family name and converted into a Vy device
// font for the first page.
#include <fontconfig/fontconfig.h>

#include <string>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/TrueTypeDc.h"
#include "devres/fonts/VyFont.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  static CHalvornCorrelationTable* table = [] {
    auto* t = new CHalvornCorrelationTable(1);
    t->Fill();
    return t;
  }();
  FcConfigAppFontClear(nullptr);
  const std::string path = fuzz::WriteFile("face.ttf", data, size);
  const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
  int faces = 0;
  FcPattern* query = FcFreeTypeQuery(file, 0, nullptr, &faces);
  if (!query) return 0;
  FcChar8* family = nullptr;
  std::string name;
  if (FcPatternGetString(query, FC_FAMILY, 0, &family) == FcResultMatch) name = reinterpret_cast<const char*>(family);
  FcPatternDestroy(query);
  if (name.empty() || !FcConfigAppFontAddFile(nullptr, file)) return 0;
  for (int height : {80, 240}) {
    CVyFont font;
    LogicalFont face;
    face.faceName = qel::U16(name);
    face.weight = 400;
    if (!font.CreateGdiFont(face, height, 8000)) continue;
    font.SetFontNumber(1);
    font.ConvertFromTrueType(table, false, 32, 126, 0, nullptr);
  }
  return 0;
}
