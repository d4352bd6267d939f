/*
 * Turns a picture file into a black and white device logo and shows both side by side. OpenPicture
 * puts the loaded picture in m_picture and sets the target size; ConvertPicture resamples and
 * dithers a copy of it, loads that into m_logo and refreshes the result view and the size fields.
 * A new dither method or size runs ConvertPicture again, starting from the loaded picture. The
 * number goes into m_logo while it is typed, the name only in Confirm. Dither method and view lock
 * are kept in the user's registry settings for the next dialog.
 */
#include "devres/ui/DlgLogoConvert.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "devres/logos/LogoDialogRules.h"
#include "devres/ui/BitmapCtrl.h"
#include "devres/ui/DialogRows.h"
#include "devres/ui/DlgLogoResize.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/picture/Dither.h"
#include "foundation/ui/Translate.h"
#include "foundation/ui/WxText.h"

namespace qel {

using namespace dlgrows;

namespace {

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
constexpr char16_t kLastDither[] = u"LastUsedDitherType";
constexpr char16_t kLastLocked[] = u"LastLocked";
constexpr char16_t kLastFile[] = u"LastOpenLogoFile";
constexpr std::uint32_t kIdsAllFormats = 1003;
constexpr std::uint32_t kIdsChoosePicture = 1241;  // "Wähle Bild"
constexpr int kViewDialogUnits = 160;

// With 0 as the fallback, a user without stored settings starts with dither method 0 and unlocked
// views.
std::uint32_t ReadSetting(const char16_t* name) {
  return CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kSettings, name, 0);
}
void WriteSetting(const char16_t* name, std::uint32_t value) {
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, name, value);
}

}  // namespace

CDlgLogoConvert::CDlgLogoConvert(std::int32_t number, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Neues Logo")) {
  m_logo.SetInfo(number, u"Logo", 0);
  m_dither = static_cast<std::int32_t>(ReadSetting(kLastDither));

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  auto* load = new wxButton(this, wxID_ANY, _("Lade Bild"));
  m_pathEdit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  fileRow->Add(load, 0, wxRIGHT, 6);
  fileRow->Add(m_pathEdit, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(fileRow, 0, wxEXPAND | wxALL, 8);

  auto* fields = new wxFlexGridSizer(4, 4, 6);
  fields->AddGrowableCol(1);
  fields->AddGrowableCol(3);
  m_numberEdit = AddField(this, fields, _("Nummer"));
  m_nameEdit = AddField(this, fields, _("Name"));
  m_pixelSizeEdit = AddField(this, fields, _("Größe (Pixel)"), wxTE_READONLY);
  m_byteSizeEdit = AddField(this, fields, _("Größe (Bytes)"), wxTE_READONLY);
  top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  // The picture on the left, its conversion on the right.
  const wxSize viewSize = ConvertDialogToPixels(wxSize(kViewDialogUnits, kViewDialogUnits));
  auto* views = new wxBoxSizer(wxHORIZONTAL);
  // Each view needs the other as its partner: the result view is made first so that the picture
  // view can take it, and gets its own partner afterwards. Both links stand before either window
  // is created.
  m_resultView = new CBitmapCtrlDual;
  m_pictureView = new CBitmapCtrlDual(m_resultView);
  m_resultView->SetPartner(m_pictureView);
  m_pictureView->Create(0, wxRect(wxPoint(0, 0), viewSize), this);
  m_resultView->Create(0, wxRect(wxPoint(0, 0), viewSize), this);
  const bool locked = ReadSetting(kLastLocked) != 0;
  m_resultView->SetLocked(locked);
  m_pictureView->SetLocked(locked);
  views->Add(m_pictureView, 0, wxRIGHT, 6);
  views->Add(m_resultView, 0);
  top->Add(views, 0, wxALL, 8);

  auto* dither = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Dither"));
  auto* ditherGrid = new wxGridSizer(4, 4, 8);
  for (std::int32_t m = 0; m < kDitherMethodCount; ++m) {
    // Only the first button carries wxRB_GROUP; the ones after it join its group, so choosing one
    // clears the others.
    m_ditherButtons[m] = new wxRadioButton(dither->GetStaticBox(), wxID_ANY, ToWx(DitherMethodName(m)),
                                           wxDefaultPosition, wxDefaultSize, m == 0 ? wxRB_GROUP : 0);
    ditherGrid->Add(m_ditherButtons[m]);
    m_ditherButtons[m]->Bind(wxEVT_RADIOBUTTON, [this, m](wxCommandEvent&) { OnDither(m); });
  }
  dither->Add(ditherGrid, 1, wxALL, 3);
  top->Add(dither, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_resize = new wxButton(this, wxID_ANY, _("Größe ändern"));
  m_lock = new wxCheckBox(this, wxID_ANY, _("Sperre Ansichten"));
  row->Add(m_resize, 0, wxRIGHT, 12);
  row->Add(m_lock, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(row, 0, wxALL, 8);
  AddOkCancelRow(this, top);
  SetSizerAndFit(top);
  Centre();

  // The controls are filled before the handlers are bound, so opening the dialog neither converts
  // anything nor writes a setting.
  m_lock->SetValue(locked);
  const TYLogoInfo info = m_logo.GetInfo();
  ShowNumber(m_numberEdit, info.number);
  ShowNumber(m_byteSizeEdit, info.size);
  m_nameEdit->ChangeValue(ToWx(info.name.substr(0, 15)));
  // A stored method outside the eight selects none: GTK always keeps one of a group, so the
  // first is taken then as well; the method itself stays as stored until a button is chosen.
  if (m_dither >= 0 && m_dither < kDitherMethodCount) m_ditherButtons[m_dither]->SetValue(true);
  // Dither buttons and lock stay off until OnLoadPicture has a picture for them to act on.
  EnableDitherButtons(false);
  m_lock->Disable();

  load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadPicture(); });
  m_resize->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResize(); });
  m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLockViews(); });
  m_numberEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNumberChanged(); });
  BindLeave(m_numberEdit, [this] { OnNumberLeft(); });
  // Typing takes digits only; pasting may bring a hexadecimal number.
  m_numberEdit->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    // Skip lets a key through to the field: '5' passes, 'a' (97) is dropped. Codes below the
    // space, such as Backspace, and those from WXK_DELETE up, such as the arrows, must pass or the
    // field could not be edited; modifiers must pass for Ctrl+V.
    if ((key >= '0' && key <= '9') || key < WXK_SPACE || key >= WXK_DELETE || e.HasModifiers()) e.Skip();
  });
  BindOk(this, [this] {
    // Without a picture OK would close with no logo and no word: it says so and stays open.
    if (!m_picture) {
      QelAppMessageBox(FromWx(_("Es ist kein Bild geladen: \"Lade Bild\" wählt eines.")), MB_OK | MB_ICONWARNING);
      return false;
    }
    Confirm();
    return true;
  });
}

CDlgLogoConvert::~CDlgLogoConvert() = default;

// The number is already in m_logo from OnNumberChanged, so only the name is read here. Limiting
// the number is left to OnNumberLeft.
void CDlgLogoConvert::Confirm() { m_logo.SetInfo(m_logo.GetInfo().number, FromWx(m_nameEdit->GetValue()), -1); }

// A cancelled choice returns before anything has changed. Once a file is chosen the old picture is
// dropped, so after a failed load HasPicture is false and OK refuses to close.
bool CDlgLogoConvert::OpenPicture(std::u16string& path) {
  FileDialogRequest request;
  // WMF is left out: no decoder of ours reads it.
  request.title = LoadQelString(kIdsChoosePicture);
  request.filter = LoadQelString(kIdsAllFormats) + u"|*.BMP;*.GIF;*.ICO;*.TGA;*.PCX;*.WBMP;*.JPEG;*.JPG;*.PNG||";
  request.hideReadOnly = true;
  request.fileMustExist = true;
  const std::optional<std::u16string> chosen = AskRememberedPath(FileDialogKind::kOpen, request, kSettings, kLastFile);
  if (!chosen) return false;
  path = *chosen;
  m_picture.reset();
  // Loaded into a local and moved only on success, so m_picture holds either a readable picture or
  // nothing. The target size starts again at the picture's own; an earlier resize does not carry
  // over to the new file.
  CPicture picture;
  if (picture.Load(path)) {
    m_picture = std::move(picture);
    m_targetWidth = m_picture->GetWidth();
    m_targetHeight = m_picture->GetHeight();
  } else {
    // The kit's reason, and the file it is about; never an empty box.
    const std::u16string reason = picture.GetLastError();
    QelAppMessageBox(reason.empty() ? FromWx(wxString::Format(_("'%s' ist kein lesbares Bild."), ToWx(path))) : reason,
                     MB_OK);
  }
  return m_picture.has_value();
}

void CDlgLogoConvert::OnLoadPicture() {
  std::u16string path;
  if (!OpenPicture(path)) return;
  m_pathEdit->ChangeValue(ToWx(path));
  m_nameEdit->ChangeValue(ToWx(LogoNameFromPath(path)));
  // The bitmap is a member because the view is given its address, which has to stay valid after
  // this method returns.
  m_pictureBitmap = ToWxBitmap(m_picture->GetBitmap());
  m_pictureView->SetBitmap(&m_pictureBitmap);
  m_pictureView->Redraw();
  // A picture with 1 bit per pixel has no shades to spread over dots, so there is no method to
  // choose.
  EnableDitherButtons(m_picture->GetBpp() > 1);
  // OpenPicture has just set the target size to the picture's own, so both views have the same
  // size and may be locked again after a resize had disabled the box.
  m_lock->Enable();
  ConvertPicture();
  SyncViews(-1, -1);
}

void CDlgLogoConvert::ConvertPicture() {
  if (!m_picture) return;
  wxBusyCursor wait;
  // Working on a copy keeps m_picture as loaded: a second method or size starts from the full
  // picture, and the losses of earlier conversions do not add up.
  CPicture copy = *m_picture;
  // A size of 0 or less is refused by the kit and the copy keeps its own.
  if (m_targetWidth > 0 && m_targetHeight > 0) copy.Resample(m_targetWidth, m_targetHeight);
  // The method is remembered only when the dithering succeeded; the conversion goes on either way.
  if (copy.Dither(m_dither)) WriteSetting(kLastDither, static_cast<std::uint32_t>(m_dither));
  // If the logo does not take the copy, the result view and the size fields keep what they showed
  // before.
  if (!m_resultView || !m_logo.LoadFromImage(&copy)) return;
  // Read before the new bitmap is set, so that SyncViews can bring the user back to the same part
  // of the result.
  const int x = m_resultView->GetScrollX(), y = m_resultView->GetScrollY();
  m_resultBitmap = ToWxBitmap(copy.GetBitmap());
  m_resultView->SetBitmap(&m_resultBitmap);
  SyncViews(x, y);
  // Mode 0 is no compression, so the byte size shown next is that of the plain rows. The mode has
  // to be chosen before GetInfo is asked for the size.
  m_logo.ChooseCompression(0, true);
  ShowNumber(m_byteSizeEdit, m_logo.GetInfo().size);
  m_pixelSizeEdit->ChangeValue(wxString::Format("%d x %d", copy.GetWidth(), copy.GetHeight()));
}

// Does nothing unless the target size equals the picture's, since scroll positions match only
// between views of equal size. Each axis is settled on its own: with the picture view at 40, 25, a
// call with -1, 10 scrolls the result to 40, 10. ConvertPicture passes the result view's own
// position, which then wins over the picture view's.
void CDlgLogoConvert::SyncViews(int x, int y) {
  if (!m_picture || !m_resultView->HasBitmap() || m_targetWidth != m_picture->GetWidth() ||
      m_targetHeight != m_picture->GetHeight())
    return;
  int px = m_resultView->GetScrollX(), py = m_resultView->GetScrollY();
  if (m_pictureView->HasBitmap()) {
    px = m_pictureView->GetScrollX();
    py = m_pictureView->GetScrollY();
  }
  if (x != -1) px = x;
  if (y != -1) py = y;
  m_resultView->SetScrollPosition(true, px);
  m_resultView->SetScrollPosition(false, py);
}

void CDlgLogoConvert::EnableDitherButtons(bool enable) {
  for (wxRadioButton* b : m_ditherButtons) b->Enable(enable);
}

void CDlgLogoConvert::OnLockViews() {
  const bool locked = m_lock->GetValue();
  // OnResize comes here too when it takes the lock away, so a resize also stores 0 for the next
  // dialog.
  WriteSetting(kLastLocked, locked ? 1 : 0);
  m_resultView->SetLocked(locked);
  m_pictureView->SetLocked(locked);
  // The result view first moves to the picture view's position, so that locked scrolling starts
  // from the same place in both.
  if (locked) SyncViews(-1, -1);
}

void CDlgLogoConvert::OnResize() {
  if (!m_picture) return;
  std::int32_t width = m_targetWidth, height = m_targetHeight;
  if (askSize) {
    if (!askSize(width, height)) return;
  } else {
    CDlgLogoResize dlg(m_picture->GetWidth(), m_picture->GetHeight(), width, height, this);
    if (dlg.ShowModal() != wxID_OK) return;
    width = dlg.GetNewWidth();
    height = dlg.GetNewHeight();
  }
  m_targetWidth = width;
  m_targetHeight = height;
  // For a 400 x 200 picture, a target of 200 x 100 unchecks and disables the lock. Going back to
  // 400 x 200 enables the box again but leaves it unchecked.
  if (width == m_picture->GetWidth() && height == m_picture->GetHeight()) {
    m_lock->Enable();
  } else {
    // Views of different sizes cannot be compared dot for dot.
    m_lock->SetValue(false);
    m_lock->Disable();
    // SetValue sends no checkbox event, so the handler is called directly to unlock the views.
    OnLockViews();
  }
  ConvertPicture();
}

void CDlgLogoConvert::OnDither(std::int32_t method) {
  m_dither = method;
  ConvertPicture();
}

void CDlgLogoConvert::OnNumberChanged() {
  const std::optional<std::int32_t> number = ParseHexOrDecimal(FromWx(m_numberEdit->GetValue()));
  // Text that does not parse leaves the last readable number in the logo.
  if (number) m_logo.SetInfo(*number, m_logo.GetInfo().name, -1);
}

// Limits the number held by the logo, not the text in the field. Unreadable text is therefore
// replaced by the last number that could be read, within the limits.
void CDlgLogoConvert::OnNumberLeft() {
  const TYLogoInfo info = m_logo.GetInfo();
  m_logo.SetInfo(LimitNewLogoNumber(info.number), info.name, -1);
  ShowNumber(m_numberEdit, m_logo.GetInfo().number);
}

}  // namespace qel
