// qeltool field KIND DEVICETYPE OUT.pbm [--var ID] [--data TEXT]: creates a layout field of
// a kind through the field factory on a small label of the device type (60 x 40 mm at 8000
// dots per metre, the field 2 mm inside its edges), draws it through the engine and writes
// the label bitmap as a binary PBM. The variable is the generic one of the kind unless --var
// names another; --data gives a text field its text, a logo or region field its number and
// a barcode field the code string of its structure (one constant of the symbology of its
// code type).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/CodeStructureSource.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/lay/Lay.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "label/LayoutFieldFactory.h"
#include "label/LayoutFieldOwner.h"
#include "platform/File.h"
#include "platform/FileOps.h"
#include "tools/qeltool/DeviceTypeArg.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolLabel.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

using qel::Rect;
using qel::Size;

constexpr char kUsage[] =
    "field KIND DEVICETYPE OUT.pbm [--var ID] [--data TEXT]   KIND: line rect text code logo region simpletext "
    "stat clock, or its number";
constexpr MicrometreCoord kLabelWidth = 60000, kLabelHeight = 40000, kInset = 2000;

struct KindName {
  const char* name;
  int kind;
};
constexpr KindName kKinds[] = {{"line", kLayLine},   {"rect", kLayRect},       {"text", kLayText},
                               {"code", kLayCode},   {"logo", kLayLogo},       {"region", kLayRegion},
                               {"simpletext", kLaySimpleText}, {"stat", kLayStatistics}, {"clock", kLayClock}};

int ParseKind(const char* text) {
  for (const KindName& k : kKinds)
    if (!std::strcmp(text, k.name) || std::to_string(k.kind) == text) return k.kind;
  return 0;
}

// The label the field sees: the device type's field database and one engine label context.
class ToolLabel : public qel::CLayoutFieldOwner {
 public:
  explicit ToolLabel(DeviceType type) {
    m_attrs.DEVICE_TYPE = type;
    m_attrs.LABEL_X = m_attrs.SIZE_X = kLabelWidth;
    m_attrs.LABEL_Y = m_attrs.SIZE_Y = kLabelHeight;
  }
  ~ToolLabel() override {
    if (m_context) LayDelete(m_context);
  }
  bool Load() { return LoadFieldDatabase(m_db, m_attrs.DEVICE_TYPE); }
  bool Lay() {
    const Size s = m_attrs.GetLabelSizeDots();
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, static_cast<std::int16_t>(s.cx), static_cast<std::int16_t>(s.cy)};
    static const std::uint8_t kNoSizes[1] = {0};
    req.zgr = kNoSizes;
    return LayCreate(&req, &m_context) == kGofOk;
  }
  CDbLayoutFields& Database() { return m_db; }
  ConstantCodeStructures& Structures() { return m_structures; }

  CLayoutFieldVar* FindVariable(VariableId id) const override { return m_db.FindVariable(id, m_attrs.DEVICE_TYPE); }
  const qel::CLayoutAttrs& GetLayoutAttrs() const override { return m_attrs; }
  LayLabel* GetDeviceLayout() const override { return m_context; }
  std::int32_t GetFontHeight(int) const override { return -1; }
  CCodeStructureSource* GetCodeStructureManager() const override {
    return const_cast<ConstantCodeStructures*>(&m_structures);
  }
  int FillContentList(CCedListFieldData* list) const override { return m_db.FillContentList(list, m_attrs.DEVICE_TYPE); }
  int ApplyTexts(const CCedListFieldData*) override { return 0; }
  void RenderFields(bool) override {}
  void InvalidateViews() override {}

 private:
  qel::CLayoutAttrs m_attrs;
  CDbLayoutFields m_db;
  ConstantCodeStructures m_structures;
  LayLabel* m_context = nullptr;
};

void SetData(qel::CLayoutField& field, ToolLabel& label, const std::u16string& text) {
  CGofLayFieldData* data = field.GetData();
  if (auto* t = dynamic_cast<CGofLayFieldTextBase*>(data)) t->SetText(text);
  if (auto* n = dynamic_cast<CGofLayFieldNumberData*>(data)) n->SetNumber(qel::ParseUnsigned32(text));
  if (auto* c = dynamic_cast<CGofLayFieldCodeData*>(data))
    label.Structures().Set(field.GetVariable()->GetVariableId(), 0,
                           static_cast<std::int32_t>(c->GetValue(CGofLayFieldCodeData::CODE_ID)), text);
}

struct Args {
  int kind = 0;
  DeviceType type = 0;
  std::string out;
  VariableId var = 0;
  bool hasData = false;
  std::u16string data;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  if (argc < 3 || argc % 2 == 0) return false;
  a.kind = ParseKind(argv[0]);
  a.type = ParseDeviceType(argv[1]);
  a.out = argv[2];
  for (int i = 3; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--var")) {
      char* end = nullptr;
      const long id = std::strtol(argv[i + 1], &end, 10);
      if (end == argv[i + 1] || *end || id <= 0 || id > INT32_MAX) return false;
      a.var = static_cast<VariableId>(id);
    } else if (!std::strcmp(argv[i], "--data")) {
      a.hasData = true;
      a.data = qel::Utf8ToUtf16(argv[i + 1]);
    } else {
      return false;
    }
  }
  return a.kind && a.type && !a.out.empty();
}

}  // namespace

int RunField(int argc, char** argv) {
  Args a;
  if (!ParseArgs(argc, argv, a)) return Usage(kUsage);
  CollectMessages messages;
  qel::QelGetDefaults().Load();
  EngineRun engine;
  if (!engine.Ok()) return Fail("no temporary folder for the engine");
  ToolLabel label(a.type);
  if (!label.Load()) return Fail(messages.FirstLine().empty() ? "no field database" : messages.FirstLine());
  const CLayoutFieldVar* var = a.var ? label.FindVariable(a.var) : label.Database().FindVariableByKind(a.kind, a.type);
  if (!var) return Fail("no variable of kind " + std::to_string(a.kind) + " for device type " + std::to_string(a.type));
  if (var->GetKind() != a.kind)
    return Fail("variable " + std::to_string(var->GetVariableId()) + " is of kind " + std::to_string(var->GetKind()));
  if (!label.Lay()) return Fail("the engine made no label context");
  auto field = qel::CLayoutFieldFactory::CreateField(&label, var->GetVariableId(),
                                                     Rect{kInset, kInset, kLabelWidth - kInset, kLabelHeight - kInset});
  if (!field || !field->GetDeviceField()) return Fail("the engine made no field");
  if (a.hasData) SetData(*field, label, a.data);
  field->UpdateContent();
  const std::int32_t drawn = field->RenderDeviceField();
  const Size s = label.GetLayoutAttrs().GetLabelSizeDots();
  LayLabel* context = label.GetDeviceLayout();
  const std::string pbm = Pbm(s, LayGetStride(context), LayGetBitmap(context));
  field.reset();
  if (!plat::WriteFileAtomic(a.out, pbm)) return Fail("cannot write " + a.out);
  std::printf("kind %d variable %d drawn %d (%s)\n", a.kind, var->GetVariableId(), drawn,
              drawn < 0 ? "not drawn" : GofErrorName(static_cast<GofError>(drawn)));
  return kExitOk;
}

}  // namespace qeltool
