// The transfer log as the log window reads it: the programs' code page and line ends, and a
// bound for logs that grow without end.
#include "app/TransferLog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/TextConv.h"
#include "tests/support/TempDir.h"

namespace {

using namespace qel;

TEST(TransferLog, ReadsCodePageLineEndsAndStopsAtTheBound) {
  qeltest::TempDir dir;
  const std::string path = dir.file("dwu_err.log");
  {
    std::ofstream out(path, std::ios::binary);
    out << "Ger\xE4t 3: keine Antwort\r\nZeile 2\rZeile 3\n";
  }
  TransferLogText log = ReadTransferLog(Utf8ToUtf16(path));
  EXPECT_TRUE(log.readable);
  EXPECT_FALSE(log.cut);
  EXPECT_EQ(Utf16ToUtf8(log.text), "Gerät 3: keine Antwort\nZeile 2\nZeile 3\n");

  log = ReadTransferLog(Utf8ToUtf16(path), 10);
  EXPECT_TRUE(log.cut);
  EXPECT_EQ(Utf16ToUtf8(log.text), "Gerät 3: k");

  log = ReadTransferLog(Utf8ToUtf16(dir.file("missing.log")));
  EXPECT_FALSE(log.readable);
  EXPECT_TRUE(log.text.empty());
}

}  // namespace
