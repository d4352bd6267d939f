// The document's forwarders of the project's imports and device operations: each marks the
// project modified, refreshes the tree or rebuilds the device folder only after a success.
#include "devres/resources/HalvornLabel.h"
#include "project/SolutionDoc.h"

namespace qel {

bool CSolutionDoc::ExamineLabels(const ResourceList* labels) {
  // False also covers a run in which no label changed, so examining alone does not make the
  // document count as modified.
  if (!m_solution.ExamineLabels(labels)) return false;
  Modified();
  UpdateProjectTree();
  return true;
}

void CSolutionDoc::PreviewLogo(const ResourceList& list) { m_solution.PreviewLogo(list); }

void CSolutionDoc::SendToDevices(const ResourceList& list, bool mark) { m_solution.SendToDevices(list, mark); }

bool CSolutionDoc::ImportFromDevices() {
  if (!CheckProjectExists(true)) return false;
  if (!m_solution.ImportFromDevices()) return false;
  // No UpdateProjectTree is needed here, since RebuildDeviceResources refreshes the tree itself.
  // Its result is ignored: the imported resources are in the project even if the build fails.
  RebuildDeviceResources(false, true);
  Modified();
  return true;
}

// Changes the devices and not the project, hence no Modified and no rebuild.
bool CSolutionDoc::DeleteResourcesInDevices() {
  if (!CheckProjectExists(true)) return false;
  return m_solution.DeleteResourcesInDevices();
}

bool CSolutionDoc::ImportFromFolder(ResourceKind kind) {
  if (!m_solution.ImportFromFolder(kind)) return false;
  RebuildDeviceResources(false, true);
  Modified();
  return true;
}

int CSolutionDoc::ImportFromProject() {
  const int count = m_solution.ImportFromProject();
  if (count >= 1) {
    Modified();
    UpdateProjectTree();
  }
  return count;
}

int CSolutionDoc::ImportDevicesFromNux() {
  if (!CheckProjectExists(true)) return 0;
  const int count = m_solution.ImportDevicesFromNux();
  if (count > 0) {
    RebuildDeviceResources(false, true);
    Modified();
  }
  return count;
}

void CSolutionDoc::CreatePymPreviewFiles() { m_solution.CreatePymPreviewFiles(); }

bool CSolutionDoc::OpenVyLabel() {
  ::CHalvornLabel* added = nullptr;
  const bool ok = m_solution.OpenVyLabel(&added);
  // Tests the pointer rather than ok, because it is needed below. If several labels came in, just
  // the last one is examined and opened; the tree refresh covers them all.
  if (added) {
    Modified();
    UpdateProjectTree();
    added->VerifyResourceUse(nullptr, true);
    m_solution.Host().OpenLabelResource(added);
  }
  return ok;
}

bool CSolutionDoc::ImportQoFiles() {
  if (!m_solution.ImportQoFiles()) return false;
  Modified();
  UpdateProjectTree();
  return true;
}

}  // namespace qel
