#include "transfer/DevFile.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/ByteOrder.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuText.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuSettings.h"
#include "transfer/FieldWidth.h"

namespace {

enum Held : uint8_t { H16, H32, HTEXT };

struct DevKey {
  const char* sym;
  uint8_t typ;
  int16_t len;
  size_t ofs;
  Held held;
  size_t cap;  // bytes of a held text
};

#define KEY16(s, l) {#s, TF_INTEGER, l, offsetof(DeviceRecord, s), H16, 0}
#define KEY32(s, l) {#s, TF_INTEGER, l, offsetof(DeviceRecord, s), H32, 0}
#define KEYTX(s, l) {#s, TF_VARSTR, l, offsetof(DeviceRecord, s), HTEXT, sizeof(DeviceRecord::s)}

const DevKey kKeys[DEV_KEYS] = {
    KEY16(DDID, 2), KEY16(INTL, 2), KEY32(BASE, 5), KEYTX(DEVI, 22), KEY16(DSTA, 2), KEY16(SRCA, 2),
    KEY16(DBIT, 1), KEYTX(PARI, 2), KEY16(STOP, 1), KEY32(BAUD, 5), KEY16(BCHK, 1), KEY32(PFTI, 4),
    KEY32(FRTI, 4), KEY16(RETR, 3), KEY16(WIND, 2), KEY16(SYNC, 1), KEY32(SYNT, 4), KEY32(IDLE, 4),
    KEY16(PROT, 1), KEYTX(STYP, 2), KEY16(PASS, 1), KEYTX(PTXT, 36), KEYTX(IAKT, 2), KEYTX(IDNA, 8),
    KEY16(MOTY, 2), KEY16(MOST, 2), KEYTX(TELN, 32), KEY16(RCMD, 3), KEY16(LOZE, 2), KEYTX(ELOG, 66),
    KEY16(INMO, 2), KEY16(MENU, 1), KEY32(AUSW, 5), KEY32(SOUT, 5), KEY16(TOUT, 4), KEY16(MTMO, 4),
    KEY16(FLOW, 2), KEY16(KENN, 2), KEY16(COMP, 4), KEY16(PACK, 4), KEY16(BLCK, 4),
};

#undef KEY16
#undef KEY32
#undef KEYTX

constexpr int KEY_TOUT = 34, KEY_MTMO = 35, KEY_FLOW = 36;

uint8_t* field_of(DeviceRecord* rec, const DevKey& k) { return reinterpret_cast<uint8_t*>(rec) + k.ofs; }

// Reads one key from the file in its table-file width.
bool read_key(FILE* f, DeviceRecord* rec, const DevKey& k) {
  uint16_t w = tab_width(k.typ, k.len);
  uint8_t buf[80];
  if (std::fread(buf, 1, w, f) != w) return false;
  uint8_t* p = field_of(rec, k);
  if (k.held == HTEXT) {
    std::memset(p, 0, k.cap);
    std::memcpy(p, buf, w < k.cap ? w : k.cap - 1);
  } else {
    int32_t v = w == 2 ? static_cast<int16_t>(plat::GetLe16(buf)) : static_cast<int32_t>(plat::GetLe32(buf));
    if (k.held == H16) {
      int16_t s = static_cast<int16_t>(v);  // 16-bit keys keep their file width
      std::memcpy(p, &s, sizeof s);
    } else {
      std::memcpy(p, &v, sizeof v);
    }
  }
  return true;
}

void put_key(std::vector<uint8_t>& out, const DeviceRecord* rec, const DevKey& k) {
  uint16_t w = tab_width(k.typ, k.len);
  size_t at = out.size();
  out.resize(at + w, 0);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(rec) + k.ofs;
  if (k.held == HTEXT) {
    size_t n = strnlen(reinterpret_cast<const char*>(p), k.cap);
    std::memcpy(out.data() + at, p, n < w ? n : w);
    return;
  }
  int32_t v;
  if (k.held == H16) {
    int16_t s;
    std::memcpy(&s, p, sizeof s);
    v = s;
  } else {
    std::memcpy(&v, p, sizeof v);
  }
  if (w == 2) plat::PutLe16(out.data() + at, static_cast<uint16_t>(v));
  else plat::PutLe32(out.data() + at, static_cast<uint32_t>(v));
}

long file_size(FILE* f) {
  long pos = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, pos, SEEK_SET);
  return n;
}


// Writes a new device file with the defaults. It holds the login password: owner only.
DwuResult create_default(const std::string& path, DeviceRecord* rec) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    dwu_debug(1, "dwu_filldev: error = %hd: header of devicefile could not be created \n", DWU_E_DEVHEAD);
    return DWU_E_DEVHEAD;
  }
  TabHead h;
  h.size = TAB_HEAD_HE922;
  tab_setname(h, "DEVICE");
  h.dev = g_devident;
  h.creator = g_creator;
  h.scale = 0;
  g_tel._Q_Feldanz = DEV_KEYS;
  for (int i = 0; i < DEV_KEYS; ++i) {
    TabField f;
    std::memcpy(f.sym, kKeys[i].sym, 4);
    f.len = kKeys[i].len;
    f.typ = kKeys[i].typ;
    f.opt = 1;
    h.fields.push_back(f);
    g_tel._Q_Feld[i] = f;
  }
  uint32_t sum = 0;
  DwuResult r = PCgetlen(&sum, 0);
  if (r != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    dwu_debug(1, "dwu_filldev: error = %hd in devicefile structure \n", g_tel._Q_Nummer);
    return g_tel._Q_Nummer;
  }
  h.blklen = static_cast<uint16_t>(sum);
  h.blkanz = 1;
  std::vector<uint8_t> out;
  tab_head_write(h, out);
  dwu_devdefaults(rec);
  out.push_back(0);
  out.push_back(0);
  plat::PutLe16(out.data() + h.size, static_cast<uint16_t>(sum + 2));
  for (const DevKey& k : kKeys) put_key(out, rec, k);
  bool ok = true;
  for (size_t done = 0; ok && done < out.size();) {
    ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    // Half a device file would be read as a damaged one next time: leave none.
    ::unlink(path.c_str());
    dwu_debug(1, "dwu_filldev: error = %hd: header of devicefile could not be created \n", DWU_E_DEVHEAD);
    return DWU_E_DEVHEAD;
  }
  dwu_debug(1, "dwu_filldev: error = %hd: default devicefile created \n", DWU_E_DEVDEFAULT);
  return DWU_E_DEVDEFAULT;
}

}  // namespace

void dwu_devdefaults(DeviceRecord* rec) {
  std::memset(rec, 0, sizeof *rec);
  dwu_settext(rec->DEVI, sizeof rec->DEVI, "COM1");
  rec->DSTA = 3;
  rec->SRCA = 1;
  rec->DBIT = 8;
  dwu_settext(rec->PARI, sizeof rec->PARI, "N");
  rec->STOP = 1;
  rec->BAUD = 19200;
  rec->BCHK = 1;
  rec->RETR = 3;
  rec->WIND = 1;
  rec->PROT = PROT_HDLC;
  dwu_settext(rec->STYP, sizeof rec->STYP, "S");
  dwu_settext(rec->IAKT, sizeof rec->IAKT, "N");
  dwu_settext(rec->IDNA, sizeof rec->IDNA, "UHR");
  rec->MOST = 1;
  rec->RCMD = 1;
  rec->LOZE = 24;
  const char* log = dwu_getenv("DWU_LOG");
  std::string elog = log ? dwu_joinpath(log, "dwu_err.log") : std::string("dwu_err.log");
  dwu_settext(rec->ELOG, sizeof rec->ELOG, elog.c_str());
  rec->INMO = 1;
  rec->AUSW = 100;
  rec->MTMO = 5;
  rec->FLOW = 2;
}

DwuResult dwu_devtcp(DeviceRecord* rec) {
  if (rec->PROT != PROT_HDLC) return 0;
  int dots = 0;
  for (const char* p = rec->DEVI; *p; ++p)
    if (*p == '.' && ++dots == 3) break;
  if (dots < 3) return 0;
  rec->PROT = PROT_TCP;
  rec->INTL = 0;
  rec->BASE = 1025;
  rec->DSTA = rec->SRCA = rec->DBIT = rec->STOP = 0;
  rec->BAUD = 0;
  rec->BCHK = 0;
  rec->PFTI = rec->FRTI = 0;
  rec->WIND = rec->SYNC = 0;
  rec->SYNT = rec->IDLE = 0;
  rec->MOTY = rec->FLOW = 0;
  std::memset(rec->PARI, 0, sizeof rec->PARI);
  dwu_settext(rec->STYP, sizeof rec->STYP, "S");
  rec->MOST = 4;
  return 0;
}

DwuResult dwu_filldev(const char* devicePath, DeviceRecord* rec) {
  rec->DDID = 0;
  rec->INTL = 0;
  std::string path = dwu_openpath(devicePath);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno != ENOENT) return DWU_E_DEVREAD;
    return create_default(path, rec);
  }
  dwu_debug(5, "dwu_filldev: device file= %s opened \n", devicePath);
  auto give_up = [&](DwuResult r, const char* fmt) {
    dwu_debug(1, fmt, r);
    std::fclose(f);
    return r;
  };
  long size = file_size(f);
  uint8_t b[2];
  if (std::fread(b, 1, 2, f) != 2) return give_up(DWU_E_DEVREAD, "dwu_filldev: error = %hd: read error devicefile \n");
  uint16_t hs = plat::GetLe16(b);
  // A header larger than the largest kind is damage, not something to read.
  if (hs < 2 || hs > TAB_HEAD_HE93)
    return give_up(DWU_E_DEVREAD, "dwu_filldev: error = %hd: read error devicefile \n");
  std::vector<uint8_t> head(hs);
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(head.data(), 1, hs, f) != hs)
    return give_up(DWU_E_DEVREAD, "dwu_filldev: error = %hd: read error devicefile \n");
  if (hs >= size) return give_up(DWU_E_DEVEMPTY, "dwu_filldev: error = %hd: devicefile empty \n");
  if (std::fread(b, 1, 2, f) != 2) return give_up(DWU_E_DEVREAD, "dwu_filldev: error = %hd: slen read error \n");
  int slen = static_cast<int16_t>(plat::GetLe16(b)) - 2;
  if (slen > 296) slen = 296;
  dwu_debug(9, "dwu_filldev: fread: slen=%hd \n", static_cast<short>(slen));
  int count = 0;
  switch (slen) {
    case 232: count = KEY_TOUT + 1; break;
    case 234: count = KEY_MTMO + 1; break;
    case 236: count = KEY_FLOW + 1; break;
    case 244: case 282: count = DEV_KEYS; break;
    default: break;
  }
  for (int i = 0; i < count; ++i) {
    // A record that ends before its keys do is incomplete, not a set of zeros.
    if (!read_key(f, rec, kKeys[i])) return give_up(DWU_E_DEVINCOMPLETE, "dwu_filldev: error = %hd: devicefile incomplete \n");
    if (i == KEY_MTMO) dwu_debug(9, "dwu_filldev: fread: modem_tmo=%hd \n", rec->MTMO);
    if (i == KEY_FLOW) dwu_debug(9, "dwu_filldev: fread: flow=%hd \n", rec->FLOW);
  }
  if (count > 0 && count <= KEY_TOUT + 1) rec->MTMO = 5;
  if (count > 0 && count <= KEY_MTMO + 1) rec->FLOW = 1;
  if (slen == 282) {
    uint8_t extra[38];
    if (std::fread(extra, 1, sizeof extra, f) != sizeof extra)
      return give_up(DWU_E_DEVINCOMPLETE, "dwu_filldev: error = %hd: devicefile incomplete \n");
  }
  dwu_devtcp(rec);
  std::fclose(f);
  dwu_debug(5, "dwu_filldev: device file= %s closed \n", devicePath);
  if (g_cmdpar.host[0] != '\0') dwu_settext(rec->DEVI, sizeof rec->DEVI, g_cmdpar.host);
  DwuResult r = dwu_devenv(rec);
  if (r != 0) dwu_debug(1, "dwu_filldev: error = %hd: environment error \n", r);
  return r;
}

DeviceRecord g_device;

namespace {
[[maybe_unused]] const bool kResetRegistered =
    dwu_reset_step([] { std::memset(&g_device, 0, sizeof g_device); });
}  // namespace
