// The stand-in for the resource library: the build converts the standard fonts and draws the
// regions and the logo once (tools/gofrsc); a call copies the set it names into the folder.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "devres/folder/GofRsc.h"
#include "foundation/DataFolder.h"
#include "foundation/TextConv.h"
#include "platform/File.h"

namespace {

namespace fs = std::filesystem;

GofRscFactory g_factory = nullptr;

// Copies every plain file of the set; 0 when the set is missing or a copy fails.
int CopySet(const char* set, const std::u16string& folder) {
  const std::u16string sets = GetResourceSetFolder();
  if (sets.empty() || folder.empty()) return 0;
  const fs::path from = fs::path(qel::Utf16ToUtf8(sets)) / set;
  const fs::path to = qel::Utf16ToUtf8(folder);
  std::error_code ec;
  if (!fs::is_directory(from, ec) || !fs::is_directory(to, ec)) return 0;
  int ok = 1;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    if (!e.is_regular_file(ec)) continue;
    if (!plat::CopyRebuildableFile(e.path().string(), (to / e.path().filename()).string())) ok = 0;
  }
  return ec ? 0 : ok;
}

class CGofRscStandIn : public CGofRsc {
 public:
  int SaveCommonRsc(const std::u16string& f) override { return CopySet("common", f); }
  // Every Qo sub-model takes the same standard fonts.
  int SaveZqmodaRsc(const std::u16string& f) override { return CopySet("qo", f); }
  int SaveZqmodbRsc(const std::u16string& f) override { return CopySet("qo", f); }
  int SaveZqmodcRsc(const std::u16string& f) override { return CopySet("qo", f); }
  int SaveZqmoddRsc(const std::u16string& f) override { return CopySet("qo", f); }
  int SaveZqmodeRsc(const std::u16string& f) override { return CopySet("qo", f); }
  int SaveRyRsc(const std::u16string& f) override { return CopySet("ry", f); }
  int SaveFe2Rsc(const std::u16string& f) override { return CopySet("fe2", f); }
  int SaveTzaChineseRsc(const std::u16string& f) override { return CopySet("tzachina", f); }
  int SaveTzaKoreanRsc(const std::u16string& f) override { return CopySet("tzakorea", f); }
  int SaveTzaThaiRsc(const std::u16string& f) override { return CopySet("tzathai", f); }
  int SaveVyRsc(const std::u16string& f) override { return CopySet("vy", f); }
};

}  // namespace

void SetGofRscFactory(GofRscFactory factory) { g_factory = factory; }

std::unique_ptr<CGofRsc> CreateGofRsc() {
  if (g_factory) return g_factory();
  return std::make_unique<CGofRscStandIn>();
}

std::u16string GetResourceSetFolder() {
  if (const char* moved = std::getenv(kGofRscFolderVariable); moved && *moved) return qel::Utf8ToUtf16(moved);
  std::error_code ec;
  const fs::path data = fs::path(qel::Utf16ToUtf8(qel::GetDataFolder())) / "gofrsc";
  if (fs::is_directory(data, ec)) return qel::Utf8ToUtf16(data.string());
#ifdef QEL_GOFRSC_BUILD_DIR
  if (fs::is_directory(QEL_GOFRSC_BUILD_DIR, ec)) return qel::Utf8ToUtf16(QEL_GOFRSC_BUILD_DIR);
#endif
  return qel::Utf8ToUtf16(data.string());
}
