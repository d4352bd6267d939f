#include "exchange/manager/ExchangePaths.h"

#include <filesystem>

#include "devres/fonts/FontConverterException.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/Path.h"

namespace qel {

namespace {

std::filesystem::path Normal(const std::u16string& path) {
  std::filesystem::path p(plat::ToPosixPath(Utf16ToUtf8(path)));
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(p, ec);
  return (ec ? p : abs).lexically_normal();
}

}  // namespace

std::vector<std::u16string> TrustedExchangeFolders() {
  std::u16string text;
  CRegistry(HKEY_CURRENT_USER).ReadString(kQelSettingsKey, kTrustedExchangeFoldersValue, text);
  std::vector<std::u16string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(u';', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool IsPathUnder(const std::u16string& path, const std::u16string& folder) {
  if (path.empty() || folder.empty()) return false;
  const std::filesystem::path p = Normal(path), f = Normal(folder);
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi) {
    if (fi->empty()) continue;  // the trailing separator of a folder
    if (pi == p.end() || *pi != *fi) return false;
    ++pi;
  }
  return true;
}

bool ConfirmDevicePaths(const std::u16string& device, bool fromFile, std::initializer_list<std::u16string> paths) {
  if (!fromFile) return true;
  const std::vector<std::u16string> trusted = TrustedExchangeFolders();
  std::u16string shown;
  for (const std::u16string& path : paths) {
    if (path.empty()) continue;
    bool under = false;
    for (const std::u16string& folder : trusted) under = under || IsPathUnder(path, folder);
    if (!under) shown += path + u"\n";
  }
  if (shown.empty()) return true;
  return QelAppMessageBox(FormatMessageInserts(LoadQelString(28101), {device, shown}),
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace qel
