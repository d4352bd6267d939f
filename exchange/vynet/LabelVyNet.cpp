#include "exchange/vynet/LabelVyNet.h"

#include "exchange/vynet/VyNetCommands.h"
#include "foundation/Message.h"
#include "foundation/ProgressControl.h"
#include "foundation/StringTable.h"
#include "label/Label.h"

namespace qel {

namespace {

constexpr std::uint32_t kStringImportFailed = 1128;
constexpr std::uint32_t kStringImportDone = 1133;

}  // namespace

namespace {

// Over twice the visible fields while it lives, back at 0 afterwards.
class FieldProgress {
 public:
  FieldProgress(CProgressControl* progress, const CLabel& label)
      : m_range(dynamic_cast<CRangeProgressControl*>(progress)) {
    if (!m_range) return;
    m_range->SetRange(0, 2 * label.GetFieldCount(true));
    m_range->SetPos(0);
  }
  ~FieldProgress() {
    if (m_range) m_range->SetPos(0);
  }
  FieldProgress(const FieldProgress&) = delete;
  FieldProgress& operator=(const FieldProgress&) = delete;

 private:
  CRangeProgressControl* m_range;
};

}  // namespace

bool ExportLabelVyNet(CLabel& label, CVyNetCommands& commands, VyNetWriterMode mode, bool withData, bool withEx,
                      ProgramVersion version, DeviceType target, const TYVyNetPrintOptions* print,
                      CProgressControl* progress) {
  FieldProgress steps(progress, label);
  // A label loaded only to be sent has no engine side yet: a symbol fitted to its field
  // goes with the size it is drawn with, so it is drawn first where the engine runs.
  if (!label.GetDeviceLayout()) label.CreateDeviceLayout();
  CParserVyLayout writer(mode, &commands, version, progress);
  bool ok = writer.WriteLayout(&label, withEx);
  if (ok && withData && label.GetLayoutAttrs().DEVICE_TYPE == kDeviceLabelPrinter) ok = writer.WriteData(&label);
  if (ok && print && target != kDeviceRy) ok = writer.WritePrintCommand(print);
  return ok;
}

bool ExportLabelVyNetData(CLabel& label, CVyNetCommands& commands, ProgramVersion version,
                          CProgressControl* progress) {
  FieldProgress steps(progress, label);
  return CParserVyLayout(kVyNetWriterPlain, &commands, version, progress).WriteData(&label);
}

bool SaveVyNetFile(CLabel& label, const std::u16string& path, bool withData) {
  CVyNetCommands commands;
  return ExportLabelVyNet(label, commands, 1, withData, false, kVyNetFileVersion, kDeviceVy, nullptr) &&
         commands.WriteFile(path, true);
}

bool LoadVyNetDataFile(CLabel& label, const std::u16string& path, CProgressControl* progress, bool show) {
  CVyNetCommands commands;
  if (!commands.ReadFile(path)) return false;  // the reader has told why
  std::int32_t length = 0;
  const bool ok = CParserVyLayout(kVyNetReaderMode, &commands, kVyNetFileVersion, progress).ReadData(&label, &length);
  if (ok) {
    label.ExtendLabelLength(length);
    label.RenderFields(true);
  }
  if (show) QelAppMessageBox(LoadQelString(ok ? kStringImportDone : kStringImportFailed), MB_OK);
  return ok;
}

}  // namespace qel
