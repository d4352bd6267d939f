#include "foundation/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/TempDir.h"

namespace {

using qel::CFileInfo;
using qel::CFileInfoArray;
using qel::FindRecord;
using qel::U16;
using qel::Utf16ToUtf8;

// The folder: a.txt (3 bytes), B.TXT (10 bytes), sub/c.txt, sub/deeper/d.log.
class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "sub" / "deeper");
    ASSERT_TRUE(plat::WriteFileAtomic(dir_.file("a.txt"), "abc"));
    ASSERT_TRUE(plat::WriteFileAtomic(dir_.file("B.TXT"), "0123456789"));
    ASSERT_TRUE(plat::WriteFileAtomic(dir_.file("sub/c.txt"), "c"));
    ASSERT_TRUE(plat::WriteFileAtomic(dir_.file("sub/deeper/d.log"), "dd"));
  }

  std::u16string Folder() const { return U16(dir_.str() + "/"); }

  // The paths of the array below the folder, in their order.
  std::vector<std::string> Names(const CFileInfoArray& a) const {
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(Utf16ToUtf8(a.GetAt(i).GetPath()).substr(dir_.str().size() + 1));
    return out;
  }

  qeltest::TempDir dir_;
};

TEST_F(FileSearch, WithoutRecursionOnlyTheFolderItselfCounts) {
  CFileInfoArray a;
  EXPECT_EQ(a.AddFolder(Folder(), u"*", false, CFileInfoArray::kSortPathAscending, false), 2);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"B.TXT", "a.txt"}));  // paths compare case-sensitively
  CFileInfoArray withFolders;
  EXPECT_EQ(withFolders.AddFolder(Folder(), u"*", false, CFileInfoArray::kSortPathAscending, true), 3);
  EXPECT_EQ(Names(withFolders), (std::vector<std::string>{"B.TXT", "a.txt", "sub"}));
}

TEST_F(FileSearch, RecursionWithFoldersListsSubFolderEntriesBeforeTheFiles) {
  CFileInfoArray a;
  std::atomic<std::int32_t> counter{0};
  EXPECT_EQ(a.AddFolder(Folder(), u"*", true, CFileInfoArray::kSortNone, true, nullptr, &counter), 6);
  EXPECT_EQ(counter.load(), 6);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"sub", "sub/deeper", "sub/deeper/d.log", "sub/c.txt", "a.txt", "B.TXT"}));
  EXPECT_TRUE(a.GetAt(0).IsDirectory());
  EXPECT_FALSE(a.GetAt(3).IsDirectory());

  CFileInfoArray sorted;
  EXPECT_EQ(sorted.AddFolder(Folder(), u"*", true, CFileInfoArray::kSortPathDescending, false), 4);
  EXPECT_EQ(Names(sorted), (std::vector<std::string>{"sub/deeper/d.log", "sub/c.txt", "a.txt", "B.TXT"}));
}

TEST_F(FileSearch, MasksMatchIgnoringCaseAndOnlyFiles) {
  struct Case {
    std::u16string_view mask;
    bool recursive;
    std::vector<std::string> names;
  } cases[] = {
      {u"*.txt", false, {"B.TXT", "a.txt"}},
      {u"*.TXT", true, {"B.TXT", "a.txt", "sub/c.txt"}},
      {u"?.log", true, {"sub/deeper/d.log"}},
      {u"a*", false, {"a.txt"}},
      {u"sub", false, {}},  // a folder never matches the file pass
      {u"*.*", true, {"B.TXT", "a.txt", "sub/c.txt", "sub/deeper/d.log"}},
  };
  for (const auto& c : cases) {
    CFileInfoArray a;
    EXPECT_EQ(a.AddFolder(Folder(), std::u16string(c.mask), c.recursive, CFileInfoArray::kSortPathAscending, false),
              static_cast<int>(c.names.size()));
    EXPECT_EQ(Names(a), c.names) << Utf16ToUtf8(c.mask);
  }
}

TEST_F(FileSearch, EntriesCarryPathSizeAttributesAndTimes) {
  ASSERT_EQ(chmod(dir_.file("B.TXT").c_str(), 0444), 0);
  const timespec times[2] = {{1100000000, 0}, {1000000000, 0}};  // access, write
  ASSERT_EQ(utimensat(AT_FDCWD, dir_.file("a.txt").c_str(), times, 0), 0);

  // A folder given with backslashes keeps them in the paths, down into the sub-folders.
  const std::u16string folder = U16(dir_.str() + "\\");
  CFileInfoArray a;
  ASSERT_EQ(a.AddFolder(folder, u"*", true, CFileInfoArray::kSortSizeAscending, true), 6);
  const CFileInfo& first = a.GetAt(0);  // folders have size 0; the later added comes first
  EXPECT_TRUE(first.IsDirectory());
  EXPECT_EQ(first.GetAttributes(), qel::kFileAttributeDirectory);
  const CFileInfo* c = nullptr;
  const CFileInfo* aTxt = nullptr;
  const CFileInfo* bTxt = nullptr;
  for (int i = 0; i < a.GetSize(); ++i) {
    const std::u16string name = a.GetAt(i).GetFileName();
    if (name == u"c.txt") c = &a.GetAt(i);
    if (name == u"a.txt") aTxt = &a.GetAt(i);
    if (name == u"B.TXT") bTxt = &a.GetAt(i);
  }
  ASSERT_TRUE(c && aTxt && bTxt);
  EXPECT_EQ(c->GetPath(), folder + u"sub\\c.txt");
  EXPECT_EQ(aTxt->GetSize(), 3u);
  EXPECT_EQ(bTxt->GetSize(), 10u);
  EXPECT_EQ(a.GetAt(a.GetSize() - 1).GetFileName(), u"B.TXT");  // the largest last
  EXPECT_EQ(aTxt->GetAttributes(), qel::kFileAttributeNormal);
  EXPECT_EQ(bTxt->GetAttributes(), qel::kFileAttributeReadOnly);
  EXPECT_EQ(aTxt->GetLastWriteTime(), 1000000000);
  EXPECT_EQ(aTxt->GetLastAccessTime(), 1100000000);
  EXPECT_GT(aTxt->GetCreationTime(), 0);
  EXPECT_EQ(aTxt->GetCallerValue(), 0u);
}

TEST_F(FileSearch, AnAbortFlagSetBeforehandStopsAfterTheFirstEntry) {
  const std::atomic<bool> abort{true};
  CFileInfoArray a;
  std::atomic<std::int32_t> counter{0};
  // The first entry is the folder itself ("."), which adds nothing.
  EXPECT_EQ(a.AddFolder(Folder(), u"*", true, CFileInfoArray::kSortPathAscending, true, &abort, &counter), 0);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(counter.load(), 0);
  const std::atomic<bool> goOn{false};
  EXPECT_EQ(a.AddFolder(Folder(), u"*", true, CFileInfoArray::kSortPathAscending, true, &goOn), 6);
}

TEST_F(FileSearch, LinksToFoldersAreListedButNotSearched) {
  ASSERT_EQ(symlink("..", dir_.file("sub/up").c_str()), 0);  // a loop
  ASSERT_EQ(symlink("a.txt", dir_.file("link.txt").c_str()), 0);
  CFileInfoArray a;
  EXPECT_EQ(a.AddFolder(Folder(), u"*", true, CFileInfoArray::kSortPathAscending, true), 8);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"B.TXT", "a.txt", "link.txt", "sub", "sub/c.txt", "sub/deeper",
                                                "sub/deeper/d.log", "sub/up"}));
  EXPECT_EQ(a.GetAt(2).GetSize(), 3u);  // a link to a file counts as that file
  EXPECT_TRUE(a.GetAt(7).IsDirectory());
}

TEST_F(FileSearch, AMissingFolderAddsNothingAndAFolderWithoutSeparatorWorks) {
  CFileInfoArray a;
  EXPECT_EQ(a.AddFolder(U16(dir_.file("none/")), u"*", true, CFileInfoArray::kSortPathAscending, true), 0);
  EXPECT_EQ(a.AddFolder(U16(dir_.str()), u"*.txt", false, CFileInfoArray::kSortPathAscending, false), 2);
  EXPECT_EQ(a.GetAt(1).GetPath(), U16(dir_.file("a.txt")));

  // No folder at all is the current one, never the root.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path() / "sub");
  CFileInfoArray here;
  const int added = here.AddFolder(u"", u"*", false, CFileInfoArray::kSortPathAscending, true);
  std::filesystem::current_path(before);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(here.GetAt(0).GetPath(), u"c.txt");
  EXPECT_EQ(here.GetAt(1).GetPath(), u"deeper");
}

CFileInfo Entry(const std::u16string& name, std::uint64_t size) {
  FindRecord r;
  r.name = name;
  r.size = size;
  r.attributes = qel::kFileAttributeNormal;
  CFileInfo info;
  info.SetFromFindData(r, u"C:\\Daten\\", 7);
  return info;
}

std::vector<std::u16string> FileNames(const CFileInfoArray& a) {
  std::vector<std::u16string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i).GetFileName());
  return out;
}

TEST(FileInfoArray, InsertSortedKeepsEachModesOrderWithTheNewestFirstAmongEquals) {
  struct Case {
    int mode;
    std::vector<std::u16string> order;
    std::vector<int> indices;
  } cases[] = {
      // Added: b.txt (5), a.txt (9), c.txt (5), A.txt (1).
      {CFileInfoArray::kSortPathAscending, {u"A.txt", u"a.txt", u"b.txt", u"c.txt"}, {0, 0, 2, 0}},
      {CFileInfoArray::kSortPathDescending, {u"c.txt", u"b.txt", u"a.txt", u"A.txt"}, {0, 1, 0, 3}},
      {CFileInfoArray::kSortSizeAscending, {u"A.txt", u"c.txt", u"b.txt", u"a.txt"}, {0, 1, 0, 0}},
      {CFileInfoArray::kSortSizeDescending, {u"a.txt", u"c.txt", u"b.txt", u"A.txt"}, {0, 0, 1, 3}},
      {CFileInfoArray::kSortNone, {u"b.txt", u"a.txt", u"c.txt", u"A.txt"}, {0, 1, 2, 3}},
      {1, {u"b.txt", u"a.txt", u"c.txt", u"A.txt"}, {0, 1, 2, 3}},
      {6, {u"b.txt", u"a.txt", u"c.txt", u"A.txt"}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    CFileInfoArray a;
    std::vector<int> indices;
    for (const auto& [name, size] : {std::pair{u"b.txt", 5}, {u"a.txt", 9}, {u"c.txt", 5}, {u"A.txt", 1}})
      indices.push_back(a.InsertSorted(Entry(name, size), c.mode));
    EXPECT_EQ(FileNames(a), c.order) << c.mode;
    EXPECT_EQ(indices, c.indices) << c.mode;
  }
}

TEST(FileInfoArray, GetAtOutOfRangeGivesAnEmptyEntry) {
  CFileInfoArray a;
  a.InsertSorted(Entry(u"x.txt", 1), CFileInfoArray::kSortNone);
  EXPECT_EQ(a.GetAt(0).GetFileName(), u"x.txt");
  EXPECT_EQ(a.GetAt(0).GetCallerValue(), 7u);
  for (int bad : {-1, 1, 1000}) {
    EXPECT_EQ(a.GetAt(bad).GetPath(), u"");
    EXPECT_EQ(a.GetAt(bad).GetAttributes(), 0xFFFFFFFFu);  // as a fresh entry
    EXPECT_FALSE(a.GetAt(bad).IsDirectory());
  }
}

TEST(FileInfo, NamePartsOfThePath) {
  struct Case {
    std::u16string_view folder, name, extension, title, fileName;
  } cases[] = {
      {u"C:\\Daten.alt\\", u"Markt.qel", u".qel", u"Markt", u"Markt.qel"},
      {u"/daten.alt/", u"README", u"", u"README", u"README"},
      {u"/d/", u"archiv.tar.gz", u".gz", u"archiv.tar", u"archiv.tar.gz"},
      {u"/d/", u".profile", u".profile", u"", u".profile"},
      {u"", u"x.", u".", u"x", u"x."},
  };
  for (const auto& c : cases) {
    FindRecord r;
    r.name = std::u16string(c.name);
    CFileInfo info;
    info.SetFromFindData(r, std::u16string(c.folder), 0);
    EXPECT_EQ(info.GetExtension(), c.extension) << Utf16ToUtf8(c.name);
    EXPECT_EQ(info.GetTitle(), c.title) << Utf16ToUtf8(c.name);
    EXPECT_EQ(info.GetFileName(), c.fileName) << Utf16ToUtf8(c.name);
  }
}

}  // namespace
