#include "transfer/DwuTrans.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/ByteOrder.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLine.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuModem.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuSettings.h"
#include "transfer/DwuText.h"
#include "transfer/EdvLink.h"
#include "transfer/EdvTel.h"
#include "transfer/FieldWidth.h"
#include "transfer/RecConv.h"
#include "transfer/TabFile.h"
#include "transfer/TcpText.h"
#include "transfer/TransHead.h"

std::string g_partial;
SendResume g_resume;

namespace {
[[maybe_unused]] const bool kResetRegistered = dwu_reset_step([] { g_resume = SendResume{}; });
}  // namespace

std::string dwu_partialname(const std::string& path) { return path + ".partial"; }

namespace {

// Where the last fetched block went: a repeated block is stepped back to this offset.
struct StoredBlock {
  bool valid;
  uint16_t number;
  long offset;
  uint32_t countBefore;
};
StoredBlock g_stored;

// The TCP message of the running step (PROT_TCP).
TCPMSG* tcp_message() {
  static TCPMSG* m = new TCPMSG;
  tcp_reset(m);
  g_tcptel = TcpTel{};
  g_tcpmsg = m;
  return m;
}

// A table name that stands in for a missing file name must not lead out of the folder.
bool plain_name(const char* n) {
  if (!n[0] || std::strstr(n, "..")) return false;
  for (const char* p = n; *p; ++p)
    if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 32) return false;
  return true;
}

// The data file: the job's name, or the table name when that is empty; "" when the table
// name is no plain file name.
std::string data_name(const TransferJob* job) {
  const char* n = job->_D_Name;
  if (!n[0] || std::strlen(n) >= 256) {
    char t[7];
    std::snprintf(t, sizeof t, "%s", job->table);
    for (int i = static_cast<int>(std::strlen(t)) - 1; i >= 0 && t[i] == ' '; --i) t[i] = '\0';
    if (!plain_name(t)) return std::string();
    return dwu_openpath(t);
  }
  return dwu_openpath(n);
}

uint16_t bad_name(TransferJob* job) {
  job->_E_Status = DWU_E_TABNAME;
  job->_E_level = 3;
  std::snprintf(job->errtext, sizeof job->errtext, "fname=%.6s", job->table);
  return 3;
}

void pad_table(char* out, const char* name) {
  std::snprintf(out, 7, "%-6.6s", name);
}

bool table_is(const char* t) { return std::strncmp(g_tel.table, t, 6) == 0; }

// The file a data file name stands for: a symbolic link is followed to its target, so that
// the new records go there and the link stays.
std::string link_target(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> b(4096);
    const ssize_t n = ::readlink(p.c_str(), b.data(), b.size() - 1);
    if (n <= 0) return p;
    std::string t(b.data(), static_cast<size_t>(n));
    const size_t slash = p.find_last_of('/');
    if (t[0] != '/' && slash != std::string::npos) t = p.substr(0, slash + 1) + t;
    p = t;
  }
  return p;
}

// The receiving file gets the data file's mode and owner (a new data file those a file made
// here gets), so that replacing the data file changes neither.
void take_mode(int fd, const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) dwu_debug(5, "dwu_trans: owner of %s not kept\n", target.c_str());
    ::fchmod(fd, st.st_mode & 07777);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

std::string g_target;  // where the receiving file goes when the step keeps it

// New data go to a receiving file beside the data file (beside a link's target); it replaces
// the data file only when the step has received something worth keeping. The run's marker
// names it, so that a later run removes it should this one be killed.
bool open_temp(const std::string& path, TransferJob* job) {
  const std::string target = link_target(path);
  std::string tmpl = target + ".XXXXXX";
  std::vector<char> t(tmpl.begin(), tmpl.end());
  t.push_back('\0');
  int fd = ::mkstemp(t.data());
  if (fd >= 0) dwu_tmp_receiving(t.data());
  if (fd < 0 || !(g_datafile = ::fdopen(fd, "w+b"))) {
    int e = errno;
    if (fd >= 0) ::close(fd), ::unlink(t.data()), dwu_tmp_receiving(nullptr);
    dwu_debug(2, "dwu_trans: fopen %s failed [%s]: errno=%d \n", path.c_str(), std::strerror(e), e);
    job->_E_Status = DWU_E_FILEOPEN;
    job->_E_level = 3;
    std::snprintf(job->errtext, sizeof job->errtext, "fname=%.200s, errno=%hd", path.c_str(), static_cast<short>(e));
    return false;
  }
  take_mode(fd, target);
  std::snprintf(g_datapath, sizeof g_datapath, "%s", t.data());
  g_target = target;
  g_datatemp = true;
  g_datafault = false;
  return true;
}

// Before the device is asked: a data file that cannot be made ends the step at once, so that
// the device is not asked again and again for records that have nowhere to go.
bool can_receive(const std::string& path, TransferJob* job) {
  if (!open_temp(path, job)) return false;
  dwu_datclose();
  std::remove(g_datapath);
  dwu_tmp_receiving(nullptr);
  g_datapath[0] = '\0';
  g_datatemp = false;
  return true;
}

// Copies a file's bytes into the open temporary file.
bool copy_into(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  uint8_t b[4096];
  size_t n;
  bool ok = true;
  while ((n = std::fread(b, 1, sizeof b, in)) > 0)
    if (std::fwrite(b, 1, n, g_datafile) != n) ok = false;
  std::fclose(in);
  return ok;
}

// The temporary file replaces the data file (keep), or goes (not keep). An empty one
// always goes, and so does one that could not be written whole: false then, and the data
// file stays as it was.
bool finish_temp(const std::string& path, bool keep) {
  if (!g_datafile && !g_datapath[0]) return true;
  bool empty = true;
  if (g_datafile) {
    std::fflush(g_datafile);
    empty = std::ftell(g_datafile) == 0 && dwu_fsize(g_datafile) == 0;
    dwu_datclose();
  } else if (FILE* f = std::fopen(g_datapath, "rb")) {
    empty = dwu_fsize(f) == 0;
    std::fclose(f);
  } else {
    g_datapath[0] = '\0';
    g_datatemp = false;
    dwu_tmp_receiving(nullptr);
    return !g_datafault;
  }
  bool whole = !g_datafault;
  const std::string target = g_target.empty() ? path : g_target;
  if (keep && !empty && whole) {
    if (std::rename(g_datapath, target.c_str()) != 0) {
      std::remove(g_datapath);
      whole = false;
    }
  } else {
    std::remove(g_datapath);
  }
  dwu_tmp_receiving(nullptr);
  g_datapath[0] = '\0';
  g_datatemp = false;
  return whole;
}

// The step fails because its data file could not be written; the old one is untouched.
uint16_t write_failed(TransferJob* job, const std::string& path) {
  job->_E_Status = DWU_E_FILEWRITE;
  job->_E_level = 3;
  std::snprintf(job->errtext, sizeof job->errtext, "fname=%.200s", path.c_str());
  return 3;
}

bool read_head(const std::string& path, std::vector<uint8_t>& head) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  long n = dwu_fsize(f);
  bool ok = false;
  if (n >= TAB_HEAD_HE922) {
    uint8_t sw[2];
    if (std::fread(sw, 1, 2, f) == 2) {
      uint16_t size = plat::GetLe16(sw);
      if ((size == TAB_HEAD_HE922 || size == TAB_HEAD_HE93) && n >= size) {
        head.assign(size, 0);
        std::rewind(f);
        TabHead h;
        ok = std::fread(head.data(), 1, size, f) == size && tab_head_read(head.data(), size, h);
      }
    }
  }
  std::fclose(f);
  return ok;
}

uint16_t head_version(const std::vector<uint8_t>& head) {
  if (head.size() == TAB_HEAD_HE93) return 250;
  if (head.size() == TAB_HEAD_HE922) return 200;
  return 0;
}

void set_count(std::vector<uint8_t>& head, uint32_t count, TransferJob* job) {
  if (head.size() < TAB_HEAD_HE922) return;
  plat::PutLe32(head.data() + tab_countofs(static_cast<uint16_t>(head.size())), count);
  dwu_debug(9, head.size() == TAB_HEAD_HE93 ? "dwu_trans: HEAD.HE93._blkanz=%ld \n" : "dwu_trans: HEAD.HE922._blkanz=%ld \n",
            static_cast<long>(count));
  dwu_mkhead(head, job, 3);
}

uint32_t head_count(const std::vector<uint8_t>& head) {
  if (head.size() < TAB_HEAD_HE922) return 0;
  return plat::GetLe32(head.data() + tab_countofs(static_cast<uint16_t>(head.size())));
}

void job_from_tel(TransferJob* job) {
  job->_E_Status = g_tel._Q_Nummer;
  job->_E_level = g_tel._E_level;
  job->suppress = g_tel.suppress;
  if (g_tel.errtext[0] && !job->errtext[0]) dwu_settext(job->errtext, sizeof job->errtext, g_tel.errtext);
}

uint16_t end_step(TransferJob* job, uint16_t number, uint16_t level) {
  job->_E_Status = number;
  job->_E_level = level;
  return level;
}

// The packet options of this step.
void step_options(const TransferJob* job) {
  if (dwu_run.prot != PROT_HDLC) {
    edv_conf.kenn = edv_conf.comp = edv_conf.pack = 0;
    return;
  }
  bool off = job->letter == 'P' || dwu_devversion() < 444;
  EdvCtrlRec r{static_cast<int16_t>(off ? 0 : g_device.KENN), static_cast<int16_t>(off ? 0 : g_device.COMP),
               static_cast<int16_t>(off ? 0 : g_device.PACK)};
  dwu_run.blck = dwu_devversion() < 444 ? 0 : g_device.BLCK;
  dwu_timers(&g_device);
  edv_conf.kenn = r.flags;
  edv_conf.comp = r.size;
  edv_conf.pack = r.paketSize;
  EdvCtrl(3, &r);
}

// Fetch simulation: a prepared file stands for the device's answer.
bool fetch_simulation(TransferJob* job) {
  const char* imp = dwu_getenv("DWU_IMP");
  if (!imp) return false;
  std::string base = imp;
  const char* data = dwu_getenv("DWU_DATA");
  std::string src = dwu_openpath(((data ? std::string(data) + "\\" : std::string()) + base + job->_D_Name).c_str());
  std::string path = data_name(job);
  if (path.empty() || !open_temp(path, job)) return false;
  // The copy replaces the data file only when it is a table with records; otherwise the
  // device is asked and the old file stays until it answers.
  bool copied = copy_into(src) && std::fflush(g_datafile) == 0;
  int32_t n = copied ? dwu_reccount(g_datapath) : 0;
  if (!finish_temp(path, n > 0) && n > 0) {
    write_failed(job, path);
    return true;
  }
  if (n <= 0) {
    job->_E_Status = job->_E_level = 0;
    return false;
  }
  for (int32_t i = 1; i <= n; ++i) {
    g_tel._arec = static_cast<uint32_t>(i);
    dwu_status('R');
    dwu_sleep(20);
  }
  job->done = job->total = static_cast<uint32_t>(n);
  end_step(job, 0, 0);
  return true;
}

// After the device's QUIT its stream ends with an end marker, which may still be on the way:
// it is read here so that the next answer starts clean.
void tcp_stream_end(TCPMSG* m) {
  std::string tail;
  for (int i = static_cast<int>(m->fields) - 1; i >= 0; --i) {
    const uint8_t* p = m->r_buff + m->idx[i].pwstx;
    if (m->idx[i].pwesc - m->idx[i].pwstx >= 4 && std::memcmp(p, "QUIT", 4) == 0) {
      uint16_t from = static_cast<uint16_t>(m->idx[i].pwesc + 1);
      if (from < m->r_widx) tail.assign(reinterpret_cast<const char*>(m->r_buff + from), m->r_widx - from);
      break;
    }
  }
  // Any block marker closes it ("BLK " alone, or with the number of the block in question).
  auto closed = [&] {
    size_t b = tail.find("BLK ");
    return b != std::string::npos && tail.find(static_cast<char>(TCP_ESC), b) != std::string::npos;
  };
  uint8_t c[TCP_CHUNK];
  for (int empty = 0; !closed() && empty < 20 && tail.size() < TCP_BUFSIZE;) {
    int32_t got = os_read(c, sizeof c);
    if (got <= 0) {
      ++empty;
      continue;
    }
    tail.append(reinterpret_cast<const char*>(c), static_cast<size_t>(got));
  }
}

// A fetch that failed while the device was still sending: the rest of its stream (up to the
// device's QUIT and the block marker after it) is read away, so that the next step on this
// connection does not take it for its answer. A device that falls silent ends it too.
void tcp_drain(const TCPMSG* m) {
  const std::string quit = std::string(1, static_cast<char>(TCP_ESC)) + "QUIT";
  std::string tail;
  if (m->r_widx > 0) {
    uint16_t from = m->r_widx > 8 ? static_cast<uint16_t>(m->r_widx - 8) : 0;
    tail.assign(reinterpret_cast<const char*>(m->r_buff + from), m->r_widx - from);
  }
  bool quitSeen = false;
  uint8_t c[TCP_CHUNK];
  for (int empty = 0; empty < 20;) {
    bool err = false;
    int32_t got = os_read(c, sizeof c, &err);
    if (err) return;
    if (got <= 0) {
      ++empty;
      continue;
    }
    empty = 0;
    tail.append(reinterpret_cast<const char*>(c), static_cast<size_t>(got));
    if (!quitSeen) {
      size_t q = tail.find(quit);
      if (q == std::string::npos) {
        if (tail.size() > 8) tail.erase(0, tail.size() - 8);
        continue;
      }
      quitSeen = true;
      tail.erase(0, q + quit.size());
    }
    size_t b = tail.find("BLK ");
    if (b != std::string::npos && tail.find(static_cast<char>(TCP_ESC), b) != std::string::npos) return;
    if (tail.size() > TCP_BUFSIZE) tail.erase(0, tail.size() - 16);
  }
}

// What a fetch carries from step to step.
struct FetchState {
  std::string path;                 // the data file
  bool boks = false, boka = false;  // the tables whose end is checked; BOKS arrives as BOKA
  int32_t styp = 0;                 // the record count of a complete end of them
  std::vector<uint8_t> head;        // header image of the data file
  FieldBlockList fbl{};
  bool differs = false;             // the file's field list is not the device's
  uint32_t before = 0;              // records the file keeps ahead of this fetch
  uint16_t blocks = 0;              // blocks received into the data file
};

// The field list of the transfer from a table file's header.
void tel_fields(const std::vector<TabField>& fields) {
  g_tel._Q_Feldanz = static_cast<uint16_t>(fields.size() > TAB_MAX_FIELDS ? TAB_MAX_FIELDS : fields.size());
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) g_tel._Q_Feld[i] = fields[i];
}

// A TCP block's record appended to the data file; false when it cannot be written.
bool tcp_file_block(TransferJob* job, FetchState& st, TCPMSG* m) {
  long at = std::ftell(g_datafile);
  uint32_t countNow = st.before + g_tel._arec;
  uint16_t lv = PCwrite(g_datafile, g_tel._reclen, m, &st.fbl, st.differs, head_version(st.head));
  if (lv >= 2) {
    g_tel._E_level = lv;
    return false;
  }
  if (lv == 0) {  // a waiting frame (1) brings no record
    g_tel.lastblk = g_tcptel.blkno;
    g_stored = StoredBlock{true, g_tcptel.blkno, at, countNow};
    ++st.blocks;
    set_count(st.head, st.before + g_tel._arec, job);
  }
  g_tel._E_level = 0;
  g_tel._Q_Nummer = 0;
  return true;
}

// A TCP block's record appended to the memory buffer; false when it does not fit.
bool tcp_memory_block(TransferJob* job, FetchState& st, TCPMSG* m) {
  uint16_t lv = PCwritemem(m, job->membuf, job->memcap, &job->memused);
  if (lv >= 2) {
    g_tel._E_level = lv;
    return false;
  }
  if (lv == 0) g_tel.lastblk = g_tcptel.blkno, ++st.blocks;
  g_tel._E_level = 0;
  g_tel._Q_Nummer = 0;
  return true;
}

// The error number the device sent with its end, when the transfer has none of its own.
bool take_device_error(TransferJob* job) {
  if (g_tcptel._TCP_Nummer == 0 || g_tel._E_level >= 2) return false;
  g_tel._Q_Nummer = g_tcptel._TCP_Nummer;
  g_tel._E_level = g_tcptel._TCP_Level;
  if (g_tcptel.errtext[0]) dwu_settext(job->errtext, sizeof job->errtext, g_tcptel.errtext);
  return true;
}

// The block stream of a TCP fetch: each block one record, until the device's QUIT.
void tcp_blocks(TransferJob* job, FetchState& st) {
  TCPMSG* m = g_tcpmsg;
  m->t_kind = TCP_K_FETCH;
  g_tcptel._FolgKenn = 1;
  uint16_t len = 0;
  for (int guard = 0; g_tel._E_level < 2 && guard < 1000000; ++guard) {
    if (m->r_bstat != TCP_BUF_COMPL) {
      if (g_tcptel._FolgKenn == 0) break;  // QUIT came and no block is left
      edv_re_data(nullptr, &len);
      if (g_tel._E_level >= 2) break;
      if (m->r_bstat != TCP_BUF_COMPL) continue;
    }
    if (m->r_AktIdent != 'h') {
      g_tel._Q_Nummer = EDV_E_LETTER;
      g_tel._E_level = 3;
      break;
    }
    if (job->dataletter == 'D' && g_datafile) {
      if (!tcp_file_block(job, st, m)) break;
    } else if (job->dataletter == 'S') {
      if (!tcp_memory_block(job, st, m)) break;
    }
    if (!TCPReadBlock(m)) m->r_bstat = TCP_BUF_DATMI;
  }
  if (g_tcptel._FolgKenn == 0) tcp_stream_end(m);
  else if (g_tel._E_level >= 2 && g_tel._Q_Nummer != TCP_E_READ) tcp_drain(m);
  // The device asks for a block again: the next fetch of the run steps back over it.
  if (take_device_error(job) && (g_tel._Q_Nummer == 52050 || g_tel._Q_Nummer == 52079))
    g_repblk = RepeatBlock{true, g_tcptel.blkno};
  g_tel._FolgKenn = 0;
}

void fetch_setup(const TransferJob* job) {
  g_tel._ablk = 0;
  g_tel._arec = 0;
  g_tel._maxrec = 1;
  g_tel._FolgKenn = 0;
  g_tel.scale = job->scale;
  pad_table(g_tel.table, job->table);
}

const char* boka_name(const TransferJob* job) { return job->_D_Name[0] ? job->_D_Name : "BOKA"; }

// BOKS and BOKA end with a record of a known count; a resumed fetch of them notes an
// incomplete end.
void special_tables(const TransferJob* job, FetchState& st) {
  st.boks = table_is("BOKS  ");
  st.boka = table_is("BOKA  ");
  st.styp = dwu_devversion() < 700 ? 4 : 10000;
  if ((st.boks || st.boka) && job->resume && !dwu_chkstyp(boka_name(job), st.styp))
    dwu_debug(1, "dwu_trans: incomplete data in file %s\n\n", job->_D_Name);
}

// BOKS is fetched as BOKA; the BOKS file of another device program goes first.
void boks_as_boka(const TransferJob* job) {
  std::vector<uint8_t> h;
  std::string boka_path = dwu_openpath(job->_D_Name[0] ? job->_D_Name : "BOKA  ");
  if (read_head(boka_path, h)) {
    TabHead th;
    tab_head_read(h.data(), h.size(), th);
    if (th.dev.version != g_devident.version || th.dev.revision != g_devident.revision) {
      dwu_debug(1, "dwu_trans: remove BOKS\n");
      std::remove(dwu_openpath("BOKS").c_str());
    }
  }
  pad_table(g_tel.table, "BOKA  ");
}

// TCP: the device's attribute list, from the data file's header, else asked for by K; false
// when the device gives none.
bool tcp_attributes(TransferJob* job, const std::string& path, TCPMSG* m) {
  std::vector<uint8_t> h;
  TabHead th;
  if (job->dataletter == 'D' && read_head(path, h) && tab_head_read(h.data(), h.size(), th) && !th.fields.empty()) {
    tel_fields(th.fields);
    return true;
  }
  g_tel.letter = 'K';
  m->t_kind = TCP_K_ATTLIST;
  uint16_t lv = edv_req();
  if (lv >= 2 || g_tel.letter != 'k' || g_tel._Q_Feldanz == 0) {
    job_from_tel(job);
    if (job->_E_level < 2) job->_E_Status = EDV_E_NOATT, job->_E_level = 4;
    return false;
  }
  return true;
}

// TCP: attribute list and the kind of the request (with or without a parameter record);
// false when the fetch ends with the job's level.
bool tcp_fetch_setup(TransferJob* job, const std::string& path) {
  TCPMSG* m = tcp_message();
  if (!tcp_attributes(job, path, m)) return false;
  m->t_kind = TCP_K_FETCH;
  g_tel._datlen = 14;
  if (job->parf[0]) {
    g_tel.letter = 'H';
    if (dwu_chkhead(job) != 0) {
      end_step(job, job->_E_Status, 3);
      return false;
    }
    m->t_kind = TCP_K_FETCHPAR;
  }
  return true;
}

// The request H and the record length of the answer; false when the device does not take it.
bool fetch_request(TransferJob* job) {
  g_tel.letter = 'H';
  uint16_t level = edv_req();
  if (level >= 2 || g_tel.letter != 'h') {
    job_from_tel(job);
    if (job->_E_level < 2 && g_tel.letter != 'h' && g_tel.letter != 'e') job->_E_level = 3;
    return false;
  }
  g_tel._ablk = 0;
  g_tel._arec = 0;
  g_tel._maxrec = 0xFFFFFFFFu;
  uint32_t sum = 0;
  PCgetlen(&sum, 1);
  g_tel._reclen = static_cast<uint16_t>(sum);
  job->reclen = static_cast<uint16_t>(sum);
  return true;
}

// A fetch of BOKS also leaves a BOKS file of its header only.
void boks_header(const TransferJob* job) {
  std::vector<uint8_t> bh;
  DataFileAside aside;
  g_datafile = std::fopen(dwu_openpath("BOKS").c_str(), "wb");
  if (g_datafile) {
    TransferJob bj = *job;
    bj.letter = 'H';
    dwu_mkhead(bh, &bj, 1);
    dwu_datclose();
  }
}

// A block the device sends again (52050/52079 in the run's last fetch) replaces the copy
// the file got of it.
void resume_at_repeated(TransferJob* job, FetchState& st) {
  if (g_repblk.set && g_stored.valid && g_repblk.block == g_stored.number && !st.boks && !st.boka) {
    std::fflush(g_datafile);
    if (::ftruncate(::fileno(g_datafile), g_stored.offset) == 0) {
      std::fseek(g_datafile, g_stored.offset, SEEK_SET);
      st.before = g_stored.countBefore;
      set_count(st.head, st.before, job);  // the count fits the records left, even if no block follows
    }
  }
  g_repblk = RepeatBlock{};
  g_stored.valid = false;
}

// The temporary data file with its header: the old file's records first when appending.
bool start_data_file(TransferJob* job, FetchState& st) {
  bool had = read_head(st.path, st.head);
  if (!open_temp(st.path, job)) return false;
  if (had && job->append) {
    copy_into(st.path);
    st.before = head_count(st.head);
  } else if (had) {
    std::fwrite(st.head.data(), 1, st.head.size(), g_datafile);
    dwu_mkhead(st.head, job, 2);
    std::fseek(g_datafile, 0, SEEK_END);
  } else {
    st.head.clear();
    dwu_mkhead(st.head, job, 1);
  }
  if (st.boks) boks_header(job);
  resume_at_repeated(job, st);
  if (dwu_run.prot == PROT_HDLC) PCchkfbl(head_version(st.head), &st.differs, st.head, job, &st.fbl);
  return true;
}

// An HDLC/A block's records appended to the data file; false when they cannot be written.
bool file_block(TransferJob* job, FetchState& st, const uint8_t* data) {
  long at = std::ftell(g_datafile);
  uint32_t countNow = st.before + g_tel._arec;
  uint16_t lv = PCwrite(g_datafile, g_tel._reclen, data, g_tel._datlen, &st.fbl, st.differs, head_version(st.head));
  if (lv >= 2) {
    g_tel._E_level = lv;
    return false;
  }
  g_stored = StoredBlock{true, g_tel.lastblk, at, countNow};
  ++st.blocks;
  set_count(st.head, st.before + g_tel._arec, job);
  return true;
}

// An HDLC/A block appended to the memory buffer; false when it does not fit.
bool memory_block(TransferJob* job, const uint8_t* data) {
  if (job->memused + g_tel._datlen > job->memcap || !job->membuf) {
    g_tel._Q_Nummer = DWU_E_MEMFULL;
    g_tel._E_level = 3;
    return false;
  }
  std::memcpy(job->membuf + job->memused, data, g_tel._datlen);
  job->memused += g_tel._datlen;
  g_tel._arec += g_tel._datlen / (g_tel._reclen ? g_tel._reclen : 1);
  return true;
}

// The data blocks of an HDLC/A fetch, until the device's last one.
void hdlc_blocks(TransferJob* job, FetchState& st) {
  std::vector<uint8_t> buf(TEL_MAX);
  int guard = 0;
  while (g_tel._E_level < 2 && g_tel._FolgKenn == 1 && guard++ < 1000000) {
    uint16_t len = 0;
    edv_re_data(buf.data(), &len);
    if (g_tel._E_level >= 2 || g_tel.letter != 'h' || g_tel._datlen == 0) continue;
    if (job->dataletter == 'D' && g_datafile) {
      if (!file_block(job, st, buf.data() + TEL_HEAD)) break;
    } else if (job->dataletter == 'S') {
      if (!memory_block(job, buf.data() + TEL_HEAD)) break;
    }
  }
}

// A broken fetch keeps what came beside the data file, which stays as it was; the log and
// the run's end say where it is.
void keep_partial(const std::string& path, const FetchState& st) {
  if (g_datafile) dwu_datclose();
  // A name of its own that no file has: "<data file>.partial", else with a number after it.
  // A link fails on a name that is taken, so that no file is ever replaced.
  const std::string base = dwu_partialname(g_target.empty() ? path : g_target);
  // The part an earlier pass of this run kept is this run's own: the newer one takes its place.
  if (!g_partial.empty()) std::remove(g_partial.c_str());
  g_partial.clear();
  std::string part;
  for (int n = 0; n < 1000 && part.empty(); ++n) {
    const std::string name = n == 0 ? base : base + "." + std::to_string(n);
    if (::link(g_datapath, name.c_str()) == 0) part = name;
    else if (errno != EEXIST) break;
  }
  std::remove(g_datapath);
  dwu_tmp_receiving(nullptr);
  g_datapath[0] = '\0';
  g_datatemp = false;
  if (part.empty()) return;
  g_partial = part;
  const size_t slash = part.find_last_of("/\\");
  char text[160];
  std::snprintf(text, sizeof text, ">DWU_TRANS Abbruch, %lu Saetze in %s", static_cast<unsigned long>(head_count(st.head)),
                part.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  elog_text(text);
  dwu_debug(1, "dwu_trans: partial fetch kept in %s\n", part.c_str());
}

// The data file replaces the old one when the fetch got far enough; the job gets its counts.
uint16_t fetch_end(TransferJob* job, const FetchState& st) {
  job_from_tel(job);
  job->blocks = st.blocks;
  // Records the disk did not take make the fetch a broken one.
  if (g_datafile && (std::fflush(g_datafile) != 0 || std::ferror(g_datafile))) g_datafault = true;
  if (g_datafault && job->dataletter == 'D' && job->_E_level < 2) write_failed(job, st.path);
  bool keep = (job->_E_level < 2 || job->append) && !g_datafault;
  if (!keep && st.blocks > 0 && job->dataletter == 'D' && g_datapath[0]) {
    keep_partial(st.path, st);
  } else if (!finish_temp(st.path, keep) && keep) {
    write_failed(job, st.path);
  } else if (job->_E_level < 2 && job->dataletter == 'D' && !g_partial.empty()) {
    // A whole fetch makes the part an earlier pass of this run kept stale; a file of that
    // name that this run did not make is not touched.
    std::remove(g_partial.c_str());
    g_partial.clear();
  }
  if ((st.boks || st.boka) && job->_E_level > 1) dwu_chkstyp(boka_name(job), st.styp);
  job->done = g_tel._arec;
  job->total = g_tel._arec;
  job->scale = g_tel.scale;
  return job->_E_level;
}

// The job's parameter data as the request's data, cut to what a telegram holds.
uint32_t tel_parameters(const TransferJob* job) {
  uint32_t plen = job->P_len > TEL_MAXDATA ? TEL_MAXDATA : job->P_len;
  std::memcpy(g_tel._data, job->P_Feld, static_cast<size_t>(plen));
  g_tel._datlen = static_cast<uint16_t>(plen + 14);
  return plen;
}

uint16_t fetch(TransferJob* job) {
  fetch_setup(job);
  if (fetch_simulation(job)) return job->_E_level;
  if (dwu_run.prot == PROT_HDLC && job->parf[0] && dwu_chkhead(job) != 0) return end_step(job, job->_E_Status, 3);
  tel_parameters(job);
  FetchState st;
  special_tables(job, st);
  st.path = data_name(job);
  if (st.path.empty() && job->dataletter == 'D') return bad_name(job);
  if (st.boks) boks_as_boka(job);
  if (job->dataletter == 'D' && !can_receive(st.path, job)) return job->_E_level;
  if (dwu_run.prot == PROT_TCP && !tcp_fetch_setup(job, st.path)) return job->_E_level;
  if (!fetch_request(job)) return job->_E_level;
  if (job->dataletter == 'D' && !start_data_file(job, st)) return job->_E_level;
  if (dwu_run.prot == PROT_TCP) tcp_blocks(job, st);
  else hdlc_blocks(job, st);
  return fetch_end(job, st);
}

uint32_t local_seconds() {
  std::time_t now = std::time(nullptr);
  struct tm lt {};
  localtime_r(&now, &lt);
  return dwu_mktime(&lt);
}

uint16_t single(TransferJob* job) {
  g_tel._maxrec = 1;
  g_tel.letter = job->letter;
  g_tel._FolgKenn = 0;
  g_tel.scale = job->scale;
  pad_table(g_tel.table, job->table);
  if (table_is("UHR   ")) {
    uint32_t t = local_seconds();
    inmo_put32(reinterpret_cast<uint8_t*>(job->P_Feld), t, dwu_run.inmo);
    job->P_len = 4;
  }
  tel_parameters(job);
  // On TCP the tables "FILTER" and "PARA  " answer with their attribute list (K).
  bool tcp = dwu_run.prot == PROT_TCP;
  uint16_t kind = 0;
  if (tcp) {
    TCPMSG* m = tcp_message();
    kind = job->answerkind;
    if (kind == 0) kind = table_is("FILTER") || table_is("PARA  ") ? TCP_K_ATTLIST : TCP_K_REQUEST;
    m->t_kind = kind;
    if (kind == TCP_K_ATTLIST) g_tel.letter = 'K';
  }
  char want = kind == TCP_K_ATTLIST ? 'k' : static_cast<char>(job->letter | 0x20);
  uint16_t level = edv_req();
  if (level < 2) {
    ++g_tel._arec;
    bool list = tcp && want == 'k' && g_tel._Q_Feldanz > 0;
    if ((g_tel._datlen > 0 || list) && job->dataletter == 'D' && g_tel.letter == want) {
      TransferJob filed = *job;
      if (kind == TCP_K_ATTLIST) dwu_settext(filed.table, sizeof filed.table, "PARA  ");
      std::string path = data_name(&filed);
      if (path.empty()) return bad_name(job);
      dwu_debug(9, "dwu_trans: file->_fsw=%s\n", job->_D_Name);
      dwu_debug(9, "dwu_trans: danam=%s\n", path.c_str());
      if (table_is("PARA  ") || table_is("FILTER")) {
        uint32_t sum = 0;
        PCgetlen(&sum, 1);
        job->reclen = static_cast<uint16_t>(sum);
      }
      // The answer replaces the old file only once it is written whole beside it.
      if (!open_temp(path, job)) return job->_E_level;
      std::vector<uint8_t> head;
      dwu_mkhead(head, &filed, 1);
      if (!finish_temp(path, true)) return write_failed(job, path);
    }
  }
  job_from_tel(job);
  job->done = g_tel._arec;
  job->total = g_tel._maxrec;
  job->scale = g_tel.scale;
  return job->_E_level;
}

// The next record of a memory buffer as the data telegram of a TCP send.
uint16_t tcp_memrecord(TransferJob* job) {
  uint16_t n = job->reclen;
  size_t at = static_cast<size_t>(g_tel._arec) * n;
  if (!job->membuf || n == 0 || at + n > job->memcap) {
    g_tel._Q_Nummer = DWU_E_MEMFULL;
    return 3;
  }
  return PCreadmem(job->membuf + at, n, g_tcpmsg, 2);
}

// A send with parameter data over TCP (a command such as "DELALL"): the request L, then the
// device's 'l' answers, its keep-alive frames skipped, until its QUIT.
void tcp_command(TransferJob* job) {
  TCPMSG* m = g_tcpmsg;
  char table[sizeof g_tel.table];
  std::memcpy(table, g_tel.table, sizeof table);
  g_tel.letter = 'L';
  m->t_kind = TCP_K_SENDPAR;
  if (edv_req() >= 2) return;
  m->t_kind = TCP_K_FETCH;
  g_tcptel._FolgKenn = 1;
  uint16_t len = 0;
  for (int guard = 0; g_tel._E_level < 2 && g_tcptel._FolgKenn == 1 && guard < 100000; ++guard) {
    if (m->r_bstat != TCP_BUF_COMPL || !TCPReadBlock(m)) {
      if (m->r_bstat == TCP_BUF_COMPL) m->r_bstat = TCP_BUF_DATMI;
      edv_re_data(nullptr, &len);
    }
    std::memcpy(g_tel.table, table, sizeof table);  // a keep-alive frame is no table
    if (g_tel._E_level >= 2) break;
    TPCReadDummy(m);
    if (m->r_bstat == TCP_BUF_COMPL && m->r_AktIdent != 'l') {
      dwu_debug(5, "edv_req: g_tel._AktIdent = %c\n", m->r_AktIdent ? m->r_AktIdent : '?');
      ++g_tel._E_count;
      g_tel._Q_Nummer = EDV_E_LETTER;
      g_tel._E_level = 3;
      break;
    }
  }
  g_tel._FolgKenn = 0;
  take_device_error(job);
}

// A restricted send with a parameter file counts its blocks before the request: the data
// file's records packed in its own field list, without those outside the key ranges. The
// count is the records total; the file is then where the send starts.
uint32_t restricted_count(TransferJob* job, std::vector<uint8_t>& head, uint16_t* hv) {
  long start = *hv == 0 ? 0 : static_cast<long>(head.size());
  long at = std::ftell(g_datafile);
  TabHead th;
  uint32_t blocks = 0;
  if (tab_head_read(head.data(), head.size(), th)) {
    tel_fields(th.fields);
    uint32_t sum = 0;
    PCgetlen(&sum, 1);
    FieldBlockList fbl{};
    uint8_t buf[BLK_MAXDATA];
    std::fseek(g_datafile, start, SEEK_SET);
    for (uint32_t guard = 0; g_datafile && guard < 0x7FFFFFFFu; ++guard) {
      uint16_t lv = PCread(g_datafile, static_cast<uint16_t>(sum), buf, &fbl, false, *hv, 5, FILTER_COUNT);
      if (!g_datafile || lv >= 3) break;
      if (lv < 2) ++blocks;
    }
  }
  g_tel._Q_Feldanz = 0;
  g_tel._arec = 0;
  g_tel._Q_Nummer = 0;
  dwu_datclose();
  uint16_t hs = 0, bl = 0;
  if (dwu_rdhead(head, job, hv, &hs, &bl, 4) >= 2 || !g_datafile) return 0;
  // A resumed send goes on after the blocks the device has taken.
  if (at > start && std::fseek(g_datafile, at, SEEK_SET) == 0)
    blocks = blocks > g_resume.blocks ? blocks - g_resume.blocks : 0;
  return blocks;
}

bool starts_delall(const TransferJob* job) { return job->P_len >= 6 && std::memcmp(job->P_Feld, "DELALL", 6) == 0; }

// What a send carries from step to step.
struct SendState {
  std::vector<uint8_t> head;  // header image of the data file
  uint16_t hv = 0;            // its header version
  uint32_t total = 0;         // records to send
  bool noblock = false;       // a restricted send with no record inside its key ranges
};

// How the records of the data file become the device's.
struct RecordForm {
  FieldBlockList fbl{};
  bool differs = false;  // the file's field list is not the device's
};

// The level a step ends the transfer with; none to go on.
using Stop = std::optional<uint16_t>;

// A resumed send goes on after the blocks the device has taken; any other send notes where
// its records start.
Stop resume_point(TransferJob* job, SendState& st, long start) {
  if (job->resume && g_resume.pos > start) {
    if (std::fseek(g_datafile, g_resume.pos, SEEK_SET) != 0) {
      dwu_datclose();
      return end_step(job, DWU_E_DATAEMPTY, 3);
    }
    st.total = st.total > g_resume.blocks ? st.total - g_resume.blocks : 0;
  } else {
    g_resume = SendResume{start, 0};
  }
  return std::nullopt;
}

// The data file opened at its records, their count from the header or by walking them.
Stop open_send_file(TransferJob* job, SendState& st) {
  uint16_t hs = 0, bl = 0;
  uint16_t lv = dwu_rdhead(st.head, job, &st.hv, &hs, &bl, 4);
  if (lv >= 2 || !g_datafile) return job->_E_level ? job->_E_level : 3;
  long start = std::ftell(g_datafile);
  if (st.hv == 0) start = 0;
  // The records are walked even when the header counts them: a file whose header and
  // length disagree is damaged and goes nowhere, so that a device never gets more records
  // than the file holds.
  uint16_t err = 0;
  int32_t n = dwu_chkblk(g_datafile, start, &err);
  const uint32_t counted = head_count(st.head);
  if (n < 0 || (counted != 0 && counted != static_cast<uint32_t>(n))) {
    dwu_datclose();
    std::snprintf(job->errtext, sizeof job->errtext, "fname=%.180s, records=%lu/%ld", job->_D_Name,
                  static_cast<unsigned long>(counted), static_cast<long>(n));
    return end_step(job, n < 0 ? err : static_cast<uint16_t>(DWU_E_DATAEMPTY), 3);
  }
  st.total = static_cast<uint32_t>(n);
  return resume_point(job, st, start);
}

// The send's request: on TCP the device's attribute list first (K), unless the file's field
// list rules or the send is a command.
void send_request(const TransferJob* job, uint32_t plen) {
  if (dwu_run.prot != PROT_TCP) {
    edv_req();
    return;
  }
  TCPMSG* m = tcp_message();
  if (plen > 0 && job->letter == 'S') {
    g_tel.letter = 'L';  // a command to the device: its request goes out later
  } else if (g_tel.option & 1) {
    g_tel.letter = 's';
  } else {
    g_tel.letter = 'K';
    m->t_kind = TCP_K_ATTLIST;
    edv_req();
    if (g_tel._E_level < 2 && g_tel.letter == 'k') g_tel.letter = job->letter == 'R' ? 'r' : 's';
  }
}

// A restricted TCP send carries only the fields named in its parameter text.
void tcp_selected_fields(TransferJob* job, FieldBlockList& fbl) {
  TcpDataField sel[TAB_MAX_FIELDS];
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
    std::memcpy(sel[i].sym, g_tel._Q_Feld[i].sym, 4);
    sel[i].present = true;
  }
  dwu_selfields(job, sel, g_tel._Q_Feldanz);
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i)
    if (!sel[i].present) g_tel._Q_Feld[i].opt = 0, fbl.fb[i].opt = 0;
}

// The telegram record length, and where the device's fields lie in the file's records.
void record_form(TransferJob* job, SendState& st, RecordForm& form) {
  uint32_t sum = 0;
  PCgetlen(&sum, 1);
  g_tel._reclen = static_cast<uint16_t>(sum);
  if (dwu_run.prot == PROT_HDLC || job->dataletter == 'D') PCchkfbl(st.hv, &form.differs, st.head, job, &form.fbl);
  if (dwu_run.prot == PROT_TCP && job->letter == 'R') tcp_selected_fields(job, form.fbl);
}

// What the next record does to the send.
enum class Next { Send, Skip, Stop };

// The next records of the data file packed into buf (HDLC/A) or the TCP message.
Next file_records(TransferJob* job, const RecordForm& form, uint16_t hv, uint8_t* buf) {
  uint16_t lv = dwu_run.prot == PROT_TCP
                    ? PCread(g_datafile, g_tel._reclen, g_tcpmsg, &form.fbl, form.differs, hv, 4, 2)
                    : PCread(g_datafile, g_tel._reclen, buf + TEL_HEAD, &form.fbl, form.differs, hv, 4, 2);
  if (lv == 2 && (g_tel._Q_Nummer == DWU_E_KEYLOW || g_tel._Q_Nummer == DWU_E_KEYHIGH)) {
    // Outside the key ranges of a restricted send: left out, as the count was.
    g_tel._arec -= g_tel._recblk;
    g_tel._Q_Nummer = 0;
    return Next::Skip;
  }
  if (lv > 1 && g_tel._Q_Nummer != DWU_E_ABOVEMAX && g_tel._Q_Nummer != DWU_E_BELOWMIN) {
    g_tel._E_level = lv;
    return Next::Stop;
  }
  if (lv > 1) job->_E_Status = g_tel._Q_Nummer, job->_E_level = lv;
  return Next::Send;
}

// The next record of a memory buffer into buf, one record a block on HDLC/A.
Next hdlc_memrecord(TransferJob* job, uint8_t* buf) {
  uint16_t n = job->reclen;
  size_t at = static_cast<size_t>(g_tel._arec) * n;
  // The buffer holds what its caller put there: never read past it.
  if (!job->membuf || n == 0 || n > BLK_MAXDATA || at + n > job->memcap) {
    g_tel._Q_Nummer = DWU_E_MEMFULL;
    g_tel._E_level = 3;
    return Next::Stop;
  }
  std::memcpy(buf + TEL_HEAD, job->membuf + at, n);
  g_tel._datlen = n;
  g_tel._recblk = 1;
  ++g_tel._arec;
  return Next::Send;
}

// The next block from the send's source: the data file or the memory buffer.
Next next_records(TransferJob* job, const RecordForm& form, uint16_t hv, uint8_t* buf) {
  if (job->dataletter == 'D') return file_records(job, form, hv, buf);
  if (dwu_run.prot != PROT_TCP) return hdlc_memrecord(job, buf);
  uint16_t lv = tcp_memrecord(job);
  if (lv < 2) return Next::Send;
  g_tel._E_level = lv;
  return Next::Stop;
}

void send_block(uint8_t* buf) {
  ++g_tel._ablk;
  g_tel._FolgKenn = g_tel._arec != g_tel._maxrec ? 1 : 0;
  dwu_debug(9, "dwu_trans: before edv_se_data: file->_ablk=%hu \n", g_tel._ablk);
  uint16_t r = edv_se_data(buf);
  dwu_debug(9, "dwu_trans: after edv_se_data: tel_err=%hu \n", r);
  dwu_status('R');
}

// A complete pass needs no resumption; a failed one goes on from the last block sent, which
// the device may not have taken.
void note_resume(const TransferJob* job, long noted, uint16_t pass) {
  if (g_tel._E_level < 2) {
    g_resume = SendResume{};
    if (job->_E_level >= 2) g_tel._E_level = job->_E_level, g_tel._Q_Nummer = job->_E_Status;
  } else {
    g_resume.pos = noted;
    g_resume.blocks = static_cast<uint16_t>(g_resume.blocks + (pass > 0 ? pass - 1 : 0));
  }
}

// The records of a send, one data telegram a block.
void send_records(TransferJob* job, SendState& st) {
  RecordForm form;
  record_form(job, st, form);
  g_tel._maxrec = st.total;
  g_tel._ablk = g_resume.blocks;
  g_tel._arec = 0;
  uint16_t pass = 0;
  std::vector<uint8_t> buf(TEL_MAX);
  long noted = g_datafile ? std::ftell(g_datafile) : 0;
  while (g_tel._E_level < 2 && g_tel._arec < g_tel._maxrec) {
    g_tel.letter = job->letter == 'R' && dwu_run.prot == PROT_HDLC ? 'R' : 'S';  // TCP sends R's blocks as S
    if (job->dataletter == 'D') noted = std::ftell(g_datafile);
    Next next = next_records(job, form, st.hv, buf.data());
    if (next == Next::Skip) continue;
    if (next == Next::Stop) break;
    ++job->blocks;
    ++pass;
    send_block(buf.data());
  }
  note_resume(job, noted, pass);
}

// The device's answer to the request: records, a command's answers, or the parameter
// telegram's follow-ups.
void send_answer(TransferJob* job, SendState& st, uint32_t plen) {
  char got = g_tel.letter;
  if (g_tel._E_level < 2 && (got == 's' || got == 'r' || got == 'L')) {
    if ((plen == 0 || got == 'r') && got != 'L') {
      send_records(job, st);
    } else if (dwu_run.prot == PROT_TCP) {
      tcp_command(job);
    } else {
      int guard = 0;
      while (g_tel._E_level < 2 && g_tel._FolgKenn == 1 && guard++ < 10000) edv_se_get(-1, 0);
    }
    job_from_tel(job);
  } else if (got == 'e' || g_tel._E_level >= 2) {
    job_from_tel(job);
  } else {
    job_from_tel(job);
    job->_E_level = 3;
  }
}

uint16_t send(TransferJob* job) {
  if (job->dataletter != 'D' && job->dataletter != 'S') return end_step(job, DWU_E_DATALETTER, 3);
  pad_table(g_tel.table, job->table);
  g_tel.letter = job->letter;
  if (dwu_chkhead(job) != 0) return end_step(job, job->_E_Status, 3);
  dwu_debug(9, "dwu_trans : P_len %hd P_Feld: %.40s \n", static_cast<short>(job->P_len), job->P_Feld);
  SendState st;
  if (job->dataletter == 'D') {
    if (Stop stop = open_send_file(job, st)) return *stop;
  } else {
    st.total = job->P_len == 0 ? job->done : 0;
  }
  if (st.total == 0 && !starts_delall(job)) {
    dwu_datclose();
    return end_step(job, DWU_E_EOFDATA, 0);
  }
  if (job->letter == 'R' && job->parf[0] && job->dataletter == 'D') {
    st.total = restricted_count(job, st.head, &st.hv);
    if (!g_datafile) return end_step(job, job->_E_Status ? job->_E_Status : static_cast<uint16_t>(DWU_E_DATAEMPTY), 3);
    st.noblock = st.total == 0;
  }
  g_tel._arec = 0;
  g_tel._maxrec = st.total;
  g_tel.letter = job->letter;
  g_tel._FolgKenn = 0;
  g_tel.scale = job->scale;
  uint32_t plen = tel_parameters(job);
  send_request(job, plen);
  send_answer(job, st, plen);
  dwu_datclose();
  if (st.noblock && job->_E_level == 0) job->_E_Status = DWU_E_NOBLOCK, job->_E_level = 1;
  job->done = g_tel._arec;
  job->total = g_tel._maxrec;
  return job->_E_level;
}

uint16_t hangup(TransferJob* job) {
  if (dwu_run.prot == PROT_TCP) {
    dwu_linedrop();
    return end_step(job, 0, 0);
  }
  if (dwu_conf._modem > 0 && dwu_chkmo() != DWU_E_CARRIERLOST) return sgm_t(job);
  return end_step(job, 0, 0);
}

uint16_t dial(TransferJob* job) {
  if (dwu_conf._modem <= 0) return end_step(job, DWU_E_DIALTMO, 5);
  if (job->P_len > 78) return end_step(job, DWU_E_DIALLEN, 3);
  for (uint32_t i = 0; i < job->P_len; ++i)
    if (job->P_Feld[i] == 'k' || job->P_Feld[i] == 'K') job->P_Feld[i] = ',';
  job->total = static_cast<uint32_t>(dwu_run.rcmd);
  job->done = 0;
  job->scale = 0;
  return sgm_w(job);
}

bool memory_send(const TransferJob* job) {
  return job->dataletter == 'S' && (job->letter == 'S' || job->letter == 'R') && job->P_len == 0;
}

}  // namespace

int32_t dwu_chkblk(FILE* f, long start, uint16_t* err) {
  if (std::fseek(f, 0, SEEK_END) != 0) return *err = DWU_E_DATAEMPTY, -1;
  const long size = std::ftell(f);
  if (std::fseek(f, start, SEEK_SET) != 0) return *err = DWU_E_DATAEMPTY, -1;
  int32_t n = 0;
  uint8_t lw[2];
  long at = start;
  while (at < size) {
    // A length word or a record cut short by the end of the file is damage, not a record.
    if (size - at < 2 || std::fread(lw, 1, 2, f) != 2) return *err = DWU_E_DATAEMPTY, -1;
    uint16_t l = plat::GetLe16(lw);
    if (l > REC_MAXLEN || l < 2) return *err = EDV_BLKLEN, -1;
    if (at + l > size || std::fseek(f, l - 2, SEEK_CUR) != 0) return *err = DWU_E_DATAEMPTY, -1;
    at += l;
    ++n;
  }
  std::fseek(f, start, SEEK_SET);
  return n;
}

uint16_t dwu_trans(TransferJob* job) {
  dwu_debug(9, "%s dwutrans: start of dwutrans\n", dwu_ctime().c_str());
  DwuResult lk = dwu_dlock();
  if (lk != 0) return end_step(job, lk, 6);
  // A send from a memory buffer is told its record count in the job's records done.
  job->done = memory_send(job) ? job->done : 0;
  job->total = 0;
  job->blocks = 0;
  job->_E_Status = job->_E_level = 0;
  std::memset(job->errtext, 0, sizeof job->errtext);
  job->suppress = false;
  job->fieldcount = 0;
  step_options(job);
  g_tel = TelState{};
  g_tel.option = job->option;
  dwu_datclose();
  uint16_t level;
  if (dwu_run.prot != PROT_HDLC && dwu_run.prot != PROT_TCP && job->letter != 'T' && job->letter != 'B') {
    // Table telegrams need one of the two interfaces.
    dwu_debug(1, "dwutrans: PROT %hd: no table telegrams\n", dwu_run.prot);
    level = end_step(job, EDV_PARNOTOK_E, 6);
    dwu_dunlock();
    return level;
  }
  switch (job->letter) {
    case 'H': level = fetch(job); break;
    case 'N': case 'M': case 'P': level = single(job); break;
    case 'S': case 'R': level = send(job); break;
    case 'T': level = hangup(job); break;
    case 'W': level = dial(job); break;
    case 'B': level = end_step(job, 0, 0); break;
    default: level = end_step(job, DWU_E_LETTER, 4); break;
  }
  dwu_datclose();
  dwu_debug(9, "dwutrans: end of dwutrans\n");
  dwu_dunlock();
  return level;
}

void dwu_timerec(TransferJob* job, const DeviceRecord* rec, int32_t menuTime) {
  if (std::strncmp(job->table, "TIME", 4) != 0) return;
  int16_t menu = menuTime >= 0 ? static_cast<int16_t>(menuTime) : rec->MENU;
  uint16_t sout = static_cast<uint16_t>(rec->SOUT != 0 ? rec->SOUT : static_cast<int32_t>(dwu_conf._tmo_exec));
  uint16_t v = dwu_devversion();
  bool s = dwu_run.styp != 'A';
  uint8_t* p = reinterpret_cast<uint8_t*>(job->P_Feld);
  int inmo = dwu_run.inmo;
  std::memset(p, 0, 14);
  if ((s && v >= 250) || (!s && v >= 281)) {
    inmo_put16(p, sout, inmo);
    inmo_put16(p + 2, static_cast<uint16_t>(menu), inmo);
    inmo_put16(p + 4, static_cast<uint16_t>(rec->AUSW), inmo);
    job->P_len = 6;
  } else if ((s && v >= 160) || (!s && v >= 206 && v <= 280)) {
    inmo_put16(p, sout, inmo);
    inmo_put16(p + 10, static_cast<uint16_t>(menu), inmo);
    inmo_put16(p + 12, static_cast<uint16_t>(rec->AUSW), inmo);
    job->P_len = 14;
  } else {
    inmo_put16(p, static_cast<uint16_t>(menu), inmo);
    inmo_put16(p + 2, sout, inmo);
    inmo_put32(p + 4, static_cast<uint32_t>(rec->AUSW), inmo);
    job->P_len = 8;
  }
}

// One field symbol for the list of chosen fields of a restricted send ("SYMB,SYMB,...;"). The
// list travels as the request's parameter data: entries that would not fit one telegram are
// left out whole, so that what goes is whole symbols and its length is what P_Feld holds.
namespace {
void add_chosen(std::string& list, const char* sym) {
  constexpr size_t entry = 5;
  if (list.size() + entry > TEL_MAXDATA) {
    dwu_debug(3, "dwu_chkhead: field %.4s left out of the list, telegram full\n", sym);
    return;
  }
  list.append(sym, 4);
  list += ',';
}
}  // namespace

uint16_t dwu_chkhead(TransferJob* job) {
  if (!job->parf[0] && job->letter == 'S') return 0;
  if (!job->parf[0] && job->letter != 'R') return 0;
  DataFileAside aside;
  std::vector<uint8_t> head;
  uint16_t hv = 0, hs = 0, bl = 0;
  TransferJob pj = *job;
  if (job->parf[0]) {
    uint16_t lv = dwu_rdhead(head, &pj, &hv, &hs, &bl, 3);
    if (lv) {
      job->_E_Status = pj._E_Status;
      return job->_E_Status ? job->_E_Status : static_cast<uint16_t>(DWU_E_PARHEAD);
    }
  } else {
    uint16_t lv = dwu_rdhead(head, &pj, &hv, &hs, &bl, 4);
    if (lv) {
      job->_E_Status = pj._E_Status;
      return job->_E_Status;
    }
  }
  uint16_t result = 0;
  TabHead h;
  if (hs != TAB_HEAD_HE922 && hs != TAB_HEAD_HE93) {
    std::snprintf(job->errtext, sizeof job->errtext, "fname=%.200s, headsize=%hd", job->parf, static_cast<short>(hs));
    job->_E_Status = DWU_E_PARHEAD;
    result = DWU_E_PARHEAD;
  } else if (tab_head_read(head.data(), head.size(), h)) {
    job->P_len = 0;
    g_keyranges = KeyRanges{};
    if (job->letter == 'R') {
      std::string list;
      if (job->parf[0]) {
        std::string p = dwu_openpath(job->parf);
        dwu_datclose();
        if (TabHandle* t = tf_open(p.c_str())) {
          int32_t n = tf_reccount(t);
          for (int32_t i = 1; i <= n; ++i) {
            tf_goto(t, i);
            int16_t conf = 0, keyf = 0;
            int32_t mn = 0, mx = 0;
            char sym[8] = {};
            tf_getshort(t, "CONF", &conf);
            tf_getshort(t, "KEYF", &keyf);
            tf_getlong(t, "MINI", &mn);
            tf_getlong(t, "MAXI", &mx);
            tf_gettext(t, "SYMB", sym, sizeof sym);
            if (conf == 1) add_chosen(list, sym);
            if (keyf == 1 && g_keyranges.count < 5) {
              KeyRange& r = g_keyranges.r[g_keyranges.count++];
              std::memcpy(r.sym, sym, 4);
              r.from = mn;
              r.to = mx;
            }
          }
          tf_close(t);
        }
      } else {
        for (const TabField& f : h.fields)
          if (f.key == 1) add_chosen(list, f.sym);
      }
      if (!list.empty()) list.back() = ';';
      dwu_settext(job->P_Feld, sizeof job->P_Feld, list.c_str());
      job->P_len = static_cast<uint32_t>(list.size());
    } else if (dwu_run.prot == PROT_TCP && g_datafile && g_tcpmsg && job->parf[0]) {
      // The parameter record goes as the prepared request telegram, in the parameter file's fields.
      TelState keepTel = g_tel;
      tel_fields(h.fields);
      uint32_t sum = 0;
      PCgetlen(&sum, 1);
      FieldBlockList fbl{};
      uint16_t lv = PCread(g_datafile, static_cast<uint16_t>(sum), g_tcpmsg, &fbl, false, hv, 3, 1);
      uint16_t number = g_tel._Q_Nummer;
      g_tel = keepTel;
      if (lv >= 2) {
        job->_E_Status = number;
        result = number;
      }
    } else if (dwu_run.prot == PROT_HDLC && g_datafile) {
      TelState keepTel = g_tel;
      g_tel._Q_Feldanz = static_cast<uint16_t>(h.fields.size());
      for (size_t i = 0; i < h.fields.size(); ++i) g_tel._Q_Feld[i] = h.fields[i];
      uint32_t sum = 0;
      PCgetlen(&sum, 1);
      uint8_t buf[BLK_MAXDATA];
      FieldBlockList fbl{};
      int guard = 0;
      while (g_datafile && guard++ < 1000) {
        g_tel._datlen = 0;
        if (PCread(g_datafile, static_cast<uint16_t>(sum), buf, &fbl, false, hv, 3, 1) >= 2) break;
        if (job->P_len + g_tel._datlen > TEL_MAXDATA) break;
        std::memcpy(job->P_Feld + job->P_len, buf, g_tel._datlen);
        job->P_len += g_tel._datlen;
      }
      g_tel = keepTel;
    }
  }
  dwu_datclose();
  return result;
}
