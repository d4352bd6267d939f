// qeltool resources DEVICE-TYPE FOLDER [--dpm N] [--submodel N]: builds a family's device
// resource folder as a combination rebuilds it (the resource library's files, the
// character-generator table, the standard resources, "resource.inf"), then starts the engine
// on it and checks that every standard font registers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "devres/folder/ResourceFolder.h"
#include "devres/resources/HalvornFont.h"
#include "engine/font/FontRegistry.h"
#include "engine/init/GofInit.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/File.h"
#include "tools/qeltool/DeviceTypeArg.h"
#include "tools/qeltool/QelTool.h"

namespace qeltool {
namespace {

constexpr char kUsage[] = "resources DEVICE-TYPE FOLDER [--dpm N] [--submodel N]";

bool ParseInt(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

// Starts the engine on the folder as the combination does: the listed files at start, then
// each Tza-format font by itself. The number of standard fonts the engine does not know.
int MissingFonts(const CResourceFolder& folder) {
  const std::string path = qel::Utf16ToUtf8(folder.GetDeviceFolder());
  GofExit();
  GofSetResourcePath(path.c_str());
  GofInit();
  int missing = 0;
  for (const CHalvornResource* r : folder.GetResources()) {
    const auto* font = dynamic_cast<const CHalvornFont*>(r);
    if (!font) continue;
    if (font->GetTzaFormat()) FontLoadFile(0, 2, qel::Utf16ToUtf8(font->GetFileLocation()).c_str());
    if (!FontFind(static_cast<std::uint16_t>(font->GetNumber()))) {
      std::fprintf(stderr, "qeltool: the engine has no font %d (%s)\n", font->GetNumber(),
                   qel::Utf16ToUtf8(font->GetFileName()).c_str());
      ++missing;
    }
  }
  GofExit();
  GofSetResourcePath(nullptr);
  return missing;
}

}  // namespace

int RunResources(int argc, char** argv) {
  if (argc < 2) return Usage(kUsage);
  const DeviceType type = ParseDeviceType(argv[0]);
  if (!type) return Usage(kUsage);
  long dpm = 8000, subModel = 0;
  for (int i = 2; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--dpm") && hasValue && ParseInt(argv[i + 1], 1000, 100000, dpm)) ++i;
    else if (!std::strcmp(argv[i], "--submodel") && hasValue && ParseInt(argv[i + 1], 0, 32767, subModel)) ++i;
    else return Usage(kUsage);
  }
  qel::SetMessageHandler([](const qel::Message& m) {
    std::fprintf(stderr, "qeltool: %s\n", qel::Utf16ToUtf8(m.text).c_str());
    return qel::IDOK;
  });
  const std::u16string folder = qel::CUtilsSystemOps::RemoveTrailingSlash(qel::Utf8ToUtf16(argv[1]));
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (!plat::DirectoryExists(argv[1])) return Fail(std::string("cannot make the folder ") + argv[1]);
  std::string table, tablePath, summary;
  {
    CResourceFolder resources(type, folder);
    if (!resources.Build(static_cast<std::int32_t>(dpm), static_cast<std::int16_t>(subModel)))
      return Fail("the resource folder could not be written");
    int fonts = 0, logos = 0;
    for (const CHalvornResource* r : resources.GetResources()) {
      if (const auto* font = dynamic_cast<const CHalvornFont*>(r)) {
        ++fonts;
        if (font->GetFileData().empty())
          return Fail("standard font " + qel::Utf16ToUtf8(font->GetFileName()) + " is missing");
      } else {
        ++logos;
      }
    }
    if (const int missing = MissingFonts(resources)) return Fail(std::to_string(missing) + " fonts do not load");
    const qel::CGofZgr* zgr = resources.GetBuilder()->GetZgr();
    if (!zgr) return Fail("no character-generator table");
    table.assign(reinterpret_cast<const char*>(zgr->GetRecords()), zgr->GetRecordCount() * qel::kZgrRecordBytes);
    tablePath = qel::Utf16ToUtf8(zgr->GetPath());
    summary = std::to_string(fonts) + " fonts, " + std::to_string(logos) + " logo, " +
              std::to_string(zgr->GetRecordCount()) + " character-generator records, all fonts load";
  }
  // A set takes its table file with it when it goes; the folder keeps one for what runs on it.
  if (!plat::WriteFileAtomic(tablePath, table)) return Fail("cannot write " + tablePath);
  std::printf("%s: %s\n", argv[1], summary.c_str());
  return kExitOk;
}

}  // namespace qeltool
