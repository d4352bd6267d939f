/*
 * Serves a request and reply protocol on a listening socket for a set of simulated devices. Each
 * accepted connection gets a thread of its own with its own session, and every message it reads is
 * answered by one reply picked by the method name in the first field. A client opens a device,
 * asks for a challenge and answers it; only then can it send commands, which it follows by ticket
 * through waiting, receiving and releasing. The devices are shared by all connections and lock
 * themselves, but the tables that hold them are read without a lock, so the configuration has to
 * be loaded before serving starts.
 */
#include "tools/nuxserver/SimNuxServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "codes/fielddb/ProfileFile.h"
#include "engine/util/Challenge.h"
#include "foundation/TextConv.h"

namespace nuxsim {

using qel::NuxFields;
using Clock = std::chrono::steady_clock;

namespace {

// Results for the second field of a reply; the first field stays "0", since the call itself went
// through.
constexpr std::int32_t kNotOpen = -2;
constexpr std::int32_t kNotAllowed = -3;
constexpr std::int32_t kUnknown = -4;
// The variant number of the handshake, the same setting as the client's.
constexpr std::uint32_t kChallengeNumber = qel::kNuxChallengeNumber;

// One sent command, kept under its ticket until Release, Close or the end of the connection. The
// outcome counts only once done is set.
struct Exchange {
  std::string command;
  std::string data;
  // Set only for a command that was answered "pending"; counted from Send, not from Wait.
  Clock::time_point readyAt;
  bool never = false;
  Outcome outcome;
  bool done = false;
  int receivePending = 0;
  int receiveFail = 0;
};

// Empty, non-numeric or out-of-range text gives 0, so a malformed setting becomes 0 and not its
// default: "waitcap" of "abc" yields 0, not 30000. Trailing text is ignored: "12ab" gives 12.
int ToInt(const std::string& s) {
  try {
    return std::stoi(s);
  } catch (...) {
    return 0;
  }
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reply(0, {"T1", "1"}) becomes the fields "0", "0", "T1", "1".
NuxFields Reply(std::int32_t result, NuxFields outs = {}) {
  NuxFields f{"0", std::to_string(result)};
  f.insert(f.end(), outs.begin(), outs.end());
  return f;
}

// The challenge is cut or zero-padded to the fixed length, and the extra byte keeps both buffers
// terminated. On failure answer is left as it was.
bool AnswerOf(const std::string& challenge, std::string& answer) {
  char ch[kGofChallengeLength + 1] = {};
  std::memcpy(ch, challenge.data(), std::min(challenge.size(), kGofChallengeLength));
  char ans[kGofChallengeLength + 1] = {};
  GofChallengeRequest req;
  req.challenge = ch;
  req.number = kChallengeNumber;
  req.answer = ans;
  if (GofChallengeAnswer(&req) != 0) return false;
  answer = ans;
  return true;
}

// Draws random strings until one has an answer, as GofChallengeAnswer may refuse some; empty when
// none is found. The generator is per thread and so needs no lock.
std::string NewChallenge() {
  static thread_local std::mt19937 rng{std::random_device{}()};
  const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string answer;
  for (int tries = 0; tries < 100000; ++tries) {
    std::string c;
    // 36 leaves out the array's closing zero byte.
    for (std::size_t i = 0; i < kGofChallengeLength; ++i) c.push_back(symbols[rng() % 36]);
    if (AnswerOf(c, answer)) return c;
  }
  return {};
}

}  // namespace

// Used by its connection's thread alone, hence no lock. The device pointer is borrowed from the
// server's table.
struct Session {
  bool registered = false;
  std::string challenge;
  bool trusted = false;
  SimDevice* device = nullptr;
  std::map<std::string, Exchange> tickets;
  int nextTicket = 1;
};

// Sections other than "device NAME" and "kib NAME" are skipped. Names are stored in upper case, so
// lookups ignore case, and a later section of the same name replaces the earlier one.
bool SimServer::LoadConfig(const std::string& path, std::string& error) {
  qel::CProfileFile file;
  if (!file.Read(qel::U16(path))) {
    error = "cannot read " + path;
    return false;
  }
  for (const auto& sec : file.GetSections()) {
    const std::string name = qel::Utf16ToUtf8(sec.name);
    auto get = [&](const char* key, std::string def) {
      std::u16string v;
      return qel::CProfileFile::GetValue(sec, qel::U16(key), v) ? qel::Utf16ToUtf8(v) : def;
    };
    if (name.rfind("device ", 0) == 0) {
      DeviceConfig c;
      c.name = name.substr(7);
      c.category = get("category", c.category);
      c.state = get("state", c.state);
      c.devType = get("devtype", "");
      c.version = get("version", c.version);
      c.pending = ToInt(get("pending", "0"));
      c.lateMs = ToInt(get("late", "0"));
      c.waitCapMs = ToInt(get("waitcap", "30000"));
      c.delayMs = ToInt(get("delay", "0"));
      c.receivePending = ToInt(get("receivepending", "0"));
      c.receiveFail = ToInt(get("receivefail", "0"));
      c.failPrefix = get("fail", "");
      m_devices[Upper(c.name)] = std::make_unique<SimDevice>(c);
    } else if (name.rfind("kib ", 0) == 0) {
      // A section "kib X" with the entry a=b is answered as "SECT01|X|PARA02|a|b".
      std::string answer = "SECT01|" + name.substr(4);
      for (const auto& e : sec.entries)
        answer += "|PARA02|" + qel::Utf16ToUtf8(e.key) + "|" + qel::Utf16ToUtf8(e.value);
      m_kib[Upper(name.substr(4))] = answer;
    }
  }
  return true;
}

std::string SimServer::DeviceList() const {
  std::string out;
  for (const auto& [key, dev] : m_devices) {
    const DeviceConfig& c = dev->Config();
    if (!out.empty()) out += "|";
    out += "SECT01|" + c.name + "|PARA02|NAME|" + c.name + "|PARA02|DEVCATEGORY|" + c.category;
    if (!c.state.empty()) out += "|PARA02|DEVICESTATE|" + c.state;
    if (!c.devType.empty()) out += "|PARA02|DEVTYPE|" + c.devType;
  }
  return out;
}

// Returns only when accepting fails for good; an interrupted call or a connection dropped before
// it was accepted is retried.
int SimServer::Serve(int listenFd) {
  while (true) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return 2;
    }
    // The socket's mode keeps other users out; the peer check holds even if it is changed.
    if (!qel::NuxPeerIsOwnUser(fd)) {
      ::close(fd);
      continue;
    }
    // The detached thread keeps using this object, so the server must outlive its connections.
    std::thread([this, fd] { Client(fd); }).detach();
  }
}

void SimServer::Client(int fd) {
  Session s;
  NuxFields call;
  while (qel::NuxReadMessage(fd, call, -1) == 1) {
    // Counts calls over all connections: with 3, three calls are answered and the fourth ends the
    // process before its reply.
    if (m_dieAfter > 0 && ++m_calls > m_dieAfter) ::_exit(3);
    if (qel::NuxWriteMessage(fd, Call(s, call)) != 1) break;
  }
  ::close(fd);
}

NuxFields SimServer::Call(Session& s, const NuxFields& call) {
  if (call.empty()) return {std::to_string(qel::kNuxHrFail), "0", "empty call", "nuxserver"};
  const std::string& m = call[0];
  // A field the client left out reads as empty, so short calls need no length checks below.
  auto arg = [&](std::size_t i) { return i < call.size() ? call[i] : std::string(); };
  if (m == "RegisterClient") {
    s.registered = !arg(1).empty();
    return Reply(s.registered ? 0 : kNotAllowed);
  }
  if (m == "GetDevice") return Reply(0, {DeviceList(), std::to_string(m_devices.size())});
  if (m == "GetKib") {
    auto it = m_kib.find(Upper(arg(1)));
    return Reply(it == m_kib.end() ? 1 : 0, {it == m_kib.end() ? std::string() : it->second});
  }
  if (m == "Open") {
    auto it = m_devices.find(Upper(arg(2)));
    if (it == m_devices.end()) return Reply(kUnknown);
    s.device = it->second.get();
    s.trusted = false;
    s.challenge.clear();
    return Reply(0);
  }
  if (m == "GetChallenge") {
    if (!s.device) return Reply(kNotOpen, {""});
    s.challenge = NewChallenge();
    return Reply(s.challenge.empty() ? 1 : 0, {s.challenge});
  }
  if (m == "SetChallengeAnswer") {
    std::string expected;
    // Without a preceding GetChallenge the stored challenge is empty and the answer is refused.
    s.trusted = !s.challenge.empty() && AnswerOf(s.challenge, expected) && expected == arg(1);
    s.challenge.clear();  // one answer per challenge
    return Reply(s.trusted ? 0 : 1);
  }
  if (m == "GetStatus") return Reply(s.device ? 0 : kNotOpen, {s.trusted ? "1" : "0"});
  if (m == "Close") {
    const bool was = s.device != nullptr;
    s.device = nullptr;
    s.trusted = false;
    s.tickets.clear();
    return Reply(was ? 0 : kNotOpen);
  }
  // Everything below needs an open device and an accepted answer.
  if (!s.device) return Reply(kNotOpen);
  if (!s.trusted) return Reply(kNotAllowed);
  const DeviceConfig& cfg = s.device->Config();
  if (m == "Send") {
    if (cfg.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(cfg.delayMs));
    const std::string ticket = "T" + std::to_string(s.nextTicket++);
    Exchange ex;
    ex.command = arg(1);
    ex.data = arg(2);
    ex.receivePending = cfg.receivePending;
    ex.receiveFail = cfg.receiveFail;
    // A pending command is not carried out here but by the Wait that reaches its time; released
    // earlier, it never reaches the device.
    if (s.device->TakePending()) {
      ex.never = cfg.lateMs < 0;
      ex.readyAt = Clock::now() + std::chrono::milliseconds(std::max(cfg.lateMs, 0));
      s.tickets[ticket] = std::move(ex);
      return Reply(0, {ticket, "1"});
    }
    ex.outcome = s.device->Execute(ex.command, ex.data);
    ex.done = true;
    const int status = ex.outcome.status;
    s.tickets[ticket] = std::move(ex);
    return Reply(0, {ticket, std::to_string(status)});
  }
  auto it = s.tickets.find(arg(1));
  if (it == s.tickets.end()) return Reply(kUnknown, {"", "", "9"});
  Exchange& ex = it->second;
  if (m == "Wait") {
    if (!ex.done) {
      // With late=500, a Wait of 200 right after Send answers "1" after 200 ms; a following Wait
      // of 400 sleeps the remaining 300 and completes the command.
      const auto cap = Clock::now() + std::chrono::milliseconds(std::min(ToInt(arg(2)), cfg.waitCapMs));
      if (ex.never || ex.readyAt > cap) {
        std::this_thread::sleep_until(cap);
        return Reply(0, {"1"});
      }
      std::this_thread::sleep_until(ex.readyAt);
      ex.outcome = s.device->Execute(ex.command, ex.data);
      // Keeps a repeated Wait from storing the records twice.
      ex.done = true;
    }
    // Announces replies whatever the real status, so that the client calls Receive and meets the
    // pending answers there.
    if (ex.receivePending > 0) return Reply(0, {"2"});
    return Reply(0, {std::to_string(ex.outcome.status)});
  }
  if (m == "Release") {
    s.tickets.erase(it);
    return Reply(0);
  }
  if (m == "Receive") {
    if (!ex.done) return Reply(0, {"", "", "1"});
    if (ex.receivePending > 0) {
      --ex.receivePending;
      return Reply(0, {"", "", "1"});
    }
    // Comes after the pending answers are used up; the real replies stay queued for later calls.
    if (ex.receiveFail > 0) {
      --ex.receiveFail;
      return Reply(0, {"A!ER99", "stray", "7"});
    }
    if (ex.outcome.replies.empty()) return Reply(0, {"", "", "0"});
    Record r = ex.outcome.replies.front();
    ex.outcome.replies.pop_front();
    // "2" says more replies follow, "0" marks the last: two replies come with "2", then "0".
    return Reply(0, {r.command, r.data, ex.outcome.replies.empty() ? "0" : "2"});
  }
  return {std::to_string(qel::kNuxHrFail), "0", "unknown method " + m, "nuxserver"};
}

}  // namespace nuxsim
