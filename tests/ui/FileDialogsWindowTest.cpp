// The file dialogs as the program opens them: on Linux a pattern matches its own case only,
// so every pattern must list both forms, or files named the other way are not offered.
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/tokenzr.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/CommandIds.h"
#include "foundation/FileDialog.h"

namespace {

using namespace qel;
using uitest::Shell;

// Every file dialog wx would show: its patterns kept, then cancelled.
class FileDialogSpy : public wxModalDialogHook {
 public:
  FileDialogSpy() { Register(); }
  ~FileDialogSpy() override { Unregister(); }
  std::vector<wxString> wildcards;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) wildcards.push_back(files->GetWildcard());
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

// Whether a name matches a pattern of the wildcard's filter (0 the first).
bool Offered(const wxString& wildcard, int filter, const wxString& name) {
  const wxArrayString parts = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
  const std::size_t at = static_cast<std::size_t>(2 * filter + 1);
  if (at >= parts.size()) return false;
  for (const wxString& pattern : wxStringTokenize(parts[at], ";"))
    if (wxMatchWild(pattern, name, false)) return true;
  return false;
}

class FileDialogs : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    Start();
  }
};

// "Schmucketikett laden" and "Projekt öffnen" with their real dialogs: pictures and projects
// named in lower or upper case are both offered, other files are not.
TEST_F(FileDialogs, PatternsMatchNamesOfEitherCase) {
  ProjectWithLabels(1);
  const struct {
    int command;
    std::vector<const char*> offered, refused;
  } cases[] = {
      {cmd::kLoadDecorative, {"schmuck.png", "schmuck.bmp", "SCHMUCK.PNG", "foto.jpeg"}, {"schmuck.txt"}},
      {cmd::kOpenProject, {"laden.qel", "LADEN.QEL"}, {"laden.lay"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    FileDialogSpy spy;
    Execute(c.command);
    ASSERT_EQ(spy.wildcards.size(), 1u);
    const wxString& wildcard = spy.wildcards[0];
    for (const char* name : c.offered) EXPECT_TRUE(Offered(wildcard, 0, name)) << name << " in " << wildcard;
    for (const char* name : c.refused) EXPECT_FALSE(Offered(wildcard, 0, name)) << name << " in " << wildcard;
  }
}

// The filters of the string table as every dialog gets them: both forms of each pattern,
// descriptions and the closing bars as they were.
TEST(FileDialogFilter, EveryPatternInBothForms) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"Bilder|*.BMP;*.PNG||", u"Bilder|*.BMP;*.bmp;*.PNG;*.png||"},
      {u"VyNet-Dateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||",
       u"VyNet-Dateien (*.txt)|*.txt;*.TXT|Alle Dateien (*.*)|*.*||"},
      {u"DavIzad.ini|DavIzad.ini|", u"DavIzad.ini|DavIzad.ini;davizad.ini;DAVIZAD.INI|"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterOfEitherCase(c.in), c.out);
}

}  // namespace
