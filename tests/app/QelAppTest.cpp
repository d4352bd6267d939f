#include "app/QelApp.h"

#include <gtest/gtest.h>

#include "foundation/AppMode.h"
#include "foundation/UtilsSystemOps.h"

// The preview flag noted by the application reaches the foundation's folder names.
TEST(QelApp, PreviewFlagReachesTheFoundation) {
  qel::CQelApp& app = qel::QelGetApp();
  app.SetPreviewMode(true);
  EXPECT_TRUE(qel::IsPreviewRun());
  EXPECT_EQ(qel::CUtilsSystemOps::TempFolderPrefix(u"x"), u"qelprex");
  app.SetPreviewMode(false);
  EXPECT_FALSE(qel::IsPreviewRun());
  EXPECT_EQ(qel::CUtilsSystemOps::TempFolderPrefix(u"x"), u"qelx");
}
