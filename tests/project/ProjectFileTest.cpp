// The project file: the tree written, what a load gives back, the embedded files, and what a
// damaged or hostile file does.
#include "project/file/XmlSolutionRsc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <dlfcn.h>
#include <unistd.h>

#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "foundation/TextConv.h"
#include "project/Combination.h"
#include "project/file/ProjectFileNames.h"
#include "support/CaptureMessages.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

namespace {

using qel::U16;
namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Schema() { return qeltest::ProjectSchema(); }

// xmllint reads the file and the schema written from the file's description validates it.
void ExpectValid(const std::string& path) {
  qeltest::ProgramFiles files;
  files.err = path + ".lint";
  EXPECT_EQ(qeltest::RunProgram({"xmllint", "--noout", "--nonet", "--relaxng", Schema(), path}, files), 0)
      << Slurp(files.err).substr(0, 2000);
}

// Equal files; else the first line that differs.
void ExpectSameFile(const std::string& a, const std::string& b) {
  std::istringstream x(Slurp(a)), y(Slurp(b));
  std::string lx, ly;
  for (int line = 1;; ++line) {
    const bool gx = static_cast<bool>(std::getline(x, lx));
    const bool gy = static_cast<bool>(std::getline(y, ly));
    if (!gx && !gy) return;
    if (gx != gy || lx != ly) {
      std::size_t at = 0;
      while (at < lx.size() && at < ly.size() && lx[at] == ly[at]) ++at;
      const std::size_t from = at > 40 ? at - 40 : 0;
      ADD_FAILURE() << a << " and " << b << " differ in line " << line << ":\n" << lx.substr(from, 120) << "\n" << ly.substr(from, 120);
      return;
    }
    lx.clear();
    ly.clear();
  }
}

std::string Bytes(std::size_t n, int seed) {
  std::string b(n, '\0');
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return b;
}

CHalvornLogo* AddLogo(CCombination& c, int32_t number, const std::string& bytes) {
  char name[16];
  std::snprintf(name, sizeof name, "icn%05d", number);
  Spit(qel::Utf16ToUtf8(c.GetFolder()) + "/" + name, bytes);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(number);
  logo->SetName(u"Logo " + U16(std::to_string(number)));
  logo->SetFileName(U16(name));
  logo->SetWidth(16);
  logo->SetHeight(2);
  EXPECT_TRUE(c.AddResource(logo, nullptr));
  return logo;
}

class ProjectFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.file(name); }

  bool Save(const std::string& path, const std::vector<CCombination*>& list) {
    CXmlSolutionRsc writer;
    return writer.Save(U16(path), list);
  }
  CombinationList Load(const std::string& path, bool* ok = nullptr) {
    CombinationList list;
    CXmlSolutionRsc reader;
    const bool loaded = reader.Load(U16(path), &list);
    if (ok) *ok = loaded;
    return list;
  }
  // A project file of one Vy combination with the given body (inside VERBUND).
  std::string Project(const std::string& body, const std::string& build = "239") {
    const std::string path = Path("p.qel");
    Spit(path, "<?xml version=\"1.0\"?><dataroot><VERBUND NAME=\"v\" DEVICE_TYPE=\"2\" VERSION=\"5.24\" BUILD=\"" +
                   build + "\">" + body + "</VERBUND></dataroot>");
    return path;
  }

  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
};

TEST_F(ProjectFileTest, SavedLoadedAndSavedAgainIsTheSameFile) {
  fs::create_directory(Path("rsc"));
  CCombination comb(U16(Path("rsc")), u"Vy <1> & \"x\"\x01", kDeviceVy);
  comb.CreateDefaultCodeStructures();
  CHalvornLogo* a = AddLogo(comb, 1, Bytes(256, 1));
  CHalvornLogo* b = AddLogo(comb, 2, Bytes(257, 2));
  AddLogo(comb, 3, "");
  b->AddUser(a);
  auto* code = new CHalvornCode;
  code->SetNumber(5);
  code->SetName(u"Eigene");
  code->SetXml(CCombination::DefaultCodeStructureXml(kDeviceVy, 5, 3));
  ASSERT_TRUE(comb.AddResource(code, nullptr));
  code->AddUser(a);

  const std::string first = Path("1.qel"), second = Path("2.qel"), third = Path("3.qel");
  ASSERT_TRUE(Save(first, {&comb}));
  ExpectValid(first);
  const std::string text = Slurp(first);
  // Built-in code structures stay out; chunks of 256 bytes; an empty file has no DATA.
  EXPECT_EQ(text.find("NUMMER=\"1031\""), std::string::npos);
  EXPECT_NE(text.find("FILENAME=\"icn00001\" SIZE=\"256\" PARTS=\"1\" PARTSIZE=\"256\""), std::string::npos);
  EXPECT_NE(text.find("FILENAME=\"icn00002\" SIZE=\"257\" PARTS=\"2\""), std::string::npos);
  EXPECT_NE(text.find("FILENAME=\"icn00003\" SIZE=\"0\" PARTS=\"0\" PARTSIZE=\"256\" MD5=\"D41D8CD98F00B204E9800998ECF8427E\"/>"),
            std::string::npos);
  EXPECT_NE(text.find("<ID>4026793985</ID>"), std::string::npos);  // logo 1 uses logo 2
  EXPECT_NE(text.find("NAME=\"Vy &lt;1&gt; &amp; &quot;x&quot;\""), std::string::npos);  // control character dropped

  CombinationList loaded = Load(first);
  ASSERT_EQ(loaded.size(), 1u);
  CCombination& back = *loaded.front();
  EXPECT_EQ(back.GetDeviceType(), kDeviceVy);
  EXPECT_NE(back.GetFolder(), comb.GetFolder());
  // The embedded files come back byte for byte into the new working folder, and into the logos.
  const std::string folder = qel::Utf16ToUtf8(back.GetFolder());
  EXPECT_EQ(Slurp(folder + "/icn00001"), Bytes(256, 1));
  EXPECT_EQ(Slurp(folder + "/icn00002"), Bytes(257, 2));
  EXPECT_EQ(Slurp(folder + "/icn00003"), "");
  EXPECT_TRUE(fs::exists(folder + "/icn00003"));
  auto* logo2 = static_cast<CHalvornLogo*>(back.FindResource(kResourceLogo, 2));
  ASSERT_TRUE(logo2);
  EXPECT_EQ(logo2->GetFileData().size(), 257u);
  EXPECT_EQ(logo2->GetWidth(), 16);
  EXPECT_TRUE(logo2->IsUsedBy(back.FindResource(kResourceLogo, 1)));
  back.CreateDefaultCodeStructures();

  ASSERT_TRUE(Save(second, {&back}));
  CombinationList again = Load(second);
  ASSERT_EQ(again.size(), 1u);
  ASSERT_TRUE(Save(third, {again.front().get()}));
  // The first save may hold the defaults of records never read; from the second on, the file
  // is what a load gives back.
  ExpectSameFile(second, third);
  ExpectValid(third);
}

// Every file flushed to disk in this process, by the folder it lies in: the test program's
// own fsync, which hands on to the C library's.
std::vector<std::string>& Flushed() {
  static std::vector<std::string> folders;
  return folders;
}

extern "C" int fsync(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n > 0) Flushed().push_back(fs::path(std::string(target, static_cast<std::size_t>(n))).parent_path().string());
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  return real ? real(fd) : 0;
}

std::size_t FlushedIn(const std::string& folder) {
  const std::string want = fs::weakly_canonical(folder).string();
  std::size_t n = 0;
  for (const std::string& f : Flushed()) n += f == want;
  return n;
}

// The working folder is rebuilt from the project: its embedded files are written without a
// flush to disk each; the project file itself is flushed.
TEST_F(ProjectFileTest, OnlyTheProjectFileIsFlushedToDisk) {
  fs::create_directory(Path("rsc"));
  CCombination comb(U16(Path("rsc")), u"v", kDeviceVy);
  for (int32_t n = 1; n <= 5; ++n) AddLogo(comb, n, Bytes(300, n));
  const std::string path = Path("f.qel");
  Flushed().clear();
  ASSERT_TRUE(Save(path, {&comb}));
  EXPECT_EQ(FlushedIn(dir.str()), 1u);
  Flushed().clear();
  CombinationList loaded = Load(path);
  ASSERT_EQ(loaded.size(), 1u);
  const std::string folder = qel::Utf16ToUtf8(loaded.front()->GetFolder());
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Slurp(folder + "/icn0000" + std::to_string(n)), Bytes(300, n));
  EXPECT_EQ(FlushedIn(folder), 0u);
  EXPECT_TRUE(Flushed().empty()) << Flushed().front();
}

// A logo whose file is gone is saved without FILE, and the user hears which.
TEST_F(ProjectFileTest, AMissingFileIsSaidAndLeftOut) {
  CCombination comb(u"", u"c", kDeviceVy);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(4);
  logo->SetName(u"Weg");
  logo->SetFileName(u"icn00004");
  ASSERT_TRUE(comb.AddResource(logo, nullptr));
  const std::string path = Path("m.qel");
  ASSERT_TRUE(Save(path, {&comb}));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("not found!\nLogo 'Weg' (4) not available"), std::string::npos) << messages.text(0);
  EXPECT_EQ(Slurp(path).find("<FILE"), std::string::npos);
  ExpectValid(path);
}

TEST_F(ProjectFileTest, CombinationsComeBackInReverseOrder) {
  CCombination qo(u"", u"qo", kDeviceQo), ry(u"", u"ry", kDeviceRy);
  const std::string path = Path("two.qel");
  ASSERT_TRUE(Save(path, {&qo, &ry}));
  ExpectValid(path);
  CombinationList list = Load(path);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetName(), u"ry");
  EXPECT_EQ(list[1]->GetDeviceType(), kDeviceQo);
  // An empty list gives the root alone.
  ASSERT_TRUE(Save(path, {}));
  EXPECT_NE(Slurp(path).find("<dataroot/>"), std::string::npos);
  bool ok = false;
  EXPECT_TRUE(Load(path, &ok).empty());
  EXPECT_TRUE(ok);
}

TEST_F(ProjectFileTest, ReadingIsTolerant) {
  const std::string path = Path("t.qel");
  Spit(path,
       "<?xml version=\"1.0\"?><dataroot><x><VERBUND name=\"a\" DEVICE_TYPE=\" 256ab\"><logo id=\"4026793985\" "
       "Name=\"L\" WIDTH=\"12ab\" HEIGHT=\"abc\"/><LOGO ID=\"4026793985\"/><!-- c --><UNKNOWN/></VERBUND></x>"
       "<VERBUND NAME=\"b\"/><verbund NAME=\"c\"/></dataroot>");
  CombinationList list = Load(path);
  ASSERT_EQ(list.size(), 2u);
  // The second takes the type of the one before it; "verbund" is no combination.
  EXPECT_EQ(list[0]->GetName(), u"b");
  EXPECT_EQ(list[0]->GetDeviceType(), kDeviceRy);
  CCombination& a = *list[1];
  EXPECT_EQ(a.GetDeviceType(), kDeviceRy);
  auto* first = static_cast<CHalvornLogo*>(a.FindResource(kResourceLogo, 1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetName(), u"L");
  EXPECT_EQ(first->GetWidth(), 12);
  EXPECT_EQ(first->GetHeight(), 0);
  // A duplicate number takes the next free one.
  EXPECT_TRUE(a.FindResource(kResourceLogo, 2));
}

TEST_F(ProjectFileTest, DamagedFilesGiveAClearAnswer) {
  bool ok = true;
  EXPECT_TRUE(Load(Path("missing.qel"), &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(messages.empty());
  Spit(Path("bad.qel"), "<dataroot><VERBUND>");
  EXPECT_TRUE(Load(Path("bad.qel"), &ok).empty());
  EXPECT_FALSE(ok);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.caption(0), "Parse Error");
  // Saving into a folder that does not exist fails without a message and leaves nothing.
  messages.clear();
  CCombination comb(u"", u"c", kDeviceVy);
  EXPECT_FALSE(Save(Path("no/such/p.qel"), {&comb}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectFileTest, OnlyPlainDeviceFileNames) {
  struct Case {
    const char16_t* name;
    DeviceFileKind kind;
    bool ok;
  };
  for (const Case& c : {Case{u"icn00001", DeviceFileKind::kLogo, true}, Case{u"ICN12345", DeviceFileKind::kLogo, true},
                        Case{u"fnt01048", DeviceFileKind::kFont, true}, Case{u"GofZgr.bin", DeviceFileKind::kSizeTable, true},
                        Case{u"icn00001", DeviceFileKind::kFont, false}, Case{u"icn0001", DeviceFileKind::kLogo, false},
                        Case{u"icn000012", DeviceFileKind::kLogo, false}, Case{u"../icn00001", DeviceFileKind::kLogo, false},
                        Case{u"/tmp/icn00001", DeviceFileKind::kLogo, false}, Case{u"icn0000/", DeviceFileKind::kLogo, false},
                        Case{u"..\\gofzgr.bin", DeviceFileKind::kSizeTable, false}, Case{u"", DeviceFileKind::kLogo, false}})
    EXPECT_EQ(IsDeviceFileName(c.name, c.kind), c.ok) << qel::Utf16ToUtf8(c.name);
}

// Embedded files that are not sound are left out; nothing lands outside the folder.
TEST_F(ProjectFileTest, HostileEmbeddedFilesAreSkipped) {
  // "AAEC" is the bytes 00 01 02, whose MD5 is below.
  const std::string md5 = "B95F67F61EBB03619622D798F45FC2D3";
  auto file = [&](const std::string& name, const std::string& size, const std::string& parts, const std::string& digest,
                  const std::string& data) {
    return "<FILE FILENAME=\"" + name + "\" SIZE=\"" + size + "\" PARTS=\"" + parts + "\" PARTSIZE=\"256\" MD5=\"" +
           digest + "\">" + data + "</FILE>";
  };
  const std::string chunk = "<DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\" PART=\"0\" SIZE=\"3\">AAEC</DATA>";
  const std::string badChunk = "<DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\" PART=\"0\" SIZE=\"3\">A*EC</DATA>";
  struct Case {
    std::string what, logoFileName, fileXml;
    bool extracted;
  };
  const std::vector<Case> cases = {
      {"sound", "icn00001", file("icn00001", "3", "1", md5, chunk), true},
      {"digest in lower case", "icn00001", file("icn00001", "3", "1", "b95f67f61ebb03619622d798f45fc2d3", chunk), true},
      {"path up", "../icn00001", file("../icn00001", "3", "1", md5, chunk), false},
      {"absolute path", "icn00001", file(Path("outside"), "3", "1", md5, chunk), false},
      {"huge size", "icn00001", file("icn00001", "4294967295", "16777216", md5, chunk), false},
      {"size beyond the chunks", "icn00001", file("icn00001", "300", "2", md5, chunk), false},
      {"bad base64", "icn00001", file("icn00001", "3", "1", md5, badChunk), false},
      {"wrong digest", "icn00001", file("icn00001", "3", "1", std::string(32, '0'), chunk), false},
      {"no attributes", "icn00001", "<FILE>" + chunk + "</FILE>", false},
      {"no data", "icn00001", file("icn00001", "3", "1", md5, ""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Project("<LOGO ID=\"4026793985\" FILENAME=\"" + c.logoFileName + "\">" + c.fileXml + "</LOGO>");
    qeltest::CaptureMessages said;
    CombinationList list = Load(path);
    ASSERT_EQ(list.size(), 1u);
    const std::string folder = qel::Utf16ToUtf8(list.front()->GetFolder());
    auto* logo = static_cast<CHalvornLogo*>(list.front()->FindResource(kResourceLogo, 1));
    ASSERT_TRUE(logo);
    EXPECT_EQ(fs::exists(folder + "/icn00001"), c.extracted);
    EXPECT_EQ(logo->GetFileData().size(), c.extracted ? 3u : 0u);
    EXPECT_FALSE(fs::exists(Path("outside")));
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "icn00001"));
    // A logo whose file did not come whole is missing its file, and the user is told once
    // which (bad base64 has its decoder's word before).
    EXPECT_EQ(logo->HasFileName(), c.extracted);
    if (c.extracted) EXPECT_TRUE(said.messages().empty());
    else EXPECT_EQ(said.text(said.messages().size() - 1), "Logo 1: eingebettete Datei beschädigt");
    int named = 0;
    for (std::size_t i = 0; i < said.messages().size(); ++i) named += said.text(i).find("Logo 1") != std::string::npos;
    EXPECT_EQ(named, c.extracted ? 0 : 1);
  }
}

TEST_F(ProjectFileTest, OldBuildsUseTheFolderBesideTheProject) {
  const std::string old = Project("<LOGO ID=\"4026793985\" FILENAME=\"icn00001\"/>", "146");
  fs::create_directory(Path("p.rsc"));
  Spit(Path("p.rsc/icn00001"), "abc");
  CombinationList list = Load(old);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(qel::Utf16ToUtf8(list.front()->GetFolder()), Path("p.rsc"));
  list.clear();
  EXPECT_TRUE(fs::exists(Path("p.rsc/icn00001")));  // never deleted

  // A file under the combination goes into its folder and to no resource; the folder goes
  // with the combination.
  const std::string md5 = "B95F67F61EBB03619622D798F45FC2D3";
  const std::string path =
      Project("<VARLIST/><FILE FILENAME=\"gofzgr.bin\" SIZE=\"3\" PARTS=\"1\" PARTSIZE=\"256\" MD5=\"" + md5 +
              "\"><DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\">AAEC</DATA></FILE>");
  list = Load(path);
  ASSERT_EQ(list.size(), 1u);
  const std::string folder = qel::Utf16ToUtf8(list.front()->GetFolder());
  EXPECT_EQ(Slurp(folder + "/gofzgr.bin"), std::string("\0\1\2", 3));
  list.clear();
  EXPECT_FALSE(fs::exists(folder));
}

// Files directly under the combination: every plain device file name is written into its
// folder; any other name is left there and the user is told which.
TEST_F(ProjectFileTest, FilesUnderTheCombinationAreWrittenOrNamed) {
  const std::string md5 = "B95F67F61EBB03619622D798F45FC2D3";
  auto file = [&](const std::string& name) {
    return "<FILE FILENAME=\"" + name + "\" SIZE=\"3\" PARTS=\"1\" PARTSIZE=\"256\" MD5=\"" + md5 +
           "\"><DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\">AAEC</DATA></FILE>";
  };
  CombinationList list = Load(Project("<VARLIST/>" + file("gofzgr.bin") + file("icn00007") + file("FNT00003") +
                                      file("notes.txt") + file("../icn00008")));
  ASSERT_EQ(list.size(), 1u);
  const std::string folder = qel::Utf16ToUtf8(list.front()->GetFolder());
  for (const char* name : {"gofzgr.bin", "icn00007", "FNT00003"})
    EXPECT_EQ(Slurp(folder + "/" + name), std::string("\0\1\2", 3)) << name;
  EXPECT_FALSE(fs::exists(folder + "/notes.txt"));
  EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "icn00008"));
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_EQ(messages.text(0),
            "Die eingebettete Datei 'notes.txt' des Verbunds wurde nicht übernommen: ihr Name ist kein Name einer "
            "Gerätedatei.");
  EXPECT_NE(messages.text(1).find("'../icn00008'"), std::string::npos) << messages.text(1);
}

TEST_F(ProjectFileTest, RenumberedLogosKeepFilesApart) {
  const std::string md5a = "B95F67F61EBB03619622D798F45FC2D3";  // 00 01 02
  const std::string md5b = "1507856916922D156DE0C9D75BB2B259";  // 03 04 05
  auto logo = [](const std::string& data, const std::string& md5) {
    return "<LOGO ID=\"4026793985\" FILENAME=\"icn00001\"><FILE FILENAME=\"icn00001\" SIZE=\"3\" PARTS=\"1\" "
           "PARTSIZE=\"256\" MD5=\"" + md5 + "\"><DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
           "dt:dt=\"bin.base64\">" + data + "</DATA></FILE></LOGO>";
  };
  CombinationList list = Load(Project(logo("AAEC", md5a) + logo("AwQF", md5b)));
  ASSERT_EQ(list.size(), 1u);
  const std::string folder = qel::Utf16ToUtf8(list.front()->GetFolder());
  auto* second = static_cast<CHalvornLogo*>(list.front()->FindResource(kResourceLogo, 2));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetFileName(), u"icn00002");
  EXPECT_EQ(Slurp(folder + "/icn00001"), std::string("\0\1\2", 3));
  EXPECT_EQ(Slurp(folder + "/icn00002"), std::string("\3\4\5", 3));
}

// Two logos that name one file: each keeps its own picture in a file of its own, through a
// save and a load again.
TEST_F(ProjectFileTest, LogosNamingOneFileKeepTheirOwn) {
  const std::string md5a = "B95F67F61EBB03619622D798F45FC2D3";  // 00 01 02
  const std::string md5b = "1507856916922D156DE0C9D75BB2B259";  // 03 04 05
  auto logo = [](const std::string& id, const std::string& data, const std::string& md5) {
    return "<LOGO ID=\"" + id + "\" FILENAME=\"icn00001\"><FILE FILENAME=\"icn00001\" SIZE=\"3\" PARTS=\"1\" "
           "PARTSIZE=\"256\" MD5=\"" + md5 + "\"><DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
           "dt:dt=\"bin.base64\">" + data + "</DATA></FILE></LOGO>";
  };
  // Logo 1 and logo 2 (kind 0xF004, numbers 1 and 2).
  CombinationList list = Load(Project(logo("4026793985", "AAEC", md5a) + logo("4026793986", "AwQF", md5b)));
  ASSERT_EQ(list.size(), 1u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto* first = static_cast<CHalvornLogo*>(list.front()->FindResource(kResourceLogo, 1));
    auto* second = static_cast<CHalvornLogo*>(list.front()->FindResource(kResourceLogo, 2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetFileName(), u"icn00001");
    EXPECT_EQ(second->GetFileName(), u"icn00002");
    const std::string folder = qel::Utf16ToUtf8(list.front()->GetFolder());
    EXPECT_EQ(Slurp(folder + "/icn00001"), std::string("\0\1\2", 3));
    EXPECT_EQ(Slurp(folder + "/icn00002"), std::string("\3\4\5", 3));
    const std::string saved = Path("saved" + std::to_string(round) + ".qel");
    ASSERT_TRUE(Save(saved, {list.front().get()}));
    list = Load(saved);
    ASSERT_EQ(list.size(), 1u);
  }
}

// A file that claims far more bytes than its chunks carry is refused before anything is
// reserved for it; the project reads and the logo has no file.
TEST_F(ProjectFileTest, ClaimsBeyondTheCarriedBytesAreRefused) {
  constexpr int kChunks = 4000;
  std::string data;
  for (int i = 0; i < kChunks; ++i) data += "<DATA/>";
  const std::string path = Project("<LOGO ID=\"4026793985\" FILENAME=\"icn00001\"><FILE FILENAME=\"icn00001\" SIZE=\"" +
                                   std::to_string(256 * kChunks) + "\" PARTS=\"" + std::to_string(kChunks) +
                                   "\" PARTSIZE=\"256\" MD5=\"B95F67F61EBB03619622D798F45FC2D3\">" + data + "</FILE></LOGO>");
  bool ok = false;
  CombinationList list = Load(path, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(list.size(), 1u);
  auto* logo = static_cast<CHalvornLogo*>(list.front()->FindResource(kResourceLogo, 1));
  ASSERT_TRUE(logo);
  EXPECT_TRUE(logo->GetFileData().empty());
  EXPECT_FALSE(fs::exists(qel::Utf16ToUtf8(list.front()->GetFolder()) + "/icn00001"));
}

}  // namespace
