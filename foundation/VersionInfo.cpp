#include "foundation/VersionInfo.h"

#include <link.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "foundation/ElfSection.h"
#include "foundation/LanguageNames.h"
#include "foundation/ProgramVersion.h"
#include "foundation/TextConv.h"
#include "platform/Path.h"

namespace qel {

namespace {

constexpr std::string_view kSectionName = ".qelversion";
constexpr std::size_t kMaxRecordSize = 64 * 1024;
#define QEL_VERSION_MAGIC "QELVERSION 1"
constexpr std::string_view kMagic = QEL_VERSION_MAGIC;

#define QEL_LANGUAGE_BLOCK "040704b0"

// The running program's record. Kept in the binary even though nothing reads it as a variable.
[[gnu::used, gnu::retain, gnu::section(".qelversion")]] const char kProgramRecord[] =
    QEL_VERSION_MAGIC "\n"
    "FILEVERSION " QEL_VERSION_TEXT "\n"
    "PRODUCTVERSION " QEL_VERSION_TEXT "\n"
    "TRANSLATION 0407 04b0\n"
    "STRING " QEL_LANGUAGE_BLOCK "\\ProductName=Qelstudio\n";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool TakePrefix(std::string_view& line, std::string_view prefix) {
  if (line.substr(0, prefix.size()) != prefix) return false;
  line.remove_prefix(prefix.size());
  return true;
}

// "a,b,c,d", each part a decimal 16-bit number; anything else is no version.
bool ParseVersion(std::string_view text, std::u16string& out) {
  std::array<std::uint32_t, 4> parts{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 5)
      parts[i] = parts[i] * 10 + static_cast<std::uint32_t>(text[at++] - '0');
    if (at == start || parts[i] > 0xFFFF) return false;
    if (i + 1 < parts.size() && (at >= text.size() || text[at++] != ',')) return false;
  }
  if (at != text.size()) return false;
  out = Utf8ToUtf16(std::to_string(parts[0]) + "," + std::to_string(parts[1]) + "," + std::to_string(parts[2]) +
                    "," + std::to_string(parts[3]));
  return true;
}

bool ParseHex16(std::string_view text, std::uint16_t& out) {
  if (text.empty() || text.size() > 4) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    const char l = LowerAscii(c);
    if (l >= '0' && l <= '9') v = v * 16 + static_cast<std::uint32_t>(l - '0');
    else if (l >= 'a' && l <= 'f') v = v * 16 + static_cast<std::uint32_t>(l - 'a' + 10);
    else return false;
  }
  out = static_cast<std::uint16_t>(v);
  return true;
}

// The file the loaded object holding address came from; empty when none holds it.
std::string ModuleFile(ModuleAddress address) {
  struct Search {
    std::uintptr_t address;
    std::string file;
    bool found = false;
  } search{reinterpret_cast<std::uintptr_t>(address), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD) continue;
          const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          if (s->address >= start && s->address < start + ph.p_memsz) {
            s->file = info->dlpi_name ? info->dlpi_name : "";
            s->found = true;
            return 1;
          }
        }
        return 0;
      },
      &search);
  if (!search.found) return {};
  if (!search.file.empty()) return search.file;
  // The main program is listed without a name.
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return "/proc/self/exe";
  exe.resize(static_cast<std::size_t>(n));
  return exe;
}

}  // namespace

CVersionInfo::CVersionInfo() { LoadFromModule(kProgramRecord, u"", u""); }

CVersionInfo::CVersionInfo(const std::u16string& path, const std::u16string& block, const std::u16string& key) {
  LoadFromFile(path, block, key);
}

void CVersionInfo::LoadFromModule(ModuleAddress module, const std::u16string& block, const std::u16string& key) {
  if (!module) return;
  const std::string file = ModuleFile(module);
  if (file.empty()) return;
  LoadFromFile(Utf8ToUtf16(file), block, key);
}

void CVersionInfo::LoadFromFile(const std::u16string& path, const std::u16string& block, const std::u16string& key) {
  stringValue.clear();
  fileVersion.clear();
  productVersion.clear();
  language = 0;
  languageName.clear();

  std::string record;
  if (!ReadElfSection(plat::ToPosixPath(Utf16ToUtf8(path)), kSectionName, kMaxRecordSize, record)) return;
  std::string_view rest(record);
  if (const std::size_t end = rest.find('\0'); end != std::string_view::npos) rest = rest.substr(0, end);

  const bool wantString = !block.empty() || !key.empty();
  const std::string wanted = Utf16ToUtf8(block) + "\\" + Utf16ToUtf8(key);
  bool first = true;
  bool haveTranslation = false;
  while (!rest.empty()) {
    const std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kMagic) return;
      first = false;
      continue;
    }
    if (TakePrefix(line, "FILEVERSION ")) {
      if (!ParseVersion(line, fileVersion)) fileVersion.clear();
    } else if (TakePrefix(line, "PRODUCTVERSION ")) {
      if (!ParseVersion(line, productVersion)) productVersion.clear();
    } else if (TakePrefix(line, "TRANSLATION ")) {
      // Only the first entry counts.
      std::uint16_t id = 0;
      if (!haveTranslation && ParseHex16(line.substr(0, line.find(' ')), id)) {
        haveTranslation = true;
        language = id;
        languageName = LanguageName(id);
      }
    } else if (TakePrefix(line, "STRING ") && wantString) {
      const std::size_t eq = line.find('=');
      if (eq != std::string_view::npos && plat::EqualsNoCase(line.substr(0, eq), wanted))
        stringValue = Utf8ToUtf16(line.substr(eq + 1));
    }
  }
}

}  // namespace qel
