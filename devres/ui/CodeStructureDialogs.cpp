/*
 * Opens a modal code-structure dialog for a field and passes its result back to the model. The ry
 * flag picks which of the two dialogs runs. The installer stores the parent callback in one global
 * editor object and registers that object's address.
 */
#include "devres/ui/CodeStructureDialogs.h"

#include "devres/ui/DlgCodestructure.h"
#include "devres/ui/DlgCodestructureRy.h"
#include "devres/codestructures/CodeStructureEditor.h"

namespace qel {

namespace {

class CWxCodeStructureEditor : public CCodeStructureEditor {
 public:
  std::function<wxWindow*()> parent;

  bool Run(CCsManager& manager, CCedListFieldData* contents, CCodeFieldData& field, bool ry, CCodeStructure& result,
           bool& delivered) override {
    // Cancel leaves delivered false; after OK it is true only if GetResult succeeded, so the
    // return value alone does not prove that result was filled.
    delivered = false;
    wxWindow* owner = parent ? parent() : nullptr;
    if (ry) {
      CDlgCodestructureRy dlg(owner, &manager, contents, field);
      const bool ok = dlg.ShowModal() == wxID_OK;
      delivered = ok && dlg.GetResult(&result);
      return ok;
    }
    CDlgCodestructure dlg(owner, &manager, contents, field);
    const bool ok = dlg.ShowModal() == wxID_OK;
    delivered = ok && dlg.GetResult(&result);
    return ok;
  }
};

CWxCodeStructureEditor g_editor;

}  // namespace

void InstallCodeStructureEditor(std::function<wxWindow*()> parent) {
  g_editor.parent = std::move(parent);
  SetCodeStructureEditor(&g_editor);
}

}  // namespace qel
