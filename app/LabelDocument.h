#pragma once
// CQelDoc: one open label. It owns the label and ties it to its label resource in the
// project: the label is edited here and stored back into that resource on request or when
// the project is saved.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandRouter.h"
#include "foundation/DeviceType.h"
#include "label/LabelHost.h"

namespace qel {

class CLabel;
class CProjectDocument;
struct LabelResourceInfo;

class CQelDoc : public CCommandStop {
 public:
  // project: borrowed, outlives the document (the project document lives for the run).
  CQelDoc(CProjectDocument* project, DeviceType type);
  ~CQelDoc() override;
  CQelDoc(const CQelDoc&) = delete;
  CQelDoc& operator=(const CQelDoc&) = delete;

  CLabel* GetLabel() const { return m_label.get(); }
  CProjectDocument* GetProject() const { return m_project; }

  // The label's number (the resource's) and name.
  std::uint32_t GetNumber() const { return m_number; }
  void SetNumber(std::uint32_t number) { m_number = number; }
  const std::u16string& GetName() const { return m_name; }

  // Every "DOC_TITLE" becomes "unbenannt".
  void SetTitle(const std::u16string& title);
  const std::u16string& GetTitle() const { return m_title; }
  // The title follows: the path's file title. False (nothing changed) for a path of 260
  // characters or more.
  bool SetPathName(const std::u16string& path);
  const std::u16string& GetPathName() const { return m_path; }

  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }
  // The label's own changes (a property, a rebuilt engine side) reach the window through
  // what the view installs; none without a window.
  std::function<void(const Rect*)> viewsChanged;
  // True when the label came from a resource of the project: it is saved into it, never
  // into a file of the name its path shows.
  bool BelongsToResource() const { return m_fromResource; }

  // Path "<project folder>/<number text>-<name>", the label takes the resource's name and
  // number. The name goes into the path cleaned: separators and ".." would lead out of the
  // project folder.
  void AttachLabelResource(const LabelResourceInfo& resource);

  // The resource of the label's number takes the label; the document is no longer
  // modified, the project is. Without such a resource: message 1142/1143, false.
  bool UpdateLabelInProject();
  // The save of the document: every label document belongs to a resource of the project
  // (a label file is added to the project when it is opened), so it saves into the project,
  // whatever file its path may name.
  bool Save() { return UpdateLabelInProject(); }

  // "<folder>/<combination>@<file title>.txt", the default name of the label's VyNet text.
  std::u16string GetVyNetFileName() const;
  // The label's layout and data as a VyNet file the user chooses (the dialog asks before
  // overwriting); false when cancelled or not written.
  bool SaveAsVyNet();
  // "Etikett speichern unter...": the label as an archive file the user chooses, and its
  // VyNet text beside that file ("<combination>@<file title>.txt", asked before one is
  // replaced). The document keeps its path and stays modified until it goes into the
  // project. False when cancelled or not written.
  bool SaveLabelAs();
  // "VyNet-Daten öffnen": a data file the user chooses into the label's variables.
  bool LoadVyNetData();
  // "Daten als VyNet speichern...": the label's variable contents as a VyNet data file the
  // user chooses (asked before one is replaced); false when cancelled or not written.
  bool ExportVyNet();

  // The document's own commands: save as, VyNet text, VyNet data.
  bool OnCmdMsg(int id, CommandUi* update) override;

 private:
  // A VyNet file to write, starting at the default name; none when cancelled.
  std::optional<std::u16string> AskVyNetSavePath() const;
  // The VyNet default name for a label file at path.
  std::u16string VyNetFileNameFor(const std::u16string& path) const;

  // The label's document as the label sees it: its views' notices reach viewsChanged; the
  // modified flag stays the one the shell keeps.
  class CViews : public CLabelDocument {
   public:
    explicit CViews(CQelDoc& doc) : m_doc(doc) {}
    void SetModified(bool) override {}
    bool IsModified() const override { return m_doc.IsModified(); }
    void UpdateAllViews() override { InvalidateViews(nullptr); }
    void InvalidateViews(const Rect* dots) override {
      if (m_doc.viewsChanged) m_doc.viewsChanged(dots);
    }

   private:
    CQelDoc& m_doc;
  };

  CProjectDocument* m_project;
  CViews m_views{*this};
  std::unique_ptr<CLabel> m_label;
  std::uint32_t m_number = 0;
  std::u16string m_name, m_title, m_path;
  bool m_modified = false;
  bool m_fromResource = false;
};

}  // namespace qel
