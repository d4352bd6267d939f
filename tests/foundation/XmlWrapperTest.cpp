#include "foundation/XmlWrapper.h"
#include "foundation/Message.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using namespace qel;

// Collects what the wrapper shows through the message interface, for the life of the object.
class CapturedMessages {
 public:
  CapturedMessages() {
    old_ = SetMessageHandler([this](const Message& m) {
      XmlMessageIcon icon = (m.flags & MB_ICONMASK) == MB_ICONERROR     ? XmlMessageIcon::kError
                            : (m.flags & MB_ICONMASK) == MB_ICONWARNING ? XmlMessageIcon::kExclamation
                                                                        : XmlMessageIcon::kNone;
      EXPECT_EQ(m.flags & MB_TYPEMASK, MB_OK);
      messages.push_back({m.text, m.caption, icon});
      return IDOK;
    });
  }
  ~CapturedMessages() { SetMessageHandler(std::move(old_)); }
  std::vector<XmlMessage> messages;

 private:
  MessageHandler old_;
};

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

std::u16string Attr(const XmlNode& n, std::u16string_view name) {
  std::u16string v = u"<missing>";
  n.GetAttribute(name, v);
  return v;
}

std::vector<XmlNode> Children(const XmlNode& parent) {
  std::vector<XmlNode> out;
  for (XmlNode c = parent.FirstChild(); c; c = c.NextSibling()) out.push_back(c);
  return out;
}

// A "dataroot" document with one element below it, for the chunk tests.
struct Doc {
  CXmlWrapper w;
  XmlDocument doc = XmlDocument::Create();
  XmlNode root = w.CreateDataRoot(doc);
  XmlNode holder = w.AddElement(root, u"LOGO");
};

// Runs xmllint --noout --nonet on the file; the exit code and what it wrote to stderr.
int RunXmllint(const std::string& file, const std::string& errFile, std::string& err) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::string prog = "xmllint";
  std::vector<char*> argv = {prog.data(), const_cast<char*>("--noout"),
                             const_cast<char*>("--nonet"), const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "xmllint", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  plat::ReadWholeFile(errFile, err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ------------------------------------------------------------------ DATA chunks

TEST(XmlWrapper, DataChunkingAtTheBoundaries) {
  struct Case {
    std::size_t length;
    std::vector<std::u16string> sizes;
  } cases[] = {
      {0, {}},
      {1, {u"1"}},
      {256, {u"256"}},
      {257, {u"256", u"1"}},
      {600, {u"256", u"256", u"88"}},
  };
  for (const auto& c : cases) {
    Doc d;
    std::vector<std::uint8_t> bytes = Pattern(c.length);
    CapturedMessages shown;
    d.w.AddSplittedData(d.holder, bytes.data(), static_cast<std::uint32_t>(c.length));
    std::vector<XmlNode> chunks = Children(d.holder);
    ASSERT_EQ(chunks.size(), c.sizes.size()) << c.length;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].Name(), u"DATA");
      EXPECT_EQ(Attr(chunks[i], u"PART"), Utf8ToUtf16(std::to_string(i)));
      EXPECT_EQ(Attr(chunks[i], u"SIZE"), c.sizes[i]);
      EXPECT_EQ(chunks[i].DataType(), u"bin.base64");
    }
    std::vector<std::uint8_t> back(c.length + 1, 0xEE);
    std::uint32_t parts = 99;
    std::uint32_t got = d.w.GetSplittedData(d.holder, back.data(), static_cast<std::uint32_t>(back.size()),
                                            static_cast<std::uint32_t>(c.sizes.size()), parts);
    EXPECT_EQ(got, c.length);
    EXPECT_EQ(parts, c.sizes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin())) << c.length;
    EXPECT_EQ(back[c.length], 0xEE);
    EXPECT_TRUE(shown.messages.empty());
  }
}

TEST(XmlWrapper, DataElementHasTheMsxmlTypedForm) {
  Doc d;
  const std::uint8_t bytes[] = {0x00, 0xAB, 0x10};
  d.w.AddSplittedData(d.holder, bytes, 3);
  EXPECT_EQ(d.holder.FirstChild().Xml(),
            u"<DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\" "
            u"PART=\"0\" SIZE=\"3\">AKsQ</DATA>");
  std::uint32_t part = 7, size = 7;
  EXPECT_EQ(d.w.GetAttrData(d.holder.FirstChild(), part, size), 4u);  // xmlns:dt, dt:dt, PART, SIZE
  EXPECT_EQ(part, 0u);
  EXPECT_EQ(size, 3u);
}

TEST(XmlWrapper, ReadsDataStoredByEarlierVersions) {
  // As MSXML wrote it: one line per document, base64 broken into lines, CR LF, another prefix.
  std::u16string stored =
      u"<?xml version=\"1.0\"?>\r\n<dataroot><LOGO>"
      u"<DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\" PART=\"0\" "
      u"SIZE=\"6\">\r\n  AAEC\r\n  AwQF\r\n</DATA>"
      u"<DATA xmlns:d=\"urn:schemas-microsoft-com:datatypes\" d:dt=\"bin.base64\" PART=\"1\" "
      u"SIZE=\"2\">Bgc=</DATA></LOGO></dataroot>";
  CXmlWrapper w;
  std::int32_t count = -1;
  XmlNodeList list = w.GetNode(stored, u"LOGO", count);
  ASSERT_TRUE(list);
  ASSERT_EQ(count, 1);
  std::uint8_t buf[16] = {};
  std::uint32_t parts = 0;
  EXPECT_EQ(w.GetSplittedData(list.Item(0), buf, sizeof buf, 2, parts), 8u);
  EXPECT_EQ(parts, 2u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buf[i], i);
}

TEST(XmlWrapper, ChunksJoinInStoredOrderWhateverTheirAttributesSay) {
  CXmlWrapper w;
  std::int32_t count = 0;
  XmlNodeList list = w.GetNode(
      u"<dataroot xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><LOGO>"
      u"<DATA dt:dt=\"bin.base64\" PART=\"1\" SIZE=\"2\">AgM=</DATA>"  // 02 03
      u"<x/>text<!-- c -->"
      u"<data dt:dt=\"bin.base64\" PART=\"0\" SIZE=\"99\">AAE=</data>"  // lower case: 00 01
      u"<wrap><DATA dt:dt=\"bin.base64\">/w==</DATA></wrap>"            // grandchild: ignored
      u"<DATA>plain text</DATA>"                                        // no bytes: a part, no bytes
      u"<Data dt:dt=\"bin.base64\"/>"                                   // empty: a part, no bytes
      u"</LOGO></dataroot>",
      u"LOGO", count);
  ASSERT_TRUE(list);
  std::uint8_t buf[8] = {};
  std::uint32_t parts = 0;
  CapturedMessages shown;
  EXPECT_EQ(w.GetSplittedData(list.Item(0), buf, sizeof buf, 0, parts), 4u);
  EXPECT_EQ(parts, 4u);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 3);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(buf[3], 1);
  EXPECT_TRUE(shown.messages.empty());
}

TEST(XmlWrapper, DamagedBase64IsShownAndCountsAsAnEmptyPart) {
  CXmlWrapper w;
  std::int32_t count = 0;
  XmlNodeList list = w.GetNode(
      u"<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
      u"<DATA dt:dt=\"bin.base64\">AAE=</DATA><DATA dt:dt=\"bin.base64\">**</DATA></r>",
      u"r", count);
  ASSERT_TRUE(list);
  CapturedMessages shown;
  std::uint8_t buf[8] = {};
  std::uint32_t parts = 0;
  EXPECT_EQ(w.GetSplittedData(list.Item(0), buf, sizeof buf, 2, parts), 2u);
  EXPECT_EQ(parts, 2u);
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].caption, u"CXmlWrapper::GetData()");
  EXPECT_EQ(shown.messages[0].icon, XmlMessageIcon::kNone);
  EXPECT_EQ(shown.messages[0].text.rfind(u"Message:\t\tUnspecified error\nDesc:\t\tError parsing '**' as "
                                         u"bin.base64 datatype.\nSource:\t\t",
                                         0),
            0u)
      << Utf16ToUtf8(shown.messages[0].text);
}

TEST(XmlWrapper, GetSplittedDataNeverWritesPastTheCapacity) {
  struct Case {
    std::uint32_t capacity;
    std::uint32_t copied;
    std::uint32_t parts;
    bool truncated;
  } cases[] = {
      {600, 600, 3, false}, {601, 600, 3, false}, {599, 599, 3, true}, {512, 512, 3, true},
      {300, 300, 2, true},  {256, 256, 2, true},  {1, 1, 1, true},     {0, 0, 1, true},
  };
  Doc d;
  std::vector<std::uint8_t> bytes = Pattern(600);
  d.w.AddSplittedData(d.holder, bytes.data(), 600);
  for (const auto& c : cases) {
    // A heap block of exactly the capacity, so that AddressSanitizer sees any write past it.
    std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[c.capacity == 0 ? 1 : c.capacity]);
    std::uint32_t parts = 99;
    CapturedMessages shown;
    std::uint32_t got = d.w.GetSplittedData(d.holder, buf.get(), c.capacity, 3, parts);
    EXPECT_EQ(got, c.copied) << c.capacity;
    EXPECT_EQ(parts, c.parts) << c.capacity;
    EXPECT_TRUE(std::equal(buf.get(), buf.get() + got, bytes.begin()));
    ASSERT_EQ(shown.messages.size(), c.truncated ? 1u : 0u) << c.capacity;
    if (c.truncated) {
      EXPECT_EQ(shown.messages[0].caption, u"CXmlWrapper::GetSplittedData()");
      std::string text = Utf16ToUtf8(shown.messages[0].text);
      EXPECT_EQ(text.rfind("Message:\t\tThe data area passed to a system call is too small.\nDesc:\t\t", 0), 0u)
          << text;
      EXPECT_NE(text.find("more than the " + std::to_string(c.capacity) + " bytes"), std::string::npos)
          << text;
    }
  }
}

TEST(XmlWrapper, SplittedDataWithoutParentOrBuffer) {
  Doc d;
  std::uint8_t buf[4];
  std::uint32_t parts = 42;
  EXPECT_EQ(d.w.GetSplittedData(XmlNode(), buf, 4, 0, parts), 0u);
  EXPECT_EQ(d.w.GetSplittedData(d.holder, nullptr, 4, 0, parts), 0u);
  EXPECT_EQ(parts, 42u);
  d.w.AddSplittedData(XmlNode(), buf, 4);
  d.w.AddSplittedData(d.holder, nullptr, 4);
  EXPECT_FALSE(d.holder.FirstChild());
}

// ------------------------------------------------------------------ elements and attributes

TEST(XmlWrapper, DataRootShape) {
  CXmlWrapper w;
  XmlDocument doc = XmlDocument::Create();
  XmlNode root = w.CreateDataRoot(doc);
  ASSERT_TRUE(root);
  std::vector<XmlNode> top = Children(doc);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].Type(), XmlNodeType::kProcessingInstruction);
  EXPECT_EQ(w.GetNodeName(top[0]), u"xml");
  EXPECT_EQ(top[1].Type(), XmlNodeType::kElement);
  EXPECT_EQ(w.GetNodeName(top[1]), u"dataroot");
  EXPECT_TRUE(doc.DocumentElement() == root);
  EXPECT_EQ(w.GetNodeName(doc), u"#document");
  EXPECT_EQ(doc.ToUtf8(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataroot/>\n");
  EXPECT_FALSE(w.CreateDataRoot(XmlDocument()));
  // A second root is refused and shown.
  CapturedMessages shown;
  EXPECT_FALSE(w.CreateDataRoot(doc));
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].caption, u"CXmlWrapper::CreateDataRoot()");
}

TEST(XmlWrapper, ChildElementsInTheirThreeForms) {
  Doc d;
  XmlNode n = d.w.AddChildElement(d.root, u"COUNT", std::uint32_t{4294967295u});
  EXPECT_EQ(d.w.GetText(n), u"4294967295");
  XmlNode t = d.w.AddChildElement(d.root, u"NAME", u"K\u00e4se <&> \"'\u20AC\f");
  EXPECT_EQ(d.w.GetText(t), u"K\u00e4se <&> \"'\u20AC");  // the form feed cannot be in XML
  EXPECT_FALSE(d.w.AddChildElement(d.root, u"NONE", nullptr, 5));
  const std::uint8_t one = 1;
  XmlNode empty = d.w.AddChildElement(d.root, u"EMPTY", &one, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.Xml(), u"<EMPTY xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\"/>");
  std::uint32_t size = 77;
  std::unique_ptr<std::uint8_t[]> data = d.w.GetData(empty, size);
  EXPECT_TRUE(data);
  EXPECT_EQ(size, 0u);
  size = 77;
  EXPECT_FALSE(d.w.GetData(t, size));  // no data type: no bytes
  EXPECT_EQ(size, 77u);
  EXPECT_FALSE(d.w.GetData(XmlNode(), size));
  std::vector<XmlNode> all = Children(d.root);
  ASSERT_EQ(all.size(), 4u);  // LOGO, COUNT, NAME, EMPTY: the refused one added nothing
  EXPECT_EQ(all[3].Name(), u"EMPTY");
}

TEST(XmlWrapper, BadNamesAreShownWithTheOperationsCaption) {
  Doc d;
  CapturedMessages shown;
  EXPECT_FALSE(d.w.AddElement(d.root, u"two words"));
  EXPECT_FALSE(d.w.AddElement(XmlNode(), u"x"));  // no parent: nothing shown
  d.w.AddAttribute(d.root, u"1st", u"v");
  ASSERT_EQ(shown.messages.size(), 2u);
  EXPECT_EQ(shown.messages[0].caption, u"CXmlWrapper::AddElement(two words)");
  EXPECT_EQ(shown.messages[0].text,
            u"Message:\t\tUnspecified error\nDesc:\t\t'two words' is not a valid XML name.\nSource:\t\tlibxml2");
  EXPECT_EQ(shown.messages[1].caption, u"CXmlWrapper::AddAttribute()");
  EXPECT_EQ(d.root.Attributes().size(), 0u);
}

TEST(XmlWrapper, AttributesDropControlCharactersButKeepTabLfCr) {
  Doc d;
  d.w.AddAttribute(d.root, u"TEXT", u"a\fb\x01\x1F" u"c\td\ne\rf");
  EXPECT_EQ(Attr(d.root, u"TEXT"), u"abc\td\ne\rf");
  d.w.AddAttribute(d.root, u"TEXT", u"second");  // replaced, not added
  d.w.AddAttribute(d.root, u"N", std::uint32_t{0});
  d.w.AddAttribute(d.root, u"MAX", std::uint32_t{4294967295u});
  std::vector<XmlAttribute> a = d.root.Attributes();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].value, u"second");
  EXPECT_EQ(a[1].value, u"0");
  EXPECT_EQ(a[2].value, u"4294967295");
  // TAB, LF and CR survive a round trip through the file form.
  d.w.AddAttribute(d.root, u"TEXT", u"c\td\ne\rf");
  XmlDocument back = XmlDocument::Create();
  ASSERT_TRUE(back.LoadXml(Utf8ToUtf16(d.doc.ToUtf8())));
  EXPECT_EQ(Attr(back.DocumentElement(), u"TEXT"), u"c\td\ne\rf");
}

TEST(XmlWrapper, HexAttributesAndBack) {
  Doc d;
  const std::uint8_t bytes[] = {0x00, 0xAB, 0x10};
  d.w.AddHexAttribute(d.root, u"KEY", bytes, 3);
  EXPECT_EQ(Attr(d.root, u"KEY"), u"00AB10");
  d.w.AddHexAttribute(d.root, u"TEXT", reinterpret_cast<const std::uint8_t*>("Az\xFF"), 0);
  EXPECT_EQ(Attr(d.root, u"TEXT"), u"417AFF");
  d.w.AddHexAttribute(d.root, u"NONE", nullptr, 3);
  EXPECT_EQ(Attr(d.root, u"NONE"), u"");

  std::unique_ptr<std::uint8_t[]> buf;
  std::uint32_t count = 0;
  EXPECT_EQ(d.w.HexToData(u"00ab10", buf, count), 3u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(buf[0], 0x00);
  EXPECT_EQ(buf[1], 0xAB);
  EXPECT_EQ(buf[2], 0x10);
  EXPECT_EQ(buf[3], 0);  // length + 2 bytes, zeroed after the decoded ones
  EXPECT_EQ(buf[4], 0);
  struct Case {
    std::u16string_view text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {u"", {}},
      {u"F", {0x0F}},           // a last single character alone
      {u"abc", {0xAB, 0x0C}},
      {u"zz12", {0x00, 0x12}},  // a pair that does not begin with a digit
      {u"1g", {0x01}},          // read as far as its digits go
      {u"\u00e41", {0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.w.HexToData(c.text, buf, count), c.bytes.size());
    EXPECT_EQ(count, c.bytes.size());
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), buf.get()));
    EXPECT_EQ(buf[c.bytes.size()], 0);
  }
}

TEST(XmlWrapper, AttrDataReadsPartAndSizeIgnoringCase) {
  CXmlWrapper w;
  std::int32_t count = 0;
  XmlNodeList list = w.GetNode(
      u"<r><a part=\"3\" Size=\"99999999999\" other=\"x\"/><b PART=\"junk\"/><c/></r>", u"*", count);
  ASSERT_EQ(count, 4);
  std::uint32_t part = 1, size = 1;
  EXPECT_EQ(w.GetAttrData(list.Item(1), part, size), 3u);
  EXPECT_EQ(part, 3u);
  EXPECT_EQ(size, 4294967295u);  // saturates
  EXPECT_EQ(w.GetAttrData(list.Item(2), part, size), 1u);
  EXPECT_EQ(part, 0u);           // no digits: 0
  EXPECT_EQ(size, 4294967295u);  // missing: untouched
  part = size = 5;
  EXPECT_EQ(w.GetAttrData(list.Item(3), part, size), 0u);
  EXPECT_EQ(part, 5u);
  EXPECT_EQ(w.GetAttrData(XmlNode(), part, size), 0u);
}

// ------------------------------------------------------------------ queries and parsing

TEST(XmlWrapper, NodeListQueriesTheWholeDocumentCaseSensitively) {
  CXmlWrapper w;
  std::int32_t count = 0;
  XmlNodeList all = w.GetNode(
      u"<dataroot><VERBUND id='1'><LABEL/></VERBUND><inner><VERBUND id='2'/></inner>"
      u"<verbund id='3'/></dataroot>",
      u"inner", count);
  ASSERT_TRUE(all);
  ASSERT_EQ(count, 1);
  XmlNode inner = all.Item(0);
  XmlNodeList found = w.GetNodeList(inner, u"VERBUND", count);  // from an inner element
  ASSERT_TRUE(found);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Attr(found.Item(0), u"id"), u"1");  // outside the inner element, document order
  EXPECT_EQ(Attr(found.Item(1), u"id"), u"2");
  EXPECT_FALSE(found.Item(2));
  found = w.GetNodeList(inner, u"NOTHERE", count);
  EXPECT_TRUE(found);
  EXPECT_EQ(count, 0);
  count = 9;
  EXPECT_FALSE(w.GetNodeList(XmlNode(), u"VERBUND", count));
  EXPECT_EQ(count, 9);
  CapturedMessages shown;
  EXPECT_FALSE(w.GetNodeList(inner, u"a/b[", count));
  EXPECT_EQ(count, 9);
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].caption, u"CXmlWrapper::GetNodeList()");
}

TEST(XmlWrapper, MalformedTextShowsOneParseErrorWithLineAndPosition) {
  CXmlWrapper w;
  CapturedMessages shown;
  std::int32_t count = 5;
  EXPECT_FALSE(w.GetNode(u"<dataroot>\n  <LABEL></dataroot>", u"LABEL", count));
  EXPECT_EQ(count, 5);
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].caption, u"Parse Error");
  EXPECT_EQ(shown.messages[0].icon, XmlMessageIcon::kError);
  EXPECT_EQ(Utf16ToUtf8(shown.messages[0].text),
            "Error processing XML file: ''\nError on line 2, position 21\n"
            "Error (0x4c): Opening and ending tag mismatch: LABEL line 2 and dataroot");
}

TEST(XmlWrapper, CheckDocErrorAndLoadingFiles) {
  qeltest::TempDir dir;
  CXmlWrapper w;
  CapturedMessages shown;
  EXPECT_EQ(w.CheckDocError(XmlDocument()), 0x80004005u);
  XmlDocument doc = XmlDocument::Create();
  ASSERT_TRUE(doc.LoadXml(u"<a/>"));
  EXPECT_EQ(w.CheckDocError(doc), 0u);
  EXPECT_TRUE(shown.messages.empty());
  EXPECT_EQ(w.ShowParseError(nullptr), 0);
  EXPECT_TRUE(shown.messages.empty());

  std::string missing = dir.file("missing.qel");
  EXPECT_FALSE(doc.Load(missing));
  EXPECT_FALSE(doc.DocumentElement());
  EXPECT_EQ(w.CheckDocError(doc), 0x800C0006u);
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(Utf16ToUtf8(shown.messages[0].text),
            "Error processing XML file: '" + missing +
                "'\nError on line 0, position 0\nError (0x800c0006): The system cannot locate the object specified.");

  std::string bad = dir.file("bad.qel");
  ASSERT_TRUE(plat::WriteFileAtomic(bad, "<?xml version=\"1.0\"?>\n<dataroot>\n<x a=1/></dataroot>"));
  EXPECT_FALSE(doc.Load(bad));
  EXPECT_EQ(w.CheckDocError(doc), doc.ParseError().errorCode);
  ASSERT_EQ(shown.messages.size(), 2u);
  EXPECT_EQ(doc.ParseError().line, 3);
  EXPECT_EQ(Utf16ToUtf8(shown.messages[1].text).rfind("Error processing XML file: '" + bad + "'\nError on line 3, position ", 0), 0u);
}

TEST(XmlWrapper, LoadXmlIgnoresTheDeclaredEncoding) {
  CXmlWrapper w;
  std::int32_t count = 0;
  XmlNodeList l = w.GetNode(u"<?xml version='1.0' encoding='ISO-8859-1'?><a>\u00e4 &amp;&#65;\u20AC</a>", u"a", count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(w.GetText(l.Item(0)), u"\u00e4 &A\u20AC");
}

TEST(XmlWrapper, EntitiesAndDtdsAreRefused) {
  qeltest::TempDir dir;
  std::string secret = dir.file("secret.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(secret, "SECRET"));
  std::u16string inputs[] = {
      // an external entity
      U16("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
          "\">]>\n<r>&x;</r>"),
      // entity expansion ("billion laughs")
      u"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      u"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>&c;&c;&c;</r>",
      // an external DTD
      u"<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r/>",
      // an entity that no DTD declares
      u"<r>&x;</r>",
  };
  CXmlWrapper w;
  for (const auto& text : inputs) {
    CapturedMessages shown;
    std::int32_t count = -1;
    EXPECT_FALSE(w.GetNode(text, u"r", count));
    EXPECT_EQ(count, -1);
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].caption, u"Parse Error");
    EXPECT_EQ(Utf16ToUtf8(shown.messages[0].text).find("SECRET"), std::string::npos);
  }
  XmlDocument doc = XmlDocument::Create();
  EXPECT_FALSE(doc.LoadXml(inputs[0]));
  EXPECT_EQ(doc.ParseError().errorCode, kXmlErrorDtdProhibited);
  EXPECT_EQ(doc.ParseError().line, 2);
  EXPECT_FALSE(doc.DocumentElement());
}

// ------------------------------------------------------------------ what we write, xmllint reads

TEST(XmlWrapper, XmllintAcceptsWhatWeWrite) {
  qeltest::TempDir dir;
  CXmlWrapper w;
  XmlDocument doc = XmlDocument::Create();
  XmlNode root = w.CreateDataRoot(doc);
  XmlNode label = w.AddElement(root, u"LABEL");
  w.AddAttribute(label, u"NAME", u"K\u00e4se & \"Wurst\" <1> \t\n\r\u20AC \U0001F600 \x01\uFFFE");
  w.AddHexAttribute(label, u"KEY", reinterpret_cast<const std::uint8_t*>("\x00\x01\xFF"), 3);
  w.AddChildElement(label, u"TEXT", u"]]> <![CDATA[ \x02 \uFFFF & < > end");
  w.AddChildElement(label, u"NUMBER", std::uint32_t{123});
  std::vector<std::uint8_t> bytes = Pattern(600);
  w.AddSplittedData(w.AddElement(label, u"LOGO"), bytes.data(), 600);
  XmlDomError err;
  std::string path = dir.file("out.qel");
  ASSERT_TRUE(doc.Save(path, err)) << Utf16ToUtf8(err.description);

  std::string lintErr;
  EXPECT_EQ(RunXmllint(path, dir.file("xmllint.err"), lintErr), 0) << lintErr;
  EXPECT_EQ(lintErr, "");

  // And we read back what we wrote.
  XmlDocument back = XmlDocument::Create();
  ASSERT_TRUE(back.Load(path));
  std::int32_t count = 0;
  XmlNodeList labels = w.GetNodeList(back, u"LABEL", count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(Attr(labels.Item(0), u"NAME"), u"K\u00e4se & \"Wurst\" <1> \t\n\r\u20AC \U0001F600 ");
  EXPECT_EQ(Attr(labels.Item(0), u"KEY"), u"0001FF");
  XmlNodeList logo = w.GetNodeList(back, u"LOGO", count);
  ASSERT_EQ(count, 1);
  std::vector<std::uint8_t> read(600);
  std::uint32_t parts = 0;
  EXPECT_EQ(w.GetSplittedData(logo.Item(0), read.data(), 600, 3, parts), 600u);
  EXPECT_EQ(read, bytes);
  XmlNodeList text = w.GetNodeList(back, u"TEXT", count);
  EXPECT_EQ(w.GetText(text.Item(0)), u"]]> <![CDATA[   & < > end");
}

TEST(XmlWrapper, XmllintRejectsABrokenFile) {
  // The check above would be worthless if xmllint accepted anything.
  qeltest::TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("bad.xml"), "<a><b></a>"));
  std::string lintErr;
  EXPECT_NE(RunXmllint(dir.file("bad.xml"), dir.file("err"), lintErr), 0);
  EXPECT_NE(lintErr, "");
}

// ------------------------------------------------------------------ the rest

TEST(XmlWrapper, FileExists) {
  qeltest::TempDir dir;
  CXmlWrapper w;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("a.qel"), "x"));
  EXPECT_TRUE(w.FileExists(Utf8ToUtf16(dir.file("a.qel"))));
  EXPECT_FALSE(w.FileExists(Utf8ToUtf16(dir.str())));  // a folder
  EXPECT_FALSE(w.FileExists(Utf8ToUtf16(dir.file("missing"))));
  EXPECT_FALSE(w.FileExists(u""));
}

TEST(XmlWrapper, NamesAndTexts) {
  CXmlWrapper w;
  std::int32_t count = 0;
  XmlNodeList l = w.GetNode(u"<r><p:a xmlns:p='urn:x'>one<b>two</b><!--c-->three</p:a></r>", u"p:a", count);
  ASSERT_EQ(count, 1);
  XmlNode a = l.Item(0);
  EXPECT_EQ(w.GetNodeName(a), u"p:a");
  EXPECT_EQ(w.GetText(a), u"onetwothree");
  EXPECT_EQ(w.GetNodeName(a.FirstChild()), u"#text");
  EXPECT_EQ(w.GetNodeName(XmlNode()), u"");
  EXPECT_EQ(w.GetText(XmlNode()), u"");
}

TEST(XmlWrapper, TraceGoesToStandardOutputAndIsBounded) {
  CXmlWrapper w;
  testing::internal::CaptureStdout();
  w.Trace("%s::%s(%d)\n", "CXmlSolution", "Load", 3);
  w.Trace("%s", std::string(3000, 'x').c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "CXmlSolution::Load(3)\n" + std::string(1023, 'x'));
}

TEST(XmlWrapper, NodesKeepTheirDocumentAlive) {
  CXmlWrapper w;
  XmlNode kept;
  {
    std::int32_t count = 0;
    XmlNodeList l = w.GetNode(u"<r><a>text</a></r>", u"a", count);
    kept = l.Item(0);
  }  // the document and the list are gone; the node is not
  EXPECT_EQ(w.GetText(kept), u"text");
  EXPECT_EQ(w.GetNodeName(kept.Parent()), u"r");
  EXPECT_TRUE(kept.OwnerDocument().DocumentElement() == kept.Parent());
}

TEST(XmlWrapper, WithoutHandlerMessagesGoToStandardError) {
  MessageHandler old = SetMessageHandler(nullptr);
  testing::internal::CaptureStderr();
  CXmlWrapper w;
  std::int32_t count = 0;
  w.GetNode(u"<a>", u"a", count);
  std::string err = testing::internal::GetCapturedStderr();
  SetMessageHandler(std::move(old));
  EXPECT_NE(err.find("Parse Error: Error processing XML file: ''\nError on line 1, position 4\n"), std::string::npos) << err;
}

}  // namespace
