#include "foundation/Message.h"

#include <gtest/gtest.h>

#include "support/CaptureMessages.h"

namespace {

using namespace qel;

TEST(Message, DefaultAnswerIsTheDefaultButton) {
  struct Case {
    uint32_t flags;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONERROR, IDIGNORE},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.flags), c.answer) << std::hex << c.flags;
}

TEST(Message, WithoutHandlerGoesToStandardError) {
  testing::internal::CaptureStderr();
  int answer = QelMessageBox(u"Datei fehlt: äöü", u"Fehler", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(err, "[warning] Fehler: Datei fehlt: äöü\n");
}

TEST(Message, CaptureRecordsAndAnswers) {
  qeltest::CaptureMessages capture;
  capture.Answer(IDCANCEL);
  EXPECT_EQ(QelMessageBox(u"first", u"A", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(QelAppMessageBox(u"second"), IDOK);
  ASSERT_EQ(capture.count(), 2u);
  EXPECT_EQ(capture.text(0), "first");
  EXPECT_EQ(capture.caption(0), "A");
  EXPECT_EQ(capture.messages()[0].flags, MB_OKCANCEL);
  EXPECT_EQ(capture.caption(1), "Qelstudio");
  EXPECT_EQ(capture.messages()[1].flags, MB_OK | MB_ICONWARNING);
  {
    qeltest::CaptureMessages inner;  // nests: the outer one gets nothing meanwhile
    QelMessageBox(u"inner", u"", MB_OK);
    EXPECT_EQ(inner.count(), 1u);
  }
  QelMessageBox(u"third", u"", MB_OK);
  EXPECT_EQ(capture.count(), 3u);
}

}  // namespace
