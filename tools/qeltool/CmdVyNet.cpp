// qeltool export-vynet PROJECT.qel LABEL-NUMBER OUT.txt [--version N]: a label of the
// project's current combination as the VyNet file a device of that program version takes.
// qeltool import-vynet FILE.txt PROJECT.qel: the layout of a VyNet file as a new label of the
// current combination; the project file is written back only when the label was taken.
#include <cstdio>
#include <memory>
#include <string>

#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "platform/File.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

constexpr char kExportUsage[] = "export-vynet PROJECT.qel LABEL-NUMBER OUT.txt [--version N]";
constexpr char kImportUsage[] = "import-vynet FILE.txt PROJECT.qel";

// The barcode and logo records go through the VyNet codecs while a run lasts.
struct VyNetCodecs {
  VyNetCodecs() { qel::InstallVyNetExchange(); }
  ~VyNetCodecs() { qel::UninstallVyNetExchange(); }
};

bool ParsePositive(const std::string& text, std::int32_t& value) {
  std::size_t used = 0;
  value = qel::ParseSigned32(text, &used);
  return used == text.size() && value > 0;
}

}  // namespace

int RunExportVyNet(int argc, char** argv) {
  if (argc != 3 && argc != 5) return Usage(kExportUsage);
  std::int32_t number = 0, version = qel::kVyNetFileVersion;
  if (!ParsePositive(argv[1], number)) return Usage(kExportUsage);
  if (argc == 5 && (std::string(argv[3]) != "--version" || !ParsePositive(argv[4], version) || version > 0xFFFF))
    return Usage(kExportUsage);
  const std::string path = argv[0], out = argv[2];
  CollectMessages messages;
  VyNetCodecs codecs;
  ToolProject project;
  std::string error;
  CCombination* c = project.LoadCurrent(path, error);
  if (!c) return Fail(error);
  std::unique_ptr<qel::CLabel> label = LoadProjectLabel(*c, number, path, messages, error);
  if (!label) return Fail(error);
  qel::CVyNetCommands commands;
  if (!qel::ExportLabelVyNet(*label, commands, 1, true, false, qel::ProgramVersion(version), c->GetDeviceType(),
                             nullptr))
    return Fail(path + ": label " + argv[1] + " gives no VyNet records" +
                (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine()));
  if (!commands.WriteFile(qel::Utf8ToUtf16(out), true)) return Fail("cannot write " + out);
  // What the version cannot take is no failure, but the user should see it.
  if (!messages.FirstLine().empty()) std::fprintf(stderr, "qeltool: %s\n", messages.FirstLine().c_str());
  std::printf("%d records\n", commands.GetCount());
  return project.Finish(kExitOk);
}

int RunImportVyNet(int argc, char** argv) {
  if (argc != 2) return Usage(kImportUsage);
  const std::string file = argv[0], path = argv[1];
  CollectMessages messages;
  VyNetCodecs codecs;
  ToolProject project;
  std::string error;
  CCombination* c = project.LoadCurrent(path, error, true);
  if (!c) return Fail(error);
  if (!plat::FileExists(file)) return Fail(file + ": no such file");
  qel::CVyNetCommands commands;
  if (!commands.ReadFile(qel::Utf8ToUtf16(file)) || commands.GetCount() == 0)
    return Fail(file + ": not a VyNet file" + (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine()));
  qel::CLabel label(c->GetDeviceType(), c);
  if (!qel::ReadVyNetLayout(label, commands))
    return Fail(file + ": no label layout read" + (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine()));
  // What the reader could not take it has said: the label would lack it, so none is added.
  if (!messages.FirstLine().empty()) return Fail(file + ": " + messages.FirstLine());
  if (std::string why = AddLabelResource(*c, label, file); !why.empty()) return Fail(why);
  if (!project.Save(path)) return Fail("cannot write " + path);
  std::printf("label %d, %d fields\n", label.GetLayoutAttrs().ID, label.GetFieldCount(true));
  return project.Finish(kExitOk);
}

}  // namespace qeltool
