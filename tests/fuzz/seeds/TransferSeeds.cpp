// Seeds of the transfer harnesses, made with dwuwin's own writers: a table file with records,
// a device file of defaults, configuration and command lines, HDLC/A frames, run-length
// data, packets and TCP telegrams.
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/seeds/SeedWriter.h"
#include "transfer/DevFile.h"
#include "transfer/DwuGlobals.h"
#include "transfer/HdlcFrame.h"
#include "transfer/Rle.h"
#include "transfer/TabFile.h"
#include "transfer/TabFormat.h"

using namespace std::string_literals;

namespace {

// Reads in binary chunks until fread returns 0. A file that cannot be opened yields an empty
// string, so a failed step shows up as an empty seed and not as an error.
std::string Slurp(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;) s.append(b, n);
    std::fclose(f);
  }
  return s;
}

// sym must point to at least four characters: Table copies exactly four and no terminator.
struct FieldSpec {
  const char* sym;
  std::uint8_t typ;
  std::int16_t len;
};

// A table of every field type with two records, in a header kind.
std::string Table(const std::string& dir, std::uint16_t headsize) {
  TabHead h;
  h.size = headsize;
  tab_setname(h, "ARTI");
  h.dev.version = 2;
  h.dev.revision = 51;
  const FieldSpec specs[] = {{"ARNU", TF_INTEGER, 6}, {"NAME", TF_STRING, 12}, {"VSTR", TF_VARSTR, 6},
                             {"DATE", TF_DATUM, 0},   {"GEW1", TF_GEWICHT, 6}, {"PREI", TF_GELD, 7},
                             {"IBEX", TF_INTBFEX, 4}, {"VDAT", TF_VARDATA, 10}, {"IBHX", TF_INTBFHX, 6},
                             {"VSTC", TF_VARSTRUCT, 8}};
  for (const FieldSpec& s : specs) {
    // Only the TAB_HEAD_HE93 header takes all ten specs; the other kinds stop after the sixth,
    // PREI, so the order of the list decides which fields they have.
    if (headsize != TAB_HEAD_HE93 && h.fields.size() == 6) break;
    h.fields.emplace_back();
    std::memcpy(h.fields.back().sym, s.sym, 4);
    h.fields.back().typ = s.typ;
    h.fields.back().len = s.len;
    h.fields.back().opt = 1;
  }
  // The record length is derived from the field list, so it can be set only once the list is
  // complete and must be set before the header is written.
  h.blklen = static_cast<std::uint16_t>(tab_reclen(h.fields));
  std::vector<std::uint8_t> head;
  if (!tab_head_write(h, head)) std::abort();
  const std::string path = dir + "/table" + std::to_string(headsize) + ".dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(head.data(), 1, head.size(), f);
  std::fclose(f);
  TabHandle* t = tf_open(path.c_str());
  // Record 1 gets ARNU 1000 and PREI 199, record 2 gets 2000 and 398. If the table did not open,
  // the loop is skipped and the seed is the bare header.
  for (int k = 1; t && k <= 2; ++k) {
    tf_append(t);
    tf_putlong(t, "ARNU", k * 1000);
    tf_puttext(t, "NAME", k == 1 ? "Brot" : "Milch");
    tf_puttext(t, "VSTR", "ab");
    tf_putlong(t, "DATE", 1700000000 + k);
    tf_putlong(t, "PREI", 199 * k);
    const std::uint8_t var[] = {1, 2, 3};
    tf_putvar(t, "VDAT", 3, var);
  }
  if (t) tf_close(t);
  return Slurp(path);
}

std::string Frame(std::uint8_t addr, std::uint8_t ctrl, const std::string& info, bool crc) {
  std::vector<std::uint8_t> out(hdlc_buildcap(info.size()));
  const std::size_t n = hdlc_build(addr, ctrl, reinterpret_cast<const std::uint8_t*>(info.data()), info.size(), crc,
                                   out.data(), out.size());
  return std::string(out.begin(), out.begin() + static_cast<long>(n));
}

// The buffer size is passed on as 16 bits, so plain may hold at most 32759 bytes (2 * 32759 + 16 =
// 65534); one more would wrap the size to 0.
std::string Rle(const std::string& plain) {
  std::vector<std::uint8_t> out(plain.size() * 2 + 16);
  RleBuf b{static_cast<std::uint16_t>(out.size()), 0, out.data()};
  rle_pack(reinterpret_cast<const std::uint8_t*>(plain.data()), static_cast<std::uint16_t>(plain.size()), &b);
  return std::string(out.begin(), out.begin() + b.len);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  seeds::Writer w(argv[1]);
  // The process id in the name keeps runs at the same time out of each other's work folder.
  const std::string work = std::filesystem::temp_directory_path() / ("qelseeds-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);

  for (std::uint16_t hs : {TAB_HEAD_OLD, TAB_HEAD_HE922, TAB_HEAD_HE93}) {
    const std::string t = Table(work, hs);
    w.Put("tabfile", "table" + std::to_string(hs), t);
    // The state file is a table header with the device identity; a data file to send is
    // checked against the device version the first byte of its input chooses.
    w.Put("statefile", "state" + std::to_string(hs), t.substr(0, hs));
    w.Put("datahead", "send" + std::to_string(hs), std::string(1, '\x02') + t);
    w.Put("datahead", "select" + std::to_string(hs), std::string(1, '\x41') + t);
  }
  // The parent process is alive while the seeds are written, so this seed differs from run to run;
  // 999999999 lies above the highest process id Linux gives out.
  w.Put("lockfile", "held", std::to_string(::getppid()) + " device locked");
  w.Put("lockfile", "gone", "999999999 device locked");
  w.Put("lockfile", "zero", "0");
  // Modem answers: the first byte chooses type (1 + n % 5), carrier and dial or hang-up.
  w.Put("modem", "at-connect", "\x00"s + "0\r0\r0\r1\r");
  // The literal is split after the escape because \x takes in every hex digit that follows, here
  // the "0" of the answer.
  w.Put("modem", "at-busy", "\x01"s + "0\r0\r7\r");
  w.Put("modem", "type3", "\x02"s + "OK\r\nCONNECT 9600\r\n");
  // 0x20 is 32 and 32 % 5 is 2, so this is type 3 again, with a higher bit set.
  w.Put("modem", "hangup", "\x20"s + "0\r3\r");

  ::setenv("DWU_LOG", work.c_str(), 1);
  dwu_reset();
  DeviceRecord rec{};
  dwu_filldev((work + "/device.dat").c_str(), &rec);  // a missing device file is made with defaults
  // Only the file made by the call matters here; rec is not used further.
  w.Put("devfile", "defaults", Slurp(work + "/device.dat"));

  w.Put("config", "settings", "DWU_INIT=/tmp/init\r\nDWU_LOG /tmp/log\r\nDWU_BAUD=9600\r\nDWU_PORT=/dev/ttyS0\r\n");
  w.Put("config", "faulty", "DWU_TCO=1\nohne\n");

  // The s suffix keeps the NULs between the arguments. The second line is split before "1" because
  // \01 would be read as one octal escape.
  const std::string lines[] = {"/CMD=H\0/TAB=ARTI\0/TID=01\0/DEV=device.dat\0/DAT=arti.dat"s,
                               "S\0ARTI\0" "1\0device.dat\0arti.dat\0/LOG=log.txt\0/TEST=3"s,
                               "/DELALL\0a\0b\0c\0/HOST=10.0.0.1"s};
  for (int i = 0; i < 3; ++i) w.Put("cmdline", "line" + std::to_string(i), lines[i]);

  w.Put("hdlcframe", "iframe-crc", Frame(0x01, 0x10, "ARTI\x10\x02 data", true));
  w.Put("hdlcframe", "short-lrc", Frame(0x01, 0x93, "", false) + Frame(0x01, 0x11, "", false));
  // Without the s suffix the info would end at its first NUL, one byte long and not three.
  w.Put("hdlcframe", "frmr", Frame(0x03, 0x97, "\x11\x00\x00"s, true));

  // A run, ten differing digits, then 300 spaces, more than one 8-bit count can hold.
  const std::string plain = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA0123456789" + std::string(300, ' ') + "end";
  w.Put("rle", "packed", Rle(plain));
  w.Put("rle", "literal", Rle("abcdefgh"));

  // Packets: the options (segment and compress, sizes / 8), then frames with the envelope.
  const std::string env = std::string("@HW") + std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00", 9);
  // The part is 13 bytes long, so Parts puts 0D 00 before it.
  w.Put("packet", "plain", "\x00\x04\x04\x00"s + seeds::Parts({"short message"}));
  w.Put("packet", "envelope", "\x03\x04\x04\x00"s + seeds::Parts({env + Rle(plain), env + "abc"}));

  // Kept as a string of its own, since "\x1B" directly before letters such as the E of ELEV0 would
  // take them into the escape.
  const std::string E(1, '\x1B');
  // The first byte modulo 4 indexes kKinds in the harness: 0 request, 1 attribute list, 2 fetch.
  // Bit 0x10 stays clear, so the harness expects the table ARTI named here.
  w.Put("tcptelegram", "answer", std::string(1, '\x00') + "ARTI  " + E + "n" + E + "QUIT0" + E + "ELEV0" + E);
  w.Put("tcptelegram", "attlist", std::string(1, '\x01') + "ARTI  " + E + "k" + E + "ARNU 6;0;999999;6;1;0" + E +
                                      "NAME 12;0;0;1;0;1" + E + "BLK " + E);
  // The first block has ARNU and NAME but no PREI, the last ARNU and PREI but no NAME, so the
  // harness meets its fields both present and absent, with a DUMMY telegram between.
  w.Put("tcptelegram", "fetch", std::string(1, '\x02') + "ARTI  " + E + "h" + E + "ARNU1" + E + "NAMEBrot@40" + E +
                                    "BLK 1" + E + "ARTI  " + E + "h" + E + "DUMMY" + E + "x" + E + "ARNU2" + E +
                                    "PREI-100" + E + "BLK 2" + E + "BLK " + E);
  std::filesystem::remove_all(work);
  return 0;
}
