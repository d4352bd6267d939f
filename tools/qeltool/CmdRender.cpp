// qeltool render LABEL-FILE OUT.pbm [--resources FOLDER]: loads a label file ("*.lay") or a
// label XML file through the label model, draws every field through the engine and writes
// the composed label bitmap as a binary PBM. The engine runs on the device resource folder
// given (its fonts, logos and character-size table "gofzgr.bin"), else on an empty one. A
// barcode shows the code string stored with it, as a constant of its code type.
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devres/folder/GofZgr.h"
#include "foundation/Archive.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LabelArchive.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolLabel.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

constexpr char kUsage[] = "render LABEL-FILE OUT.pbm [--resources FOLDER] | render PROJECT.qel LABEL-NUMBER OUT.pbm";
constexpr char kSizeTableFile[] = "gofzgr.bin";

struct Args {
  std::string in, out, resources;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  if (argc != 2 && argc != 4) return false;
  a.in = argv[0];
  a.out = argv[1];
  if (argc == 4) {
    if (std::strcmp(argv[2], "--resources") != 0 || !*argv[3]) return false;
    a.resources = argv[3];
  }
  return !a.in.empty() && !a.out.empty();
}

// The combination the label is drawn in: the shipped variables of its device type, the
// resource folder's character-size table, the barcodes' stored code strings.
class ToolEnvironment : public qel::CLabelEnvironment {
 public:
  bool Load(DeviceType type) { return LoadFieldDatabase(m_db, type); }
  // Records of 28 bytes; a missing or ragged file leaves the table empty.
  void LoadSizeTable(const std::string& folder) {
    std::string bytes;
    if (folder.empty() || !plat::ReadWholeFile(folder + "/" + kSizeTableFile, bytes) ||
        bytes.size() % qel::kZgrRecordBytes != 0)
      return;
    m_sizes.assign(bytes.begin(), bytes.end());
  }
  // From now on each barcode field's code string stands for its variable's structure.
  void UseStoredCodes(const qel::CLabel& label) {
    std::vector<qel::CLayoutField*> fields;
    label.GetFieldList(fields, false, false);
    for (const qel::CLayoutField* f : fields) {
      const auto* record = dynamic_cast<const CGofLayFieldCodeData*>(f->GetData());
      if (!record || !f->GetVariable()) continue;
      const std::uint8_t* bytes = nullptr;
      std::size_t n = 0;
      record->GetCodeBytes(&bytes, &n);
      const std::string code(reinterpret_cast<const char*>(bytes), bytes ? n : 0);
      m_codes.Set(f->GetVariable()->GetVariableId(), static_cast<std::int32_t>(f->GetVariable()->GetCodeStructureNumber()),
                  static_cast<std::int32_t>(record->GetValue(CGofLayFieldCodeData::CODE_ID)), qel::BytesToUnits(code));
    }
    m_useCodes = true;
  }

  CDbLayoutFields* GetFieldDatabase() const override { return const_cast<CDbLayoutFields*>(&m_db); }
  CCodeStructureSource* GetCodeStructureManager() const override {
    // None while loading: a field's stored code string must not be rebuilt before it is known.
    return m_useCodes ? const_cast<ConstantCodeStructures*>(&m_codes) : nullptr;
  }
  const std::uint8_t* GetSizeTable(int* count) const override {
    static constexpr std::uint8_t kNoRecords[1] = {0};
    *count = static_cast<int>(m_sizes.size() / qel::kZgrRecordBytes);
    return m_sizes.empty() ? kNoRecords : m_sizes.data();
  }

 private:
  CDbLayoutFields m_db;
  std::vector<std::uint8_t> m_sizes;
  ConstantCodeStructures m_codes;
  bool m_useCodes = false;
};

enum class Form { kArchive, kXml };

// The form and device type of the file; an empty text when it is neither.
std::string Sniff(const std::string& path, const std::string& bytes, Form& form, DeviceType& type) {
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (qel::IsLabelArchive(span)) {
    form = Form::kArchive;
    qel::CArchive ar(span);
    qel::LabelArchiveHeader header;
    switch (qel::ReadLabelArchiveHeader(ar, header)) {
      case qel::LabelArchiveRead::kRead: type = header.attrs.DEVICE_TYPE; return {};
      case qel::LabelArchiveRead::kTooNew:
        return path + ": written by a newer program, which this one does not read";
      default: return path + ": Unerwartetes Dateiformat.";
    }
  }
  form = Form::kXml;
  qel::XmlDocument doc = qel::XmlDocument::Create();
  if (!doc || !doc.LoadXml(qel::Utf8ToUtf16(bytes))) return path + ": neither a label file nor label XML";
  const std::vector<qel::XmlNode> layouts = qel::FindLayoutElements(doc);
  if (layouts.empty()) return path + ": XML without a LAYOUT element";
  qel::CLayoutAttrs attrs;
  std::u16string file;
  std::int32_t show = 0;
  qel::CXmlLabel().GetAttrLayout(layouts.front(), attrs, file, show);
  type = attrs.DEVICE_TYPE;
  return {};
}

}  // namespace

int RunRender(int argc, char** argv) {
  if (argc == 3 && IsProjectFile(argv[0])) return RenderProjectLabel(argv[0], argv[1], argv[2]);
  Args a;
  if (!ParseArgs(argc, argv, a)) return Usage(kUsage);
  CollectMessages messages;
  qel::QelGetDefaults().Load();
  std::string bytes;
  if (!plat::ReadWholeFile(a.in, bytes)) return Fail("cannot read " + a.in);
  if (bytes.empty()) return Fail(a.in + ": empty file");
  Form form = Form::kXml;
  DeviceType type = 0;
  if (const std::string bad = Sniff(a.in, bytes, form, type); !bad.empty()) return Fail(bad);
  if (!a.resources.empty() && !plat::DirectoryExists(a.resources)) return Fail("no resource folder " + a.resources);

  EngineRun engine(a.resources);
  if (!engine.Ok()) return Fail("no temporary folder for the engine");
  ToolEnvironment env;
  env.LoadSizeTable(a.resources);
  if (!env.Load(type))
    return Fail(messages.FirstLine().empty() ? "no field database for device type " + std::to_string(type)
                                             : messages.FirstLine());
  std::unique_ptr<qel::CLabel> label;
  std::list<std::unique_ptr<qel::CLabel>> labels;
  if (form == Form::kArchive) {
    label = std::make_unique<qel::CLabel>(type, &env);
    if (!label->LoadFile(qel::Utf8ToUtf16(a.in))) return Fail(a.in + ": " + messages.FirstLine());
  } else {
    if (!qel::CXmlLabel(&env).LoadFile(qel::Utf8ToUtf16(a.in), &labels) || labels.empty())
      return Fail(a.in + ": " + (messages.FirstLine().empty() ? "not read" : messages.FirstLine()));
    label = std::move(labels.back());  // the first of the file
    labels.clear();
  }
  env.UseStoredCodes(*label);
  if (!label->CreateDeviceLayout()) return Fail("the engine made no label of device type " + std::to_string(type));
  const qel::LabelBitmap& bitmap = label->GetComposedBitmap();
  const qel::Size dots = label->GetLabelSizeDots();
  if (!plat::WriteFileAtomic(a.out, Pbm(dots, bitmap.stride, bitmap.bits.data()))) return Fail("cannot write " + a.out);
  const int undrawn = ReportUndrawnFields(*label);
  const int fields = label->GetFieldCount(true);
  std::printf("%d fields, %d drawn, %d x %d dots\n", fields, fields - undrawn, dots.cx, dots.cy);
  return undrawn ? kExitFailed : kExitOk;
}

}  // namespace qeltool
