#include "devres/logos/HalvornLogo.h"

#include <algorithm>
#include <cstdio>

#include "foundation/StringTable.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/LogoExchange.h"
#include "devres/logos/LogoOptionsEditor.h"
#include "devres/resources/ResourceArchive.h"
#include "devres/resources/ResourceFile.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

namespace {

constexpr uint32_t kIdsLogoMissing = 1158;  // "Logo nicht vorhanden"
constexpr uint32_t kIdsIdExists = 1236;     // "Eine Ressource mit dieser Id existiert bereits!"

constexpr int32_t kFirstLogoNumber = 1;
constexpr int32_t kLastLogoNumber = 9999;

using qel::CUtilsSystemOps;

}  // namespace

std::u16string CHalvornLogo::LogoFilePath(const std::u16string& folder, int32_t number) {
  return NumberedFilePath(folder, "icn", number);
}

bool CHalvornLogo::Serialize(qel::CArchive& ar) {
  if (!CHalvornResource::Serialize(ar)) return false;
  TYLogoArchive record{m_fileName, m_width, m_height, m_compression, m_dataSize};
  if (!record.Serialize(ar)) return false;
  if (ar.IsLoading()) {
    // Only a name in the device folder: an archive cannot point the file elsewhere.
    m_fileName = ResourceFileName(record.fileName);
    m_width = record.width;
    m_height = record.height;
    m_compression = record.LOGOCOMPRE;
    m_fileData.clear();
    m_dataSize = record.dataSize;
  }
  return true;
}

bool CHalvornLogo::Rename(std::u16string_view name, int32_t number) {
  CResourceOwner* owner = GetOwner();
  if (!owner) return false;
  if (number == GetNumber() && name == GetName()) return false;
  if (name != GetName()) SetName(name);
  if (number == GetNumber()) return true;
  if (number < kFirstLogoNumber || number > kLastLogoNumber) return false;
  if (owner->CountResourcesWithNumber(kResourceLogo, number) > 0) {
    qel::QelAppMessageBox(qel::LoadQelString(kIdsIdExists), qel::MB_OK | qel::MB_ICONWARNING);
    return false;
  }
  // A placeholder without a file has nothing to move: its path would name the folder itself.
  const std::u16string from = GetFileLocation();
  if (from.empty()) return false;
  const std::u16string target = LogoFilePath(owner->GetDeviceFolder(), number);
  if (!CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_MOVE, from, target, false)) return false;
  SetNumber(number);
  SetFileName(target);
  return true;
}

bool CHalvornLogo::ExportVyNetFile() {
  CGofLogo logo;
  if (!logo.LoadFromResource(this)) return false;
  CLogoExchange* exchange = GetLogoExchange();
  return exchange && exchange->SaveVyNetFile(logo);
}

void CHalvornLogo::Assign(const CHalvornLogo& logo) {
  if (&logo == this) return;
  CHalvornResource::Assign(logo);
  m_width = logo.m_width;
  m_height = logo.m_height;
  m_compression = logo.m_compression;
  m_fileName = logo.m_fileName;
  m_fileData.clear();
  m_dataSize = 0;
}

void CHalvornLogo::ImportFrom(const CHalvornLogo* source, int32_t number, const std::u16string& folder) {
  if (!source) return;
  CHalvornResource::Assign(*source);
  // Through SetNumber, like every number: a resource's number stays within 16 bits.
  SetNumber(number);
  m_fileName.clear();
  m_fileData.clear();
  m_dataSize = 0;
  const std::u16string from = source->GetFileLocation();
  if (folder.empty() || from.empty()) return;
  const std::u16string target = LogoFilePath(folder, GetNumber());
  if (!CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_COPY, from, target, false)) return;
  SetFileName(target);
  // The copy is not in its combination yet: its data come from where it was copied to.
  ReadData(target);
}

void CHalvornLogo::SetFileData(const uint8_t* bytes, size_t size) {
  m_fileData.clear();
  if (bytes && size != 0) m_fileData.assign(bytes, bytes + size);
  m_dataSize = static_cast<int32_t>(m_fileData.size());
}

std::u16string CHalvornLogo::GetFilePath(bool withFolder) const {
  return ResourceFilePath(GetOwner(), m_fileName, withFolder);
}

void CHalvornLogo::SetFileName(std::u16string_view path) { m_fileName = ResourceFileName(path); }

std::u16string CHalvornLogo::GetFileLocation() const { return ResourceFileLocation(GetOwner(), m_fileName); }

bool CHalvornLogo::LoadFileData() {
  m_fileData.clear();
  m_dataSize = 0;
  const std::u16string path = GetFileLocation();
  return !path.empty() && ReadData(path);
}

bool CHalvornLogo::ReadData(const std::u16string& path) {
  if (!ReadResourceFile(path, m_fileData)) return false;
  m_dataSize = static_cast<int32_t>(m_fileData.size());
  return true;
}

bool CHalvornLogo::EditProperties() {
  if (!HasFileName()) {
    qel::QelAppMessageBox(qel::LoadQelString(kIdsLogoMissing), qel::MB_OK | qel::MB_ICONWARNING);
    return false;
  }
  CLogoOptionsEditor* editor = GetLogoOptionsEditor();
  TYLogoOptions options;
  if (!editor || !editor->Edit(GetOwner(), *this, options)) return false;
  const bool compressionChanged = m_compression != options.compression;
  m_compression = options.compression;
  // A new compression alone is a change too, which the project must save; Rename would call
  // it none.
  if (options.name == GetName() && options.number == GetNumber()) return compressionChanged;
  return Rename(options.name, options.number);
}
