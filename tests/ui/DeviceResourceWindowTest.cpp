// The logo and font windows: pictures converted into logos, TrueType faces into device fonts,
// each through its dialog and the project's new-item commands, set against the model's own
// converters; the properties dialogs changing the resources; the preview controls.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ShellFixture.h"
#include "app/LabelPrint.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/QelView.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "label/DrawResultText.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "WindowTest.h"
#include "app/ui/SolutionDeviceDialogs.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/ui/BitmapCtrl.h"
#include "devres/ui/DlgFontConvert.h"
#include "devres/ui/DlgFontConvertOpt.h"
#include "devres/ui/DlgFontOptions.h"
#include "devres/ui/DlgLogoConvert.h"
#include "devres/ui/DlgLogoOptions.h"
#include "devres/ui/DlgLogoPreview.h"
#include "devres/ui/DlgLogoResize.h"
#include "foundation/ui/EditControls.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "foundation/ui/WxText.h"
#include "foundation/picture/Picture.h"
#include "project/Combination.h"
#include "devres/FreeTypeGlyphs.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::U8;

// Registry key under HKEY_CURRENT_USER where the dialogs keep what was used last. The tests read
// it directly, so they see what was really stored and not what a dialog still holds in memory.
constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";

// The fallback 0xDEAD keeps a value that was never written apart from a stored 0 or 1. A check
// such as LastLocked == 0 therefore proves that the dialog wrote the 0.
std::uint32_t Setting(const char16_t* name, std::uint32_t fallback = 0xDEAD) {
  return CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kSettings, name, fallback);
}

// Reads the whole file as raw bytes; binary mode keeps line-end bytes untouched. A file that
// cannot be opened gives an empty vector and no error, so a comparison against a converter's bytes
// then fails on the size.
std::vector<std::uint8_t> Slurp(const std::u16string& path) {
  std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Shared base of the logo and font tests. Each test calls Start() itself before it builds a dialog
// or a project; the pictures go to the fixture's dir, and the application's messages are collected
// in messages, where the tests count and read them.
class DeviceResources : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
  }
  // A grey ramp with a dark square, written by wx's PNG writer.
  std::u16string Png(const std::string& name, int width, int height) {
    // Both bounds of the square are exclusive. For 100 by 50 pixels it covers x 26 to 49 and y 13
    // to 24, which is 24 by 12 pixels of value 20. Outside it the ramp runs from 0 at the left to
    // 252 at x = 99.
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char v = (x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2)
                                    ? 20
                                    : static_cast<unsigned char>(255 * x / width);
        // Blue runs against red and green, from 255 down to 129 across a width of 100. The picture
        // therefore has many tones, and the dither methods have something to work on.
        image.SetRGB(x, y, v, v, static_cast<unsigned char>(255 - v / 2));
      }
    EXPECT_TRUE(uitest::SavePng(image, dir.file(name)));
    return Utf8ToUtf16(dir.file(name));
  }
  // The logo the model's converter makes of the picture.
  static std::vector<std::uint8_t> ModelLogo(const std::u16string& path, int method, int width = 0, int height = 0) {
    // The steps follow a fixed order: load, resample, dither, convert. The size has to change
    // before dithering, since scaling finished dots would no longer give the chosen method's
    // pattern. A width of 0 keeps the picture's own size, and the height is then ignored. The
    // EXPECTs do not stop the helper, so a failed step is reported and some bytes still come back.
    CPicture picture;
    EXPECT_TRUE(picture.Load(path));
    if (width > 0) {
      EXPECT_TRUE(picture.Resample(width, height));
    }
    EXPECT_TRUE(picture.Dither(method));
    CGofLogo logo;
    EXPECT_TRUE(logo.LoadFromImage(&picture));
    return logo.GetFileBytes();
  }
  // Dereferences the project's pointer without a check, so a project must have been created first.
  CCombination& Combination() { return *project().Combination(); }
};

// A logo converted while a label shows a field of its number is in that label at once: in
// the view's pixels and in what a print gets; the field no longer says the logo is missing.
// The label's logo 1 stands in the project without a file, so the dialog proposes the next
// free number; given number 1, the conversion takes the file-less logo's place unasked.
TEST_F(DeviceResources, LogoConvertedWhileTheLabelIsOpenShowsAtOnce) {
  Start();
  app().NewProject(kDeviceVy);
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(uitest::WaitFor([&] { return frame().ActiveChild() != nullptr; }));
  CQelView* view = frame().ActiveChild()->GetView();
  CLabel* label = view->GetLabelObject();
  // Logo 1, not there yet, in 20 to 220 by 20 to 120 dots.
  ASSERT_TRUE(label->CreateField(907, Rect{2500, 2500, 27500, 15000}));
  label->RedoCommands();
  CLayoutField* field = label->GetFirstSelectedField();
  ASSERT_NE(field, nullptr);
  auto number = std::make_unique<CGofLayFieldIconData>();
  number->SetNumber(1);
  ASSERT_TRUE(label->SetFieldProperties(field, nullptr, nullptr, std::move(number), 0));
  label->SelectAll(false);
  EXPECT_EQ(Utf16ToUtf8(DrawResultText(*field)), "Logo 1 fehlt");
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  // Counts dark pixels of the field as the view shows it. The loops stay four dots inside the
  // field's edges, so that something drawn along its border is not taken for the logo. Each dot
  // goes through LabelToClientPoint because zoom and scroll position decide where it lands; dots
  // outside the client area are skipped.
  auto darkInField = [&] {
    const wxImage img = uitest::ClientPixels(view);
    int dark = 0;
    for (int y = 24; y < 116; ++y)
      for (int x = 24; x < 216; ++x) {
        const Point c = view->LabelToClientPoint(Point{x, y});
        if (c.x >= 0 && c.y >= 0 && c.x < img.GetWidth() && c.y < img.GetHeight()) dark += img.GetRed(c.x, c.y) < 128;
      }
    return dark;
  };
  // The same question put to the print path: it renders the label afresh and adds up the dots in
  // the full field, 20 to 219 by 20 to 119, clipped to the bitmap's size.
  auto printedInField = [&] {
    const LabelBitmap printed = RenderLabelForPrint(*label);
    int dots = 0;
    for (int y = 20; y < 120 && y < printed.height; ++y)
      for (int x = 20; x < 220 && x < printed.width; ++x) dots += printed.Dot(x, y);
    return dots;
  };
  // Both counts must start at zero. Otherwise the later thresholds of 50 could be met by something
  // other than the logo, such as the text about the missing one.
  EXPECT_EQ(darkInField(), 0);
  EXPECT_EQ(printedInField(), 0);

  const std::u16string path = Png("Firmenlogo_Haupt_2009.png", 100, 50);
  qeltest::AnswerFileDialogs files;
  files.Choose(path);
  bool result = false;
  // wxTEST_DIALOG runs the lambda in place of the modal loop, and the returned id becomes the
  // result of ShowModal. No OK button is pressed on the way, so the lambda calls Confirm() itself
  // before it returns wxID_OK.
  wxTEST_DIALOG(result = project().Doc().NewItem(kResourceLogo, false),
                Expect<CDlgLogoConvert>([&](CDlgLogoConvert* d) {
                  EXPECT_EQ(d->NumberEdit()->GetValue(), "2");
                  d->OnLoadPicture();
                  d->NumberEdit()->SetValue("1");
                  // SetValue does not move the focus, so the handler for leaving the field is
                  // called by hand.
                  d->OnNumberLeft();
                  d->Confirm();
                  return wxID_OK;
                }));
  ASSERT_TRUE(result);
  EXPECT_TRUE(messages->empty()) << "no replace question for a logo without a file";
  ResourceList logos;
  Combination().ListResources(logos, kResourceLogo, false);
  // Exactly one entry: the converted logo has taken the place of the file-less one and does not
  // stand beside it under the same number.
  ASSERT_EQ(logos.size(), 1u);
  EXPECT_EQ(logos[0]->GetNumber(), 1);
  EXPECT_TRUE(static_cast<CHalvornLogo*>(logos[0])->HasFileName());
  EXPECT_EQ(Utf16ToUtf8(DrawResultText(*field)), "");
  // The view repaints through the event loop, so the pixels are polled until they arrive. The
  // print below renders directly and needs no waiting. Both limits only ask that the logo is
  // there; its exact dots are compared in the next test.
  EXPECT_TRUE(uitest::WaitFor([&] { return darkInField() > 50; }));
  EXPECT_GT(printedInField(), 50);
}

TEST_F(DeviceResources, NewLogoFromAPictureIsTheModelsConversion) {
  Start();
  app().NewProject(kDeviceVy);
  ASSERT_NE(project().Combination(), nullptr);
  const std::u16string path = Png("Firmenlogo_Haupt_2009.png", 100, 50);
  qeltest::AnswerFileDialogs files;
  files.Choose(path);
  {
    bool result = false;
    wxTEST_DIALOG(result = project().Doc().NewItem(kResourceLogo, false),
                Expect<CDlgLogoConvert>([&](CDlgLogoConvert* d) {
                  // Before a picture is loaded there is nothing to dither, so the methods are
                  // greyed; after the load they are enabled.
                  EXPECT_FALSE(d->DitherButton(0)->IsEnabled());
                  d->OnLoadPicture();
                  EXPECT_TRUE(d->HasPicture());
                  EXPECT_EQ(d->PathEdit()->GetValue(), ToWx(path));
                  // The name comes from the file name without its extension, cut to 15 characters:
                  // "Firmenlogo_Haupt_2009" becomes "Firmenlogo_Haup".
                  EXPECT_EQ(d->NameEdit()->GetValue(), "Firmenlogo_Haup");
                  EXPECT_TRUE(d->DitherButton(3)->IsEnabled());
                  EXPECT_TRUE(d->LockBox()->IsEnabled());
                  // Rows padded to 16 dots: 7 words × 50 rows.
                  EXPECT_EQ(d->ByteSizeEdit()->GetValue(), "700");
                  EXPECT_EQ(d->PixelSizeEdit()->GetValue(), "100 x 50");
                  EXPECT_EQ(d->GetLogo().GetFileBytes(), ModelLogo(path, 0));
                  // Setting a radio button from code sends no event in wx, so OnDither has to
                  // follow. It reconverts the picture and stores the method at once; the registry
                  // is checked while the dialog is still open.
                  d->DitherButton(3)->SetValue(true);
                  d->OnDither(3);
                  EXPECT_EQ(Setting(u"LastUsedDitherType"), 3u);
                  EXPECT_EQ(d->GetLogo().GetFileBytes(), ModelLogo(path, 3));
                  d->NameEdit()->SetValue("Kopf");
                  d->Confirm();
                  return wxID_OK;
                }));
    EXPECT_TRUE(result);
  }
  // The cast gives null both when number 1 is missing and when the resource is of another type, so
  // one ASSERT covers both cases.
  auto* logo = dynamic_cast<CHalvornLogo*>(Combination().FindResource(kResourceLogo, 1));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetName(), u"Kopf");
  // The comparison reads the file on disk, which proves that Confirm and NewItem saved the logo
  // with method 3 and not the first conversion with method 0.
  EXPECT_EQ(Slurp(logo->GetFileLocation()), ModelLogo(path, 3));
  // The picture dialog says what it is for, and offers only the formats that read.
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].title, u"W\u00e4hle Bild");
  EXPECT_EQ(files.requests()[0].filter.find(u"WMF"), std::u16string::npos);
  EXPECT_NE(files.requests()[0].filter.find(u"*.PNG"), std::u16string::npos);
  // The file dialog started from the picture opened last.
  EXPECT_EQ(Setting(u"LastUsedDitherType"), 3u);
  std::u16string last;
  EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadString(kSettings, u"LastOpenLogoFile", last));
  EXPECT_EQ(last, path);

  // The method is preselected next time; cancelling adds nothing.
  {
    bool result = false;
    wxTEST_DIALOG(result = project().Doc().NewItem(kResourceLogo, false),
                Expect<CDlgLogoConvert>([&](CDlgLogoConvert* d) {
                  EXPECT_EQ(d->GetDitherMethod(), 3);
                  EXPECT_TRUE(d->DitherButton(3)->GetValue());
                  return wxID_CANCEL;
                }));
    EXPECT_FALSE(result);
  }
  // OK without a picture gives a logo without dots, which is not added.
  {
    bool result = false;
    // The lambda returns wxID_OK without calling Confirm(), so this exercises the check NewItem
    // makes after the dialog and not the one in the dialog.
    wxTEST_DIALOG(result = project().Doc().NewItem(kResourceLogo, false),
                Expect<CDlgLogoConvert>([&](CDlgLogoConvert*) { return wxID_OK; }));
    EXPECT_FALSE(result);
  }
  // Number 2 would be the next one given, so finding nothing there covers both the cancelled
  // dialog and the one without a picture.
  EXPECT_EQ(Combination().FindResource(kResourceLogo, 2), nullptr);
}

// "Neues Logo" with a path that names no readable picture: the load says so, and OK without a
// picture says so too and keeps the dialog open instead of closing as if a logo were made.
TEST_F(DeviceResources, NewLogoWithoutAPictureSaysSoAndStaysOpen) {
  Start();
  app().NewProject(kDeviceVy);
  // Nine bytes of text under a .png name: the file exists and its extension fits, so the failure
  // has to come from reading the content.
  std::ofstream(dir.file("notiz.png"), std::ios::binary) << "kein Bild";
  qeltest::AnswerFileDialogs files;
  files.Choose(Utf8ToUtf16(dir.file("notiz.png")));
  CDlgLogoConvert* dlg = nullptr;
  std::size_t loadMessages = 0, okMessages = 0;
  bool stillOpen = false;
  uitest::Script script;
  // This test needs the real modal loop, because it asks whether the dialog stays open;
  // wxTEST_DIALOG would replace that loop. The step waits until the dialog exists and is modal,
  // and only then does its action run.
  script.Then("dialog", [&] { return (dlg = uitest::FindTop<CDlgLogoConvert>()) && dlg->IsModal(); }, [&] {
    dlg->OnLoadPicture();  // the path as the file dialog hands it over
    loadMessages = messages->count();
    // Emptied between the two actions, so that okMessages counts only what pressing OK brings up.
    messages->clear();
    // The click is sent to the OK button as an event, so it takes the same way through the
    // dialog's handlers as a user's click.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg->FindWindow(wxID_OK));
    dlg->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    okMessages = messages->count();
    stillOpen = dlg->IsModal();
    // text(0) is read only when there is one message; with none there would be no entry to read.
    if (okMessages == 1) {
      EXPECT_NE(messages->text(0).find("kein Bild geladen"), std::string::npos) << messages->text(0);
    }
    // Without this the modal loop would go on, NewItem would not return and the test would hang.
    // wxID_CANCEL also makes NewItem report false.
    dlg->EndModal(wxID_CANCEL);
  });
  // The script must be started before NewItem, because that call blocks in the modal loop until
  // the script ends the dialog.
  script.Begin();
  EXPECT_FALSE(project().Doc().NewItem(kResourceLogo, false));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(loadMessages, 1u) << "the file is no picture";
  EXPECT_EQ(okMessages, 1u) << "OK without a picture says so";
  EXPECT_TRUE(stillOpen);
  ResourceList logos;
  Combination().ListResources(logos, kResourceLogo, false);
  EXPECT_TRUE(logos.empty());
}

TEST_F(DeviceResources, LogoDialogNumberResizeLockAndBadPictures) {
  Start();
  // The dialog is built but not shown; the test calls its handlers directly. The first argument is
  // the number it proposes.
  CDlgLogoConvert d(5, &frame());
  EXPECT_EQ(d.NumberEdit()->GetValue(), "5");
  EXPECT_EQ(d.NameEdit()->GetValue(), "Logo");
  // Pasted hexadecimal, then the limits on leaving the field.
  d.NumberEdit()->SetValue("0x1F");
  // The typed text reaches the logo with each change, before the field is left: 0x1F is 31. The
  // limits 1 and 9999 come only with OnNumberLeft, which turns 0 into 1 and 12345 into 9999.
  EXPECT_EQ(d.GetLogo().GetInfo().number, 31);
  d.NumberEdit()->SetValue("0");
  d.OnNumberLeft();
  EXPECT_EQ(d.GetLogo().GetInfo().number, 1);
  d.NumberEdit()->SetValue("12345");
  d.OnNumberLeft();
  EXPECT_EQ(d.GetLogo().GetInfo().number, 9999);
  EXPECT_EQ(d.NumberEdit()->GetValue(), "9999");

  // A file the picture kit cannot read: its reason in a message, no picture.
  {
    const std::vector<std::uint8_t> png = Slurp(Png("ganz.png", 64, 64));
    // Sixty bytes keep the 8-byte PNG signature and the 25-byte IHDR chunk and break off 27 bytes
    // later. The file is thus recognised as a PNG, but its pixels are not there.
    std::ofstream(dir.file("kaputt.png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 60);
  }
  qeltest::AnswerFileDialogs files;
  files.Choose(Utf8ToUtf16(dir.file("kaputt.png")));
  d.OnLoadPicture();
  EXPECT_FALSE(d.HasPicture());
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_NE(messages->text(0).find("PNG"), std::string::npos) << messages->text(0);
  // A failed load leaves the path field empty, so the dialog does not name a picture it does not
  // hold.
  EXPECT_TRUE(d.PathEdit()->GetValue().empty());

  const std::u16string path = Png("bild.png", 300, 200);
  files.Choose(path);
  d.OnLoadPicture();
  ASSERT_TRUE(d.HasPicture());
  d.LockBox()->SetValue(true);
  d.OnLockViews();
  EXPECT_EQ(Setting(u"LastLocked"), 1u);
  // Another size: the views cannot be compared, so the lock goes.
  d.askSize = [](std::int32_t& w, std::int32_t& h) {
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    w = 150, h = 100;
    return true;
  };
  d.OnResize();
  EXPECT_FALSE(d.LockBox()->GetValue());
  EXPECT_FALSE(d.LockBox()->IsEnabled());
  // The lock that was dropped is written to the registry too, so the next dialog does not start
  // from the earlier 1.
  EXPECT_EQ(Setting(u"LastLocked"), 0u);
  EXPECT_FALSE(d.ResultView()->IsLocked());
  EXPECT_EQ(d.PixelSizeEdit()->GetValue(), "150 x 100");
  // ModelLogo resamples before it dithers, so equal bytes show that the dialog scales the picture
  // itself and not the dots it had already made.
  EXPECT_EQ(d.GetLogo().GetFileBytes(), ModelLogo(path, d.GetDitherMethod(), 150, 100));
  // Back to the picture's size: the lock may be set again.
  d.askSize = [](std::int32_t& w, std::int32_t& h) {
    w = 300, h = 200;
    return true;
  };
  d.OnResize();
  // At the original 300 by 200 the views can be compared again. The box is enabled but stays
  // unticked; the user has to set the lock anew.
  EXPECT_TRUE(d.LockBox()->IsEnabled());
  EXPECT_FALSE(d.LockBox()->GetValue());
  // A cancelled resize changes nothing.
  d.askSize = [](std::int32_t&, std::int32_t&) { return false; };
  d.OnResize();
  EXPECT_EQ(d.GetTargetWidth(), 300);

  // A picture of one bit per pixel keeps its dots and offers no dither method.
  wxImage two(40, 20);
  two.SetRGB(wxRect(0, 0, 40, 20), 255, 255, 255);
  two.SetRGB(wxRect(5, 5, 10, 10), 0, 0, 0);
  // Makes wx write the BMP with one bit per pixel. Without this option the file would have more
  // colour depth and the dialog would offer its dither methods.
  two.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_1BPP_BW);
  ASSERT_TRUE(two.SaveFile(dir.file("zwei.bmp"), wxBITMAP_TYPE_BMP));
  files.Choose(Utf8ToUtf16(dir.file("zwei.bmp")));
  d.OnLoadPicture();
  ASSERT_TRUE(d.HasPicture());
  EXPECT_FALSE(d.DitherButton(0)->IsEnabled());
  const std::vector<std::uint8_t> rows = d.GetLogo().GetRows();
  // 40 dots round up to 3 words of 16, so a row takes 6 bytes and 20 rows take 120.
  ASSERT_EQ(rows.size(), 6u * 20);  // 3 words per row
  // Row 5: dots 5 to 14 printed.
  EXPECT_EQ(rows[5 * 6], 0x07);
  EXPECT_EQ(rows[5 * 6 + 1], 0xFE);
  EXPECT_EQ(rows[0], 0x00);
}

TEST_F(DeviceResources, ResizeDialogKeepsProportionsAndShowsMillimetres) {
  Start();
  CDlgLogoResize d(300, 200, 300, 200, &frame());
  // SetValue on a text control sends a text event, so the other field follows without a handler
  // being called. The ratio is 3 to 2: a width of 100 gives 66.7, rounded to 67, and a height of
  // 50 gives 75.
  d.WidthEdit()->SetValue("150");
  EXPECT_EQ(d.HeightEdit()->GetValue(), "100");
  d.WidthEdit()->SetValue("100");
  EXPECT_EQ(d.HeightEdit()->GetValue(), "67");
  d.HeightEdit()->SetValue("50");
  EXPECT_EQ(d.WidthEdit()->GetValue(), "75");
  // With the box off the two fields are independent; otherwise the 80 typed for the height would
  // change the width of 160 to 120.
  d.ProportionalBox()->SetValue(false);
  d.WidthEdit()->SetValue("160");
  d.HeightEdit()->SetValue("80");
  // The three fields match 7.5, 8 and 12 dots per millimetre: 160 / 7.5 = 21.3, 160 / 8 = 20.0 and
  // 160 / 12 = 13.3. The text uses a decimal comma.
  EXPECT_EQ(d.MillimetreEdit(0)->GetValue(), "21,3 x 10,7");
  EXPECT_EQ(d.MillimetreEdit(1)->GetValue(), "20,0 x 10,0");
  EXPECT_EQ(d.MillimetreEdit(2)->GetValue(), "13,3 x 6,7");
  {
    int answer = 0;
    wxTEST_DIALOG(answer = d.ShowModal(), Expect<CDlgLogoResize>([](CDlgLogoResize* dlg) {
                  dlg->Confirm();
                  return wxID_OK;
                }));
    EXPECT_EQ(answer, wxID_OK);
  }
  // The new size is read after the dialog was confirmed, as a caller of ShowModal would do.
  EXPECT_EQ(d.GetNewWidth(), 160);
  EXPECT_EQ(d.GetNewHeight(), 80);
}

// A project logo of the picture, made through the new-logo command.
class LogoProject : public DeviceResources {
 protected:
  // Returns the last logo in the project's list, or null when the list is empty or the entry is of
  // another type. The result of NewItem is not looked at, so in a project that already has logos a
  // failed conversion would give back an older one. The tests here call it once, on a new project.
  CHalvornLogo* NewLogo(const std::u16string& picture) {
    qeltest::AnswerFileDialogs files;
    files.Choose(picture);
    wxTEST_DIALOG(project().Doc().NewItem(kResourceLogo, false), Expect<CDlgLogoConvert>([](CDlgLogoConvert* d) {
                    d->OnLoadPicture();
                    d->Confirm();
                    return wxID_OK;
                  }));
    ResourceList logos;
    project().Doc().ListResources(logos, kResourceLogo, false);
    return logos.empty() ? nullptr : dynamic_cast<CHalvornLogo*>(logos.back());
  }
};

TEST_F(LogoProject, PropertiesChangeTheLogosNameNumberAndCompression) {
  Start();
  app().NewProject(kDeviceVy);
  // Large plain areas: both run-length modes shorten it.
  wxImage plain(64, 32);
  plain.SetRGB(wxRect(0, 0, 64, 32), 255, 255, 255);
  plain.SetRGB(wxRect(0, 0, 64, 8), 0, 0, 0);
  ASSERT_TRUE(uitest::SavePng(plain, dir.file("plain.png")));
  CHalvornLogo* logo = NewLogo(Utf8ToUtf16(dir.file("plain.png")));
  ASSERT_NE(logo, nullptr);
  // Stores the row mode, 1, so that the proposal of mode 2 in the dialog cannot simply be the
  // stored value.
  logo->SetLogoCompression(1);

  {
    bool result = false;
    wxTEST_DIALOG(result = logo->EditProperties(), Expect<CDlgLogoOptions>([](CDlgLogoOptions* d) {
                  EXPECT_EQ(d->NameEdit()->GetValue(), "plain");
                  // 64 dots are 4 words or 8 bytes, and 8 × 32 rows = 256 bytes without
                  // compression.
                  EXPECT_EQ(d->SizeEdit()->GetValue(), "256");  // 4 words × 32 rows
                  // The whole-logo mode is proposed whatever was stored.
                  EXPECT_TRUE(d->CompressBox()->GetValue());
                  EXPECT_TRUE(d->WholeButton()->GetValue());
                  EXPECT_EQ(d->GetMode(), 2);
                  // As with the other buttons, SetValue sends no event; OnModeClicked(1) switches
                  // the mode and refreshes the compressed size.
                  d->RowsButton()->SetValue(true);
                  d->OnModeClicked(1);
                  EXPECT_EQ(d->GetMode(), 1);
                  EXPECT_LT(std::stoi(d->CompressedSizeEdit()->GetValue().ToStdString()), 256);
                  d->NameEdit()->SetValue("Balken");
                  d->NumberEdit()->SetValue("0");
                  d->OnNumberLeft();
                  EXPECT_EQ(d->NumberEdit()->GetValue(), "1");
                  // A negative entry ends at the upper limit and not at 1, unlike the 0 before it.
                  d->NumberEdit()->SetValue("-5");
                  d->OnNumberLeft();
                  EXPECT_EQ(d->NumberEdit()->GetValue(), "9999");
                  d->NumberEdit()->SetValue("7");
                  d->Confirm();
                  return wxID_OK;
                }));
    EXPECT_TRUE(result);
  }
  EXPECT_EQ(logo->GetName(), u"Balken");
  EXPECT_EQ(logo->GetNumber(), 7);
  // EditProperties has carried over the mode chosen in the dialog. The empty message list below
  // also shows that moving to the free number 7 asks nothing.
  EXPECT_EQ(logo->GetLogoCompression(), 1);
  EXPECT_TRUE(messages->empty());

  // Switching compression off: only the compression changes, which counts as a change.
  {
    bool result = false;
    wxTEST_DIALOG(result = logo->EditProperties(), Expect<CDlgLogoOptions>([](CDlgLogoOptions* d) {
                  d->CompressBox()->SetValue(false);
                  d->OnCompressClicked();
                  EXPECT_FALSE(d->RowsButton()->IsEnabled());
                  // Without compression the field shows the plain size, 256 again, and the mode
                  // buttons are greyed.
                  EXPECT_EQ(d->CompressedSizeEdit()->GetValue(), "256");
                  d->Confirm();
                  return wxID_OK;
                }));
    EXPECT_TRUE(result);
  }
  EXPECT_EQ(logo->GetLogoCompression(), 0);
}

TEST_F(LogoProject, LogoThatNoModeShortensSaysSoAtOnce) {
  Start();
  app().NewProject(kDeviceVy);
  // Dots alternating every pixel and row: no run to code.
  wxImage noise(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      // Colours are pure black and white in a chessboard, so neighbouring dots differ in both
      // directions.
      const unsigned char v = ((x + y) & 1) ? 255 : 0;
      noise.SetRGB(x, y, v, v, v);
    }
  ASSERT_TRUE(uitest::SavePng(noise, dir.file("noise.png")));
  CHalvornLogo* logo = NewLogo(Utf8ToUtf16(dir.file("noise.png")));
  ASSERT_NE(logo, nullptr);
  // Messages from making the logo are removed, so that text(0) below belongs to the properties
  // dialog.
  messages->clear();
  {
    bool result = false;
    wxTEST_DIALOG(result = logo->EditProperties(), Expect<CDlgLogoOptions>([&](CDlgLogoOptions* d) {
                  // The lambda has not touched anything yet, so the message came up while the
                  // dialog was being set up. Mode 0 stands for no compression, and the choice of
                  // modes is greyed.
                  EXPECT_EQ(messages->count(), 1u);
                  EXPECT_FALSE(d->CompressBox()->GetValue());
                  EXPECT_FALSE(d->WholeButton()->IsEnabled());
                  EXPECT_EQ(d->GetMode(), 0);
                  return wxID_CANCEL;
                }));
    EXPECT_FALSE(result);
  }
  ASSERT_GE(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Kompression nicht möglich! Das Logo kann nicht komprimiert werden.");
}

TEST_F(LogoProject, PreviewShowsTheLogoDotForDot) {
  Start();
  app().NewProject(kDeviceVy);
  CHalvornLogo* logo = NewLogo(Png("vorschau.png", 200, 100));
  ASSERT_NE(logo, nullptr);
  CGofLogo shown;
  // Loads the dots from the project's resource on their own path, as the reference for what the
  // preview paints.
  ASSERT_TRUE(shown.LoadFromResource(logo));
  // An empty preview gives the size of frame and borders on the running platform, so only the
  // growth for a 200 by 100 logo has to be fixed: 204 by 104.
  const wxSize empty = CDlgLogoPreview(nullptr, &frame()).GetSize();
  wxTEST_DIALOG(project().Doc().PreviewLogo(ResourceList{logo}), Expect<CDlgLogoPreview>([&](CDlgLogoPreview* d) {
                  EXPECT_EQ(d->GetTitle(), "vorschau");
                  EXPECT_EQ(d->GetSize(), empty + wxSize(204, 104));
                  EXPECT_TRUE(d->View()->HasBitmap());
                  // The control's back buffer holds the logo's dots: printed dots black.
                  const wxImage buffer = d->View()->GetBuffer().ConvertToImage();
                  const std::vector<std::uint8_t>& rows = shown.GetRows();
                  // Bytes per row, padded to whole words: (200 + 15) / 16 = 13 words, so 26 bytes.
                  const int stride = (200 + 15) / 16 * 2;
                  int wrong = 0;
                  const int w = std::min(buffer.GetWidth(), 200), h = std::min(buffer.GetHeight(), 100);
                  for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                      // Picks one dot, highest bit first: x = 10 is in byte 1 of the row under the
                      // mask 0x20.
                      const bool dot = rows[static_cast<size_t>(y * stride + x / 8)] & (0x80 >> (x % 8));
                      // Counts each pixel where black in the buffer and a set dot disagree, in
                      // either direction, so extra dots are noticed as well as missing ones.
                      wrong += (buffer.GetRed(x, y) == 0) != dot;
                    }
                  EXPECT_EQ(wrong, 0);
                  // The loops cover only the part that fits the buffer. This lower bound of 12000
                  // pixels keeps the test from passing on a tiny or empty buffer.
                  EXPECT_GT(w * h, 150 * 80);
                  return wxID_OK;
                }));
}

TEST_F(DeviceResources, LockedViewsScrollTogether) {
  Start();
  wxDialog host(&frame(), wxID_ANY, "Ansichten");
  // The dialog destroys both with itself.
  auto* pa = new CBitmapCtrlDual;
  // The second view gets its partner on construction, but the first was made before the second
  // existed; SetPartner below closes the link, so that scrolling is passed on both ways.
  auto* pb = new CBitmapCtrlDual(pa);
  CBitmapCtrlDual &a = *pa, &b = *pb;
  a.SetPartner(&b);
  ASSERT_TRUE(a.Create(0, wxRect(0, 0, 120, 120), &host));
  ASSERT_TRUE(b.Create(0, wxRect(130, 0, 120, 120), &host));
  // At 400 by 300 the bitmap is larger than the 120 by 120 views in both directions, so both bars
  // are needed.
  wxBitmap big(400, 300);
  a.SetBitmap(&big);
  b.SetBitmap(&big);
  EXPECT_TRUE(a.GetScrollState().horizontalBar);
  EXPECT_TRUE(a.GetScrollState().verticalBar);
  // The first argument chooses the direction: false is vertical, true horizontal. kThumb sets an
  // absolute position, while kPageDown moves on by a step of 20.
  a.ScrollBy(false, ScrollCode::kThumb, 77);
  EXPECT_EQ(a.GetScrollY(), 77);
  EXPECT_EQ(b.GetScrollY(), 77);
  // This time the second view scrolls and the first follows, which proves the link in the other
  // direction.
  b.ScrollBy(true, ScrollCode::kPageDown);
  EXPECT_EQ(a.GetScrollX(), 20);
  // Unlocking one view is enough: a moves on from 77 to 97 and b stays at 77.
  a.SetLocked(false);
  a.ScrollBy(false, ScrollCode::kPageDown);
  EXPECT_EQ(a.GetScrollY(), 97);
  EXPECT_EQ(b.GetScrollY(), 77);
  // No bitmap: no bars, back at the corner.
  a.SetBitmap(nullptr);
  EXPECT_FALSE(a.HasBitmap());
  EXPECT_FALSE(a.GetScrollState().horizontalBar);
  EXPECT_EQ(a.GetScrollY(), 0);
  const wxImage grey = a.GetBuffer().ConvertToImage();
  // The bottom right pixel shows that the buffer is filled with the grey background and keeps
  // nothing of the earlier bitmap.
  EXPECT_EQ(grey.GetRed(grey.GetWidth() - 1, grey.GetHeight() - 1), 128);
}

// The size is given in tenths of a point, so 100 means 10 pt. The logical height stays at -13
// whatever size is asked for; the tests choose sizes through sizeTenths alone.
ChosenFont DejaVu(std::int32_t tenths) {
  ChosenFont c;
  c.font.faceName = u"DejaVu Sans";
  c.font.weight = 400;
  c.font.height = -13;
  c.sizeTenths = tenths;
  return c;
}

// The model's own conversion with the dialog's settings.
std::vector<std::uint8_t> ModelFont(const std::u16string& name, int number, std::uint32_t pages) {
  CVyFont font;
  LogicalFont lf;
  lf.faceName = u"DejaVu Sans";
  lf.weight = 400;
  // 100 is 10 pt in tenths, and 8000 goes with the dialog's "8 Dots / mm". Both are fixed, so the
  // result can only be compared with a dialog left at that resolution and given DejaVu(100). If
  // the dialog's defaults change, the settings here have to follow.
  EXPECT_TRUE(font.CreateGdiFont(lf, 100, 8000));
  font.SetName(name);
  font.SetFontNumber(number);
  font.SetTableOptions(true, false);
  font.SetVectorMode(0, 50);
  CHalvornCorrelationTable table(1);
  table.Fill();
  // A result of 0 means success. The positions 32 to 767 are narrowed further by the pages passed
  // in.
  EXPECT_EQ(font.ConvertFromTrueType(&table, false, 32, 767, pages, nullptr), 0u);
  return font.GetImage();
}

TEST_F(DeviceResources, NewFontFromDejaVuSansIsTheModelsConversion) {
  Start();
  app().NewProject(kDeviceVy);
  int number = 0;
  {
    bool result = false;
    wxTEST_DIALOG(result = project().Doc().NewItem(kResourceFont, false),
                Expect<CDlgFontConvert>([&](CDlgFontConvert* d) {
                  // Every page while none was kept; 8 dots per millimetre.
                  for (int i = 0; i < 5; ++i) EXPECT_TRUE(d->PageBox(i)->GetValue()) << i;
                  EXPECT_EQ(d->ResolutionChoice()->GetStringSelection(), "8 Dots / mm");
                  EXPECT_EQ(d->GetSize(), 70);
                  // The proposed number is kept from the dialog, since the checks after it,
                  // ModelFont included, need the number the font was stored under.
                  number = wxAtoi(d->NumberChoice()->GetStringSelection());
                  d->SetChosenFont(DejaVu(100));
                  EXPECT_EQ(d->Description()->GetLabel(), "DejaVu Sans - 10 pt");
                  EXPECT_EQ(d->NameEdit()->GetValue(), "DejaVu Sans");
                  // Only page 0 stays ticked, which is stored as bit 0: the Fontpages value
                  // checked below is 1.
                  for (int i = 1; i < 5; ++i) d->PageBox(i)->SetValue(false);
                  // A refused conversion is answered with wxID_CANCEL, so that it shows up as a
                  // false result of NewItem.
                  return d->Confirm() ? wxID_OK : wxID_CANCEL;
                }));
    EXPECT_TRUE(result);
  }
  EXPECT_EQ(Setting(u"Fontpages"), 1u);
  ResourceList fonts;
  project().Doc().ListResources(fonts, kResourceFont, false);
  ASSERT_FALSE(fonts.empty());
  auto* font = dynamic_cast<CHalvornFont*>(fonts.back());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetNumber(), number);
  EXPECT_EQ(font->WNDFNT_NAME, u"DejaVu Sans");
  EXPECT_EQ(font->WNDFNT_SIZE, 100);
  EXPECT_EQ(font->WNDFNT_WEIGHT, 400);
  EXPECT_EQ(font->WNDFNT_FMT, 0);
  // The header carries name and number, so the reference is built with the same two values; every
  // byte of the file then has to agree.
  EXPECT_EQ(Slurp(font->GetFileLocation()), ModelFont(u"DejaVu Sans", number, kFontPage0));

  // The pages chosen last are offered again.
  {
    bool result = false;
    wxTEST_DIALOG(result = project().Doc().NewItem(kResourceFont, false),
                Expect<CDlgFontConvert>([&](CDlgFontConvert* d) {
                  EXPECT_TRUE(d->PageBox(0)->GetValue());
                  EXPECT_FALSE(d->PageBox(1)->GetValue());
                  return wxID_CANCEL;
                }));
    EXPECT_FALSE(result);
  }

  // The properties: the name and number go to the font's rename.
  const int other = number == 78 ? 77 : number + 1;
  {
    bool result = false;
    wxTEST_DIALOG(result = font->EditProperties(), Expect<CDlgFontOptions>([&](CDlgFontOptions* d) {
                  EXPECT_EQ(d->NameEdit()->GetValue(), "DejaVu Sans");
                  EXPECT_EQ(d->FaceEdit()->GetValue(), "DejaVu Sans");
                  EXPECT_EQ(d->SizeEdit()->GetValue(), "10 pt");
                  EXPECT_FALSE(d->StyleBox(0)->GetValue());
                  EXPECT_TRUE(d->NameEdit()->IsEnabled());
                  d->NameEdit()->SetValue("Preis");
                  d->NumberEdit()->SetValue(wxString::Format("%d", other));
                  d->Confirm();
                  return wxID_OK;
                }));
    EXPECT_TRUE(result);
  }
  EXPECT_EQ(font->GetName(), u"Preis");
  EXPECT_EQ(font->GetNumber(), other);
  // Reads the file again, because renaming must reach the name in the font's header on disk and
  // not just the resource in memory.
  CVyFont back;
  ASSERT_TRUE(back.ReadFile(font->GetFileLocation()));
  EXPECT_EQ(back.GetHeaderName(), u"Preis");
}

TEST_F(DeviceResources, FontConversionIsJudgedByFreeType) {
  Start();
  CVyFont font;
  // The dialog converts into the font passed by reference, so the font is declared first and
  // outlives it. The tests look at the result there.
  CDlgFontConvert d(kDeviceVy, 59, font, &frame());
  // A proposal outside 60 to 78 selects the first number.
  EXPECT_EQ(d.NumberChoice()->GetStringSelection(), "60");
  // A face that is not installed is refused, not converted into an empty font.
  ChosenFont missing = DejaVu(100);
  missing.font.faceName = u"Gibt Es Nicht Sans";
  d.SetChosenFont(missing);
  EXPECT_FALSE(d.Confirm());
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Die Schrift 'Gibt Es Nicht Sans' ist nicht installiert. Bitte wählen Sie eine "
                               "installierte TrueType-Schrift.");
  // The refusal comes before anything is written into the font, so its image is still empty.
  EXPECT_EQ(font.GetImage().size(), 0u);
  d.SetChosenFont(DejaVu(240));
  // All five pages are off here, and yet the conversion below succeeds and delivers the letter A;
  // the range then comes from the advanced settings.
  for (int i = 0; i < 5; ++i) d.PageBox(i)->SetValue(false);
  // The advanced properties convert first, so they see this conversion's vector count.
  FontConvertSettings seen;
  // Replaces the advanced dialog: it keeps a copy of the settings offered, then sets the range
  // 0x20 to 0x7E and accepts it.
  d.askAdvanced = [&](FontConvertSettings& s) {
    seen = s;
    s.first = 0x20;
    s.last = 0x7E;
    return true;
  };
  d.OpenAdvanced();
  // Compared before the next conversion, as Confirm() below fills the font anew and may change the
  // count.
  EXPECT_EQ(seen.vectorCount, static_cast<std::int32_t>(font.GetMaxVectorCount()));
  EXPECT_GT(seen.vectorCount, 0);
  EXPECT_EQ(d.GetAdvanced().last, 0x7E);
  d.CompatibilityBox()->SetValue(true);
  d.OnCompatibilityClicked();
  // Compatibility mode moves the first position from 32 to 33, which leaves out the space.
  EXPECT_EQ(d.GetAdvanced().first, 33);
  ASSERT_TRUE(d.Confirm());
  // With the compatibility mode the space is neither rendered nor stored.
  EXPECT_EQ(font.GetCharacter(32), nullptr);
  const CCharacterInfo* a = font.GetCharacter(65);
  ASSERT_NE(a, nullptr);
  // The reference takes its own way: fontconfig finds the font file, and FreeType renders the
  // letter at the pixel height the converted font really used. The glyph rows must then match
  // exactly.
  const std::string file = devrestest::FcMatchFile("DejaVu Sans:style=Book");
  ASSERT_FALSE(file.empty());
  const devrestest::ReferenceGlyph reference =
      devrestest::RenderReference(file, font.GetDc().GetFont()->GetPixelHeight(), 'A');
  ASSERT_TRUE(reference.ok);
  EXPECT_EQ(devrestest::GlyphRows(*a), reference.rows);
  // Beyond the last position nothing is rendered.
  const CCharacterInfo* tilde = font.GetCharacter(0x7F);
  // Position 127 lies just past the last one, 126. Both forms of absence are accepted: no entry at
  // all, or an entry without rows.
  EXPECT_TRUE(!tilde || devrestest::GlyphRows(*tilde).empty());
}

TEST_F(DeviceResources, AdvancedPropertiesReadTheirFieldsAndWriteCSource) {
  Start();
  CVyFont font;
  {
    // This dialog serves only to fill the font with a real conversion, which WriteSourceFile needs
    // further down. It is gone before the advanced dialog opens on the same font.
    CDlgFontConvert convert(kDeviceVy, 60, font, &frame());
    convert.SetChosenFont(DejaVu(80));
    for (int i = 0; i < 5; ++i) convert.PageBox(i)->SetValue(false);
    ASSERT_EQ(convert.Convert(), 0u);
  }
  FontConvertSettings in;
  in.vectorCount = 12;
  CDlgFontConvertOpt d(&font, in, &frame());
  EXPECT_EQ(uitest::CutButtons(&d), std::vector<std::string>{});
  EXPECT_EQ(d.VectorCountEdit()->GetValue(), "12");
  EXPECT_EQ(d.FontIdEdit()->GetValue(), wxString::Format("%d", font.GetFontNumber()));
  EXPECT_EQ(d.FirstEdit()->GetValue(), "32");
  d.FirstEdit()->SetValue("0x20");
  d.LastEdit()->SetValue("abc");
  d.ThresholdEdit()->SetValue("7");
  d.WordTablesBox()->SetValue(true);
  // The fields are text until ReadFields turns them into settings. Hexadecimal is understood, so
  // 0x20 gives 32, while "abc" has no number in it and gives 0.
  d.ReadFields();
  EXPECT_EQ(d.GetSettings().first, 32);
  EXPECT_EQ(d.GetSettings().last, 0);
  EXPECT_EQ(d.GetSettings().threshold, 7);
  EXPECT_TRUE(d.GetSettings().wordTables);
  EXPECT_TRUE(d.GetSettings().longVectorOffsets);

  // "test.bin" is written as "test.c", and the compiler reads it as an array initialiser.
  d.PathEdit()->SetPath(Utf8ToUtf16(dir.file("test.bin")));
  ASSERT_TRUE(d.WriteSourceFile());
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Write finished");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("test.c")));
  // The extension is replaced, not added to, and no file appears under the name that was typed.
  EXPECT_FALSE(std::filesystem::exists(dir.file("test.bin")));
  // A folder that does not exist: the file helper's message, and no "Write finished".
  d.PathEdit()->SetPath(Utf8ToUtf16(dir.file("fehlt/test.c")));
  EXPECT_FALSE(d.WriteSourceFile());
  // Exactly one more message than before: the failure is reported once, with no second message of
  // success after it.
  ASSERT_EQ(messages->count(), 2u);
  EXPECT_NE(messages->text(1).find("nicht gefunden"), std::string::npos) << messages->text(1);
}

TEST_F(DeviceResources, FontPropertiesLimitTheNumberAndGreyBuiltInFonts) {
  Start();
  CHalvornFont font;
  font.SetName(u"Preis");
  font.SetNumber(65);
  font.WNDFNT_NAME = u"DejaVu Sans";
  // 125 tenths are 12.5 pt, shown as "12 pt": the fraction is dropped, not rounded up.
  font.WNDFNT_SIZE = 125;
  // The two bits set here tick boxes 0 and 3 and leave 1 and 2 empty. The boxes only show the
  // style; they are greyed even for a font whose name can be edited.
  font.WNDFNT_FMT = 2 | 0x10;
  {
    CDlgFontOptions d(&font, &frame());
    EXPECT_EQ(d.NumberEdit()->GetValue(), "65");
    EXPECT_EQ(d.SizeEdit()->GetValue(), "12 pt");
    EXPECT_TRUE(d.StyleBox(0)->GetValue());
    EXPECT_FALSE(d.StyleBox(1)->GetValue());
    EXPECT_FALSE(d.StyleBox(2)->GetValue());
    EXPECT_TRUE(d.StyleBox(3)->GetValue());
    EXPECT_FALSE(d.StyleBox(0)->IsEnabled());
    d.NumberEdit()->SetValue("5");
    // Leaving the field brings the number into the range 60 to 78: 5 becomes 60 and 99 becomes 78.
    d.OnNumberLeft();
    EXPECT_EQ(d.NumberEdit()->GetValue(), "60");
    d.NumberEdit()->SetValue("99");
    d.OnNumberLeft();
    EXPECT_EQ(d.NumberEdit()->GetValue(), "78");
    // Enter at once takes the number as typed.
    d.NumberEdit()->SetValue("99");
    // OnNumberLeft is not called this time, and it is the step that applies the limits; Confirm()
    // reads the field as it stands, so GetNumber() gives 99.
    wxTEST_DIALOG(d.ShowModal(), Expect<CDlgFontOptions>([](CDlgFontOptions* dlg) {
                    dlg->Confirm();
                    return wxID_OK;
                  }));
    EXPECT_EQ(d.GetNumber(), 99);
    EXPECT_EQ(d.GetFontName(), u"Preis");
  }
  // Marked as internal, the same font opens with its name and number greyed, so neither can be
  // changed in the dialog.
  font.SetInternal(1);
  CDlgFontOptions builtIn(&font, &frame());
  EXPECT_FALSE(builtIn.NameEdit()->IsEnabled());
  EXPECT_FALSE(builtIn.NumberEdit()->IsEnabled());
}

}  // namespace
