#include "engine/init/GofInit.h"

#include <atomic>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include <string>

#include "EngineFixture.h"
#include "engine/init/Rsc.h"
#include "engine/init/SysMgr.h"
#include "engine/init/ZgraLists.h"
#include "engine/lay/Lay.h"
#include "engine/lay/LayLabel.h"
#include "engine/mem/Mem.h"
#include "engine/mem/MemPool.h"
#include "engine/tas/Kernel.h"
#include "engine/tas/Sem.h"
#include "engine/tas/TasQueue.h"
#include "engine/tas/TasTimer.h"

namespace {

using enginetest::RunningEngine;
using enginetest::WriteFile;

// A running engine holds the built-in graphics device: its record and its bitmap.
constexpr std::size_t kGraphicsBlocks = 2;

std::string DataOf(GofResourceTag tag, std::uint16_t id) {
  const void* data = nullptr;
  std::size_t size = 0;
  if (RscFindSized(tag, id, &data, &size) != kGofOk) return "<none>";
  return std::string(static_cast<const char*>(data), size);
}

TEST(GofInit, StartStopThousandTimesFreesEverything) {
  qeltest::TempDir dir;
  WriteFile(dir.file("fnt00003"), "font-three");
  WriteFile(dir.file("icn00012"), std::string(5000, 'i'));
  WriteFile(dir.file("zgr1"), std::string(56, '\0'));
  WriteFile(dir.file("resource.inf"), "fnt00003\r\nicn00012\r\nzgr1");
  std::size_t before = MemLiveBlocks();
  for (int i = 0; i < 1000; ++i) {
    GofExit();
    GofSetResourcePath(dir.str().c_str());
    GofInit();
    ASSERT_EQ(MemLiveBlocks(), before + 3 + kGraphicsBlocks) << "cycle " << i;
    ASSERT_EQ(DataOf(kTagFont, 3), "font-three");
  }
  GofExit();
  EXPECT_EQ(MemLiveBlocks(), before);
  EXPECT_EQ(DataOf(kTagFont, 3), "<none>");
  GofSetResourcePath(nullptr);
}

TEST(GofInit, StartingARunningEngineStopsItFirst) {
  qeltest::TempDir dir;
  WriteFile(dir.file("fnt1"), "x");
  WriteFile(dir.file("resource.inf"), "fnt1\n");
  std::size_t before = MemLiveBlocks();
  GofSetResourcePath(dir.str().c_str());
  GofInit();
  GofInit();
  EXPECT_EQ(MemLiveBlocks(), before + 1 + kGraphicsBlocks);
  GofExit();
  EXPECT_EQ(MemLiveBlocks(), before);
  GofSetResourcePath(nullptr);
}

TEST(GofInit, KernelTablesWithCallerAsTaskSeven) {
  qeltest::TempDir dir;
  RunningEngine engine(dir.str());
  GofTaskInfo info{};
  ASSERT_EQ(TasGetInfo(&info, 0), kGofOk);
  EXPECT_EQ(info.id, 7);
  EXPECT_EQ(info.priority, 60);
  EXPECT_EQ(TasAdopt(7), kGofTaskUnknown);
  EXPECT_EQ(TasGetInfo(&info, 8), kGofTaskUnknown);
  // The manager semaphores exist with count 1.
  std::int32_t count = -1;
  ASSERT_NE(GofGrSemaphore(), 0);
  ASSERT_NE(GofLaySemaphore(), GofGrSemaphore());
  EXPECT_EQ(SemCount(GofLaySemaphore(), &count), kGofOk);
  EXPECT_EQ(count, 1);
  // The resource manager keeps its record in slot 200.
  void* slot = nullptr;
  EXPECT_EQ(SysMgrGet(200, &slot), kGofOk);
  EXPECT_EQ(slot, RscManager());
  EXPECT_EQ(PrMgrFlags()[1], 1);
  EXPECT_EQ(PrMgrFlags()[2], 3);
}

std::atomic<int> g_endedTasks{0};

TEST(GofInit, KernelObjectsLiveFromStartToStop) {
  qeltest::TempDir dir;
  g_endedTasks = 0;
  std::size_t before = MemLiveBlocks();
  std::vector<std::uint8_t> area(256);
  GofSetResourcePath(dir.str().c_str());
  GofInit();
  ASSERT_EQ(QueueCreate(5, 4), kGofOk);
  ASSERT_EQ(TasCreate(
                [] {
                  std::uint32_t e = 0;
                  if (QueueReceive(5, 0, &e) == kGofTaskEnding) ++g_endedTasks;
                },
                30, 100, nullptr),
            kGofOk);
  ASSERT_EQ(TmrMgrInit(20), kGofOk);
  ASSERT_EQ(PoolInit(1, area.data(), area.data() + area.size()), kGofOk);
  GofExit();
  EXPECT_EQ(g_endedTasks, 1);
  EXPECT_EQ(QueueSend(5, 1), kGofBadQueue);
  EXPECT_EQ(TmrCreate(0, 10, 0, [](GofTimer*) {}, nullptr), kGofSlotEmpty);
  void* p = nullptr;
  EXPECT_EQ(PoolAlloc(1, 4, &p), kGofBadPool);
  EXPECT_EQ(MemLiveBlocks(), before);
  GofSetResourcePath(nullptr);
}

TEST(GofInit, ResourcePathDefaultsToCurrentFolder) {
  GofSetResourcePath("/some/where");
  EXPECT_STREQ(GofResourcePath(), "/some/where");
  GofSetResourcePath("");
  EXPECT_STREQ(GofResourcePath(), ".");
  GofSetResourcePath("/x");
  GofSetResourcePath(nullptr);
  EXPECT_STREQ(GofResourcePath(), ".");
}

TEST(ResourceList, KnownPrefixAndNumberInsideTheFolderInLinesOf79) {
  qeltest::TempDir outer;
  std::string folder = outer.file("rsc");
  std::filesystem::create_directory(folder);
  auto in = [&](const std::string& n) { return folder + "/" + n; };
  WriteFile(in("fnt00003"), "first");
  WriteFile(in("fnt3"), "second");
  WriteFile(in("logo.bmp"), "bmp");
  WriteFile(in("ICN00012"), "upper");
  WriteFile(in("icn5"), "icon-five");
  WriteFile(in("fnt9"), "inside");
  WriteFile(outer.file("fnt9"), "outside");
  WriteFile(in("rgn00001"), "region");
  WriteFile(in("fnt"), "no number");
  WriteFile(in("fnt70000"), "too big");
  std::filesystem::create_directory(in("icn6"));
  std::string list =
      "fnt00003\r\n"
      "fnt3\r\n"
      "logo.bmp\r\n"
      "ICN00012\r\n"
      "\r\n"
      "icn00077\r\n"                              // listed but missing
      + std::string(79, 'a') + "icn5\r\n"       // read in pieces: the second names icn5
      "../fnt9\n"
      "fnt/../fnt9\n"
      "fnt\n"
      "fnt70000\n"
      "icn6\n"                                    // a folder, not a file
      "rgn00001";                                 // last line without line end
  WriteFile(in("resource.inf"), list);
  std::size_t before = MemLiveBlocks();
  {
    RunningEngine engine(folder);
    EXPECT_EQ(DataOf(kTagFont, 3), "second");
    EXPECT_EQ(DataOf(kTagRgn, 1), "region");
    EXPECT_EQ(DataOf(kTagIcon, 12), "<none>");
    EXPECT_EQ(DataOf(kTagIcon, 5), "icon-five");
    EXPECT_EQ(DataOf(kTagIcon, 6), "<none>");
    EXPECT_EQ(DataOf(kTagIcon, 77), "<none>");
    EXPECT_EQ(DataOf(kTagFont, 9), "<none>");
    EXPECT_EQ(DataOf(kTagFont, 0), "no number");  // a name without digits is id 0
    EXPECT_EQ(DataOf(kTagFont, 70000 & 0xFFFF), "<none>");
    // The replaced block is freed at once: four blocks remain.
    EXPECT_EQ(MemLiveBlocks(), before + 4 + kGraphicsBlocks);
  }
  EXPECT_EQ(MemLiveBlocks(), before);
}

TEST(ResourceList, FolderWithoutListLoadsNothing) {
  qeltest::TempDir dir;
  WriteFile(dir.file("fnt1"), "x");
  RunningEngine engine(dir.str());
  EXPECT_EQ(RscLoadList(dir.str().c_str()), kGofOk);
  EXPECT_EQ(DataOf(kTagFont, 1), "<none>");
}

TEST(ResourceList, ListedFileReplacesABuiltInListUntilTheNextStart) {
  qeltest::TempDir dir;
  WriteFile(dir.file("zgr1"), "from-file");
  WriteFile(dir.file("resource.inf"), "");
  RunningEngine engine(dir.str());
  EXPECT_EQ(RscGet(kTagZgra, 1), ZgraBuiltinList(1));
  WriteFile(dir.file("resource.inf"), "zgr1\n");
  std::size_t before = MemLiveBlocks();
  GofInit();
  EXPECT_EQ(DataOf(kTagZgra, 1), "from-file");
  EXPECT_EQ(MemLiveBlocks(), before + 1);
  // A start whose list no longer names it has the built-in list back.
  WriteFile(dir.file("resource.inf"), "");
  GofInit();
  EXPECT_EQ(RscGet(kTagZgra, 1), ZgraBuiltinList(1));
  EXPECT_EQ(MemLiveBlocks(), before);
}

// The character-size lists the start-up table holds, and a label that brings no table of
// its own takes the one its request names.
TEST(ResourceList, BuiltInCharacterSizeLists) {
  qeltest::TempDir dir;
  RunningEngine engine(dir.str());
  for (auto [id, records] : {std::pair{99, 10}, std::pair{1, 31}, std::pair{4, 50}}) {
    const void* data = nullptr;
    std::size_t size = 1;
    ASSERT_EQ(RscFindSized(kTagZgra, static_cast<std::uint16_t>(id), &data, &size), kGofOk) << id;
    EXPECT_EQ(RscZgraRecordCount(data, size ? size : SIZE_MAX), static_cast<std::size_t>(records)) << id;
    const auto* words = static_cast<const std::uint8_t*>(data);
    // Every record names a size and a font; the terminator's first word is -1.
    for (int n = 0; n < records; ++n) {
      EXPECT_GT(words[n * 28] | words[n * 28 + 1] << 8, 0) << id << " record " << n + 1;
      EXPECT_GT(words[n * 28 + 2] | words[n * 28 + 3] << 8, 0) << id << " record " << n + 1;
    }
    EXPECT_EQ(words[records * 28] | words[records * 28 + 1] << 8, 0xFFFF) << id;
    LayCreateRequest request{};
    request.rect = GofRect{0, 0, 64, 32};
    request.zgraId = static_cast<std::uint16_t>(id);
    LayLabel* label = nullptr;
    ASSERT_EQ(LayCreate(&request, &label), kGofOk) << id;
    EXPECT_EQ(label->zgrCount, records) << id;
    LayDelete(label);
  }
  LayCreateRequest none{};
  none.rect = GofRect{0, 0, 64, 32};
  none.zgraId = 2;
  LayLabel* label = nullptr;
  EXPECT_EQ(LayCreate(&none, &label) & 0xFFFF, kGofRscNotFound);
}

// Size 0 stands for "length unknown" to every reader, so an empty file must not become an
// entry of size 0: the readers would take the data's own header past the block.
TEST(ResourceList, EmptyFilesAreNotTaken) {
  qeltest::TempDir dir;
  for (const char* name : {"zgr1", "icn00001", "rgn00001"}) WriteFile(dir.file(name), "");
  WriteFile(dir.file("fnt2"), "x");
  WriteFile(dir.file("resource.inf"), "zgr1\nicn00001\nrgn00001\nfnt2\n");
  RunningEngine engine(dir.str());
  EXPECT_EQ(RscGet(kTagZgra, 1), ZgraBuiltinList(1));  // the built-in list stays
  EXPECT_EQ(DataOf(kTagIcon, 1), "<none>");
  EXPECT_EQ(DataOf(kTagRgn, 1), "<none>");
  EXPECT_EQ(DataOf(kTagFont, 2), "x");
}

TEST(ResourceList, FullTableStopsTheListAndKeepsNoBlock) {
  qeltest::TempDir dir;
  WriteFile(dir.file("fnt1"), "a");
  WriteFile(dir.file("fnt2"), "b");
  WriteFile(dir.file("resource.inf"), "fnt1\nfnt2\n");
  RunningEngine engine(dir.str());
  GofResourceTable* t = RscStartTable();
  static int dummy;
  std::uint16_t id = 1000;
  while (t->used < kRscStartCapacity) ASSERT_EQ(RscRegister(t, GofTag("TEST"), id++, 0, &dummy), kGofOk);
  EXPECT_EQ(RscRegister(t, GofTag("TEST"), id, 0, &dummy), kGofRscTableFull);
  // fnt1 and fnt2 are already in; a new id cannot be inserted.
  WriteFile(dir.file("fnt4"), "c");
  WriteFile(dir.file("resource.inf"), "fnt4\nfnt2\n");
  std::size_t before = MemLiveBlocks();
  EXPECT_EQ(RscLoadList(dir.str().c_str()), kGofRscTableFull);
  EXPECT_EQ(MemLiveBlocks(), before);
  EXPECT_EQ(DataOf(kTagFont, 4), "<none>");
}

TEST(ResourceTable, LookupsBySubIdIndexAndReference) {
  qeltest::TempDir dir;
  RunningEngine engine(dir.str());
  static int a, b, c;
  GofResourceTable* t = RscStartTable();
  ASSERT_EQ(RscRegister(t, GofTag("PATT"), 5, 1, &a), kGofOk);
  ASSERT_EQ(RscRegister(t, GofTag("PATT"), 6, 0, &b), kGofOk);
  ASSERT_EQ(RscRegister(t, GofTag("PATT"), 6, 0, &c), kGofOk);  // newest wins
  void* data = &a;
  EXPECT_EQ(RscFind(GofTag("PATT"), 5, 0, &data), kGofRscNotFound);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(RscFind(GofTag("PATT"), 5, kRscAnySubId, &data), kGofOk);
  EXPECT_EQ(data, &a);
  EXPECT_EQ(RscGet(GofTag("PATT"), 6), &c);
  EXPECT_EQ(RscFindNth(GofTag("PATT"), 0, &data), kGofOk);
  EXPECT_EQ(data, &a);
  EXPECT_EQ(RscFindNth(GofTag("PATT"), 2, &data), kGofOk);
  EXPECT_EQ(data, &c);
  EXPECT_EQ(RscFindNth(GofTag("PATT"), 3, &data), kGofRscNotFound);
  EXPECT_EQ(RscFindNth(GofTag("PATT"), -1, &data), kGofNegativeIndex);

  const void* resolved = nullptr;
  EXPECT_EQ(RscResolve(GofTag("PATT"), RscRefNumber(5), &resolved), kGofOk);
  EXPECT_EQ(resolved, &a);
  int direct = 0;
  EXPECT_EQ(RscResolve(GofTag("PATT"), RscRefAddress(&direct), &resolved), kGofOk);
  EXPECT_EQ(resolved, &direct);
  // A number in the device's address range is never taken for an address.
  EXPECT_EQ(RscResolve(GofTag("PATT"), RscRefNumber(0x12345), &resolved), kGofRscNotFound);
  EXPECT_EQ(resolved, nullptr);
  // Negative 32-bit numbers are 16-bit ids.
  ASSERT_EQ(RscRegister(t, GofTag("PATT"), 0xFFFE, 0, &b), kGofOk);
  EXPECT_EQ(RscResolve(GofTag("PATT"), RscRefNumber(0xFFFFFFFEu), &resolved), kGofOk);
  EXPECT_EQ(resolved, &b);
  EXPECT_EQ(GofTag("CODE"), 0x434F4445u);
}

TEST(ResourceTable, CharacterSizeListCountStopsAtTerminatorOrEnd) {
  unsigned char recs[3 * 28] = {};
  recs[0] = 10;
  recs[28] = 12;
  EXPECT_EQ(RscZgraRecordCount(recs, sizeof recs), 3u);  // no terminator: stops at the end
  recs[2 * 28] = 0xFF;
  recs[2 * 28 + 1] = 0xFF;
  EXPECT_EQ(RscZgraRecordCount(recs, sizeof recs), 2u);
  EXPECT_EQ(RscZgraRecordCount(recs, 27), 0u);  // a partial record is not counted
  EXPECT_EQ(RscZgraRecordCount(nullptr, 100), 0u);
}

TEST(SystemRecord, SlotsAndManagerHandlers) {
  void* p = nullptr;
  EXPECT_EQ(SysMgrGet(1234, &p), kGofUnknownManager);
  EXPECT_EQ(SysMgrSet(3100, &p), kGofOk);
  EXPECT_EQ(SysMgrCheck(3100), kGofOk);
  EXPECT_EQ(SysMgrClear(3100), kGofOk);
  EXPECT_EQ(SysMgrCheck(3100), kGofSlotEmpty);
  EXPECT_EQ(SysMgrCheck(5200), kGofUnknownManager);

  MgrTableInit();
  EXPECT_EQ(MgrCall(32, 1, nullptr), kGofManagerAbove31);
  EXPECT_EQ(MgrCall(3, 7, nullptr), kGofNoHandler);
  EXPECT_EQ(MgrCall(3, 1, nullptr), kGofNoHandler);
  EXPECT_EQ(MgrCall(3, 2, nullptr), kGofOk);
  GofClockRecord clock{};
  EXPECT_EQ(MgrCall(kGofClockManager, 2, &clock), kGofOk);
  EXPECT_GE(clock.year, 2020);
  EXPECT_GE(clock.month, 1);
  EXPECT_EQ(MgrSetHandlers(40, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kGofManagerAbove31);
}

}  // namespace
