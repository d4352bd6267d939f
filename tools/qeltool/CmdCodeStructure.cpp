// qeltool codestructure: loads a code-structure XML file and prints the code string,
// composite string and plain text it builds from the given contents.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/CurrentDeviceType.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

constexpr char kUsage[] = "codestructure FILE.xml [--device TYPE] [--content ID=TEXT ...]";

// The device type the run builds for (8: by position, as a Ry combination does).
class FixedDeviceType : public CCurrentDeviceType {
 public:
  explicit FixedDeviceType(DeviceType type) : m_type(type) {}
  DeviceType GetCurrentDeviceType() const override { return m_type; }

 private:
  DeviceType m_type;
};

// "ID=TEXT" into the list; false when it has no "=" or no number before it.
bool AddContent(const char* arg, CCedListFieldData& contents) {
  const char* eq = std::strchr(arg, '=');
  if (!eq || eq == arg) return false;
  std::size_t used = 0;
  const std::string id(arg, eq);
  const std::uint32_t number = qel::ParseUnsigned32(id, &used);
  if (used != id.size()) return false;
  auto item = std::make_unique<TYCedItem>();
  item->id = static_cast<std::int32_t>(number);
  item->text = qel::Utf8ToUtf16(eq + 1);
  return contents.Add(std::move(item));
}

}  // namespace

int RunCodeStructure(int argc, char** argv) {
  if (argc < 1) return Usage(kUsage);
  const std::string path = argv[0];
  CCedListFieldData contents;
  DeviceType device = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--content") && i + 1 < argc) {
      if (!AddContent(argv[++i], contents)) return Usage(kUsage);
    } else if (!std::strcmp(argv[i], "--device") && i + 1 < argc) {
      device = static_cast<DeviceType>(qel::ParseUnsigned32(std::string_view(argv[++i])));
    } else {
      return Usage(kUsage);
    }
  }
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) return Fail(path + ": cannot be read");
  CCodeStructure cs;
  {
    CollectMessages messages;
    if (!cs.LoadXmlString(qel::Utf8ToUtf16(bytes))) {
      const std::string why = messages.FirstLine();
      return Fail(path + ": no code structure" + (why.empty() ? "" : " (" + why + ")"));
    }
  }
  FixedDeviceType type(device);
  SetCurrentDeviceTypeSource(&type);
  std::u16string code, composite, plain;
  std::int32_t error = 0;
  const bool ok = cs.BuildCodeString(&contents, code, composite, plain, &error);
  SetCurrentDeviceTypeSource(nullptr);
  std::printf("code: %s\ncomposite: %s\nplain: %s\n", Printable(code).c_str(), Printable(composite).c_str(),
              Printable(plain).c_str());
  if (!ok)
    return Fail(path + ": the code structure does not build: error " + std::to_string(error) + " in line " +
                std::to_string(cs.GetErrorLine()));
  return kExitOk;
}

}  // namespace qeltool
