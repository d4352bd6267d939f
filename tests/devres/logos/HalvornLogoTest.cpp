// The logo resource: its file in the device folder, renaming as a move, importing as a copy,
// its archive form, the properties dialog and the VyNet export through their interfaces.
#include "devres/logos/HalvornLogo.h"

#include <gtest/gtest.h>

#include "../resources/FakeCombination.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/LogoExchange.h"
#include "devres/logos/LogoOptionsEditor.h"
#include "devres/resources/VyNetTargetDevice.h"
#include "exchange/qo/TableTextFile.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/FileOps.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::U16;
using Bytes = std::vector<std::uint8_t>;

// A combination whose device folder is a folder of the test's own.
class FolderCombination : public restest::FakeCombination {
 public:
  explicit FolderCombination(std::string folder, DeviceType type = kDeviceVy)
      : FakeCombination(type), m_folder(std::move(folder)) {}
  std::u16string GetDeviceFolder() const override { return U16(m_folder); }

  // A logo resource with the number, its file written into the folder.
  CHalvornLogo* AddLogo(int32_t number, const std::string& bytes = std::string("\0\x01\0\x01\x80\0", 6)) {
    auto* logo = new CHalvornLogo;
    logo->SetNumber(number);
    char name[16];
    std::snprintf(name, sizeof name, "icn%05d", number);
    EXPECT_TRUE(plat::WriteFileAtomic(m_folder + "/" + name, bytes));
    logo->SetFileName(U16(name));
    EXPECT_TRUE(AddResource(logo, nullptr));
    return logo;
  }

 private:
  std::string m_folder;
};

std::string Read(const std::string& path) {
  std::string s;
  return plat::ReadWholeFile(path, s) ? s : "(missing)";
}

TEST(HalvornLogo, KindIdAndPaths) {
  CHalvornLogo logo;
  EXPECT_EQ(logo.GetKind(), kResourceLogo);
  EXPECT_EQ(logo.GetUniqueId(), 0xF004FFFFu);
  logo.SetNumber(12);
  EXPECT_EQ(logo.GetUniqueId(), 0xF004000Cu);
  EXPECT_FALSE(logo.HasFileName());
  logo.SetFileName(u"C:\\a\\b\\icn00012");
  EXPECT_EQ(logo.GetFileName(), u"icn00012");
  logo.SetFileName(u"/srv/res/icn00007.bin");
  EXPECT_EQ(logo.GetFileName(), u"icn00007.bin");
  logo.SetFileName(std::u16string(300, u'x') + u"." + std::u16string(300, u'e'));
  EXPECT_EQ(logo.GetFileName(), std::u16string(256, u'x') + u"." + std::u16string(255, u'e'));
  logo.SetFileName(u"icn00012");
  EXPECT_EQ(logo.GetFilePath(true), u"icn00012");  // no owner: the bare name

  FolderCombination combi("/srv/x");
  auto* owned = new CHalvornLogo;
  owned->SetNumber(12);
  owned->SetFileName(u"icn00012");
  ASSERT_TRUE(combi.AddResource(owned, nullptr));
  EXPECT_EQ(owned->GetFilePath(true), u"/srv/x/icn00012");
  EXPECT_EQ(owned->GetFilePath(false), u"icn00012");
  FolderCombination noFolder("");
  auto* bare = new CHalvornLogo;
  bare->SetFileName(u"icn00012");
  ASSERT_TRUE(noFolder.AddResource(bare, nullptr));
  EXPECT_EQ(bare->GetFilePath(true), u"icn00012");
}

TEST(HalvornLogo, RenameMovesTheFile) {
  qeltest::TempDir dir;
  FolderCombination combi(dir.str());
  qeltest::CaptureMessages messages;
  CHalvornLogo* logo = combi.AddLogo(12);
  combi.AddLogo(30);
  logo->SetName(u"Alt");

  EXPECT_FALSE(logo->Rename(u"Alt", 12));             // nothing changes
  EXPECT_TRUE(logo->Rename(u"Neu", 12));              // the name only: no file moves
  EXPECT_EQ(logo->GetName(), u"Neu");
  EXPECT_TRUE(plat::FileExists(dir.file("icn00012")));
  EXPECT_FALSE(logo->Rename(u"Neu", 0));
  EXPECT_FALSE(logo->Rename(u"Neu", 10000));
  EXPECT_FALSE(logo->Rename(u"Anders", 10000));       // out of range, but the new name stays
  EXPECT_EQ(logo->GetName(), u"Anders");
  EXPECT_TRUE(messages.empty());

  EXPECT_FALSE(logo->Rename(u"Anders", 30));          // number taken
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Eine Ressource mit dieser Id existiert bereits!");
  EXPECT_EQ(logo->GetNumber(), 12);

  EXPECT_TRUE(logo->Rename(u"Anders", 9999));
  EXPECT_EQ(logo->GetNumber(), 9999);
  EXPECT_EQ(logo->GetFileName(), u"icn09999");
  EXPECT_FALSE(plat::FileExists(dir.file("icn00012")));
  EXPECT_EQ(Read(dir.file("icn09999")), std::string("\0\x01\0\x01\x80\0", 6));

  // A failed move (the file is gone) keeps number and file name.
  ASSERT_TRUE(plat::DeletePath(dir.file("icn09999")));
  EXPECT_FALSE(logo->Rename(u"Anders", 77));
  EXPECT_EQ(logo->GetNumber(), 9999);
  EXPECT_EQ(logo->GetFileName(), u"icn09999");

  // A placeholder without a file moves nothing, least of all the folder itself.
  auto* placeholder = new CHalvornLogo;
  placeholder->SetNumber(40);
  ASSERT_TRUE(combi.AddResource(placeholder, nullptr));
  EXPECT_FALSE(placeholder->Rename(u"P", 41));
  EXPECT_EQ(placeholder->GetNumber(), 40);
  EXPECT_TRUE(plat::DirectoryExists(dir.str()));
  EXPECT_TRUE(plat::FileExists(dir.file("icn00030")));

  // Without an owner nothing changes.
  CHalvornLogo loose;
  EXPECT_FALSE(loose.Rename(u"x", 5));
  EXPECT_EQ(loose.GetName(), u"-");
}

TEST(HalvornLogo, ImportCopiesTheFileIntoTheOtherCombination) {
  qeltest::TempDir from, to;
  FolderCombination source(from.str());
  CHalvornLogo* original = source.AddLogo(5, std::string("\0\x02\0\x01\xC0\0", 6));
  original->SetName(u"Firma");
  original->SetWidth(2);
  original->SetHeight(1);
  original->SetLogoCompression(2);
  original->SetSendSelect(0);

  CHalvornLogo copy;
  copy.ImportFrom(original, 0x10007, U16(to.str()));
  EXPECT_EQ(copy.GetName(), u"Firma");
  EXPECT_EQ(copy.GetSendSelect(), 0);
  EXPECT_EQ(copy.GetNumber(), 7);  // numbers stay within 16 bits
  EXPECT_EQ(copy.GetWidth(), 0);   // size and compression are not copied
  EXPECT_EQ(copy.GetHeight(), 0);
  EXPECT_EQ(copy.GetLogoCompression(), 0);
  EXPECT_EQ(copy.GetFileName(), u"icn00007");
  EXPECT_EQ(Read(to.file("icn00007")), std::string("\0\x02\0\x01\xC0\0", 6));
  EXPECT_TRUE(plat::FileExists(from.file("icn00005")));
  // The copy is in no combination yet; its data come from the copied file, not from a bare
  // name in the current folder.
  EXPECT_EQ(copy.GetDataSize(), 6);
  EXPECT_EQ(copy.GetFileData(), (Bytes{0, 2, 0, 1, 0xC0, 0}));
  EXPECT_EQ(copy.GetFileLocation(), u"");

  // A failed copy leaves no file name and no data; a source without a file copies nothing.
  CHalvornLogo none;
  none.ImportFrom(original, 9, u"/nonexistent/folder");
  EXPECT_FALSE(none.HasFileName());
  CHalvornLogo placeholder;
  CHalvornLogo fromPlaceholder;
  fromPlaceholder.ImportFrom(&placeholder, 10, U16(to.str()));
  EXPECT_FALSE(fromPlaceholder.HasFileName());
  EXPECT_FALSE(plat::FileExists(to.file("icn00010")));
  none.ImportFrom(nullptr, 11, U16(to.str()));
  EXPECT_EQ(none.GetNumber(), 9);
}

TEST(HalvornLogo, FileDataAssignAndArchive) {
  qeltest::TempDir dir;
  FolderCombination combi(dir.str());
  CHalvornLogo* logo = combi.AddLogo(3);
  EXPECT_TRUE(logo->LoadFileData());
  EXPECT_EQ(logo->GetDataSize(), 6);
  logo->SetFileData(nullptr, 4);
  EXPECT_EQ(logo->GetDataSize(), 0);
  const std::uint8_t bytes[] = {1, 2, 3};
  logo->SetFileData(bytes, 3);
  EXPECT_EQ(logo->GetFileData(), (Bytes{1, 2, 3}));
  logo->SetWidth(40);
  logo->SetHeight(20);
  logo->SetLogoCompression(1);
  logo->SetName(u"Logo");

  CHalvornLogo copy;
  copy.SetFileData(bytes, 3);
  copy.Assign(*logo);
  EXPECT_EQ(copy.GetWidth(), 40);
  EXPECT_EQ(copy.GetLogoCompression(), 1);
  EXPECT_EQ(copy.GetFileName(), u"icn00003");
  EXPECT_EQ(copy.GetDataSize(), 0);  // its own data are dropped, none copied
  EXPECT_EQ(copy.GetOwner(), nullptr);
  copy.Assign(copy);
  EXPECT_EQ(copy.GetWidth(), 40);

  qel::CArchive store;
  ASSERT_TRUE(logo->Serialize(store));
  const Bytes archived = store.TakeBuffer();
  qel::CArchive load(archived);
  CHalvornLogo back;
  ASSERT_TRUE(back.Serialize(load));
  EXPECT_TRUE(load.IsAtEnd());
  EXPECT_EQ(back.GetName(), u"Logo");
  EXPECT_EQ(back.GetNumber(), 3);
  EXPECT_EQ(back.GetWidth(), 40);
  EXPECT_EQ(back.GetHeight(), 20);
  EXPECT_EQ(back.GetLogoCompression(), 1);
  EXPECT_EQ(back.GetFileName(), u"icn00003");
  EXPECT_EQ(back.GetDataSize(), 3);      // the archived count
  EXPECT_TRUE(back.GetFileData().empty());  // the bytes stay in the file
  // The record after the base: file name, width, height, LOGOCOMPRE, data size.
  const Bytes tail(archived.end() - 16, archived.end());
  EXPECT_EQ(tail, (Bytes{40, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));

  // Missing file or none: no data.
  CHalvornLogo missing;
  missing.SetFileName(u"icn00099");
  EXPECT_FALSE(missing.LoadFileData());
  EXPECT_EQ(missing.GetDataSize(), 0);
}

class FakeEditor : public CLogoOptionsEditor {
 public:
  bool Edit(CResourceOwner* combination, const CHalvornLogo& logo, TYLogoOptions& result) override {
    ++calls;
    seenOwner = combination;
    seenName = logo.GetName();
    result = answer;
    return ok;
  }
  int calls = 0;
  bool ok = true;
  TYLogoOptions answer;
  CResourceOwner* seenOwner = nullptr;
  std::u16string seenName;
};

TEST(HalvornLogo, EditPropertiesThroughTheDialog) {
  qeltest::TempDir dir;
  FolderCombination combi(dir.str());
  qeltest::CaptureMessages messages;
  FakeEditor editor;
  SetLogoOptionsEditor(&editor);
  CHalvornLogo* logo = combi.AddLogo(12);
  logo->SetName(u"Alt");

  auto* placeholder = new CHalvornLogo;
  ASSERT_TRUE(combi.AddResource(placeholder, nullptr));
  EXPECT_FALSE(placeholder->EditProperties());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Logo nicht vorhanden");
  EXPECT_EQ(editor.calls, 0);

  editor.ok = false;
  EXPECT_FALSE(logo->EditProperties());
  EXPECT_EQ(editor.seenOwner, &combi);
  EXPECT_EQ(editor.seenName, u"Alt");

  editor.ok = true;
  editor.answer = {u"Neu", 13, 2};
  EXPECT_TRUE(logo->EditProperties());
  EXPECT_EQ(logo->GetName(), u"Neu");
  EXPECT_EQ(logo->GetNumber(), 13);
  EXPECT_EQ(logo->GetLogoCompression(), 2);
  EXPECT_TRUE(plat::FileExists(dir.file("icn00013")));

  // A refused number: the compression stays changed.
  editor.answer = {u"Neu", 0, 1};
  EXPECT_FALSE(logo->EditProperties());
  EXPECT_EQ(logo->GetLogoCompression(), 1);
  EXPECT_EQ(logo->GetNumber(), 13);
  // Only the compression changed: a change all the same, so the project gets saved.
  editor.answer = {u"Neu", 13, 0};
  EXPECT_TRUE(logo->EditProperties());
  EXPECT_EQ(logo->GetLogoCompression(), 0);
  EXPECT_FALSE(logo->EditProperties());  // nothing changed at all
  SetLogoOptionsEditor(nullptr);
  EXPECT_FALSE(logo->EditProperties());
}

// What the exchange was asked to do.
class FakeExchange : public CLogoExchange {
 public:
  bool WriteVyNet(qel::CVyNetCommands&, int32_t writerMode, const CGofLogo& logo, DeviceType target,
                  int32_t programVersion, qel::CProgressControl*) override {
    mode = writerMode;
    type = target;
    version = programVersion;
    info = logo.GetInfo();
    return true;
  }
  bool ReadVyNet(qel::CVyNetCommands&, CGofLogo& logo, qel::CProgressControl*) override {
    const std::uint8_t file[] = {0, 1, 0, 1, 0x80, 0};
    return logo.SetData(file, sizeof file, 4, u"gelesen");
  }
  bool WriteQoTable(qel::CTableTextFile&, const CGofLogo& logo, qel::CProgressControl*) override {
    info = logo.GetInfo();
    return true;
  }
  bool SaveVyNetFile(const CGofLogo& logo) override {
    info = logo.GetInfo();
    saved = logo.GetFileBytes();
    return true;
  }
  int32_t mode = -1, version = -1;
  DeviceType type = -1;
  TYLogoInfo info;
  Bytes saved;
};

// A Vy device as the device resources will give it.
class VyDevice : public restest::TestResource, public CVyNetTargetDevice {
 public:
  VyDevice(int32_t version, int32_t transfer) : TestResource(kResourceDevice), m_version(version), m_transfer(transfer) {}
  int32_t GetProgramVersion() const override { return m_version; }
  int32_t GetTransferKind() const override { return m_transfer; }

 private:
  int32_t m_version, m_transfer;
};

TEST(HalvornLogo, ExchangeThroughItsInterface) {
  qeltest::TempDir dir;
  FakeExchange exchange;
  const std::uint8_t file[] = {0, 2, 0, 1, 0xC0, 0};
  CGofLogo logo;
  ASSERT_TRUE(logo.SetData(file, sizeof file, 5, u"L"));
  qel::CVyNetCommands list;  // the fake never looks at the list
  EXPECT_FALSE(logo.ExportVyNet(list, nullptr, nullptr));
  struct Case {
    DeviceType type;
    int32_t version, transfer;
    int32_t mode, expectedVersion;
  } cases[] = {{kDeviceVy, 960, 1, 2, 960}, {kDeviceVy, 940, 3, 1, 940}, {kDeviceLabelPrinter, 1000, 2, 2, 1000},
               {kDeviceQo, 960, 3, 2, 0}};
  SetLogoExchange(nullptr);
  {
    FolderCombination combi(dir.str(), cases[0].type);
    auto* device = new VyDevice(960, 1);
    ASSERT_TRUE(combi.AddResource(device, nullptr));
    EXPECT_FALSE(logo.ExportVyNet(list, device, nullptr));  // no exchange installed
  }
  SetLogoExchange(&exchange);
  for (const Case& c : cases) {
    FolderCombination combi(dir.str(), c.type);
    auto* device = new VyDevice(c.version, c.transfer);
    ASSERT_TRUE(combi.AddResource(device, nullptr));
    ASSERT_TRUE(logo.ExportVyNet(list, device, nullptr));
    EXPECT_EQ(exchange.mode, c.mode) << c.type;
    EXPECT_EQ(exchange.type, c.type);
    EXPECT_EQ(exchange.version, c.expectedVersion);
    EXPECT_EQ(exchange.info.name, u"L");
  }
  CGofLogo read;
  EXPECT_TRUE(read.ImportVyNet(list, nullptr));
  EXPECT_EQ(read.GetInfo().name, u"gelesen");
  EXPECT_FALSE(logo.ExportQoTable(nullptr, nullptr));
  qel::CTableTextMemFile table;
  exchange.info = {};
  EXPECT_TRUE(logo.ExportQoTable(&table, nullptr));
  EXPECT_EQ(exchange.info.name, u"L");

  // A logo resource exports the logo it loads from its file, with its own name and compression.
  FolderCombination combi(dir.str());
  CHalvornLogo* resource = combi.AddLogo(21, std::string(reinterpret_cast<const char*>(file), sizeof file));
  resource->SetName(u"Export");
  resource->SetLogoCompression(1);
  EXPECT_TRUE(resource->ExportVyNetFile());
  EXPECT_EQ(exchange.info.name, u"Export");
  EXPECT_EQ(exchange.info.number, 21);
  EXPECT_EQ(exchange.info.compression, 1);
  EXPECT_EQ(exchange.saved, Bytes(std::begin(file), std::end(file)));
  SetLogoExchange(nullptr);
  EXPECT_FALSE(resource->ExportVyNetFile());
}

TEST(HalvornLogo, LoadFromResourceRestoresTheStoredCompression) {
  qeltest::TempDir dir;
  FolderCombination combi(dir.str());
  qeltest::CaptureMessages messages;
  CHalvornLogo* resource = combi.AddLogo(12);
  resource->SetName(u"Quelle");
  resource->SetLogoCompression(2);
  CGofLogo logo;
  ASSERT_TRUE(logo.LoadFromResource(resource));
  EXPECT_EQ(logo.GetInfo().compression, 2);
  EXPECT_EQ(logo.GetInfo().number, 12);  // from the file's name
  EXPECT_EQ(logo.GetInfo().name, u"Quelle");
  EXPECT_EQ(logo.GetRows(), (Bytes{0x80, 0x00}));

  // A file of the wrong length, a placeholder, a missing file: false, and no rows left over.
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("icn00012"), std::string("\0\x01\0\x01\x80", 5)));
  EXPECT_FALSE(logo.LoadFromResource(resource));
  EXPECT_TRUE(logo.GetRows().empty());
  EXPECT_EQ(logo.GetInfo().width, 0);
  CHalvornLogo placeholder;
  EXPECT_FALSE(logo.LoadFromResource(&placeholder));
  EXPECT_FALSE(logo.LoadFromResource(nullptr));
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(plat::DeletePath(dir.file("icn00012")));
  EXPECT_FALSE(logo.LoadFromResource(resource));
  EXPECT_EQ(messages.count(), 1u);  // the file helper tells why
}

}  // namespace
