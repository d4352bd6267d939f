// Seeds of the engine and model harnesses, made with the system's own writers where it has
// them (fonts, logos, archives, hives, table texts, field data) and as small texts elsewhere.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/XmlFieldData.h"
#include "devres/resources/ResourceArchive.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "project/Combination.h"
#include "engine/lay/LayField.h"
#include "engine/logo/Logo.h"
#include "exchange/qo/ParserDwuTables.h"
#include "exchange/qo/TableTextFile.h"
#include "exchange/qo/TransferBatch.h"
#include "foundation/Archive.h"
#include "foundation/TextConv.h"
#include "foundation/XmlDom.h"
#include "fuzz/seeds/SeedWriter.h"
#include "platform/RegistryFormat.h"
#include "platform/RegistryHive.h"
#include "support/BmpBytes.h"
#include "support/FixtureFonts.h"

using namespace std::string_literals;
using seeds::Parts;

namespace {

void Le16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Be16(std::string& s, int v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}

// One character-size record: size, font, then the style words.
std::string Zgr(int size, int font, int styleFlags) {
  const int w[14] = {size, font, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, styleFlags};
  std::string s;
  for (int v : w) Le16(s, v);
  return s;
}

// An icon: width, height, rows of 16-dot words.
std::string Icon(int w, int h) {
  std::string s;
  Be16(s, w);
  Be16(s, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < ((w - 1) / 16 + 1) * 2; ++x) s += static_cast<char>(y % 2 ? 0xAA : 0x55);
  return s;
}

// A region of two bands.
std::string Region() {
  const int words[] = {0, 0, 0, 40, 30, 0, 2, 10, 20, 30, 0x7FFF, 10, 5, 35, 0x7FFF, 0x7FFF};
  std::string s;
  for (int v : words) Be16(s, v);
  s[0] = 0;
  s[1] = static_cast<char>(s.size());
  return s;
}

std::string Pack(std::uint32_t w, std::uint32_t h, std::uint32_t mode) {
  std::vector<std::uint8_t> img(LogoRowBytes(w) * h), code(img.size());
  for (std::size_t i = 0; i < img.size(); ++i) img[i] = i % 7 < 3 ? 0xFF : 0x00;
  LogoImage image{w, h, img.data()};
  LogoPacked p{w, h, mode, 0, code.data()};
  LogoCompress(&image, &p);
  std::string s{static_cast<char>(w - 1), static_cast<char>(h - 1), static_cast<char>(p.mode), 0};
  return s + std::string(reinterpret_cast<const char*>(p.data), p.size);
}

template <typename Record>
std::string Archived(std::uint8_t which, Record r) {
  qel::CArchive ar;
  r.Serialize(ar);
  return std::string(1, static_cast<char>(which)) + seeds::Bytes(ar.TakeBuffer());
}

std::string FieldDataXml() {
  qel::XmlDocument doc = qel::XmlDocument::Create();
  CXmlFieldData xml;
  const qel::XmlNode root = xml.CreateDataRoot(doc);
  for (int kind : {kLayText, kLayCode, kLayLogo, kLayClock}) {
    CLayoutFieldVar var;
    var.SetKind(kind);
    var.SetDeviceType(2);
    var.SetDefaultValue(u"12345");
    auto data = CGofLayFieldDataFactory::CreateFieldData(&var);
    if (data) xml.AddFieldData(xml.AddElement(root, u"FIELD"), kind, data.get(), 7);
  }
  return qel::Utf16ToUtf8(doc.Xml());
}


// A TrueType face of two glyphs (none and a box for every printable ASCII character), family
// "Fuzz Sans": the tables FreeType and fontconfig need, big-endian, checksums left zero.
std::string TrueTypeFace() {
  auto u16 = [](std::string& t, int v) { Be16(t, v & 0xFFFF); };
  auto u32 = [&](std::string& t, std::uint32_t v) {
    u16(t, static_cast<int>(v >> 16));
    u16(t, static_cast<int>(v & 0xFFFF));
  };
  std::string head, hhea, maxp, hmtx, glyf, loca, cmap, name;
  u32(head, 0x00010000); u32(head, 0x00010000); u32(head, 0); u32(head, 0x5F0F3CF5);
  u16(head, 0x000B); u16(head, 1000);
  head += std::string(16, '\0');
  for (int v : {0, 0, 500, 700, 0, 8, 2, 0, 0}) u16(head, v);
  u32(hhea, 0x00010000);
  for (int v : {800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 2}) u16(hhea, v);
  u32(maxp, 0x00010000);
  for (int v : {2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) u16(maxp, v);
  for (int v : {600, 0, 600, 100}) u16(hmtx, v);
  for (int v : {1, 100, 0, 500, 700, 3, 0}) u16(glyf, v);
  glyf += std::string(4, '\x01');
  for (int v : {100, 0, 400, 0, 0, 700, 0, -700}) u16(glyf, v);
  glyf += std::string(2, '\0');
  for (int v : {0, 0, static_cast<int>(glyf.size() / 2)}) u16(loca, v);
  for (int v : {0, 1, 3, 1}) u16(cmap, v);
  u32(cmap, 12);
  for (int v : {4, 32, 0, 4, 4, 1, 0, 0x7E, 0xFFFF, 0, 0x20, 0xFFFF, 1 - 0x20, 1, 0, 0}) u16(cmap, v);
  const std::u16string strings[] = {u"Fuzz Sans", u"Regular"};
  for (int v : {0, 2, 30}) u16(name, v);
  int offset = 0;
  for (int id = 1; id <= 2; ++id) {
    const int length = static_cast<int>(strings[id - 1].size() * 2);
    for (int v : {3, 1, 0x409, id, length, offset}) u16(name, v);
    offset += length;
  }
  for (const std::u16string& text : strings)
    for (char16_t c : text) u16(name, c);
  const std::pair<const char*, std::string*> tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                                                         {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                                                         {"maxp", &maxp}, {"name", &name}};
  const int count = static_cast<int>(std::size(tables));
  std::string font;
  u32(font, 0x00010000);
  for (int v : {count, 128, 3, count * 16 - 128}) u16(font, v);
  std::string body;
  std::uint32_t at = 12 + 16 * count;
  for (const auto& [tag, bytes] : tables) {
    font += tag;
    u32(font, 0);
    u32(font, at);
    u32(font, static_cast<std::uint32_t>(bytes->size()));
    std::string padded = *bytes;
    padded.resize((padded.size() + 3) / 4 * 4, '\0');
    body += padded;
    at += static_cast<std::uint32_t>(padded.size());
  }
  return font + body;
}

// An empty package and one with an entry, as libzip writes them.
std::string ZipPackage(const std::string& folder, bool withEntry) {
  const std::string path = folder + (withEntry ? "/one.zip" : "/none.zip");
  std::remove(path.c_str());
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) std::abort();
  static const char kText[] = "Preis;1,99\r\n";
  if (withEntry) {
    zip_source_t* source = zip_source_buffer(zip, kText, sizeof kText - 1, 0);
    if (!source || zip_file_add(zip, "ETST.TXT", source, ZIP_FL_ENC_UTF_8) < 0) std::abort();
  } else {
    zip_dir_add(zip, "leer", ZIP_FL_ENC_UTF_8);
  }
  if (zip_close(zip) != 0) std::abort();
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) std::abort();
  std::remove(path.c_str());
  return bytes;
}

}  // namespace

// A gettext catalogue as msgfmt writes it (little-endian, no hash table): originals sorted.
static std::string MoCatalogue(std::vector<std::pair<std::string, std::string>> texts) {
  std::sort(texts.begin(), texts.end());
  const std::uint32_t n = static_cast<std::uint32_t>(texts.size());
  std::string head, tables, strings;
  const auto u32 = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  const std::uint32_t stringsAt = 28 + 16 * n;
  std::string originals, translations;
  for (const auto& [from, to] : texts) {
    u32(originals, static_cast<std::uint32_t>(from.size()));
    u32(originals, stringsAt + static_cast<std::uint32_t>(strings.size()));
    strings += from + '\0';
  }
  for (const auto& [from, to] : texts) {
    u32(translations, static_cast<std::uint32_t>(to.size()));
    u32(translations, stringsAt + static_cast<std::uint32_t>(strings.size()));
    strings += to + '\0';
  }
  for (std::uint32_t v : {0x950412DEu, 0u, n, 28u, 28 + 8 * n, 0u, stringsAt}) u32(head, v);
  return head + originals + translations + strings;
}

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  seeds::Writer w(argv[1]);
  const std::string font = seeds::Bytes(qeltest::BuildPixelFont(qeltest::DigitLetterSpec()));
  qeltest::TzaFontSpec tza;
  tza.glyphs = {{0x30, {"##", "##"}, 0, 2, 3}, {0x41, {"#.#", ".#.", "#.#"}, 1, 3, 5}};
  const std::string unicodeFont = seeds::Bytes(qeltest::BuildTzaFont(tza));
  const std::string inf = "zgr99\r\nicn1\r\nrgn1\r\nfnt1\r\n";
  const std::string sizes = Zgr(7, 0x2005, 0) + Zgr(5, 0x2005, 0x200) + std::string("\xFF\xFF", 2) + std::string(26, 0);

  w.Put("resources", "label", Parts({inf, sizes, Icon(20, 8), Region(), font, "AB 01 8", "\x00\x00\x00\x00"s}));
  w.Put("resources", "right-to-left", Parts({inf, Zgr(7, 0x2005, 0x200), Icon(3, 3), Region(), font, "01ABA", ""}));

  auto code = [](int type, int linear, int module, int height, std::uint32_t flags, int columns, int ecc, int rows,
                 int dots, const std::string& data, const std::string& composite) {
    std::string s;
    for (int v : {type, linear, module, height, 0}) Le16(s, v);
    Le16(s, static_cast<int>(flags & 0xFFFF));
    Le16(s, static_cast<int>(flags >> 16));
    for (int v : {columns, ecc, 0, rows, dots}) Le16(s, v);
    s += "\x00\x00\x40\x30"s;
    return s + Parts({data, composite, ""});
  };
  w.Put("barcode", "ean13", code(0, 0, 2, 60, 0x8, 0, 0, 0, 0, "400638133393", ""));
  w.Put("barcode", "code128", code(3, 0, 2, 50, 0, 0, 0, 0, 0, "Fuzz 128 \x80" "01", ""));
  w.Put("barcode", "pdf417", code(8, 0, 2, 4, 0x80000, 3, 2, 0, 0, "AB;<>\xE4" "abcde", ""));
  w.Put("barcode", "composite", code(11, 2, 2, 40, 0, 0, 0, 0, 0, "\x80" "0104012345678901", "\x80" "10ABC"));
  w.Put("barcode", "datamatrix", code(15, 0, 3, 0, 0, 0, 0, 0, 0, "DATA MATRIX 123", ""));
  w.Put("barcode", "maxicode", code(16, 0, 0, 0, 0, 0, 0, 0, 80, "MAXICODE 0123456789", ""));
  w.Put("barcode", "rss-expanded", code(10, 0, 2, 34, 0, 2, 0, 0, 0, "\x80" "0195012345678903" "3103000123", ""));

  w.Put("font", "pixel", Parts({font, "AB018", "\x00\x00\x07\x00"s}));
  w.Put("font", "unicode", Parts({unicodeFont, "A0A", "\x00\x00\x04\x00"s}));

  w.Put("logo", "raw", Pack(20, 6, 0));
  w.Put("logo", "rows", Pack(40, 9, 1));
  w.Put("logo", "image", Pack(16, 15, 2));
  w.Put("region", "bands", Region());

  w.Put("zgrtable", "records", Zgr(7, 0x2005, 0) + Zgr(5, 0x2005, 0x200) + Zgr(9, 0x2005, 0x1));
  w.Put("devtext", "latin", "\x02\x00Preis 1,99 \xE4\xF6\xFC"s);
  w.Put("devtext", "ry", "\x08\x03\xC1\xC2 abc"s);

  plat::RegHive hive;
  std::string error;
  plat::ParseHive("QELSTUDIO REGISTRY HIVE 1\n[SOFTWARE\\HALVORN\\Qelstudio\\Settings]\n"
                  "\"LastFolder\" = sz:\"/home/anna/labels\"\n\"Flags\" = dword:0000002a\n"
                  "\"List\" = multi_sz:\"a\",\"b\"\n\"Raw\" = binary:00ff10\n\"Odd\" = hex(7):41\n",
                  hive, error);
  w.Put("hive", "settings", plat::FormatHive(hive, "seed"));

  w.Put("xml", "data", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dataroot xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
                       "<LOGO NAME=\"a\" HEX=\"0A1b\"><DATA PART=\"0\" SIZE=\"3\" dt:dt=\"bin.base64\">AAEC</DATA>"
                       "<DATA PART=\"1\" SIZE=\"2\" dt:dt=\"bin.base64\">AwQ=</DATA></LOGO></dataroot>");
  w.Put("xml", "latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE4\">\xFC<!-- c --><![CDATA[x]]></a>");

  w.Put("archive", "values", Parts({"\x01\x03\x05\x07\x09\x0A\x0B\x1A"s,
                                    "\x7F\x34\x12\x78\x56\x34\x12\x01\x02\x03\x04\x05\x06\x07\x08"
                                    "\x00\x00\x00\x00\x00\x00\xF0\x3F\xFF\xFE\xFF\x02\x41\x00\x42\x00\x05\x00zz"s}));
  w.Put("archive", "ansi", Parts({"\x0A\x0A"s, "\x03" "abc\xFF\xFF\x00\x01\x00" "d"s}));

  // Copied fields as the label's clipboard record: a line, then a text with its own content.
  {
    qel::CArchive fields;
    fields.WriteInt32(2);
    for (std::int32_t id : {901, 904}) {
      fields.WriteInt32(id);
      for (std::int32_t v : {1000, 1000, 60000, 8000}) fields.WriteInt32(v);
      for (int i = 0; i < 24; ++i) fields.WriteInt32(i == 6 ? 1 : -13);
      if (id == 904) {
        fields.WriteString(u"AB12");
        fields.WriteString(u"");
      }
    }
    w.Put("labelfields", "line-and-text", fields.GetBuffer());
  }

  TYLogoArchive logo;
  logo.fileName = u"icn00001";
  logo.width = 20;
  logo.height = 8;
  logo.dataSize = 44;
  w.Put("resourcerecords", "logo", Archived(0, logo));
  TYFontArchive fa;
  fa.fileName = u"fnt20499";
  fa.WNDFNT_NAME = u"DejaVu Sans";
  w.Put("resourcerecords", "font", Archived(1, fa));
  TYCodeArchive ca;
  ca.xml = u"<CODESTRUCTURE NUMMER=\"5\"/>";
  w.Put("resourcerecords", "code", Archived(2, ca));
  TYLabelArchive la;
  la.layoutXml = u"<LAYOUT/>";
  w.Put("resourcerecords", "label", Archived(3, la));
  w.Put("resourcerecords", "vy", Archived(4, TYDeviceVyArchive{}));
  w.Put("resourcerecords", "qo", Archived(5, TYDeviceQoArchive{}));

  w.Put("varlist", "ansi", "[Deutsch]\r\n<00007>=\"Frisch\"\r\n[User defined]\r\n<00014>=\"Zeile 1\\nC:\\\\n \xFC\"\r\n");
  w.Put("varlist", "utf16", "\xFF\xFE[\0U\0s\0e\0r\0 \0d\0e\0f\0i\0n\0e\0d\0]\0\r\0\n\0<\0" "0\0" "0\0" "0\0" "0\0" "7\0>\0=\0\"\0x\0\"\0"s);

  w.Put("vynet", "records", "A!LV01|GD05|LX02\r\n1|Name@7C;KG|12\r\n!LV02|DA01\r\nKG|1,5|2\r\n?LV\r\n\r\n");

  qel::CParserDwuTables codec;
  qel::CTableTextMemFile table;
  qel::EtstList labels;
  labels.push_back(std::make_unique<qel::TYetst>());
  qel::FostList fields;
  auto field = std::make_unique<qel::TYfost>();
  field->textUtf8[0] = 'A';
  fields.push_back(std::move(field));
  codec.WriteEtst(qel::TableTextForm::kUtf8, false, &labels, &table);
  codec.WriteFost(qel::TableTextForm::kDeviceCode, false, &fields, &table);
  w.Put("qotable", "lines", table.GetData());

  qeltest::BmpFields bmp;
  bmp.width = 8;
  bmp.height = 2;
  bmp.bits = 1;
  bmp.colours = {255, 255, 255, 0, 0, 0, 0, 0};
  bmp.pixels = {0xA5, 0, 0, 0, 0x5A, 0, 0, 0};
  w.Put("picture", "bmp", seeds::Bytes(qeltest::BmpFile(bmp)));
  w.Put("picture", "wbmp", "\x00\x00\x08\x02\xA5\x5A"s);
  w.Put("logofile", "bmp", seeds::Bytes(qeltest::BmpFile(bmp)));
  w.Put("logofile", "logo", "\x00\x14\x00\x02"s + std::string(8, '\x55'));

  w.Put("devfont", "pixel", font);
  w.Put("devfont", "unicode", unicodeFont);

  const std::string cs = "<CODESTRUCTURE NUMMER=\"5\" BEZEICHNUNG=\"GS1\" CODETYP=\"302\">"
                         "<AUFBAUVORSCHRIFT CODEINHALT=\"16\"/><AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"0950110153000\"/>"
                         "<AUFBAUVORSCHRIFT CODEINHALT=\"3\" STELLEN=\"13\" GEWICHTUNG=\"3\"/></CODESTRUCTURE>";
  w.Put("codestructure", "gs1", cs);
  w.Put("codestructure", "list", "<?xml version=\"1.0\"?><CODES>" + cs + cs + "</CODES>");

  w.Put("fielddb", "rows", "<?xml version=\"1.0\"?><root><LAY_DEFD><VAR_ID>7</VAR_ID><PRODUCT_GROUP>A</PRODUCT_GROUP>"
                           "<PRINTER>2</PRINTER><FIELD_TYPE>4</FIELD_TYPE></LAY_DEFD><ZDFFIELD ZDF-NR=\"85\" NAME=\"Datei\" "
                           "GROUPID=\"7\" ATTRIB=\"N\"/></root>");
  w.Put("fielddata", "kinds", FieldDataXml());
  // The project, label and exchange readers.
  const std::string label =
      "<LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" "
      "ID=\"32\" NAME=\"Preis\"><FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/>"
      "</FIELD><FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"34000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"1\"/></FIELD>"
      "<VARLIST/></LAYOUT>";
  w.Put("labelxml", "vy", "\x00"s + label);
  w.Put("project", "logo-and-label",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dataroot><VERBUND NAME=\"P\" DEVICE_TYPE=\"2\" VERSION=\"5.24\" "
        "BUILD=\"239\"><LOGO NAME=\"a\" ID=\"4026793985\" FILENAME=\"icn00001\" WIDTH=\"16\" HEIGHT=\"4\">"
        "<FILE FILENAME=\"icn00001\" SIZE=\"12\" PARTS=\"1\" PARTSIZE=\"256\" MD5=\"60DDB456FAB7B0CE3AFC9FA6EC4E9C41\">"
        "<DATA xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\" PART=\"0\" SIZE=\"12\">"
        "ABAABP//gAGAAf//</DATA></FILE><PARENTS/></LOGO><LABEL NAME=\"Preis\" ID=\"4026531872\">" + label +
        "</LABEL><VARLIST><VARIABLE VARID=\"5\" FIELDTYPE=\"4\"><DATA TEXT=\"12,34\" FORMAT=\"\"/></VARIABLE>"
        "</VARLIST></VERBUND></dataroot>");
  w.Put("elevation", "fonts",
        Parts({"--project\0/tmp/p.qel"s,
               "<?xml version=\"1.0\"?><dataroot><VERBUND NAME=\"P\" DEVICE_TYPE=\"2\" BUILD=\"239\"><FONT NAME=\"f\" "
               "ID=\"4027056129\" FILENAME=\"fnt00001\" WNDFNT_NAME=\"DejaVu Sans\" WNDFNT_SIZE=\"80\"/></VERBUND>"
               "</dataroot>"}));
  {
    CCombination env(u"", u"seeds", kDeviceVy);
    qel::CLabel archived(kDeviceVy, &env);
    qel::CLabel qo(kDeviceQo, &env);
    std::list<std::unique_ptr<qel::CLabel>> read;
    const std::string path = std::string(argv[1]) + "/label.xml";
    w.Put(".", "label.xml", "<?xml version=\"1.0\"?><dataroot>" + label + "</dataroot>");
    if (qel::CXmlLabel(&env).LoadFile(qel::U16(path), &read) && !read.empty()) {
      qel::CArchive ar;
      read.front()->Serialize(ar);
      w.Put("labelfile", "fields", seeds::Bytes(ar.TakeBuffer()));
      qel::CTableTextMemFile etst, fost;
      qel::ExportLabelQoTables(*read.front(), qel::TableTextForm::kUtf8, false, &etst, &fost, nullptr);
      w.Put("qoascii", "label", "\x01"s + Parts({etst.GetData(), fost.GetData(), ""}));
    }
    std::remove(path.c_str());
    qel::CArchive empty;
    archived.Serialize(empty);
    w.Put("labelfile", "empty-label", seeds::Bytes(empty.TakeBuffer()));
  }
  w.Put("vylayout", "label",
        "!EV00|EW0D|EL01|EL02|EL03|EL04|EL00|ET01|EV05|EL01|EL02|EL03|EL04|LX02|EV07|EL01|EL02|EL03|EL04|EW0A|LX02|"
        "LX02\r\n3|0|0|480|320|32|Preis@00|8|8|472|16|16|272|48|288|1\r\n\r\n");
  w.Put("vylayout", "cr", "!EV00|EL01|EL02|EL03|EL04|EL00|LX02\r3|0|0|480|320|32\r\r");
  const std::string list = "A!LV01|GD05|LX02\r\n1|Name@7C;KG|12\r\nA!LV01|GD05|LX02\r\n2|Zwei|7\r\n!LX02\r\n\r\n";
  for (char which : {'\3', '\4', '\5'}) w.Put("vyreplies", "list" + std::to_string(which), std::string(1, which) + list);
  w.Put("vyreplies", "logo", "\x00!ST10\r\n0001000C@00@10@00@04@FF@FF@80@01@80@01@FF@FF\r\n!SW00\r\n\r\n"s);
  w.Put("zipupdate", "entry", ZipPackage(argv[1], true));
  w.Put("zipupdate", "folder", ZipPackage(argv[1], false));
  w.Put("truetype", "box", TrueTypeFace());
  w.Put("wire", "nux", "\x00"s + "\x00\x00\x00\x01" "0\x00\x00\x00\x01" "1\x00\x00\x00\x03" "abc"s);
  w.Put("wire", "pym", "\x01OK\ts:Preis\\t1\ti:42\tb:1\to:7\tn:\n"s);
  w.Put("instance", "args", "QELARGS 1\n/home/anna/p.qel\0--print\0"s);
  w.Put("qobatch", "upload", qel::UploadBatchText(0xC0A80001));
  w.Put("qobatch", "download", qel::DownloadBatchText(0x0A000002));
  w.Put("qodescription", "etst",
        seeds::Parts({"table ETST\ndirection to-table\nfield ETFL dec 1\nfield ETNU dec 2\nfield ETNA raw 20\n"
                      "field ETLO hex 4 3\n",
                      "0|03|Preis\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0A5B6C7  \r\n"s}));
  w.Put("qodescription", "to-text", seeds::Parts({"table LOST\r\ndirection to-text\r\nfield LONU dec 4\r\n", "0012\r\n"}));
  w.Put("transferlog", "lines", ">DWU_GO Dateifehler, Name,Pfad,etc. devtcp\r\n>EDV_HDLC Fehler beim \xD6""ffnen der Leitung\r\n"s);
  w.Put("catalogue", "one", MoCatalogue({{"39131\x04Logo %1!d!: eingebettete Datei besch\xC3\xA4""digt", "Logo %1!d!: embedded file damaged"}}));
  return 0;
}
