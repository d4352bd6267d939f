// The project's imports and device operations: what the project sets up before a wizard,
// dialog or the device exchange runs, and what it does with their results.
#include <cstdio>
#include <memory>

#include "devres/fonts/FontConverterException.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "foundation/DeviceType.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "project/Solution.h"
#include "project/SolutionExchange.h"

namespace {

constexpr char16_t kPathes[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
constexpr std::uint32_t kIdsNoExchange = 28102, kIdsImportFailed = 1128, kIdsNoLogoPreview = 1157,
                        kIdsLogoMissing = 1158, kIdsExamining = 1237, kIdsWorking = 1292;
constexpr int kDefaultImportResolution = 8000;

// Not owned here, and null until SetSolutionExchange is called; whoever sets it must keep it alive
// while it is in use. g_dialogs, in contrast, is never null.
CSolutionExchange* g_exchange = nullptr;
CSolutionDeviceDialogs g_defaultDialogs;
CSolutionDeviceDialogs* g_dialogs = &g_defaultDialogs;

// Warns the user itself when there is no exchange, so callers just test for null and leave without
// a message of their own.
CSolutionExchange* Exchange() {
  if (!g_exchange) qel::QelAppMessageBox(qel::LoadQelString(kIdsNoExchange), qel::MB_OK | qel::MB_ICONWARNING);
  return g_exchange;
}

// A value that is not stored gives an empty path, which the dialogs then receive as their starting
// point.
std::u16string ReadPath(const char16_t* value) {
  return qel::CRegistry(qel::HKEY_CURRENT_USER).ReadStringOr(kPathes, value, u"");
}
void WritePath(const char16_t* value, const std::u16string& path) {
  qel::CRegistry(qel::HKEY_CURRENT_USER).WriteString(kPathes, value, path);
}

}  // namespace

void SetSolutionExchange(CSolutionExchange* exchange) { g_exchange = exchange; }
CSolutionExchange* GetSolutionExchange() { return g_exchange; }
// Null puts the default dialogs back. The rest of the code relies on this and uses g_dialogs
// without a test.
void SetSolutionDeviceDialogs(CSolutionDeviceDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_defaultDialogs; }
CSolutionDeviceDialogs& GetSolutionDeviceDialogs() { return *g_dialogs; }

// The options are members shared with DeleteResourcesInDevices, so they are set again before every
// run; otherwise m_deleteInDevices would still be true after a delete.
bool CSolution::ImportFromDevices() {
  m_openLabelsAfterImport = false;
  m_importResolution = kDefaultImportResolution;
  m_deleteInDevices = false;
  m_importTookIn = false;
  // Cancel, Esc or the close box after a fetch still leave what came in the project.
  const bool finished = g_dialogs->RunImportWizard(*this, false);
  return finished || m_importTookIn;
}

// Runs the same wizard in its delete mode. The wizard's answer is returned as it is, without the
// m_importTookIn rule of the import, because here nothing is taken into the project.
bool CSolution::DeleteResourcesInDevices() {
  m_openLabelsAfterImport = false;
  m_importResolution = kDefaultImportResolution;
  m_deleteInDevices = true;
  return g_dialogs->RunImportWizard(*this, true);
}

bool CSolution::ImportFromFolder(ResourceKind kind) {
  const int imported = g_dialogs->RunImportFromFolder(*this, kind);
  // New logos or fonts change what the labels use; new labels record it themselves.
  if (imported > 0 && kind != kResourceLabel) ExamineLabels(nullptr);
  return imported > 0;
}

// Read-only resources are passed over, and a resource that CreateResource refuses is not counted.
// With four chosen, one read-only and one refused, the result is 2.
int CSolution::ImportFromProject() {
  if (!m_current) return 0;
  ResourceList chosen;
  if (!g_dialogs->RunImportFromProject(*m_current, chosen)) return 0;
  int count = 0;
  for (const CHalvornResource* r : chosen)
    if (!r->GetReadOnly() && m_current->CreateResource(r, 0, true)) ++count;
  // One reload after the loop is enough for everything that was created.
  if (count > 0) m_current->LoadCodeStructures();
  return count;
}

int CSolution::ImportDevicesFromNux() {
  // Tested before Exchange(), so a combination that cannot use this import gets no warning about a
  // missing exchange.
  if (!m_current || GetDevicePlatform(m_current->GetDeviceType()) == 1) return 0;
  CSolutionExchange* exchange = Exchange();
  std::vector<TYServerDevice> entries;
  if (!exchange || !exchange->GetServerDevices(m_current->GetDeviceType(), entries)) return 0;
  int added = 0;
  for (const TYServerDevice& entry : entries) {
    std::unique_ptr<CHalvornDevice> device = CreateDevice(false, &entry.name);
    auto* vy = dynamic_cast<CHalvornDeviceVy*>(device.get());
    // Another device type, or no device at all, gives null here; the unique_ptr frees what was
    // created.
    if (!vy) continue;
    vy->NUX_NAME = entry.name;
    vy->NUX_DEVTYPE = entry.devType;
    // Without a positive version the three version fields keep the values the new device was
    // created with.
    if (entry.version > 0) {
      vy->RVT = entry.version;
      vy->RVTSTRING = entry.versionText;
      vy->RVT_USER_CHANGE = 2;  // read from the device
    }
    // The combination refuses a second device of one name; that one is dropped.
    if (m_current->AddResource(device.get(), nullptr)) {
      // The combination owns the device from here on. A refused one is still held by the
      // unique_ptr and goes at the end of this pass.
      device.release();
      ++added;
    }
  }
  return added;
}

bool CSolution::OpenVyLabel(CHalvornLabel** added) {
  // Cleared before the first exit, because CSolutionDoc::OpenVyLabel looks at this pointer
  // whatever the result is.
  if (added) *added = nullptr;
  std::u16string path = ReadPath(u"lastDirVyNetFiles");
  if (!g_dialogs->ChooseVyNetFile(path)) return false;
  // Stored before the exchange is looked up, so the choice is remembered even when the import
  // cannot run.
  WritePath(u"lastDirVyNetFiles", path);
  CSolutionExchange* exchange = Exchange();
  if (!exchange) return false;
  std::vector<std::unique_ptr<qel::CLabel>> labels;
  // A failed import is reported but does not end the call: labels it had already delivered are
  // still added below.
  if (!exchange->ImportVyNetFile(*this, path, path, labels))
    qel::QelAppMessageBox(qel::LoadQelString(kIdsImportFailed), qel::MB_OK | qel::MB_ICONWARNING);
  int count = 0;
  for (const std::unique_ptr<qel::CLabel>& label : labels) {
    CHalvornLabel* made = nullptr;
    if (!AddLabelFile(u"", label.get(), &made, false)) continue;
    ++count;
    // Overwritten on each success, so the caller gets the last label added. With three labels and
    // the second refused, the result is true and *added is the third.
    if (added) *added = made;
  }
  return count > 0;
}

// True means that the folder was handed to the exchange, not that something came in; the outcome
// of ImportQoFolder is not looked at.
bool CSolution::ImportQoFiles() {
  std::u16string folder = ReadPath(u"lastDirDeDozFiles");
  if (!g_dialogs->ChooseFolder(folder)) return false;
  WritePath(u"lastDirDeDozFiles", folder);
  CSolutionExchange* exchange = Exchange();
  if (!exchange) return false;
  exchange->ImportQoFolder(*this, folder);
  return true;
}

// Writes one text file per listed label, from the stored layout and not from an open window. The
// dialog comes before the exchange and codec tests, so the folder is remembered even if nothing
// can be written.
void CSolution::CreatePymPreviewFiles() {
  if (!m_current) return;
  std::u16string folder = ReadPath(u"lastDirVyNetFiles");
  if (!g_dialogs->ChooseFolder(folder)) return;
  WritePath(u"lastDirVyNetFiles", folder);
  CSolutionExchange* exchange = Exchange();
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  if (!exchange || !codec) return;
  folder = qel::CUtilsSystemOps::AddTrailingSlash(folder, true);
  ResourceList labels;
  m_current->ListResources(labels, kResourceLabel, false);
  g_dialogs->ShowProgress(true);
  const std::u16string working = qel::LoadQelString(kIdsWorking);
  int step = 0;
  for (CHalvornResource* r : labels) {
    auto* resource = static_cast<CHalvornLabel*>(r);
    g_dialogs->SetProgress(++step, static_cast<int>(labels.size()));
    g_dialogs->SetStatusText(working + u" " + resource->GetName() + u"...");
    char number[8];
    std::snprintf(number, sizeof number, "%03d", resource->GetLabelNumber());
    // Names become file names: a name cannot lead the file out of the chosen folder.
    const std::u16string path = folder + SafeFileNamePart(m_current->GetName()) + u"@" + qel::Utf8ToUtf16(number) +
                                u"." + SafeFileNamePart(resource->GetName()) + u".txt";
    std::unique_ptr<qel::CLabel> label = codec->Load(m_current->GetDeviceType(), m_current, resource->GetLayoutXml());
    // A layout the codec cannot load gives no file, and the loop goes on with the next label.
    if (label) exchange->SaveVyNetFile(*label, path);
  }
  g_dialogs->SetProgress(0, static_cast<int>(labels.size()));
  g_dialogs->ShowProgress(false);
}

// Prepares the resources, lets the user choose, then sends the chosen ones. The exchange is looked
// up after the dialog is confirmed, so cancelling never brings up the warning.
void CSolution::SendToDevices(const ResourceList& preselected, bool mark) {
  if (preselected.empty() || !m_current) return;
  PrepareExportResources(preselected, true, mark);
  ResourceList devices;
  m_current->ListResources(devices, kResourceDevice, true);
  for (CHalvornResource* d : devices) d->SetSendEntry(d->GetNumber(), d->GetName());
  ResourceList chosenResources, chosenDevices;
  if (g_dialogs->RunSendTo(*this, preselected, devices, chosenResources, chosenDevices)) {
    if (CSolutionExchange* exchange = Exchange()) exchange->SendToDevices(chosenResources, chosenDevices);
  }
  // Runs after a cancel too. It sets the send entries to the project's own numbers and names
  // again, without touching the layouts or the send selection.
  PrepareExportResources(preselected, false, false);
}

// Gives each resource the number and name it is sent under. A label goes by its label number,
// other kinds by their resource number.
void CSolution::PrepareExportResources(const ResourceList& list, bool takeOpenLabels, bool mark) {
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  for (CHalvornResource* r : list) {
    if (mark) r->SetSendSelect(1);
    auto* label = r->GetKind() == kResourceLabel ? static_cast<CHalvornLabel*>(r) : nullptr;
    r->SetSendEntry(label ? label->GetLabelNumber() : r->GetNumber(), r->GetName());
    if (!label || !takeOpenLabels) continue;
    // An open label goes as the user sees it, unsaved changes included.
    const std::u16string xml = m_host->OpenLabelXml(label->GetLabelNumber());
    std::unique_ptr<qel::CLabel> open = xml.empty() || !codec ? nullptr : codec->Load(label->GetDeviceType(), m_current, xml);
    // Null is passed when the label is not open, or when no codec is there to read its XML.
    label->RefreshLayoutXml(open.get());
  }
}

// A null list stands for the labels of the current combination. A given list may hold other kinds,
// which are passed over. The result tells whether at least one label changed, not whether the run
// succeeded.
bool CSolution::ExamineLabels(const ResourceList* labels) {
  if (!m_current) return false;
  ResourceList all;
  if (!labels) m_current->ListResources(all, kResourceLabel, true);
  const ResourceList& list = labels ? *labels : all;
  g_dialogs->ShowProgress(true);
  g_dialogs->SetProgress(0, static_cast<int>(list.size()));
  const std::u16string examining = qel::LoadQelString(kIdsExamining);
  bool changed = false;
  int step = 0;
  for (CHalvornResource* r : list) {
    if (r->GetKind() != kResourceLabel) continue;
    g_dialogs->SetStatusText(examining + u" " + r->GetName());
    g_dialogs->SetProgress(++step, static_cast<int>(list.size()));
    // A label that is not open is examined from its stored layout: else the entry would do
    // nothing for every closed label.
    auto* label = static_cast<CHalvornLabel*>(r);
    CLabelResourceHost* host = GetLabelResourceHost();
    const bool open = host && host->FindOpenLabel(label->GetNumber());
    // The call stands left of the || on purpose: the other way round, the first changed label
    // would stop the rest from being examined.
    changed = label->VerifyResourceUse(nullptr, open) || changed;
  }
  g_dialogs->SetProgress(0, static_cast<int>(list.size()));
  g_dialogs->ShowProgress(false);
  return changed;
}

// Looks at the first entry only. A logo without a file name brings a warning, while one that fails
// to load simply opens no preview.
void CSolution::PreviewLogo(const ResourceList& list) {
  if (list.empty() || list.front()->GetKind() != kResourceLogo) return;
  const auto* logo = static_cast<const CHalvornLogo*>(list.front());
  if (!logo->HasFileName()) {
    qel::QelMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsNoLogoPreview), {logo->GetName()}),
                       qel::LoadQelString(kIdsLogoMissing), qel::MB_OK | qel::MB_ICONWARNING);
    return;
  }
  CGofLogo gof;
  if (gof.LoadFromResource(logo)) g_dialogs->PreviewLogo(gof);
}
