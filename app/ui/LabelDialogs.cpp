/*
 * Sets the project's two label questions to modal dialogs, choosing the Ry form or the general one
 * by device type. On OK the answers are copied into the caller's arguments; on cancel the
 * callbacks return false and leave them as they were. The parent is looked up when a question is
 * asked, not at installation.
 */
#include "app/ui/LabelDialogs.h"

#include "app/SolutionProject.h"
#include "devres/resources/HalvornResource.h"
#include "label/ui/DlgLabelNew.h"
#include "label/ui/DlgLabelOptions.h"

namespace qel {

void InstallLabelDialogs(CSolutionProject& project, std::function<wxWindow*()> parent) {
  project.askNewLabel = [parent](DeviceType type, std::int32_t number, CLayoutAttrs& attrs, StdLayoutChoice& layout) {
    if (type == kDeviceRy) {
      CDlgLabelNewRy dlg(number, parent ? parent() : nullptr);
      if (dlg.ShowModal() != wxID_OK) return false;
      attrs = dlg.GetAttrs();
      // The Ry form yields no standard layout, so a choice left in the caller's struct is reset.
      layout = StdLayoutChoice{};
      return true;
    }
    CDlgLabelNew dlg(parent ? parent() : nullptr, number, type);
    if (dlg.ShowModal() != wxID_OK) return false;
    attrs = dlg.GetAttrs();
    layout.layout = dlg.GetStdLayout();
    layout.variant = dlg.GetSizeVariant();
    layout.resolution = dlg.GetStdResolution();
    return true;
  };
  CSolutionProject* host = &project;
  project.askLabelOptions = [parent, host](const ResourceList& labels, bool secondEntry, LabelOptionsAnswer& answer) {
    // The first label's own type decides; an empty list or a null first entry falls back to the
    // project's type.
    const DeviceType type = !labels.empty() && labels.front() ? labels.front()->GetDeviceType() : host->GetDeviceType();
    if (type == kDeviceRy) {
      CDlgLabelOptionsRy dlg(&labels, secondEntry, parent ? parent() : nullptr);
      if (dlg.ShowModal() != wxID_OK) return false;
      // These three are the only answers set for Ry; the other members keep the caller's values.
      answer.name = dlg.name;
      answer.number = dlg.registrationCode;
      answer.printImmediately = dlg.printImmediately;
      return true;
    }
    CDlgLabelOptions dlg(&labels, secondEntry, parent ? parent() : nullptr);
    if (dlg.ShowModal() != wxID_OK) return false;
    answer.name = dlg.name;
    answer.number = dlg.labelNumber;
    answer.sendResources = dlg.sendResources;
    answer.activate = dlg.activate;
    answer.printImmediately = dlg.printImmediately;
    answer.copies = dlg.copies;
    return true;
  };
}

}  // namespace qel
