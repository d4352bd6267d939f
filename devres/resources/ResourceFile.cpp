#include "devres/resources/ResourceFile.h"

#include <cstdio>

#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

namespace {
constexpr size_t kMaxNamePart = 256;  // of the file name and of its extension
}

std::u16string ResourceFileName(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  // "." and ".." would name the device folder or the one above it.
  if (name == u"." || name == u"..") return {};
  const size_t dot = name.find_last_of(u'.');
  const std::u16string_view stem = name.substr(0, dot);
  const std::u16string_view extension = dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot);
  return std::u16string(stem.substr(0, kMaxNamePart)) + std::u16string(extension.substr(0, kMaxNamePart));
}

std::u16string ResourceFilePath(const CResourceOwner* owner, const std::u16string& fileName, bool withFolder) {
  if (!withFolder || !owner) return fileName;
  const std::u16string folder = owner->GetDeviceFolder();
  return folder.empty() ? fileName : qel::CUtilsSystemOps::AddTrailingSlash(folder, true) + fileName;
}

std::u16string ResourceFileLocation(const CResourceOwner* owner, const std::u16string& fileName) {
  if (fileName.empty() || !owner || owner->GetDeviceFolder().empty()) return {};
  return ResourceFilePath(owner, fileName, true);
}

bool ReadResourceFile(const std::u16string& path, std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes;
  const int read = qel::CUtilsSystemOps::ReadFileData(path, &bytes, 0, false);
  if (read <= 0) return false;
  bytes.resize(static_cast<size_t>(read));
  data = std::move(bytes);
  return true;
}

std::u16string NumberedFilePath(const std::u16string& folder, const char* prefix, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%05d", prefix, number);
  return qel::CUtilsSystemOps::AddTrailingSlash(folder, true) + qel::Utf8ToUtf16(name);
}
