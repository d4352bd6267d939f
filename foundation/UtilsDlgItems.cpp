#include "foundation/UtilsDlgItems.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "foundation/EditRules.h"
#include "foundation/FileInfo.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/VersionInfo.h"

namespace qel {
namespace {

constexpr std::int32_t kLowestProgramVersion = 660;
constexpr std::uint32_t kApplicationTexts[] = {1250, 1251, 1252};
// By function number 1 to 11.
constexpr std::uint32_t kFunctionTexts[] = {1263, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260, 1261, 1262};

char16_t Fold(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
  return c;
}

// Tree items sort as the list controls do: ignoring case, then as they stand.
bool TextBefore(const std::u16string& a, const std::u16string& b) {
  const auto folded = [](const std::u16string& t) {
    std::u16string f = t;
    for (auto& c : f) c = Fold(c);
    return f;
  };
  const std::u16string fa = folded(a), fb = folded(b);
  return fa != fb ? fa < fb : a < b;
}

// The decimal number at pos (leading blanks passed over), at most maxDigits digits.
std::int64_t ReadDecimal(const std::u16string& text, std::size_t pos, std::size_t maxDigits, int* digits) {
  while (pos < text.size() && text[pos] == u' ') ++pos;
  std::int64_t v = 0;
  int n = 0;
  while (pos < text.size() && static_cast<std::size_t>(n) < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
    if (v < 100000000) v = v * 10 + (text[pos] - u'0');
    ++pos;
    ++n;
  }
  if (digits) *digits = n;
  return v;
}

}  // namespace

std::int32_t CUtilsDlgItems::ParseProgramVersion(const std::u16string& text, std::u16string* normalised) {
  std::int64_t major = 0, minor = 0;
  const std::size_t sep = text.find_first_of(u".,");
  if (sep != std::u16string::npos) {
    major = ReadDecimal(text.substr(0, sep), 0, 9, nullptr);
    int digits = 0;
    minor = ReadDecimal(text, sep + 1, 2, &digits);
    if (digits == 1) minor *= 10;  // "9,4" is 9.40
  } else {
    const std::int64_t n = ReadDecimal(text, 0, 9, nullptr);
    if (n >= 10 && n <= 99) {
      major = n / 10;
      minor = (n % 10) * 10;
    } else {
      major = n;
    }
  }
  std::int64_t v = major * 100 + minor;
  if (v < kLowestProgramVersion) v = kLowestProgramVersion;
  if (v > INT32_MAX) v = INT32_MAX;
  const auto result = static_cast<std::int32_t>(v);
  if (normalised) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d", result / 100, result % 100);
    *normalised = U16(buf);
  }
  return result;
}

std::u16string CUtilsDlgItems::GetDeviceModeName(DeviceType type) {
  switch (type) {
    case 1: return LoadQelString(1051);
    case 2: return LoadQelString(1048);
    case 6: return LoadQelString(1049);
    case 7: return u"GOF";
    case 8: return LoadQelString(1050);
    case 16: return LoadQelString(1303);
    case 32: return LoadQelString(1387);
    case 64: return LoadQelString(1388);
    case 128: return LoadQelString(1389);
    default: return u"not defined";
  }
}

std::u16string CUtilsDlgItems::GetRegistrationText(std::int32_t code) {
  const auto& kApplications = kApplicationTexts;
  const auto& kFunctions = kFunctionTexts;
  const auto firstWord = [](std::uint32_t id) {
    std::u16string text = LoadQelString(id);
    return text.substr(0, text.find(u' '));
  };
  const int application = (code >> 4) & 0x0F, function = code & 0x0F;
  std::u16string text;
  if (application >= 1 && application <= 3) text = firstWord(kApplications[application - 1]);
  text += u'.';
  if (function >= 1 && function <= 11) text += firstWord(kFunctions[function - 1]);
  return text;
}

std::u16string CUtilsDlgItems::GetFieldTypeName(std::int32_t kind) {
  switch (kind) {
    case 1: case 2: return u"GOF_TYPE_LINE";  // rectangles carry the line's name
    case 4: return u"GOF_TYPE_TEXT";
    case 6: return u"GOF_TYPE_CODE";
    case 7: return u"GOF_TYPE_ICON";
    case 10: return u"GOF_TYPE_RGN";
    case 11: return u"GOF_TYPE_SIMPLETEXT";
    case 28: return u"GOF_TYPE_STAT";
    case 40: return u"GOF_TYPE_CLOCK";
    default: return {};
  }
}

std::vector<DlgItemEntry> CUtilsDlgItems::DotsPerMeterEntries() {
  return {{u"6 Dots / mm", 6000}, {DecimalText(7.5, 1) + u" Dots / mm", 7500}, {u"8 Dots / mm", 8000}, {u"12 Dots / mm", 12000}};
}

std::vector<DlgItemEntry> CUtilsDlgItems::LabelNumberEntries(DeviceType deviceType) {
  const int last = GetDevicePlatform(deviceType) == 1 ? 99 : 250;
  std::vector<DlgItemEntry> entries;
  for (int n = 1; n <= last; ++n) entries.push_back({U16(std::to_string(n)), n});
  return entries;
}

std::vector<DlgItemEntry> CUtilsDlgItems::ApplicationEntries() {
  std::vector<DlgItemEntry> entries;
  for (int i = 0; i < 3; ++i) entries.push_back({LoadQelString(kApplicationTexts[i]), i + 1});
  return entries;
}

std::vector<DlgItemEntry> CUtilsDlgItems::RegistrationFunctionEntries() {
  std::vector<DlgItemEntry> entries;
  for (int i = 0; i < 11; ++i) entries.push_back({LoadQelString(kFunctionTexts[i]), i + 1});
  return entries;
}

std::int32_t CUtilsDlgItems::MakeRegistrationCode(std::int64_t application, std::int64_t function) {
  return static_cast<std::int32_t>(application * 16 + function);
}

namespace {

// The tree while it is built: nodes in an arena, children by index.
struct PlanNode {
  FieldTreeNode node;
  int parent = -1;
  std::vector<int> children;
  bool removed = false;
};

FieldTreeNode Materialise(std::vector<PlanNode>& arena, int index, int selectedNode, std::vector<std::size_t>& path,
                          std::vector<std::size_t>& selectedPath) {
  std::vector<int> kids;
  for (int c : arena[index].children)
    if (!arena[c].removed) kids.push_back(c);
  std::stable_sort(kids.begin(), kids.end(),
                   [&](int a, int b) { return TextBefore(arena[a].node.text, arena[b].node.text); });
  FieldTreeNode out = arena[index].node;
  if (index == selectedNode) selectedPath = path;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    path.push_back(i);
    out.children.push_back(Materialise(arena, kids[i], selectedNode, path, selectedPath));
    path.pop_back();
  }
  return out;
}

}  // namespace

FieldTreePlan CUtilsDlgItems::PlanFieldTree(std::vector<FieldTreeGroup> groups,
                                            const std::vector<FieldTreeVariable>& variables,
                                            std::int32_t selectedVariable, std::int32_t fieldKind) {
  std::vector<PlanNode> arena(1);  // 0: the root
  std::map<std::int32_t, int> placed;
  const auto add = [&](int parent, std::u16string text, bool isGroup, std::int32_t id) {
    PlanNode n;
    n.node.text = std::move(text);
    n.node.isGroup = isGroup;
    n.node.id = id;
    n.parent = parent;
    arena.push_back(std::move(n));
    const int index = static_cast<int>(arena.size()) - 1;
    arena[parent].children.push_back(index);
    return index;
  };
  for (auto it = groups.begin(); it != groups.end();) {
    if (it->parent == 0) {
      placed[it->id] = add(0, it->name, true, 0);
      it = groups.erase(it);
    } else {
      ++it;
    }
  }
  for (bool progress = true; progress;) {
    progress = false;
    for (auto it = groups.begin(); it != groups.end();) {
      if (auto parent = placed.find(it->parent); parent != placed.end()) {
        const int index = add(parent->second, it->name, true, 0);
        placed[it->id] = index;
        it = groups.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
  }
  int selectedNode = -1;
  for (const auto& v : variables) {
    if (static_cast<std::uint32_t>(v.id) > 899) continue;
    if (fieldKind != 0 && v.kind != fieldKind) continue;
    auto group = placed.find(v.group);
    if (group == placed.end()) continue;
    const int index = add(group->second, v.name, false, v.id);
    if (v.id == selectedVariable) selectedNode = index;
  }
  FieldTreePlan plan;
  plan.groupsPlaced = static_cast<std::int32_t>(placed.size());
  // From the highest id down, so that a parent whose only children were empty groups goes too.
  for (std::int32_t n = plan.groupsPlaced; n >= 1; --n) {
    auto group = placed.find(n);
    if (group == placed.end()) continue;
    PlanNode& node = arena[group->second];
    const bool empty = std::none_of(node.children.begin(), node.children.end(), [&](int c) { return !arena[c].removed; });
    if (!empty) continue;
    node.removed = true;
    placed.erase(group);
  }
  if (selectedNode < 0)
    if (auto first = placed.find(1); first != placed.end()) selectedNode = first->second;
  std::vector<std::size_t> path;
  FieldTreeNode root = Materialise(arena, 0, selectedNode, path, plan.selected);
  plan.roots = std::move(root.children);
  return plan;
}

LanguageLibraryList CUtilsDlgItems::ListLanguageLibraries(const std::u16string& folder, const std::u16string& programVersion,
                                                          std::uint16_t userLanguage, const std::u16string& currentDll) {
  LanguageLibraryList list;
  std::u16string dir = folder;
  if (dir.empty() || (dir.back() != u'/' && dir.back() != u'\\')) dir += u'/';
  CFileInfoArray found;
  found.AddFolder(dir, u"qel_*.dll", false, CFileInfoArray::kSortPathAscending, false);
  for (int i = 0; i < found.GetSize(); ++i) {
    const CFileInfo& file = found.GetAt(i);
    const std::u16string& path = file.GetPath();
    list.files.emplace_back();
    if (file.GetExtension() != u".dll" || file.GetTitle().size() <= 4) continue;
    CVersionInfo version;
    version.LoadFromFile(path, {}, {});
    if (version.fileVersion.empty() || version.fileVersion != programVersion) continue;
    list.libraries.push_back({version.languageName, path, i, version.language});
    list.files[static_cast<std::size_t>(i)] = path;
  }
  list.selected = SelectLanguageEntry(list.libraries, currentDll, userLanguage);
  return list;
}

std::int32_t CUtilsDlgItems::SelectLanguageEntry(const std::vector<LanguageLibrary>& libraries,
                                                 const std::u16string& current, std::uint16_t userLanguage) {
  // The user's own language first in the country's form, else in any form (a British user
  // gets the one English catalogue): the primary language is the id's low ten bits.
  std::int32_t byPath = -1, byLanguage = -1, byPrimary = -1;
  for (std::size_t e = 0; e < libraries.size(); ++e) {
    const std::uint16_t language = libraries[e].language;
    if (!current.empty() && libraries[e].path == current) byPath = static_cast<std::int32_t>(e);
    else if (byLanguage < 0 && userLanguage != 0 && language == userLanguage)
      byLanguage = static_cast<std::int32_t>(e);
    else if (byPrimary < 0 && userLanguage != 0 && language != 0 && (language & 0x3FF) == (userLanguage & 0x3FF))
      byPrimary = static_cast<std::int32_t>(e);
  }
  if (byPath >= 0) return byPath;
  if (byLanguage >= 0) return byLanguage;
  if (byPrimary >= 0) return byPrimary;
  return libraries.empty() ? -1 : 0;
}

std::uint16_t CUtilsDlgItems::UserDefaultLanguage() {
  std::string_view value;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      value = v;
      break;
    }
  }
  return LanguageOfLocale(value);
}

std::uint16_t CUtilsDlgItems::LanguageOfLocale(std::string_view value) {
  struct Locale {
    std::string_view name;
    std::uint16_t id;
  };
  // The locales whose language id the program knows, the country's form first.
  static constexpr Locale kLocales[] = {
      {"cs_CZ", 0x0405}, {"da_DK", 0x0406}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
      {"el_GR", 0x0408}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"es_ES", 0x0C0A}, {"fi_FI", 0x040B},
      {"fr_FR", 0x040C}, {"hu_HU", 0x040E}, {"it_IT", 0x0410}, {"ko_KR", 0x0412}, {"nl_NL", 0x0413},
      {"nb_NO", 0x0414}, {"pl_PL", 0x0415}, {"pt_PT", 0x0816}, {"ru_RU", 0x0419}, {"sv_SE", 0x041D},
      {"th_TH", 0x041E}, {"tr_TR", 0x041F}, {"zh_CN", 0x0804}};
  if (value.empty() || value == "C" || value == "POSIX") return 0;
  const std::string_view full = value.substr(0, value.find_first_of(".@"));
  for (const auto& l : kLocales)
    if (l.name == full) return l.id;
  const std::string_view language = full.substr(0, full.find('_'));
  for (const auto& l : kLocales)
    if (l.name.substr(0, 2) == language) return l.id;
  return 0;
}

}  // namespace qel
