// qeltool fielddb TYPE [--find ID]: loads the field database of a device type as a
// combination does and lists its groups and variables, or shows one variable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "tools/qeltool/DeviceTypeArg.h"
#include "tools/qeltool/QelTool.h"

namespace qeltool {

namespace {

constexpr char kUsage[] = "fielddb TYPE [--find ID]";

bool ParseId(const char* text, VariableId* id) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || n < INT32_MIN || n > INT32_MAX) return false;
  *id = static_cast<VariableId>(n);
  return true;
}

// Messages of the model on one line each.
std::string OneLine(const std::u16string& text) {
  std::string line = qel::Utf16ToUtf8(text);
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return line;
}

void PrintVariable(const CLayoutFieldVar& v) {
  std::printf("id %d\nname %s\nkind %d\ngroup %d\ndevice type %d\nlength %u\nmin width %u\nmin height %u\n"
              "alignment %u\ndefault value %s\nvynet code %d\ndata in field %u\n",
              v.GetVariableId(), qel::Utf16ToUtf8(v.GetName()).c_str(), v.GetKind(), v.GetGroup(),
              v.GetDeviceType(), v.GetLength(), v.GetMinWidth(), v.GetMinHeight(), v.GetAlignment(),
              OneLine(v.GetDefaultValue()).c_str(), v.GetStoredVyNetCode(), v.GetDataInField());
}

}  // namespace

int RunFieldDb(int argc, char** argv) {
  if (argc != 1 && argc != 3) return Usage(kUsage);
  const DeviceType type = ParseDeviceType(argv[0]);
  VariableId id = 0;
  if (!type || (argc == 3 && (std::strcmp(argv[1], "--find") || !ParseId(argv[2], &id)))) return Usage(kUsage);

  std::vector<std::string> messages;
  qel::SetMessageHandler([&](const qel::Message& m) {
    messages.push_back(OneLine(m.text));
    return qel::DefaultAnswer(m.flags);
  });
  qel::QelGetDefaults().Load();
  CDbLayoutFields db;
  const bool loaded = LoadFieldDatabase(db, type);
  qel::SetMessageHandler({});
  if (!loaded)
    return Fail(messages.empty() ? "no variables in " + qel::Utf16ToUtf8(FieldDbPathFor(type)) : messages.front());

  if (argc == 3) {
    const CLayoutFieldVar* v = db.FindVariable(id, type);
    if (!v) return Fail("no variable " + std::to_string(id) + " for device type " + std::to_string(type));
    PrintVariable(*v);
    return kExitOk;
  }
  std::vector<CVarFieldGroup*> groups;
  std::vector<CLayoutFieldVar*> vars;
  db.ListGroups(&groups, type);
  db.ListVariables(&vars, type);
  std::printf("# %s: %zu groups, %zu variables\n", qel::Utf16ToUtf8(FieldDbPathFor(type)).c_str(), groups.size(),
              vars.size());
  for (const CVarFieldGroup* g : groups)
    std::printf("group %d parent %d %s\n", g->GetId(), g->GetParent(), qel::Utf16ToUtf8(g->GetName()).c_str());
  for (const CLayoutFieldVar* v : vars)
    std::printf("variable %d kind %d group %d %s\n", v->GetVariableId(), v->GetKind(), v->GetGroup(),
                qel::Utf16ToUtf8(v->GetName()).c_str());
  return kExitOk;
}

}  // namespace qeltool
