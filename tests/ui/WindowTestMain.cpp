// The window tests' own start: a display server of their own (Xvfb, which picks a free
// display), wx started on it with the application object of qel, the German locale, wx's
// asserts as test failures. Without a display server every test skips with a message.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "WindowTest.h"
#include "app/ui/QelWxApp.h"
#include "support/Xvfb.h"

namespace {

bool g_display = false;

void AssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assert in " << func.utf8_str().data() << ": "
                                                << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

}  // namespace

namespace uitest {
bool HaveDisplay() { return g_display; }
}  // namespace uitest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (listing) return RUN_ALL_TESTS();

  const std::string home = qeltest::PrepareWindowEnvironment();
  // The server and the folder go with this program, also when it dies.
  qeltest::Xvfb xvfb;
  g_display = xvfb.Start(home);
  int rc = 0;
  if (!g_display) {
    std::printf("no display server could be started (Xvfb missing?): the window tests skip\n");
    rc = RUN_ALL_TESTS();
  } else {
    wxSetAssertHandler(AssertHandler);
    // As qel's main starts a run; each test's shell then starts as OnInit does.
    qel::CQelWxApp* app = qel::CreateQelRun({}, nullptr);
    if (!wxEntryStart(argc, argv)) {
      std::printf("no display server could be started (wx could not open it): the window tests skip\n");
      g_display = false;
      rc = RUN_ALL_TESTS();
    } else {
      rc = RUN_ALL_TESTS();
      app->ShutDown();
      wxEntryCleanup();
    }
  }
  xvfb.Stop();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
