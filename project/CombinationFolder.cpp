// The combination's device resource folder, its default code structures and the one device
// engine that runs on the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/resources/HalvornFont.h"
#include "engine/font/FontRegistry.h"
#include "engine/init/GofInit.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsSystemOps.h"
#include "label/DeviceLayoutRegistry.h"
#include "label/LabelHost.h"
#include "project/Combination.h"
#include "project/Solution.h"
#include "project/file/ProjectFileNames.h"

using qel::CUtilsSystemOps;

namespace {

constexpr std::uint32_t kIdsDefaultCodeStructureName = 1265;
constexpr std::uint32_t kIdsListedFileMissing = 39102;

const CCombination* g_engineOwner = nullptr;

std::u16string FolderFile(const std::u16string& folder, const std::u16string& name) {
  return CUtilsSystemOps::AddTrailingSlash(folder, true) + name;
}

// A folder itself, not a link to one: the folder of an older project lies beside its file,
// where a link would lead its rebuild into another folder.
bool IsRealFolder(const std::u16string& folder) {
  struct stat st {};
  const std::string native = qel::Utf16ToUtf8(CUtilsSystemOps::RemoveTrailingSlash(folder));
  return ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


std::u16string EscapeAttribute(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string DefaultName(int i) {
  std::u16string text = qel::LoadQelString(kIdsDefaultCodeStructureName);
  const std::u16string mark = u"%1!d!";
  const std::size_t at = text.find(mark);
  if (at != std::u16string::npos) text.replace(at, mark.size(), qel::U16(std::to_string(i)));
  return text;
}

// Numbers of the default structures of a family; empty for a family without.
std::vector<std::int32_t> DefaultCodeNumbers(DeviceType type) {
  switch (type) {
    case kDeviceVy:
    case kDeviceLabelPrinter: return {1031, 1032, 1033, 1034, 1035, 1211, 1212};
    case kDeviceQo:
    case kDeviceFe2:
    case kDeviceTzaChina:
    case kDeviceTzaKorea:
    case kDeviceTzaThailand: return {1031, 1236};
    case kDeviceRy: return {1110, 1111, 1112};
    default: return {};
  }
}

std::u16string FamilySuffix(DeviceType type) {
  switch (GetDevicePlatform(type)) {
    case 1: return u" (QO)";
    case 2: return type == kDeviceLabelPrinter ? u" (Printer)" : u" (VY)";
    default: return u" (RY)";
  }
}

// Without a file that the list names, the engine draws nothing with that font, logo or region
// and says nothing: the user hears of it once per family and file.
void ReportMissingListedFiles(DeviceType type, const std::u16string& folder, const std::string& list) {
  static std::set<std::u16string> reported;
  const std::u16string family = qel::CUtilsDlgItems::GetDeviceModeName(type);
  std::vector<std::u16string> missing;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t end = list.find('\n', pos);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(pos, end - pos);
    pos = end + 1;
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.empty()) continue;
    const std::u16string file = qel::Utf8ToUtf16(name);
    if (::access(qel::Utf16ToUtf8(FolderFile(folder, file)).c_str(), R_OK) == 0) continue;
    if (reported.insert(family + u'\n' + file).second) missing.push_back(file);
  }
  if (missing.empty()) return;
  qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsListedFileMissing),
                                             {family, missing.front(), static_cast<std::int64_t>(missing.size())}));
}

}  // namespace

std::u16string CCombination::ResourceFileName(const CHalvornResource* r) {
  if (const auto* logo = dynamic_cast<const CHalvornLogo*>(r)) return logo->GetFilePath(false);
  if (const auto* font = dynamic_cast<const CHalvornFont*>(r)) return font->GetFilePath(false);
  return {};
}

std::u16string CCombination::DefaultCodeStructureXml(DeviceType type, int32_t number, int i) {
  const std::u16string name = EscapeAttribute(DefaultName(i));
  const bool ry = type == kDeviceRy;
  const bool ean13 = !ry && GetDevicePlatform(type) == 1 && number == 1236;
  std::u16string xml = u"<CODESTRUCTURE NUMMER=\"" + qel::U16(std::to_string(number)) + u"\" BEZEICHNUNG=\"" + name +
                       u"\" KOMMENTAR=\"" + name + EscapeAttribute(FamilySuffix(type)) + u"\" CODETYP=\"" +
                       (ean13 ? u"302" : u"300") + u"\" DEVICETYP=\"" +
                       qel::U16(std::to_string(CodeDeviceMaskOf(type))) + u"\"";
  if (ry) xml += u" CODELENGTH=\"13\"";
  xml += u">";
  auto line = [&xml](std::u16string_view content, std::u16string_view value) {
    xml += u"<AUFBAUVORSCHRIFT CODEINHALT=\"";
    xml += content;
    xml += u"\" WERT=\"";
    xml += value;
    xml += u"\"></AUFBAUVORSCHRIFT>";
  };
  if (ean13) {
    line(u"16", u"");
    line(u"2 ", u"1234567890123");
  } else if (!ry) {
    line(u"2", std::u16string(12, static_cast<char16_t>(u'0' + i)));
    line(u"99", u"");
  }
  xml += u"</CODESTRUCTURE>";
  return xml;
}

void CCombination::CreateDefaultCodeStructures() {
  const std::vector<std::int32_t> numbers = DefaultCodeNumbers(m_deviceType);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    // The Qo families number both structures as the first of their code field.
    const int i = GetDevicePlatform(m_deviceType) == 1 ? 1 : static_cast<int>(k) + 1;
    auto code = std::make_unique<CHalvornCode>();
    code->SetNumber(numbers[k]);
    code->SetName(DefaultName(i));
    code->SetInternal(1);
    code->SetXml(DefaultCodeStructureXml(m_deviceType, numbers[k], i));
    if (AddResource(code.get(), nullptr)) code.release();
  }
}

bool CCombination::InitCodeStructures(int) { return LoadCodeStructures(); }

bool CCombination::LoadCodeStructures() {
  if (!m_csManager) m_csManager = std::make_unique<CCsManager>(m_deviceType, this);
  return m_csManager->LoadFromProject();
}

int CCombination::DeleteUnusedFiles() {
  if (m_folder.empty()) return 0;
  // The folder is opened without following a link, and every step below works on that open
  // folder: a project file beside a link cannot make us empty another folder.
  const std::string native = qel::Utf16ToUtf8(CUtilsSystemOps::RemoveTrailingSlash(m_folder));
  const int dir = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return 0;
  std::vector<std::u16string> keep;
  for (const CHalvornResource* r : m_resources) {
    std::u16string name = ResourceFileName(r);
    if (!name.empty()) keep.push_back(std::move(name));
  }
  std::vector<std::string> selected;
  if (DIR* walk = ::fdopendir(::dup(dir))) {
    while (const dirent* entry = ::readdir(walk)) {
      const std::u16string name = qel::Utf8ToUtf16(entry->d_name);
      // Only the device files a combination writes for its logos and fonts go; the size table,
      // the regions, the resource list and anything the user put there stay.
      if (!IsDeviceFileName(name, DeviceFileKind::kLogo) && !IsDeviceFileName(name, DeviceFileKind::kFont)) continue;
      bool used = false;
      for (const std::u16string& k : keep) used = used || qel::EqualsNoCase(name, k);
      struct stat st {};
      if (!used && ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        selected.emplace_back(entry->d_name);
    }
    ::closedir(walk);
  }
  int removed = 0;
  for (const std::string& name : selected) removed += ::unlinkat(dir, name.c_str(), 0) == 0 ? 1 : 0;
  ::close(dir);
  return removed;
}

std::vector<std::u16string> CCombination::ResourceListNames() const {
  std::vector<std::u16string> names;
  for (const CHalvornResource* r : m_resources) {
    // Tza fonts are loaded one by one after the start.
    if (const auto* font = dynamic_cast<const CHalvornFont*>(r); font && font->GetTzaFormat()) continue;
    std::u16string name = ResourceFileName(r);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool CCombination::WriteResourceList() {
  if (!m_builder) return false;
  std::string text;
  for (const std::u16string& name : ResourceListNames()) text += qel::Utf16ToUtf8(name) + "\r\n";
  for (int n = 1; n <= 11; ++n) text += "rgn" + std::string(5 - std::to_string(n).size(), '0') + std::to_string(n) + "\r\n";
  for (int n = 101; n <= 110; ++n) text += "rgn00" + std::to_string(n) + "\r\n";
  text += "rgn00111";
  const std::u16string path = m_builder->GetResourceInfPath();
  const bool written = CUtilsSystemOps::WriteWorkFileData(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                                                          static_cast<std::uint32_t>(text.size()));
  if (written) ReportMissingListedFiles(m_deviceType, m_builder->GetFolder(), text);
  return written;
}

const CCombination* CCombination::EngineOwner() { return g_engineOwner; }

void CCombination::StopEngine() {
  // Every label with an engine label holds handles of this engine, whoever owns the label
  // (open documents, previews and dialogs are no children): all drop them first, and the
  // next start builds them again.
  qel::CDeviceLayoutRegistry::DropAll();
  if (g_engineOwner) {
    const_cast<CCombination*>(g_engineOwner)->m_engineStarted = 0;
    g_engineOwner = nullptr;
  }
  if (GofRunning()) GofExit();
}

void CCombination::RestartDeviceEngine() {
  for (qel::CLabel* label : m_children) label->DestroyDeviceLayout();
  qel::CDeviceLayoutRegistry::DropAll();
  if (EngineOwner() == this || GofRunning()) StopEngine();
  if (!m_builder) return;
  GofSetResourcePath(qel::Utf16ToUtf8(m_builder->GetFolder()).c_str());
  GofInit();
  for (const CHalvornResource* r : m_resources) {
    const auto* font = dynamic_cast<const CHalvornFont*>(r);
    if (!font || !font->GetTzaFormat() || !font->HasFileName()) continue;
    const std::string path = qel::Utf16ToUtf8(font->GetFilePath(true));
    if (qel::CUtilsSystemOps::IsDirectory(font->GetFilePath(true)) || ::access(path.c_str(), R_OK) != 0) continue;
    FontLoadFile(static_cast<std::uint16_t>(font->GetNumber()), 2, path.c_str());
  }
  m_engineStarted = 1;
  g_engineOwner = this;
  for (qel::CLabel* label : m_children) label->CreateDeviceLayout();
  qel::CDeviceLayoutRegistry::RebuildDropped();
}

const std::uint8_t* CCombination::GetSizeTable(int* count) const {
  const qel::CGofZgr* zgr = GetZgr();
  if (count) *count = zgr ? zgr->GetRecordCount() : 0;
  return zgr ? zgr->GetRecords() : nullptr;
}

bool CCombination::BuildDeviceResources(CSolution* project, bool loadCodeStructures, DotsPerMetre dpm,
                                        std::uint16_t subModel) {
  if (m_deviceType == 0) return false;
  if (m_builder) {
    if (dpm == 0) dpm = m_builder->GetDotsPerMetre();
    // The old table goes with it; no engine label may keep its records meanwhile.
    qel::CDeviceLayoutRegistry::DropAll();
    m_builder.reset();
  }
  if (dpm == 0) dpm = kDefaultDotsPerMetre;
  m_builder = CreateGofResource(this, m_deviceType, dpm, static_cast<std::int16_t>(subModel));
  if (m_builder && IsRealFolder(m_folder)) {
    m_builder->Save();
    m_builder->Build();
    if (project) project->AddFolderResources(*this, m_folder);
    DeleteUnusedFiles();
    WriteResourceList();
  }
  CreateDefaultCodeStructures();
  if (loadCodeStructures) InitCodeStructures(0);
  RestartDeviceEngine();
  // Every open label window shows its label rebuilt.
  if (qel::CLabelHost* host = qel::GetLabelHost()) host->UpdateAllLabelViews();
  return true;
}

std::u16string CCombination::GetZgrFontName(int record) const {
  qel::CGofZgr* zgr = GetZgr();
  const std::uint8_t* bytes = zgr ? zgr->GetRecord(record) : nullptr;
  if (!bytes) return {};
  return m_builder->GetFontFileName(m_deviceType, static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8)));
}

int CCombination::SetZgrRecord(int record, const std::uint8_t* bytes) {
  qel::CGofZgr* zgr = GetZgr();
  return zgr ? zgr->SetRecord(record, bytes) : 0;
}

bool CCombination::OnLabelAttrsChanged(const qel::CLayoutAttrs& attrs) {
  const DotsPerMetre dpm = m_builder ? m_builder->GetDotsPerMetre() : kDefaultDotsPerMetre;
  const std::uint16_t subModel = m_builder ? static_cast<std::uint16_t>(m_builder->GetSubModel()) : 0;
  const std::uint16_t labelSubModel = static_cast<std::uint16_t>(attrs.GetFontpage(true));
  const bool differs = attrs.DPM != dpm || (m_deviceType == kDeviceQo && labelSubModel != subModel);
  if (!differs) return false;
  return BuildDeviceResources(false, attrs.DPM, labelSubModel);
}
