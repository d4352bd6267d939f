#include "devres/codestructures/CodeStructureEditor.h"

namespace {
CCodeStructureEditor* g_editor = nullptr;
}

void SetCodeStructureEditor(CCodeStructureEditor* editor) { g_editor = editor; }

CCodeStructureEditor* GetCodeStructureEditor() { return g_editor; }
