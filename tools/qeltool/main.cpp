// qeltool: the label model from the shell. "qeltool <subcommand> ..." runs one capability.
#include <cstdio>
#include <cstring>

#include "foundation/Message.h"
#include "foundation/Translation.h"
#include "platform/MessageCatalog.h"
#include "foundation/UtilsSystemOps.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/Subcommands.h"

namespace qeltool {

int Fail(const std::string& text) {
  std::fprintf(stderr, "qeltool: %s\n", text.c_str());
  return kExitFailed;
}

int Usage(const std::string& usage) {
  std::fprintf(stderr, "usage: qeltool %s\n", usage.c_str());
  return kExitUsage;
}

}  // namespace qeltool

namespace {

void PrintHelp(std::FILE* out) {
  std::fprintf(out, "usage: qeltool <subcommand> [arguments]\nsubcommands:\n");
  for (const qeltool::Subcommand& s : qeltool::kSubcommands) std::fprintf(out, "  %s\n", s.usage);
}

}  // namespace

int main(int argc, char** argv) {
  // The string table's texts in the user's language, when a catalogue of it is installed.
  static plat::MessageCatalog catalogue;
  if (catalogue.Load(plat::FindLocaleCatalog(plat::ProgramLocaleFolder(), "qel")))
    qel::SetTextTranslator([](const std::string& context, const char* german) {
      const std::string* s = catalogue.Find(context, german);
      return s ? *s : std::string();
    });
  // What a killed run left in the temporary folder goes before this run makes its own.
  qel::CUtilsSystemOps::DeleteStaleTempFolders();
  if (argc < 2) {
    PrintHelp(stderr);
    return qeltool::kExitUsage;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintHelp(stdout);
    return qeltool::kExitOk;
  }
  for (const qeltool::Subcommand& s : qeltool::kSubcommands)
    if (!std::strcmp(argv[1], s.name)) return s.run(argc - 2, argv + 2);
  std::fprintf(stderr, "qeltool: unknown subcommand '%s'\n", argv[1]);
  PrintHelp(stderr);
  return qeltool::kExitUsage;
}
