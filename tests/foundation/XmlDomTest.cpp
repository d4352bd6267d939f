#include "foundation/XmlDom.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/TextConv.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

std::vector<std::u16string> ChildNames(const XmlNode& parent) {
  std::vector<std::u16string> out;
  for (XmlNode c = parent.FirstChild(); c; c = c.NextSibling()) out.push_back(c.Name());
  return out;
}

TEST(XmlDom, ReloadReplacesContentForEveryHandleAndOldNodesStayValid) {
  XmlDocument doc = XmlDocument::Create();
  ASSERT_TRUE(doc.LoadXml(u"<old><child>one</child></old>"));
  XmlDocument copy = doc;
  XmlNode oldChild = doc.DocumentElement().FirstChild();
  ASSERT_TRUE(doc.LoadXml(u"<new/>"));
  EXPECT_EQ(copy.DocumentElement().Name(), u"new");
  EXPECT_EQ(oldChild.Text(), u"one");  // still readable
  EXPECT_TRUE(doc == copy);
  EXPECT_FALSE(doc.LoadXml(u"<broken"));
  EXPECT_FALSE(copy.DocumentElement());
  EXPECT_NE(copy.ParseError().errorCode, 0u);
  EXPECT_TRUE(doc.LoadXml(u"<again/>"));
  EXPECT_EQ(copy.ParseError().errorCode, 0u);
}

TEST(XmlDom, SetTextKeepsHandlesOfReplacedChildren) {
  XmlDocument doc = XmlDocument::Create();
  XmlDomError err;
  XmlNode root = doc.AppendElement(u"r", err);
  XmlNode child = root.AppendElement(u"c", err);
  ASSERT_TRUE(root.SetText(u"plain", err));
  EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"#text"}));
  EXPECT_EQ(child.Name(), u"c");  // detached, not freed
  EXPECT_FALSE(child.Parent());
  ASSERT_TRUE(root.SetText(u"", err));
  EXPECT_FALSE(root.FirstChild());
  EXPECT_EQ(root.Xml(), u"<r/>");
}

TEST(XmlDom, AppendChildMovesWithinAndCopiesAcrossDocuments) {
  XmlDomError err;
  XmlDocument a = XmlDocument::Create();
  XmlNode ra = a.AppendElement(u"a", err);
  XmlNode x = ra.AppendElement(u"x", err);
  XmlNode y = ra.AppendElement(u"y", err);
  ASSERT_TRUE(y.SetDataType(kXmlBase64Type, err));
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(y.SetTypedBytes(bytes, 3, err));
  EXPECT_TRUE(x.AppendChild(y, err));  // moved below x
  EXPECT_EQ(ChildNames(ra), (std::vector<std::u16string>{u"x"}));
  EXPECT_FALSE(y.AppendChild(x, err));  // into itself
  EXPECT_EQ(err.code, kXmlEFail);

  XmlDocument b = XmlDocument::Create();
  XmlNode rb = b.AppendElement(u"b", err);
  XmlNode copied = rb.AppendChild(x, err);
  ASSERT_TRUE(copied);
  EXPECT_FALSE(copied == x);
  EXPECT_EQ(ChildNames(ra), (std::vector<std::u16string>{u"x"}));  // the original stays
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(copied.FirstChild().TypedBytes(back, err));
  EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(b.ToUtf8(), "<b>\n  <x>\n    <y xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                        "dt:dt=\"bin.base64\">AQID</y>\n  </x>\n</b>\n");
  EXPECT_FALSE(b.AppendElement(u"second", err));  // one root only
  XmlNode text = rb.FirstChild().FirstChild().FirstChild();
  EXPECT_EQ(text.Type(), XmlNodeType::kText);
  EXPECT_FALSE(rb.AppendChild(text, err));  // text nodes are not appended
}

TEST(XmlDom, ParsingDropsWhiteSpaceBetweenElementsOnly) {
  XmlDocument doc = XmlDocument::Create();
  ASSERT_TRUE(doc.LoadXml(u"<r>\n  <a> </a>\n  <b>x</b>\n</r>"));
  XmlNode r = doc.DocumentElement();
  EXPECT_EQ(ChildNames(r), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(r.FirstChild().Text(), u" ");
}

TEST(XmlDom, AttributesAndSelection) {
  XmlDocument doc = XmlDocument::Create();
  ASSERT_TRUE(doc.LoadXml(u"<r xmlns='urn:d' xmlns:p='urn:p' p:q='1' z='2'><p:e/><e/></r>"));
  XmlNode r = doc.DocumentElement();
  std::vector<XmlAttribute> a = r.Attributes();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].name, u"xmlns");
  EXPECT_EQ(a[1].name, u"xmlns:p");
  EXPECT_EQ(a[2].name, u"p:q");
  EXPECT_EQ(a[3].value, u"2");
  std::u16string v;
  EXPECT_TRUE(r.GetAttribute(u"p:q", v));
  EXPECT_FALSE(r.GetAttribute(u"Z", v));  // case-sensitive
  XmlNodeList list;
  XmlDomError err;
  ASSERT_TRUE(r.SelectAll(u"*", list, err));
  EXPECT_EQ(list.Length(), 3);
  ASSERT_TRUE(r.SelectAll(u"p:e", list, err));
  EXPECT_EQ(list.Length(), 1);
  ASSERT_TRUE(r.SelectAll(u"e", list, err));
  EXPECT_EQ(list.Length(), 1);
  EXPECT_FALSE(r.SelectAll(u"", list, err));
  EXPECT_FALSE(list);
}

TEST(XmlDom, DeclarationOnlyWithTheXmlProcessingInstruction) {
  XmlDomError err;
  XmlDocument plain = XmlDocument::Create();
  plain.AppendElement(u"r", err);
  EXPECT_EQ(plain.ToUtf8(), "<r/>\n");
  XmlDocument declared = XmlDocument::Create();
  ASSERT_TRUE(declared.AppendProcessingInstruction(u"xml", u"", err));
  ASSERT_TRUE(declared.AppendProcessingInstruction(u"app", u"x=1", err));
  declared.AppendElement(u"r", err);
  EXPECT_EQ(declared.ToUtf8(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?app x=1?>\n<r/>\n");
  EXPECT_FALSE(declared.AppendProcessingInstruction(u"app", u"?>", err));
}

TEST(XmlDom, SaveIsAtomicAndReportsFailure) {
  qeltest::TempDir dir;
  XmlDomError err;
  XmlDocument doc = XmlDocument::Create();
  doc.AppendElement(u"r", err);
  EXPECT_TRUE(doc.Save(dir.file("a.xml"), err));
  EXPECT_FALSE(doc.Save(dir.file("no/such/folder/a.xml"), err));
  EXPECT_EQ(err.code, kXmlEFail);
  EXPECT_NE(Utf16ToUtf8(err.description).find("no/such/folder"), std::string::npos);
  XmlDocument none;
  EXPECT_FALSE(none.Save(dir.file("b.xml"), err));
  EXPECT_EQ(err.code, kXmlEPointer);
}

TEST(XmlDom, ErrorTexts) {
  EXPECT_EQ(XmlErrorMessageText(0x80004005u), u"Unspecified error");
  EXPECT_EQ(XmlErrorMessageText(0x12345678u), u"Unknown error 0x12345678");
}

}  // namespace

namespace {

// A document written with slots is byte for byte the document into which the supplied nodes
// were appended, whatever the nodes hold and wherever the slots stand; and each supplier is
// asked only while the document is written.
TEST(XmlDom, SlotsWriteWhatAppendingWrites) {
  struct Part {
    std::u16string text;  // its own document; the supplied node is its first element named "part"
    bool none = false;    // the supplier gives nothing
  };
  struct Case {
    const char* what;
    std::u16string skeleton;  // where a "here" element stands, a slot (or the appended node) goes
    std::vector<Part> parts;
  };
  const std::u16string deep = u"<a><b><c><d><e><f><g><h><i><j><k><l><m><n><o><p><q><r><s><t><u><v><w><x><y><z>"
                              u"<a1><b1><c1><d1><e1><here/><after/></e1></d1></c1></b1></a1>"
                              u"</z></y></x></w></v></u></t></s></r></q></p></o></n></m></l></k></j></i></h></g></f></e></d></c></b></a>";
  const std::vector<Case> cases = {
      {"beside other children", u"<root><top/><res><opts a=\"1\"/><here/><parents/></res><res><here/><x/></res></root>",
       {{u"<part n=\"1\"><f a=\"\u00e4\u20ac &amp; &lt;\u00a0\"><g>Text \u00fc &gt; x</g></f><e/></part>"},
        {u"<doc><part n=\"2\" v=\"line\nbreak\ttab\"><empty/><![CDATA[<raw>]]></part></doc>"}}},
      {"namespaces above the part", u"<root><res><here/><z/></res></root>",
       {{u"<doc xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" xmlns:q=\"urn:q\"><part><DATA dt:dt=\"bin.base64\">QUJD</DATA>"
         u"<q:e q:at=\"1\"/></part></doc>"}}},
      {"inside text, unindented", u"<root><res>lead<here/><k/></res><res><o>tail</o><here/><k/></res></root>",
       {{u"<part><a><b/></a></part>"}, {u"<part>x</part>", true}}},
      {"nothing supplied", u"<root><res><o/><here/><p/></res><res><here/><q/></res></root>",
       {{u"<part/>", true}, {u"<part><a/></part>"}}},
      {"deeper than the indentation goes", deep, {{u"<part><a><b><c/></b></a></part>"}}},
      {"the only child", u"<root><res><here/></res><res><o/><here/></res></root>",
       {{u"<part><a/></part>", true}, {u"<part><b/></part>"}}},
      {"a stand-in's name in a comment", u"<root><!-- <qel-slot-0/> --><res><here/><o/></res></root>",
       {{u"<part><a/></part>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<XmlDocument> docs;
    for (const Part& p : c.parts) {
      docs.push_back(XmlDocument::Create());
      ASSERT_TRUE(docs.back().LoadXml(p.text));
    }
    auto supplied = [&](std::size_t i) {
      XmlNodeList found;
      XmlDomError err;
      if (c.parts[i].none || !docs[i].SelectAll(u"part", found, err) || found.Length() == 0) return XmlNode();
      return found.Item(0);
    };
    // The same skeleton twice: the nodes appended in one, slots in the other.
    XmlDocument appended = XmlDocument::Create(), slotted = XmlDocument::Create();
    ASSERT_TRUE(appended.LoadXml(c.skeleton));
    ASSERT_TRUE(slotted.LoadXml(c.skeleton));
    XmlDomError err;
    XmlNodeList a, s;
    ASSERT_TRUE(appended.SelectAll(u"here", a, err));
    ASSERT_TRUE(slotted.SelectAll(u"here", s, err));
    ASSERT_EQ(static_cast<std::size_t>(a.Length()), c.parts.size());
    int asked = 0;
    // Right behind each "here": what follows it is moved behind the node or the slot.
    const auto behind = [&](const XmlNode& here, const std::function<bool(XmlNode&)>& append) {
      XmlNode parent = here.Parent();
      std::vector<XmlNode> after;
      for (XmlNode k = here.NextSibling(); k; k = k.NextSibling()) after.push_back(k);
      ASSERT_TRUE(append(parent));
      for (XmlNode& k : after) ASSERT_TRUE(parent.AppendChild(k, err));
    };
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      const auto index = static_cast<std::int32_t>(i);
      behind(a.Item(index), [&](XmlNode& parent) {
        const XmlNode n = supplied(i);
        return !n || static_cast<bool>(parent.AppendChild(n, err));
      });
      behind(s.Item(index), [&](XmlNode& parent) {
        return static_cast<bool>(parent.AppendSlot([&, i] { ++asked; return supplied(i); }, err));
      });
    }
    EXPECT_EQ(asked, 0);
    const std::string want = appended.ToUtf8();
    EXPECT_EQ(slotted.ToUtf8(), want);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(slotted.ToUtf8(), want);  // written twice, the same twice
  }
}

}  // namespace
