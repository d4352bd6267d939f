#include "exchange/ui/DlgNuxCommunication.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <algorithm>
#include <cstdio>

#include "foundation/Registry.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
constexpr char16_t kPositionValue[] = u"LastNuxCommPos";
constexpr std::uint32_t kIdsError = 1072;  // "Fehler"
constexpr int kStep = 10;

}  // namespace

CDlgNuxCommunication::CDlgNuxCommunication(wxWindow* parent)
    // A caption without close box: the run ends by its report or by Cancel.
    : wxDialog(parent, wxID_ANY, _("Kommunikation mit NUX"), wxDefaultPosition, wxDefaultSize, wxCAPTION) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_status = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  m_progress = new wxGauge(this, wxID_ANY, 1000, wxDefaultPosition, wxSize(360, 16));
  m_steps = std::make_unique<CWizardGauge>(m_progress);
  auto* errorRow = new wxBoxSizer(wxHORIZONTAL);
  m_icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX));
  m_error = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, 40));
  errorRow->Add(m_icon, 0, wxRIGHT, 8);
  errorRow->Add(m_error, 1, wxEXPAND);
  top->Add(m_status, 0, wxEXPAND | wxALL, 8);
  top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(errorRow, 0, wxEXPAND | wxALL, 8);
  top->Add(new wxButton(this, wxID_CANCEL), 0, wxALIGN_CENTER | wxBOTTOM, 8);
  SetSizerAndFit(top);
  m_icon->Hide();
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelRun(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseRequest(); });
}

CDlgNuxCommunication::~CDlgNuxCommunication() {
  // A worker still running is stopped before the dialog it reports to goes.
  if (m_thread) m_thread->KillSendThread();
  m_thread = nullptr;
}

void CDlgNuxCommunication::OnUiThread(std::function<void()> fn) {
  if (wxIsMainThread())
    fn();
  else
    CallAfter(std::move(fn));
}

int CDlgNuxCommunication::RunModal(CNuxThread& thread) {
  m_thread = &thread;
  m_state = kNotStarted;
  m_status->SetLabel(wxEmptyString);
  m_error->SetLabel(wxEmptyString);
  // The control keeps a 16-bit range.
  m_steps->SetRange(0, (kStep * thread.GetJobCount()) % 65536);
  m_steps->SetStep(kStep);
  m_steps->SetPos(0);
  m_icon->Hide();
  std::uint32_t pos = 0;
  if (CRegistry(HKEY_CURRENT_USER).ReadDword(kSettings, kPositionValue, pos))
    Move(static_cast<int>(pos >> 16), static_cast<int>(pos & 0xFFFF));
  // The worker starts only once the dialog is on screen.
  CallAfter([this] { Start(); });
  ShowModal();
  return m_state;
}

void CDlgNuxCommunication::Start() {
  if (m_state != kNotStarted) return;
  m_state = kRunning;
  if (m_thread && !m_thread->StartSendThread(this)) Ended(false);
}

void CDlgNuxCommunication::SetStatusText(const std::u16string& text) {
  OnUiThread([this, text] { m_status->SetLabel(ToWx(text)); });
}

void CDlgNuxCommunication::StepProgress() {
  OnUiThread([this] { m_steps->StepIt(); });
}

void CDlgNuxCommunication::OnNuxError(const CNuxComError& error) {
  // The worker goes on at once: the error is shown from a copy.
  OnUiThread([this, error] {
    m_icon->Show();
    char hr[16];
    std::snprintf(hr, sizeof hr, "0x%X", static_cast<unsigned>(error.hr));
    m_error->SetLabel(QelText(kIdsError) + " " + hr + "\n" + ToWx(error.description));
    Layout();
  });
}

void CDlgNuxCommunication::WorkerEnded(bool ok) {
  OnUiThread([this, ok] { Ended(ok); });
}

void CDlgNuxCommunication::Ended(bool ok) {
  if (!IsModal()) return;
  m_state = ok ? kSucceeded : kFailed;
  CloseRequest();
}

void CDlgNuxCommunication::CloseRequest() {
  if (m_thread) m_thread->EndSendThread();
  // Two 16-bit halves: a place left of or above the screen is kept at its edge.
  const wxPoint at = GetPosition();
  const auto half = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 0xFFFF)); };
  const std::uint32_t value = half(at.x) << 16 | half(at.y);
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, kPositionValue, value);
  CancelRun();
}

void CDlgNuxCommunication::CancelRun() {
  m_status->SetLabel(_("Terminating thread..."));
  if (m_state == kRunning) {
    m_state = kFailed;
    // The worker stops after its current call instead of being killed inside it.
    if (m_thread) m_thread->Cancel();
  }
  if (IsModal()) EndModal(wxID_CANCEL);
}

void InstallNuxDialogFactory(std::function<wxWindow*()> parent) {
  SetNuxDialogFactory([parent]() -> std::unique_ptr<INuxProgressDialog> {
    // Windows belong to the user-interface thread; a run started elsewhere waits without one.
    if (!wxIsMainThread()) return nullptr;
    wxWindow* over = parent ? parent() : nullptr;
    // Over the wizard or dialog that started the run, when one is up.
    if (wxWindow* active = wxGetActiveWindow()) over = wxGetTopLevelParent(active);
    return std::make_unique<CDlgNuxCommunication>(over);
  });
}

}  // namespace qel
