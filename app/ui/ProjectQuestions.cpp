#include "app/ui/ProjectQuestions.h"

#include "app/SolutionProject.h"
#include "foundation/StringTable.h"
#include "foundation/ui/DlgAskQuestion.h"
#include "foundation/ui/DlgUserHint.h"

namespace qel {

namespace {
constexpr uint32_t kIdsDontShowAgain = 1246;
}

void InstallProjectQuestions(CSolutionProject& project, std::function<wxWindow*()> parent) {
  project.askReplace = [parent](const std::u16string& text) {
    CDlgAskQuestion dlg(parent ? parent() : nullptr, true);
    dlg.SetQuestion(text);
    dlg.ShowModal();
    // The dialog's result word is the model's answer word: 1 when closed without an answer.
    return dlg.GetResult();
  };
  project.showModeHint = [parent](const std::u16string& text) {
    CDlgUserHint dlg(parent ? parent() : nullptr, text, LoadQelString(kIdsDontShowAgain));
    dlg.ShowModal();
    return (dlg.GetResult() & 4) != 0;
  };
}

}  // namespace qel
