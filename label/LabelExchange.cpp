#include "label/LabelExchange.h"

#include "codes/fielddb/FieldDbFiles.h"
#include "foundation/FileDialog.h"
#include "foundation/StringTable.h"
#include "label/Label.h"
#include "label/LabelXml.h"

namespace qel {

namespace {

CLabelExchange* g_exchange = nullptr;

constexpr std::u16string_view kPathsKey = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
constexpr std::u16string_view kLastDataFileValue = u"lastSavedVyNetDataFile";
constexpr std::uint32_t kVyNetFilterString = 1201;

// The shell's wait cursor for the length of a call; nothing without a shell.
class WaitCursor {
 public:
  WaitCursor() : m_shell(GetLabelHost() ? GetLabelHost()->GetShell() : nullptr) {
    if (m_shell) m_shell->SetWaitCursor(true);
  }
  ~WaitCursor() {
    if (m_shell) m_shell->SetWaitCursor(false);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  CLabelShell* m_shell;
};

}  // namespace

void SetLabelExchange(CLabelExchange* exchange) { g_exchange = exchange; }
CLabelExchange* GetLabelExchange() { return g_exchange; }

// ---- Variable lookups ----

int CLabel::ListVariables(std::vector<CLayoutFieldVar*>* list) const {
  CDbLayoutFields* db = GetFieldDatabase();
  if (!db) {
    if (list) list->clear();
    return 0;
  }
  return db->ListVariables(list, m_attrs.DEVICE_TYPE);
}

int CLabel::ListGroups(std::vector<CVarFieldGroup*>* list) const {
  CDbLayoutFields* db = GetFieldDatabase();
  if (!db) {
    if (list) list->clear();
    return 0;
  }
  return db->ListGroups(list, m_attrs.DEVICE_TYPE);
}

CLayoutFieldVar* CLabel::FindVariableByVyNetCode(std::uint16_t code) const {
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->FindVariableByVyNetCode(code, m_attrs.DEVICE_TYPE) : nullptr;
}

CLayoutFieldVar* CLabel::FindVariableByKind(int kind) const {
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->FindVariableByKind(kind, m_attrs.DEVICE_TYPE) : nullptr;
}

CLayoutFieldVar* CLabel::FindVariableById(VariableId id) const {
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->FindVariableById(id) : nullptr;
}

CLayoutFieldVar* CLabel::FindFirstInGroup(FieldGroupId group) const {
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->FindFirstInGroup(group, m_attrs.DEVICE_TYPE) : nullptr;
}

void CLabel::UpdateFieldContents() {
  for (auto& f : m_fields)
    if (!f->IsHidden()) f->UpdateContent();
}

void CLabel::CreateOwnFieldDatabase() {
  CDbLayoutFields* before = GetFieldDatabase();
  auto own = std::make_unique<CDbLayoutFields>();
  if (before) own->Copy(*before);
  else LoadFieldDatabase(*own, m_attrs.DEVICE_TYPE);
  // The fields move to the copies of their variables: an own database replaced here would
  // otherwise leave them pointing into freed variables. The history may name the old ones.
  for (auto& f : m_fields)
    if (CLayoutFieldVar* v = f->GetVariable()) f->SetVariable(own->FindVariable(v->GetVariableId(), m_attrs.DEVICE_TYPE));
  m_commands.Clear();
  m_ownDatabase = std::move(own);
}

// ---- Device exchange ----

bool CLabel::ApplyStdLayout(DotsPerMetre resolution, int index, int variant) {
  return g_exchange && g_exchange->ApplyStdLayout(*this, resolution, index, variant);
}

bool CLabel::ExportVyNet(CVyNetCommands& commands, int writerMode, bool withData, bool withEx,
                         std::uint16_t programVersion, DeviceType target, const TYVyNetPrintOptions* print,
                         CProgressControl* progress) {
  if (!g_exchange) return false;
  WaitCursor wait;
  return g_exchange->ExportVyNet(*this, commands, writerMode, withData, withEx, programVersion, target, print,
                                 progress);
}

bool CLabel::ExportVyNetData(CVyNetCommands& commands, std::uint16_t programVersion, CProgressControl* progress) {
  if (!g_exchange) return false;
  WaitCursor wait;
  return g_exchange->ExportVyNetData(*this, commands, programVersion, progress);
}

bool CLabel::SaveVyNetFile(const std::u16string& path, bool withData) {
  return g_exchange && g_exchange->SaveVyNetFile(*this, path, withData);
}

bool CLabel::ReadVyNetLayout(CVyNetCommands& commands, CProgressControl* progress) {
  return g_exchange && g_exchange->ReadVyNetLayout(*this, commands, progress);
}

bool CLabel::LoadVyNetDataFile(const std::u16string& path, CProgressControl* progress, bool showResult) {
  return g_exchange && g_exchange->LoadVyNetDataFile(*this, path, progress, showResult);
}

bool CLabel::LoadVyNetDataFileDlg(CProgressControl* progress) {
  FileDialogRequest request;
  request.filter = LoadQelString(kVyNetFilterString);
  request.hideReadOnly = true;
  request.fileMustExist = true;
  // Kept before the load, so that a failed one still starts the next dialog there.
  const std::optional<std::u16string> path =
      AskRememberedPath(FileDialogKind::kOpen, std::move(request), kPathsKey, kLastDataFileValue);
  return path && LoadVyNetDataFile(*path, progress, true);
}

bool CLabel::ExportQoTables(int form, bool narrow, CTableTextFile* etst, CTableTextFile* fost,
                            CProgressControl* progress) {
  return g_exchange && g_exchange->ExportQoTables(*this, form, narrow, etst, fost, progress);
}

// ---- Label XML ----

bool CLabel::GetXml(std::u16string* text) const { return CXmlLabel().GetXml(this, text); }

bool CLabel::SaveXmlFile(const std::u16string& path) const { return CXmlLabel().SaveFile(path, this); }

bool CLabel::LoadFromXml(const std::u16string& text, bool bRebuild) {
  WaitCursor wait;
  const bool ok = CXmlLabel().LoadXmlString(text, this);
  if (m_document) m_document->SetModified(false);
  if (bRebuild) CreateDeviceLayout();
  return ok;
}

}  // namespace qel
