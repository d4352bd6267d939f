/*
 * Shows two resource trees, the source project's on the left and the staging combination's on the
 * right, and copies or removes one selected resource at a time. Opening a file fills m_loaded; its
 * first combination becomes m_source, whose device type is shown and compared with the staging's.
 * Copies go into the staging combination rather than the current one, and the caller fetches it
 * with TakeStaging after OK. The trees stand for objects held by m_loaded and the staging, which
 * sets the order in which things are cleared.
 */
#include "app/ui/DlgRscImportFromProject.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/SolutionTree.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "foundation/FileDialog.h"
#include "foundation/Registry.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsSystemOps.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "project/file/XmlSolutionRsc.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// The spelling is part of the stored key: if it changed, paths already remembered would not be
// found.
constexpr char16_t kPathes[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
constexpr char16_t kImportFile[] = u"ImportFile";
constexpr uint32_t kIdsAllFiles = 1192;
// N_ only marks the text for translation; Browse looks it up with _ when it runs. The closing bar
// lets the all-files filter be appended directly.
constexpr char kProjectFilter[] = N_("Projektdatei (*.qel)|*.qel|");

// Cuts off the folder and the last extension. Without a separator find_last_of gives npos, and
// npos + 1 is 0, so the whole path is the name. A leading dot is no extension: "a/b.x.qel" gives
// "b.x", while ".qel" stays as it is.
std::u16string FileTitle(const std::u16string& path) {
  std::u16string name = path.substr(path.find_last_of(u"/\\") + 1);
  if (const size_t dot = name.find_last_of(u'.'); dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

CImportStaging::CImportStaging(CCombination& current) {
  CUtilsSystemOps::CreateTempFolder(m_folder, u"import");
  // The folder comes first because the combination is built on it.
  m_combination = std::make_unique<CCombination>(m_folder, u"Import", current.GetDeviceType());
  ResourceList all;
  current.ListResources(all, kResourceAny, true);
  m_combination->AddResources(all);
}

// The combination is released before the folder it works in is deleted. An empty folder name skips
// the deletion.
CImportStaging::~CImportStaging() {
  m_combination.reset();
  if (!m_folder.empty()) CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_DELETE, m_folder, u"", true);
}

bool CDlgRscImportFromProject::IsCopyable(const CHalvornResource* resource) {
  if (!resource) return false;
  // Logos and fonts are asked through their concrete class, and a failed cast counts as not
  // copyable. A kind not named here is refused, so a new one stays uncopyable until it gets a
  // case.
  switch (resource->GetKind()) {
    case kResourceLabel:
    case kResourceCode:
      return true;
    case kResourceLogo: {
      const auto* logo = dynamic_cast<const CHalvornLogo*>(resource);
      return logo && logo->HasFileName();
    }
    case kResourceFont: {
      const auto* font = dynamic_cast<const CHalvornFont*>(resource);
      return font && font->HasFileName();
    }
    default:
      return false;
  }
}

CDlgRscImportFromProject::CDlgRscImportFromProject(CCombination& current, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Import von Ressourcen")) {
  wxBusyCursor busy;
  // The remembered file only gives Browse its starting point; nothing is loaded until a file is
  // chosen.
  m_importFile = CRegistry(HKEY_CURRENT_USER).ReadStringOr(kPathes, kImportFile, u"");
  m_staging = std::make_unique<CImportStaging>(current);

  // Builds both sides alike: the window, its images, the adapter, then the CSolutionTree working
  // through that adapter. SetImageList takes no ownership, so the images are kept in a member. The
  // class declares images, adapters and trees in this order, so each tree is destroyed before the
  // adapter it refers to.
  auto makeTree = [this](std::unique_ptr<wxImageList>& images, std::unique_ptr<CWxTreeControl>& control,
                         std::unique_ptr<CSolutionTree>& tree) {
    auto* ctrl = new CQelTreeCtrl(this, wxID_ANY);
    ctrl->SetMinSize(wxSize(260, 300));
    images.reset(CreateSolutionTreeImages());
    ctrl->SetImageList(images.get());
    control = std::make_unique<CWxTreeControl>(ctrl);
    tree = std::make_unique<CSolutionTree>(*control);
    // Neither tree belongs to the project pane: a right click drives no properties.
    tree->SetPropertyGridLink(false);
    return ctrl;
  };
  m_sourceCtrl = makeTree(m_sourceImages, m_sourceControl, m_sourceTree);
  m_targetCtrl = makeTree(m_targetImages, m_targetControl, m_targetTree);

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  m_path = new CFilenameEdit(this, wxID_ANY, wxTE_READONLY);
  pathRow->Add(m_path, 1, wxALIGN_CENTER_VERTICAL);
  // As wide as its label needs: a fixed narrow width left GTK no room to draw "...".
  m_browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  pathRow->Add(m_browse, 0, wxLEFT, 6);
  top->Add(pathRow, 0, wxEXPAND | wxALL, 10);

  auto* trees = new wxBoxSizer(wxHORIZONTAL);
  trees->Add(m_sourceCtrl, 1, wxEXPAND);
  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->AddStretchSpacer();
  m_copy = new wxButton(this, wxID_ANY, ">>", wxDefaultPosition, wxSize(48, -1));
  m_remove = new wxButton(this, wxID_ANY, _("Entf"), wxDefaultPosition, wxSize(48, -1));
  middle->Add(m_copy, 0, wxBOTTOM, 6);
  middle->Add(m_remove);
  middle->AddStretchSpacer();
  m_warning = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX));
  middle->Add(m_warning, 0, wxALIGN_CENTER_HORIZONTAL);
  trees->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  trees->Add(m_targetCtrl, 1, wxEXPAND);
  top->Add(trees, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

  auto* types = new wxBoxSizer(wxHORIZONTAL);
  m_sourceType = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  m_targetType = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  types->Add(m_sourceType, 1);
  types->AddSpacer(64);
  types->Add(m_targetType, 1);
  top->Add(types, 0, wxEXPAND | wxALL, 10);
  m_warningText = new wxStaticText(this, wxID_ANY, wxString());
  top->Add(m_warningText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  // Opening state.
  m_targetType->ChangeValue(ToWx(CUtilsDlgItems::GetDeviceModeName(current.GetDeviceType())));
  m_targetTree->SetCombination(&Staging(), false);
  m_copy->Enable(false);
  m_remove->Enable(false);
  m_warning->Hide();
  m_warningText->Hide();

  m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopySelected(); });
  m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
  // Cancel needs no handler here: wxDialog closes by itself, Confirm does not run and the
  // remembered file stays unchanged.
  FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Confirm();
    EndModal(wxID_OK);
  });
  // The focus decides which button can act: entering a tree disables the other tree's button and
  // checks its own again. Skip leaves the control its normal focus handling.
  m_sourceCtrl->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    m_remove->Enable(false);
    UpdateCopyButton();
    e.Skip();
  });
  m_sourceCtrl->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    UpdateCopyButton();
    e.Skip();
  });
  m_targetCtrl->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    m_copy->Enable(false);
    UpdateRemoveButton();
    e.Skip();
  });
  m_targetCtrl->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    UpdateRemoveButton();
    e.Skip();
  });
}

CDlgRscImportFromProject::~CDlgRscImportFromProject() {
  // The trees' items go before the combinations they stand for.
  m_sourceTree->Clear();
  // After TakeStaging this tree still stands for the staging combination, so the caller must keep
  // that alive until the dialog is destroyed.
  m_targetTree->Clear();
  m_loaded.clear();
}

void CDlgRscImportFromProject::Browse() {
  FileDialogRequest request;
  request.initialPath = m_importFile;
  request.filter = FromWx(_(kProjectFilter)) + LoadQelString(kIdsAllFiles);
  request.fileMustExist = true;
  const std::optional<std::u16string> chosen = AskOpenPath(request);
  // A cancelled dialog leaves the present source and its tree as they are.
  if (!chosen || chosen->empty()) return;
  OpenSourceFile(*chosen);
}

void CDlgRscImportFromProject::OpenSourceFile(const std::u16string& path) {
  wxBusyCursor busy;
  m_importFile = path;
  m_path->SetPath(path, false);
  // The old file's items go before its combinations.
  m_sourceTree->Clear();
  m_sourceTree->SetCombination(nullptr, false);
  LoadSourceProject();
  // The tree gets plain pointers; the combinations stay in m_loaded.
  std::vector<CCombination*> list;
  for (const auto& c : m_loaded) list.push_back(c.get());
  m_sourceTree->SetCombinationList(&list, false);
  UpdateCopyButton();
}

bool CDlgRscImportFromProject::LoadSourceProject() {
  // m_source points into m_loaded, so it is reset before the list is emptied.
  m_source = nullptr;
  m_loaded.clear();
  // A file that does not read leaves the tree empty; the reader has said why.
  CXmlSolutionRsc().Load(m_importFile, &m_loaded);
  const std::u16string title = FileTitle(m_importFile);
  for (const auto& c : m_loaded) {
    c->MarkStandardResources();
    // All combinations of the file take its title as their name, replacing what they were loaded
    // with.
    c->SetName(title);
  }
  // With nothing loaded m_source stays null, which keeps the copy button disabled.
  if (m_loaded.empty()) {
    m_sourceType->ChangeValue(wxString());
    ShowFamilyWarning(false);
    return false;
  }
  // The first combination alone decides the type shown and the warning, although the tree is given
  // the whole list.
  m_source = m_loaded.front().get();
  // The type field must be filled before ShowFamilyWarning, which reads the type's name from it.
  m_sourceType->ChangeValue(ToWx(CUtilsDlgItems::GetDeviceModeName(m_source->GetDeviceType())));
  ShowFamilyWarning(m_source->GetDeviceType() != Staging().GetDeviceType());
  return true;
}

void CDlgRscImportFromProject::ShowFamilyWarning(bool show) {
  // The triangle alone tells nothing: the words stand beside it and in its tip.
  const wxString why =
      show ? wxString::Format(_("Das Projekt ist für einen anderen Gerätetyp (%s): Etiketten werden beim Übernehmen auf "
                                "diesen Gerätetyp umgestellt, Geräte werden nicht übernommen."),
                              m_sourceType->GetValue())
           : wxString();
  m_warning->Show(show);
  m_warning->SetToolTip(why);
  m_warningText->SetLabel(why);
  m_warningText->Show(show);
  // Wrap breaks the label already set, so it follows SetLabel. The width leaves out the 10 pixel
  // border on both sides but never drops below 200: a client width of 500 wraps at 480, one of 150
  // at 200.
  if (show) m_warningText->Wrap(std::max(GetClientSize().x - 20, 200));
  // The warning changes the height needed, so the dialog is fitted and laid out again.
  Fit();
  Layout();
}

bool CDlgRscImportFromProject::UpdateCopyButton() {
  const bool on = m_source && IsCopyable(m_sourceTree->GetSelectedResource());
  m_copy->Enable(on);
  return on;
}

void CDlgRscImportFromProject::UpdateRemoveButton() {
  const CHalvornResource* r = m_targetTree->GetSelectedResource();
  m_remove->Enable(r && !r->GetReadOnly());
}

bool CDlgRscImportFromProject::CopySelected() {
  CHalvornResource* r = m_sourceTree->GetSelectedResource();
  // Checked again because this method is public and can be called without the button; null is
  // refused too.
  if (!IsCopyable(r)) return false;
  wxBusyCursor busy;
  if (!Staging().CreateResource(r, 0, true)) return false;
  m_targetTree->SetCombination(&Staging(), true);
  return true;
}

bool CDlgRscImportFromProject::RemoveSelected() {
  CHalvornResource* r = m_targetTree->GetSelectedResource();
  // What the current combination has already stays.
  if (!r || r->GetReadOnly() || !Staging().RemoveResource(r)) return false;
  // Once RemoveResource succeeds the object is this method's to delete. The tree still has an item
  // for it, so it is filled again straight away.
  delete r;
  m_targetTree->SetCombination(&Staging(), false);
  UpdateRemoveButton();
  return true;
}

void CDlgRscImportFromProject::Confirm() {
  m_importFile = m_path->GetPath();
  // The constructor reads this value back the next time.
  CRegistry(HKEY_CURRENT_USER).WriteString(kPathes, kImportFile, m_importFile);
}

}  // namespace qel
