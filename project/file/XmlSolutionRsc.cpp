#include "project/file/XmlSolutionRsc.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "devres/fonts/FontConverterException.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "foundation/Md5.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "project/Combination.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "project/file/ProjectFileNames.h"

using qel::XmlNode;

namespace {

// The whole regular file; false when it cannot be read or changes size while read.
bool ReadWholeFile(const std::u16string& path, std::vector<std::uint8_t>& bytes) {
  const std::string native = qel::Utf16ToUtf8(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && bytes.size() == static_cast<std::size_t>(st.st_size);
}

bool IsLink(const std::u16string& path) {
  struct stat st {};
  const std::string native = qel::Utf16ToUtf8(qel::CUtilsSystemOps::RemoveTrailingSlash(path));
  return ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The files of an older project's folder that is a link, copied into the folder the
// combination works in: read through the link, never written, renamed or deleted there.
// Only regular files at its top: a link or folder inside could lead anywhere.
void CopyLinkedFolder(const std::u16string& linked, const std::u16string& folder) {
  const std::string from = qel::Utf16ToUtf8(qel::CUtilsSystemOps::RemoveTrailingSlash(linked));
  const std::string to = qel::Utf16ToUtf8(qel::CUtilsSystemOps::RemoveTrailingSlash(folder));
  DIR* dir = ::opendir(from.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    struct stat st {};
    if (name == "." || name == ".." || ::lstat(plat::PathJoin(from, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    plat::CopyFileAtomic(plat::PathJoin(from, name), plat::PathJoin(to, name));
  }
  ::closedir(dir);
}

std::uint32_t ChunkCount(std::uint32_t size) { return size / qel::kXmlDataChunkSize + (size % qel::kXmlDataChunkSize ? 1 : 0); }

// The file name a FILE element may carry under its parent.
DeviceFileKind KindOfParent(const CHalvornResource* resource) {
  if (!resource) return DeviceFileKind::kSizeTable;
  return resource->GetKind() == kResourceFont ? DeviceFileKind::kFont : DeviceFileKind::kLogo;
}

// Another resource of the combination keeps its file under that name.
bool NameTakenByOther(const CCombination* combination, const CHalvornResource* resource, std::u16string_view name) {
  if (!combination || !resource) return false;
  for (const CHalvornResource* r : combination->GetResources())
    if (r != resource && qel::EqualsNoCase(CCombination::ResourceFileName(r), name)) return true;
  return false;
}

bool IsAnyDeviceFileName(std::u16string_view name) {
  for (DeviceFileKind kind : {DeviceFileKind::kSizeTable, DeviceFileKind::kLogo, DeviceFileKind::kFont})
    if (IsDeviceFileName(name, kind)) return true;
  return false;
}

constexpr std::uint32_t kMsgFileLeft = 39130;  // "Die eingebettete Datei '%1!s!' ... nicht übernommen ..."

void ReportLeftFile(const std::u16string& name) {
  qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kMsgFileLeft), {name}), qel::MB_OK | qel::MB_ICONWARNING);
}

// A logo whose file name another resource holds takes the file of its own number, so that
// no two resources ever share a file; a font's file name is its header's number, so a font,
// or a logo whose own number's file is taken too, keeps no file and the user is told.
bool TakeOwnFileName(const CCombination* combination, CHalvornResource* resource, std::u16string& name) {
  auto* logo = dynamic_cast<CHalvornLogo*>(resource);
  if (logo) {
    const std::u16string own = CHalvornLogo::LogoFilePath(u"", logo->GetNumber());
    if (IsDeviceFileName(own, DeviceFileKind::kLogo) && !NameTakenByOther(combination, resource, own)) {
      logo->SetFileName(own);
      name = own;
      return true;
    }
    logo->SetFileName(u"");
  } else if (auto* font = dynamic_cast<CHalvornFont*>(resource)) {
    font->SetFileName(u"");
  }
  qel::QelMessageBox(u"File: '" + name + u"' belongs to another resource!\n" + resource->GetName() + u" (" +
                         qel::U16(std::to_string(resource->GetNumber())) + u") not available",
                     qel::kAppCaption, qel::MB_OK);
  return false;
}

}  // namespace

std::u16string CXmlSolutionRsc::GetMd5Hex(const std::uint8_t* bytes, std::size_t length) {
  qel::MD5Context ctx;
  qel::MD5Init(ctx, 0);
  MD5Update(ctx, bytes, length);
  MD5Final(ctx);
  std::u16string text;
  char digits[3];
  for (std::uint8_t b : ctx.digest) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += static_cast<char16_t>(digits[0]);
    text += static_cast<char16_t>(digits[1]);
  }
  return text;
}

bool CXmlSolutionRsc::AddFile(XmlNode element, const std::u16string& path) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  // A file read short would be embedded with a digest of the wrong bytes: it is not embedded.
  if (!ReadWholeFile(path, *bytes)) return false;
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // The chunks are made only when the document is written, one file at a time, so that a
  // project's files never stand in memory as one tree.
  qel::XmlDomError err;
  const XmlNode slotted = element.AppendSlot(
      [this, bytes, name]() -> XmlNode {
        qel::XmlDocument document = qel::XmlDocument::Create();
        XmlNode file = document ? AddElement(document, u"FILE") : XmlNode();
        if (!file) return XmlNode();
        const auto size = static_cast<std::uint32_t>(bytes->size());
        AddAttribute(file, u"FILENAME", name);
        AddAttribute(file, u"SIZE", size);
        AddAttribute(file, u"PARTS", ChunkCount(size));
        AddAttribute(file, u"PARTSIZE", qel::kXmlDataChunkSize);
        AddAttribute(file, u"MD5", GetMd5Hex(bytes->data(), bytes->size()));
        if (size) AddSplittedData(file, bytes->data(), size);
        return file;
      },
      err);
  if (!slotted) qel::ShowXmlDomError(u"CXmlSolutionRsc::AddFile()", err);
  return static_cast<bool>(slotted);
}

void CXmlSolutionRsc::ReportMissing(const std::u16string& path, std::u16string_view what, const CHalvornResource* r) {
  std::u16string text = u"File: '" + path + u"' not found!\n" + std::u16string(what) + u" '" + r->GetName() +
                        u"' (" + qel::U16(std::to_string(r->GetNumber())) + u") not available";
  qel::QelMessageBox(text, qel::kAppCaption, qel::MB_OK);
}

void CXmlSolutionRsc::AddLogo(XmlNode element, CHalvornLogo* logo) {
  if (logo && !logo->GetInternal() && logo->HasFileName()) {
    const std::u16string path = logo->GetFilePath(true);
    if (!AddFile(element, path)) ReportMissing(path, u"Logo", logo);
  }
  CXmlSolution::AddLogo(element, logo);
}

std::uint32_t CXmlSolutionRsc::GetAttrFile(XmlNode element, EmbeddedFileAttrs& attrs) {
  const std::vector<qel::XmlAttribute> attributes = element.Attributes();
  for (const qel::XmlAttribute& a : attributes) {
    if (qel::EqualsNoCase(a.name, u"FILENAME")) attrs.name = a.value;
    else if (qel::EqualsNoCase(a.name, u"SIZE")) attrs.size = qel::ParseUnsigned32(a.value);
    else if (qel::EqualsNoCase(a.name, u"PARTS")) attrs.parts = qel::ParseUnsigned32(a.value);
    else if (qel::EqualsNoCase(a.name, u"PARTSIZE")) attrs.partSize = qel::ParseUnsigned32(a.value);
    else if (qel::EqualsNoCase(a.name, u"MD5")) attrs.md5 = a.value;
  }
  return static_cast<std::uint32_t>(attributes.size());
}

bool CXmlSolutionRsc::ReadFile(XmlNode file, const EmbeddedFileAttrs& attrs, std::vector<std::uint8_t>& bytes) {
  // The counts must fit the chunks the element really holds before anything is reserved, so
  // a size claimed in the file alone never decides how much memory is taken.
  const std::vector<XmlNode> data = ChildElements(file, u"DATA");
  if (attrs.partSize != qel::kXmlDataChunkSize || attrs.parts != ChunkCount(attrs.size) || data.size() != attrs.parts)
    return false;
  // An empty file was embedded as such and comes back as an empty file.
  if (attrs.size == 0) return qel::EqualsNoCase(GetMd5Hex(nullptr, 0), attrs.md5);
  // Nor do empty chunks: no encoding gives more bytes than it has characters.
  std::uint64_t carried = 0;
  for (const XmlNode& d : data) carried += d.Text().size();
  if (attrs.size > carried) return false;
  bytes.assign(attrs.size, 0);
  std::uint32_t parts = 0;
  const std::uint32_t gathered = GetSplittedData(file, bytes.data(), attrs.size, attrs.parts, parts);
  return gathered == attrs.size && qel::EqualsNoCase(GetMd5Hex(bytes.data(), bytes.size()), attrs.md5);
}

void CXmlSolutionRsc::GetFile(XmlNode element, const std::u16string& folder, CHalvornResource* resource) {
  const auto* combination = resource ? dynamic_cast<const CCombination*>(resource->GetOwner()) : nullptr;
  bool taken = false, damaged = false;
  for (const XmlNode& file : ChildElements(element, u"FILE")) {
    EmbeddedFileAttrs attrs;
    GetAttrFile(file, attrs);
    if (!IsDeviceFileName(attrs.name, KindOfParent(resource))) {
      // Under the combination any plain device file name is written out; another one is
      // left, and the user told so.
      if (resource) {
        damaged = true;
        continue;
      }
      if (!IsAnyDeviceFileName(attrs.name)) {
        ReportLeftFile(attrs.name);
        continue;
      }
    }
    // The file goes where the resource looks for it: its own name, when it has one, and never
    // over the file of another resource.
    std::u16string name = attrs.name;
    if (const std::u16string own = CCombination::ResourceFileName(resource);
        resource && IsDeviceFileName(own, KindOfParent(resource)))
      name = own;
    if (NameTakenByOther(combination, resource, name) && !TakeOwnFileName(combination, resource, name)) continue;
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(file, attrs, bytes)) {
      damaged = true;
      continue;
    }
    if (!folder.empty())
      qel::CUtilsSystemOps::WriteWorkFileData(qel::CUtilsSystemOps::AddTrailingSlash(folder, true) + name, bytes.data(),
                                              static_cast<std::uint32_t>(bytes.size()));
    if (auto* logo = dynamic_cast<CHalvornLogo*>(resource)) logo->SetFileData(bytes.data(), bytes.size());
    if (auto* font = dynamic_cast<CHalvornFont*>(resource)) font->SetFileData(bytes.data(), bytes.size());
    taken = true;
  }
  // A resource whose file did not come whole keeps no file name: it shows as missing its file
  // and is saved as such, and the user hears of it.
  if (resource && damaged && !taken) {
    if (auto* logo = dynamic_cast<CHalvornLogo*>(resource)) logo->SetFileName(u"");
    if (auto* font = dynamic_cast<CHalvornFont*>(resource)) font->SetFileName(u"");
    NoteDamagedFile(resource);
  }
}

std::unique_ptr<CCombination> CXmlSolutionRsc::IterateCombination(XmlNode element, const std::u16string& rscPath) {
  // An older project works in the folder beside it, but never through a link: the
  // combination then takes a temporary folder of its own, with a copy of the files behind
  // the link, so that the next save embeds them all.
  if (m_build < kEmbeddedFilesBuild) {
    if (!IsLink(rscPath)) return CXmlSolution::IterateCombination(element, rscPath);
    std::unique_ptr<CCombination> combination = CXmlSolution::IterateCombination(element, u"");
    if (combination) CopyLinkedFolder(rscPath, combination->GetDeviceFolder());
    return combination;
  }
  std::unique_ptr<CCombination> combination = CXmlSolution::IterateCombination(element, u"");
  if (combination) GetFile(element, combination->GetDeviceFolder(), nullptr);
  return combination;
}

CHalvornResource* CXmlSolutionRsc::TakeFiles(XmlNode element, CCombination* combination, CHalvornResource* resource) {
  // A refused resource has no file to take: its data would land beside another one's.
  if (m_build >= kEmbeddedFilesBuild && combination && resource)
    GetFile(element, combination->GetDeviceFolder(), resource);
  return resource;
}

CHalvornResource* CXmlSolutionRsc::CreateLogo(XmlNode element, CCombination* combination) {
  return TakeFiles(element, combination, CXmlSolution::CreateLogo(element, combination));
}

CHalvornResource* CXmlSolutionRsc::CreateFont(XmlNode element, CCombination* combination) {
  return TakeFiles(element, combination, CXmlSolution::CreateFont(element, combination));
}

void CXmlSolutionRsc::AddFont(XmlNode element, CHalvornFont* font) {
  if (font && !font->GetInternal() && font->HasFileName()) {
    const std::u16string path = font->GetFilePath(true);
    if (!AddFile(element, path)) ReportMissing(path, u"Font", font);
  }
  CXmlSolution::AddFont(element, font);
}
