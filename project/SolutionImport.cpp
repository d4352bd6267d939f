// Adding logos and fonts to the project: the number conflict, the replace question, the
// report and the folder imports.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "devres/folder/GofZgr.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/TzaFontMark.h"
#include "devres/fonts/TzaFontParts.h"
#include "devres/fonts/VyFont.h"
#include "devres/resources/HalvornFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "project/Solution.h"
#include "project/SolutionImportSteps.h"

namespace {

// Takes logos and fonts into the current combination, from objects in memory or from a folder of
// device files. A folder run passes each fitting file to ImportLogoFile or ImportFontFile, which
// read it and hand the contents to AddLogoFile, AddFontFile or AddTzaFontFile. Those three settle
// the number in ResolveNumber, put the resource in place through AddResolved and then write the
// device file. Members such as m_numberUsed and m_itemReplaced carry the outcome of the last item
// to the report line and the counts, so they must be read before the next item starts.
constexpr uint32_t kIdsFontsAdded = 1094, kIdsFontExists = 1228;
constexpr uint32_t kIdsId = 1123, kIdsIgnored = 1124, kIdsInserted = 1136, kIdsInternal = 1138,
                   kIdsLogosAdded = 1161, kIdsNoGofLogo = 1170, kIdsReplaced = 1231, kIdsLogoExists = 1230;

}  // namespace

using namespace qel_import;

// The plain message box can give just these three answers. Any result other than Yes or No counts
// as cancelled.
int CSolutionHost::AskReplace(const std::u16string& text) {
  switch (qel::QelAppMessageBox(text, qel::MB_YESNOCANCEL | qel::MB_ICONQUESTION)) {
    case qel::IDYES: return kReplaceYes;
    case qel::IDNO: return kReplaceNo;
    default: return kReplaceCancelled;
  }
}

// Builds the line from the members that ResolveNumber left behind, so it belongs right after the
// item it reports. An item moved from number 5 to 12 reads "5->12"; one that kept its number shows
// that number alone, marked as replaced or inserted.
std::u16string CSolution::AddImportReportLine(bool added, std::u16string text) const {
  // Short text is filled up to 30 characters so that the columns after the tab line up; longer
  // text is not cut.
  if (text.size() < 30) text.resize(30, u' ');
  const std::u16string id = qel::LoadQelString(kIdsId);
  if (added && m_incomingNumber != m_numberUsed)
    text += u"\t" + qel::LoadQelString(kIdsInserted) + u":\t" + id + u": " + Num(m_incomingNumber) + u"->" + Num(m_numberUsed);
  else if (added)
    text += u"\t" + qel::LoadQelString(m_itemReplaced ? kIdsReplaced : kIdsInserted) + u":\t" + id + u": " + Num(m_incomingNumber);
  else if (m_existingWasInternal)
    text += u"\t" + qel::LoadQelString(kIdsIgnored) + u":\t" + qel::LoadQelString(kIdsInternal) + u"\n";
  else
    text += u"\t" + qel::LoadQelString(kIdsIgnored) + u"\n";
  return text + u"\r\n";
}

// True for a bare eight-character name without extension. The text is filled in either way: the
// third file "icn00012" gives "03: icn00012" and true, while "icn00012.bak" gives its text and
// false.
bool CSolution::CheckDeviceFileName(const std::u16string& path, int count, std::u16string& text) const {
  const std::filesystem::path p(qel::Utf16ToUtf8(path));
  const std::u16string stem = qel::Utf8ToUtf16(p.stem().string()), ext = qel::Utf8ToUtf16(p.extension().string());
  text = TwoDigits(count) + u": " + stem + ext;
  return ext.empty() && stem.size() == 8;
}

// Splits the answer's bits into the members that ResolveNumber consults. They stay set after this
// item, which is how "don't ask again" applies one answer to the items that follow.
void CSolution::TakeReplaceAnswer(int answer) {
  m_cancelled = answer == kReplaceCancelled;
  const int word = m_cancelled ? kReplaceCancelled : answer;
  m_askBeforeReplacing = !(word & kReplaceDontAskAgain);
  m_changeNumberAutomatically = (word & kReplaceNewNumber) != 0;
  m_replace = (word & kReplaceYes) != 0;
}

// Decides under which number an incoming resource goes in; false means it must not be added. On
// true, *existing is either null (the number in m_numberUsed is free) or the resource to be
// swapped out, which is still in the combination and is left to AddResolved.
bool CSolution::ResolveNumber(ResourceKind kind, int32_t number, uint32_t question, CHalvornResource** existing) {
  *existing = nullptr;
  m_incomingNumber = m_numberUsed = static_cast<std::uint16_t>(number);
  m_existingWasInternal = false;
  m_itemReplaced = false;
  CHalvornResource* found = m_current->FindResource(kind, number);
  if (found) {
    m_existingWasInternal = found->GetInternal() != 0;
    // An internal resource is not replaced, and no question is asked about it; the flag lets the
    // report say why the item was ignored.
    if (m_existingWasInternal) return false;
    auto* logo = dynamic_cast<CHalvornLogo*>(found);
    auto* font = dynamic_cast<CHalvornFont*>(found);
    if ((logo && logo->GetFilePath(false).empty()) || (font && font->GetFilePath(false).empty())) {
      // A logo or font without file is a placeholder: replaced without asking.
      m_current->RemoveResource(found);
      delete found;
      // From here the number counts as free, so m_itemReplaced stays false and the item is counted
      // as added, not as replaced.
      found = nullptr;
    }
  }
  if (!found) return true;
  // With asking switched off, m_replace and m_changeNumberAutomatically still hold their earlier
  // values, and those decide.
  if (m_askBeforeReplacing)
    TakeReplaceAnswer(m_host->AskReplace(
        FormatMessageInserts(qel::LoadQelString(question), {static_cast<int64_t>(number), found->GetName()})));
  if (!m_replace) return false;
  // A new number leaves the found resource alone: if 5 is taken and 12 is the next free one,
  // m_incomingNumber stays 5, m_numberUsed becomes 12 and *existing remains null. This point is
  // reached only with m_replace set, so the new-number bit has no effect without the yes bit.
  if (m_changeNumberAutomatically) {
    const int32_t next = m_current->GetNextFreeNumber(kind, true);
    if (next == kNoFreeNumber) return false;
    m_numberUsed = static_cast<std::uint16_t>(next);
  } else {
    *existing = found;
    m_itemReplaced = true;
  }
  return true;
}

// Takes ownership of the new resource and, on success, deletes the existing one. On failure the
// new resource is freed and the existing one is still in the combination, so callers can simply
// return false.
bool CSolution::AddResolved(std::unique_ptr<CHalvornResource> resource, CHalvornResource* existing) {
  if (CCombination::IsStandardResource(resource->GetUniqueId())) return false;
  // The old resource is taken out first because both carry the same number, but it is kept alive
  // until the new one is accepted, so that it can be put back.
  if (existing) m_current->RemoveResource(existing);
  if (m_current->AddResource(resource.get(), nullptr)) {
    resource.release();
    delete existing;
    return true;
  }
  if (existing) m_current->AddResource(existing, nullptr);
  return false;
}

bool CSolution::AddLogoFile(const CGofLogo& logo) {
  if (!m_current) return false;
  const TYLogoInfo info = logo.GetInfo();
  CHalvornResource* existing = nullptr;
  if (!ResolveNumber(kResourceLogo, info.number, kIdsLogoExists, &existing)) return false;
  const std::u16string path = CHalvornLogo::LogoFilePath(m_current->GetDeviceFolder(), m_numberUsed);
  auto resource = std::make_unique<CHalvornLogo>();
  resource->SetFileName(path);
  resource->SetName(info.name);
  resource->SetNumber(m_numberUsed);
  resource->SetWidth(info.width);
  resource->SetHeight(info.height);
  // The combination owns the resource after AddResolved, so a plain pointer is kept for the steps
  // that follow.
  CHalvornLogo* added = resource.get();
  if (!AddResolved(std::move(resource), existing)) return false;
  // Written only after the combination has accepted the resource; a refused logo therefore leaves
  // no file and does not overwrite an old one. The data is loaded afterwards because the file has
  // to be there first.
  logo.WriteFile(path);
  added->LoadFileData();
  return true;
}

// The logo's number comes from the file name, not from the contents. A file that cannot be read
// adds no report line, since ReadDeviceFile has already shown a message.
bool CSolution::ImportLogoFile(const std::u16string& path, const std::u16string& text, std::u16string* report,
                               const std::u16string* name) {
  if (path.empty()) return false;
  std::string bytes;
  if (!ReadDeviceFile(path, bytes)) return false;
  int32_t number = 0;
  // The digits among the last five characters of the path make the number: "icn00012" gives 12
  // and, without a given name, "Logo 12"; number 7 gives "Logo 07".
  const std::u16string digits = path.substr(path.size() > 5 ? path.size() - 5 : 0);
  for (char16_t c : digits) number = c >= u'0' && c <= u'9' ? number * 10 + (c - u'0') : number;
  const std::u16string logoName = name ? *name : u"Logo " + TwoDigits(number);
  CGofLogo logo;
  bool result = false;
  std::u16string line;
  if (logo.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), number, logoName)) {
    result = AddLogoFile(logo);
    line = AddImportReportLine(result, text);
  } else {
    // AddLogoFile has not run for this file, so the number members still describe an earlier item
    // and AddImportReportLine cannot be used.
    line = text + u"\t" + qel::LoadQelString(kIdsNoGofLogo) + u"\r\n";
  }
  if (report) *report += line;
  return result;
}


// Common run for both kinds. The result counts added and replaced resources together, while the
// closing message names just the added ones.
int CSolution::AddDeviceFilesFromFolder(const std::u16string& folder, ResourceKind kind, bool summary,
                                        std::u16string* report, CImportWindow* window) {
  if (folder.empty()) return 0;
  const bool logos = kind == kResourceLogo;
  std::vector<std::u16string> files = FolderFiles(folder, logos ? "icn" : "fnt", "");
  if (m_current && m_current->GetFolder() == folder) {
    // The combination's own folder: a file one of its resources stands for is that resource
    // already, and its fonts need not be read again to tell.
    std::erase_if(files, [this](const std::u16string& path) {
      const std::u16string name = path.substr(path.find_last_of(u"/\\") + 1);
      for (const CHalvornResource* r : m_current->GetResources())
        if (qel::EqualsNoCase(CCombination::ResourceFileName(r), name)) return true;
      return false;
    });
  }
  StartProgress(window, files.size());
  ResetImportCounters();
  // Without a summary the run is silent: no replace question and no closing message.
  m_askBeforeReplacing = summary;
  int added = 0, replaced = 0, count = 0;
  for (const std::u16string& file : files) {
    // A cancelled question ends a font import; the logo import goes on with the next file.
    if (!logos && m_cancelled) break;
    StepProgress(window, file);
    std::u16string text;
    // The count goes up for skipped names too, so the position numbers in the report can have
    // gaps.
    if (!CheckDeviceFileName(file, ++count, text)) continue;
    const bool done = logos ? ImportLogoFile(file, text, report, nullptr) : ImportFontFile(file, text, report);
    // A successful import has passed through ResolveNumber, so m_itemReplaced belongs to this very
    // file.
    if (!done) continue;
    (m_itemReplaced ? replaced : added)++;
  }
  if (summary)
    qel::QelAppMessageBox(
        FormatMessageInserts(qel::LoadQelString(logos ? kIdsLogosAdded : kIdsFontsAdded), {static_cast<int64_t>(added)}),
        qel::MB_OK | qel::MB_ICONINFORMATION);
  EndProgress(window);
  return added + replaced;
}

int CSolution::AddLogosFromFolder(const std::u16string& folder, bool summary, std::u16string* report,
                                  CImportWindow* window) {
  return AddDeviceFilesFromFolder(folder, kResourceLogo, summary, report, window);
}

int CSolution::AddFontsFromFolder(const std::u16string& folder, bool summary, std::u16string* report,
                                  CImportWindow* window) {
  return AddDeviceFilesFromFolder(folder, kResourceFont, summary, report, window);
}

void CSolution::AddFolderResources(CCombination& combination, const std::u16string& folder) {
  // The adding operations work on the current combination: for the rebuild of another one of
  // the project, that one is current meanwhile.
  CCombination* const current = m_current;
  m_current = &combination;
  // No summary and no report: a rebuild must not stop to ask questions or show counts.
  AddLogosFromFolder(folder, false, nullptr);
  AddFontsFromFolder(folder, false, nullptr);
  m_current = current;
}

// Null entries are skipped. A cancelled replace question ends the run, but logos already added
// stay in the project and in the count.
int CSolution::AddLogos(const std::vector<const CGofLogo*>& logos) {
  ResetImportCounters();
  int added = 0;
  for (const CGofLogo* logo : logos) {
    if (m_cancelled) break;
    if (logo && AddLogoFile(*logo)) ++added;
  }
  return added;
}

// Changes the caller's font: its header takes the number finally used if that is a device font
// number. *out is set only on success and points to a resource the combination owns.
bool CSolution::AddFontFile(CVyFont& font, CHalvornFont** out) {
  if (!m_current) return false;
  const int page = font.GetFontIndex();
  const DevicePlatform platform = GetDevicePlatform(m_current->GetDeviceType());
  const int32_t number = IncomingFontNumber(platform, page, font.GetFontNumber());
  CHalvornResource* existing = nullptr;
  if (!ResolveNumber(kResourceFont, number, kIdsFontExists, &existing)) return false;
  // Only a device font number goes into the header; any other would garble its id word.
  if (m_numberUsed >= kFirstFontNumber && m_numberUsed <= kLastFontNumber) font.SetFontNumber(m_numberUsed);
  auto resource = std::make_unique<CHalvornFont>();
  resource->SetNumber(m_numberUsed);
  // The file is named after the number in the font's header, so this has to come after
  // SetFontNumber.
  resource->SetFileName(
      CHalvornFont::FontFilePath(m_current->GetDeviceFolder(), static_cast<std::uint16_t>(font.GetFontNumber())));
  resource->SetName(font.GetHeaderName());
  resource->VEKT_TBL = font.GetFlags() & 1;
  CHalvornFont* added = resource.get();
  if (!AddResolved(std::move(resource), existing)) return false;
  const std::uint8_t empty[qel::kZgrRecordBytes] = {};
  m_current->SetZgrRecord(m_incomingNumber, empty);
  font.WriteBinary(added->GetFilePath(true));
  added->LoadFileData();
  VyZgrRecord record{};
  font.MakeZgrRecord(&record);
  std::uint8_t bytes[qel::kZgrRecordBytes];
  // Record words are counted from 1, so record[0] is not copied.
  for (int w = 1; w <= qel::kZgrRecordWords; ++w) qel::SetZgrRecordWord(bytes, w, static_cast<std::int16_t>(record[w]));
  m_current->SetZgrRecord(m_numberUsed, bytes);
  if (out) *out = added;
  return true;
}

// Takes the font as a complete file image and stores it unchanged, both in the resource and on
// disk.
bool CSolution::AddTzaFontFile(const std::uint8_t* image, std::size_t size) {
  // The size is checked before Read, which gets no length and could not notice a short buffer.
  if (!m_current || size < kTzaFontHeaderSize) return false;
  CTzaFontHeader header;
  if (!header.Read(image)) return false;
  const int32_t number = header.GetFontId();
  CHalvornResource* existing = nullptr;
  if (number <= 0 || !ResolveNumber(kResourceFont, number, kIdsFontExists, &existing)) return false;
  auto resource = std::make_unique<CHalvornFont>();
  resource->SetNumber(m_numberUsed);
  resource->SetFileName(CHalvornFont::FontFilePath(m_current->GetDeviceFolder(), static_cast<std::uint16_t>(m_numberUsed)));
  resource->SetName(header.GetName());
  resource->SetTzaFormat(1);
  CHalvornFont* added = resource.get();
  if (!AddResolved(std::move(resource), existing)) return false;
  added->SetFileData(image, size);
  // AddResolved has already handed the resource to the combination, so after a failed write it
  // must be taken out and deleted by hand.
  if (!plat::WriteFileAtomic(qel::Utf16ToUtf8(added->GetFilePath(true)), std::string_view(reinterpret_cast<const char*>(image), size))) {
    m_current->RemoveResource(added);
    delete added;
    return false;
  }
  return true;
}

int CSolution::AddFonts(const std::vector<CVyFont*>& fonts) {
  ResetImportCounters();
  int added = 0;
  for (CVyFont* font : fonts) {
    if (m_cancelled) break;
    if (font && AddFontFile(*font, nullptr)) ++added;
  }
  return added;
}

// The contents, not the name, decide which of the two font formats is read. Every file that could
// be read gets a report line, even one that is no font.
bool CSolution::ImportFontFile(const std::u16string& path, const std::u16string& text, std::u16string* report) {
  if (path.empty()) return false;
  std::string bytes;
  if (!ReadDeviceFile(path, bytes)) return false;
  const auto* image = reinterpret_cast<const std::uint8_t*>(bytes.data());
  bool result = false;
  // The incoming number of a file that is no font is none.
  m_incomingNumber = m_numberUsed = 0;
  // Cleared here because a file that fails to load does not reach ResolveNumber, and its report
  // line would otherwise repeat the internal mark of an earlier file.
  m_existingWasInternal = false;
  if (IsTzaFontFile(image, bytes.size())) {
    result = AddTzaFontFile(image, bytes.size());
  } else {
    CVyFont font;
    if (font.LoadFromBuffer(image, static_cast<std::uint32_t>(bytes.size()))) result = AddFontFile(font, nullptr);
  }
  if (report) *report += AddImportReportLine(result, text);
  return result;
}
