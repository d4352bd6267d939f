#include "devres/folder/GofResource.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "devres/folder/GofRsc.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/ResourceFile.h"
#include "foundation/FileInfo.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"

namespace {

using qel::CUtilsSystemOps;

constexpr std::size_t kFontHeadBytes = 76;
constexpr std::size_t kTzaMarkAt = 32;
constexpr std::size_t kTzaSizeWordAt = 24;
constexpr std::size_t kVySizeWordAt = 32;
constexpr std::size_t kFontNumberAt = 16;
constexpr std::size_t kFontNameBytes = 16;
constexpr int kFirstPageRecord = 59;  // the Vy tables' record of page 0

int FontPage(std::int32_t id) { return id >> 10; }

std::u16string EntryFileName(const std::u16string& prefix, std::int32_t id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", id);
  return prefix + qel::Utf8ToUtf16(digits);
}

// "%d" of the five characters after the prefix: stops at the first one that is no digit.
std::int32_t ScanNumber(const std::u16string& text) {
  std::string ascii;
  for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  int value = 0;
  return std::sscanf(ascii.c_str(), "%d", &value) == 1 ? value : 0;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace

bool IsTzaFontFile(const std::uint8_t* buffer, std::size_t length) {
  return buffer && length >= 36 && std::memcmp(buffer + kTzaMarkAt, "Tovk", 4) == 0;
}

CGofResource::CGofResource(CResourceOwner* owner, std::int32_t dotsPerMetre, std::int16_t subModel)
    : m_dotsPerMetre(dotsPerMetre), m_subModel(subModel), m_owner(owner) {
  if (!owner) return;
  m_folder = owner->GetFolder();
  m_listPath = CUtilsSystemOps::RemoveTrailingSlash(m_folder) + u"/resource.inf";
}

CGofResource::~CGofResource() {
  RemoveAllEntries();
  m_zgr.reset();
}

void CGofResource::SaveResourceFiles(DeviceType familyCode) {
  std::unique_ptr<CGofRsc> rsc = CreateGofRsc();
  if (!rsc) return;
  // The library's results are not looked at: a missing file shows as a resource without bytes.
  rsc->SaveCommonRsc(m_folder);
  switch (familyCode) {
    case kDeviceQo:
      switch (m_subModel) {
        case 0: rsc->SaveZqmodaRsc(m_folder); break;
        case 1: rsc->SaveZqmodbRsc(m_folder); break;
        case 2: rsc->SaveZqmodcRsc(m_folder); break;
        case 3: rsc->SaveZqmoddRsc(m_folder); break;
        case 4: rsc->SaveZqmodeRsc(m_folder); break;
        default: break;
      }
      break;
    case kDeviceRy: rsc->SaveRyRsc(m_folder); break;
    case kDeviceFe2: rsc->SaveFe2Rsc(m_folder); break;
    case kDeviceTzaChina: rsc->SaveTzaChineseRsc(m_folder); break;
    case kDeviceTzaKorea: rsc->SaveTzaKoreanRsc(m_folder); break;
    case kDeviceTzaThailand: rsc->SaveTzaThaiRsc(m_folder); break;
    default: rsc->SaveVyRsc(m_folder); break;
  }
}

std::u16string CGofResource::GetFontFileName(DeviceType type, std::int32_t id) const {
  const TYRscEntry* e = FindEntry(type, kRscFont, id);
  return e ? e->displayName : std::u16string();
}

TYRscEntry* CGofResource::FindEntry(DeviceType type, std::int32_t kind, std::int32_t id) const {
  for (const auto& e : m_entries)
    if (e->deviceType == type && e->kind == kind && e->id == id) return e.get();
  return nullptr;
}

TYRscEntry* CGofResource::FindFontPageEntry(DeviceType type, std::int32_t page) const {
  for (const auto& e : m_entries)
    if (e->deviceType == type && e->kind == kRscFont && FontPage(e->id) == page) return e.get();
  return nullptr;
}

TYRscEntry* CGofResource::AddEntry(DeviceType type, std::int32_t kind, std::int32_t id, std::int32_t value,
                                   bool addToProject) {
  if (FindEntry(type, kind, id)) return nullptr;
  // One page font per page on the Vy platform and for Ry; the Qo platform has no such limit.
  if (kind == kRscFont && id < kFirstStandardFontId && GetDevicePlatform(type) != 1 &&
      FindFontPageEntry(type, FontPage(id)))
    return nullptr;
  auto entry = std::make_unique<TYRscEntry>();
  entry->sequence = m_nextSequence++;
  entry->deviceType = type;
  entry->fileName = EntryFileName(GetFilePrefix(kind), id);
  entry->displayName = entry->fileName;
  entry->kind = kind;
  entry->id = id;
  entry->value = value;
  TYRscEntry* added = entry.get();
  m_entries.push_front(std::move(entry));
  if (addToProject) AddEntryToProject(added);
  return added;
}

void CGofResource::RemoveAllEntries() {
  m_entries.clear();
  m_nextSequence = 0;
}

std::u16string CGofResource::GetFilePrefix(std::int32_t kind) const {
  switch (kind) {
    case kRscLogo: return u"icn";
    case kRscRegion: return u"rgn";
    case kRscFont: return u"fnt";
    default: return u"---";
  }
}

int CGofResource::AddEntryToProject(TYRscEntry* entry) {
  if (!entry) return 0;
  // The bytes come from the set's own folder: the resource has no owner to find them yet.
  std::vector<std::uint8_t> bytes;
  if (!m_folder.empty()) ReadResourceFile(CUtilsSystemOps::AddTrailingSlash(m_folder, true) + entry->fileName, bytes);
  std::unique_ptr<CHalvornResource> resource;
  if (entry->kind == kRscFont) {
    auto font = std::make_unique<CHalvornFont>();
    font->SetFileName(entry->fileName);
    font->SetFileData(bytes.data(), bytes.size());
    font->SetTzaFormat(entry->value);
    resource = std::move(font);
  } else if (entry->kind == kRscLogo) {
    auto logo = std::make_unique<CHalvornLogo>();
    logo->SetFileName(entry->fileName);
    logo->SetFileData(bytes.data(), bytes.size());
    if (bytes.size() >= 4) {
      logo->SetWidth(plat::GetBe16(bytes.data()));
      logo->SetHeight(plat::GetBe16(bytes.data() + 2));
    }
    resource = std::move(logo);
  } else {
    return 0;
  }
  resource->SetNumber(entry->id);
  resource->SetName(entry->displayName);
  if (!m_owner || !m_owner->AddResource(resource.get(), nullptr)) return 0;
  resource.release();
  return 1;
}

void CGofResource::ReadFontFileInfo(const std::u16string& path, TYRscEntry* entry) {
  if (path.empty() || !entry) return;
  std::vector<std::uint8_t> head;
  const int read = CUtilsSystemOps::ReadFileData(path, &head, kFontHeadBytes, false);
  if (read < static_cast<int>(kFontHeadBytes)) return;
  const bool tza = IsTzaFontFile(head.data(), head.size());
  entry->value = tza ? 1 : 0;
  std::size_t nameLength = 0;
  while (nameLength < kFontNameBytes && head[nameLength] != 0) ++nameLength;
  entry->displayName = qel::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(head.data()), nameLength));
  entry->sizeWord = plat::GetBe16(head.data() + (tza ? kTzaSizeWordAt : kVySizeWordAt));
  entry->id = static_cast<std::int16_t>(plat::GetBe16(head.data() + kFontNumberAt));
}

void CGofResource::ScanFolder(DeviceType type) {
  if (m_folder.empty()) return;
  const std::u16string folder = CUtilsSystemOps::AddTrailingSlash(m_folder, true);
  qel::CFileInfoArray files;
  files.AddFolder(folder, u"*", false, qel::CFileInfoArray::kSortPathAscending, false);
  for (int i = 0; i < files.GetSize(); ++i) {
    const qel::CFileInfo& file = files.GetAt(i);
    if (file.IsDirectory() || !file.GetExtension().empty()) continue;
    const std::u16string name = file.GetFileName();
    if (name.size() != 8) continue;
    const std::u16string prefix = Lower(name.substr(0, 3));
    const std::int32_t kind = prefix == u"icn" ? kRscLogo : prefix == u"rgn" ? kRscRegion : prefix == u"fnt" ? kRscFont : 0;
    if (!kind) continue;
    const std::int32_t number = ScanNumber(name.substr(3));
    TYRscEntry* entry = AddEntry(type, kind, number, 0, false);
    if (entry) entry->state = kRscFound;
    else entry = FindEntry(type, kind, number);
    if (!entry) continue;
    // The list and the engine name files as the entry does: a file found in other letter
    // case is renamed to it, unless a file of that name is there already.
    std::u16string path = folder + name;
    if (name != entry->fileName && Lower(name) == entry->fileName && !plat::FileExists(qel::Utf16ToUtf8(folder + entry->fileName)) &&
        CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_RENAME, path, folder + entry->fileName, false))
      path = folder + entry->fileName;
    if (kind != kRscFont || GetDevicePlatform(type) != 2) continue;
    ReadFontFileInfo(path, entry);
    if (!m_zgr) continue;
    if (std::uint8_t* record = m_zgr->GetRecord(FontPage(entry->id) + kFirstPageRecord)) {
      qel::SetZgrRecordWord(record, qel::kZgrFont, static_cast<std::int16_t>(entry->id));
      qel::SetZgrRecordWord(record, qel::kZgrSize, static_cast<std::int16_t>(entry->sizeWord));
    }
  }
}

void CGofResource::WriteResourceInf(DeviceType type) {
  if (m_zgr) m_zgr->Write();
  if (m_folder.empty()) return;
  std::string text;
  for (const auto& e : m_entries) {
    if (e->deviceType != type || e->kind == kRscFont || e->state == 0) continue;
    text += qel::Utf16ToUtf8(e->fileName) + "\r\n";
  }
  if (!plat::WriteRebuildableFile(qel::Utf16ToUtf8(m_listPath), text))
    CUtilsSystemOps::ShowLastError(m_listPath);
}

CGofResourceFamily::CGofResourceFamily(CResourceOwner* owner, DeviceType family, std::int32_t dotsPerMetre,
                                       std::int16_t subModel)
    : CGofResource(owner, dotsPerMetre, subModel), m_family(qel::GetFamilyResources(family, dotsPerMetre)) {}

void CGofResourceFamily::CreateZgr() {
  SetZgr(nullptr);
  const qel::ZgrDefaultTable table = qel::GetZgrDefaultTable(m_family.table);
  auto zgr = std::make_unique<qel::CGofZgr>(table.records, table.count, GetFolder());
  zgr->Reload();
  SetZgr(std::move(zgr));
}

void CGofResourceFamily::RegisterStandardResources() {
  RemoveAllEntries();
  const DeviceType family = m_family.family;
  for (std::int32_t region : m_family.regions) AddEntry(family, kRscRegion, region, 0, true);
  for (const qel::TYStandardFont& font : m_family.fonts) AddEntry(family, kRscFont, font.id, font.tza, true);
  AddEntry(family, kRscLogo, qel::kStandardLogo, 0, true);
}

bool CGofResourceFamily::Build() {
  CreateZgr();
  RegisterStandardResources();
  ScanFolder(m_family.family);
  return GetZgr() && GetZgr()->Write();
}

std::unique_ptr<CGofResource> CreateGofResource(CResourceOwner* owner, DeviceType type, std::int32_t dotsPerMetre,
                                                std::int16_t subModel) {
  switch (type) {
    case kDeviceQo: return std::make_unique<CGofResourceQo>(owner, subModel);
    case kDeviceRy: return std::make_unique<CGofResourceRy>(owner);
    case kDeviceFe2: return std::make_unique<CGofResourceFe2>(owner);
    case kDeviceTzaChina: return std::make_unique<CGofResourceTzaChinese>(owner);
    case kDeviceTzaKorea: return std::make_unique<CGofResourceTzaKorean>(owner);
    case kDeviceTzaThailand: return std::make_unique<CGofResourceTzaThai>(owner);
    default: return std::make_unique<CGofResourceVy>(owner, dotsPerMetre);
  }
}
