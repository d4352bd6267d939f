#include "devres/resources/HalvornDevice.h"

#include "devres/fonts/FontConverterException.h"
#include "devres/resources/ResourceArchive.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

namespace {

constexpr uint32_t kIdsDeviceExists = 141;  // "Gerät '%1!s!' existiert schon!"

CDeviceOptionsEditor* g_editor = nullptr;

using qel::CUtilsSystemOps;

}  // namespace

void SetDeviceOptionsEditor(CDeviceOptionsEditor* editor) { g_editor = editor; }
CDeviceOptionsEditor* GetDeviceOptionsEditor() { return g_editor; }

bool AreEquivalentResources(const CHalvornResource& a, const CHalvornResource& b) {
  if (a.GetKind() != b.GetKind()) return false;
  if (a.GetKind() == kResourceDevice) return qel::EqualsNoCase(a.GetName(), b.GetName());
  return a.GetUniqueId() == b.GetUniqueId();
}

bool CHalvornDevice::IsNameFree(std::u16string_view name) {
  CResourceOwner* owner = GetOwner();
  if (!owner) return false;
  CHalvornDeviceVy probe;
  probe.SetName(name);
  probe.SetNumber(GetNumber());
  const CHalvornResource* found = owner->FindEquivalentResource(&probe, true);
  if (!found || found == this) return true;
  qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsDeviceExists), {std::u16string(name)}),
                        qel::MB_OK | qel::MB_ICONWARNING);
  return false;
}

bool CHalvornDevice::Rename(std::u16string_view name, int32_t) {
  if (!GetOwner() || !IsNameFree(name)) return false;
  SetName(name);
  return true;
}

bool CHalvornDeviceVy::Serialize(qel::CArchive& ar) {
  if (!CHalvornResource::Serialize(ar)) return false;
  TYDeviceVyArchive r{RVT, COMMTYPE, RVTSTRING, VYINPUT, VYRECVINPUT, RVT_USER_CHANGE, SYSINIFILE, NUX_NAME, NUX_DEVTYPE};
  if (!r.Serialize(ar)) return false;
  if (ar.IsLoading()) {
    RVT = r.RVT;
    COMMTYPE = r.COMMTYPE;
    RVTSTRING = std::move(r.RVTSTRING);
    VYINPUT = std::move(r.VYINPUT);
    VYRECVINPUT = std::move(r.VYRECVINPUT);
    RVT_USER_CHANGE = r.RVT_USER_CHANGE;
    SYSINIFILE = std::move(r.SYSINIFILE);
    NUX_NAME = std::move(r.NUX_NAME);
    NUX_DEVTYPE = std::move(r.NUX_DEVTYPE);
    m_pathsFromFile = true;
  }
  return true;
}

void CHalvornDeviceVy::Assign(const CHalvornDeviceVy& d) {
  if (&d == this) return;
  CHalvornDevice::Assign(d);
  RVT = d.RVT;
  COMMTYPE = d.COMMTYPE;
  NUX_DEVTYPE = d.NUX_DEVTYPE;
  RVTSTRING = d.RVTSTRING;
  VYINPUT = d.VYINPUT;
  VYRECVINPUT = d.VYRECVINPUT;
  RVT_USER_CHANGE = d.RVT_USER_CHANGE;
  SYSINIFILE = d.SYSINIFILE;
  NUX_NAME = d.NUX_NAME;
  m_pathsFromFile = d.m_pathsFromFile;
}

bool CHalvornDeviceVy::EditProperties(DeviceType projectType, bool newDevice) {
  CDeviceOptionsEditor* editor = GetDeviceOptionsEditor();
  if (!GetOwner() || !editor) return false;
  CHalvornDeviceVy copy;
  copy.Assign(*this);
  if (!editor->EditVy(copy, projectType, newDevice) || !IsNameFree(copy.GetName())) return false;
  SetName(copy.GetName());
  RVT = copy.RVT;
  COMMTYPE = copy.COMMTYPE;
  RVTSTRING = copy.RVTSTRING;
  VYINPUT = copy.VYINPUT;
  VYRECVINPUT = copy.VYRECVINPUT;
  RVT_USER_CHANGE = copy.RVT_USER_CHANGE;
  SYSINIFILE = copy.SYSINIFILE;
  NUX_NAME = copy.NUX_NAME;
  // The user has seen and confirmed the paths.
  m_pathsFromFile = false;
  return true;
}

std::u16string CHalvornDeviceQo::DefaultFolder(const std::u16string& appPath) {
  std::u16string parent = CUtilsSystemOps::RemoveTrailingSlash(appPath);
  const size_t cut = parent.find_last_of(u"/\\");
  if (cut == std::u16string::npos) return {};
  const std::u16string folder = parent.substr(0, cut) + u"/DEDoz QEL";
  return CUtilsSystemOps::IsDirectory(folder) ? folder : std::u16string();
}

CHalvornDeviceQo::CHalvornDeviceQo() {
  const std::u16string folder = DefaultFolder(qel::QelGetDefaults().AppPath);
  if (folder.empty()) return;
  QOCOMDOWN = folder + u"/KWTCP_DOWN.bat";
  QOEXPORT = folder;
  QOCOMUP = folder + u"/KWTCP_UP.bat";
  QOIMPORT = folder;
}

bool CHalvornDeviceQo::Serialize(qel::CArchive& ar) {
  if (!CHalvornResource::Serialize(ar)) return false;
  TYDeviceQoArchive r{QOCOMDOWN, QOEXPORT, QOCOMUP, QOIMPORT, QOIPADR, QOUSEIPADR, KYTSYSTEMNR, PYM_STORE};
  if (!r.Serialize(ar)) return false;
  if (ar.IsLoading()) {
    QOCOMDOWN = std::move(r.QOCOMDOWN);
    QOEXPORT = std::move(r.QOEXPORT);
    QOCOMUP = std::move(r.QOCOMUP);
    QOIMPORT = std::move(r.QOIMPORT);
    QOIPADR = r.QOIPADR;
    QOUSEIPADR = r.QOUSEIPADR;
    KYTSYSTEMNR = r.KYTSYSTEMNR;
    PYM_STORE = r.PYM_STORE;
    m_pathsFromFile = true;
  }
  return true;
}

void CHalvornDeviceQo::Assign(const CHalvornDeviceQo& d) {
  if (&d == this) return;
  CHalvornDevice::Assign(d);
  KYTSYSTEMNR = d.KYTSYSTEMNR;
  QOCOMDOWN = d.QOCOMDOWN;
  QOEXPORT = d.QOEXPORT;
  QOCOMUP = d.QOCOMUP;
  QOIMPORT = d.QOIMPORT;
  QOIPADR = d.QOIPADR;
  QOUSEIPADR = d.QOUSEIPADR;
  PYM_STORE = d.PYM_STORE;
  m_pathsFromFile = d.m_pathsFromFile;
}

bool CHalvornDeviceQo::EditProperties(DeviceType projectType, bool) {
  CDeviceOptionsEditor* editor = GetDeviceOptionsEditor();
  if (!GetOwner() || !editor) return false;
  CHalvornDeviceQo copy;
  copy.Assign(*this);
  if (!editor->EditQo(copy, projectType) || !IsNameFree(copy.GetName())) return false;
  SetName(copy.GetName());
  KYTSYSTEMNR = copy.KYTSYSTEMNR;
  QOCOMDOWN = copy.QOCOMDOWN;
  QOEXPORT = copy.QOEXPORT;
  QOCOMUP = copy.QOCOMUP;
  QOIMPORT = copy.QOIMPORT;
  QOIPADR = copy.QOIPADR;
  QOUSEIPADR = copy.QOUSEIPADR;
  m_pathsFromFile = false;
  return true;
}
