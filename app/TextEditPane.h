#pragma once
// The text editor pane's logic without its window: the text of the selected text or simple
// text field in an edit, the field shown anew on every change of the edit without an undo
// step, and the text turned into one undoable change of the field when the user applies it
// or leaves the edit — only when it differs from the field's text.
#include <string>

namespace qel {

class CLayoutField;

// The multi-line edit as the pane's logic sees it.
class CTextEditControl {
 public:
  virtual ~CTextEditControl() = default;
  virtual std::u16string GetText() const = 0;
  // Sets the text without reporting a change.
  virtual void SetText(const std::u16string& text) = 0;
  virtual void Enable(bool on) = 0;
  virtual bool IsEnabled() const = 0;
};

class CTextEditLogic {
 public:
  explicit CTextEditLogic(CTextEditControl* edit) : m_edit(edit) {}

  // Only a text (4) or simple text (11) field is attached; anything else empties and
  // disables the edit.
  void SetField(CLayoutField* field);
  CLayoutField* GetField() const { return m_field; }
  // The field's text into the edit, and shown.
  void OnRefresh();
  // Shows the field with the text, recording nothing.
  void ApplyText(const std::u16string& text);
  // The edit changed: the field shows it at once.
  void OnEditChanged();
  // The edit's text as one undoable change; true when a change was recorded.
  bool OnApply();
  // Both commands are enabled with the edit.
  bool CommandsEnabled() const { return m_edit && m_edit->IsEnabled(); }

 private:
  // The text the field holds (not what it shows while the user types).
  bool FieldText(std::u16string& text) const;

  CTextEditControl* m_edit;
  CLayoutField* m_field = nullptr;
};

}  // namespace qel
