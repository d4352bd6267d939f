// pymserver, our stand-in for the store software's automation server "PymServer.Application".
// It listens on a local socket that only its user may open (mode 0600; a peer of another user
// is turned away) and answers the members the designer's link uses, keeping its touch-key
// records as files in a folder:
//   pymserver --keys FOLDER [--socket PATH] [--ready FILE]
// A stored touch key becomes "FOLDER/taste_<key>.txt" ("TasteNr=", "TastaturTouch=",
// "TastaturTouchFile=" lines); registrations are listed in "FOLDER/clients.log". It serves
// until SIGTERM or SIGINT. Exit code 0, 1 for a usage error, 2 when it cannot listen.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/pym/PymWire.h"
#include "platform/File.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Member ids: the application's from 1, a touch key's from 101.
const std::map<std::string, int> kIds = {
    {"Visible", 1}, {"RegisterClient", 2}, {"UnRegisterClient", 3}, {"SetSystemNr", 4}, {"UserOn", 5},
    {"UserOff", 6}, {"GetStammArtikel", 7}, {"PutStammArtikel", 8}, {"GetStammBediener", 9},
    {"PutStammBediener", 10}, {"GetStammText", 11}, {"GetStammTaste", 12}, {"PutStammTaste", 13},
    {"GetUpdate", 14}, {"TasteFkt", 101}, {"TasteNr", 102}, {"TasteWert", 103}, {"TastaturTouch", 104},
    {"TastaturTouchFile", 105}, {"Result", 106}, {"State", 107}};

struct Object {
  std::string kind;  // "key", "update", "record"
  std::map<int, pym::Value> props;
};

class Server {
 public:
  explicit Server(std::string keys) : m_keys(std::move(keys)) {}

  std::string Answer(const std::vector<std::string>& f) {
    if (f.size() == 2 && f[0] == "GETID") {
      auto it = kIds.find(f[1]);
      return it == kIds.end() ? Err("unknown member " + f[1]) : Ok(pym::Value::Int(it->second));
    }
    if (f.size() == 2 && f[0] == "RELEASE") {
      m_objects.erase(std::strtoll(f[1].c_str(), nullptr, 10));
      return Ok(pym::Value{});
    }
    if (f.size() < 4 || f[0] != "INVOKE") return Err("unknown request");
    const long long object = std::strtoll(f[1].c_str(), nullptr, 10);
    const int id = static_cast<int>(std::strtol(f[2].c_str(), nullptr, 10));
    std::vector<pym::Value> args;
    for (std::size_t i = 4; i < f.size(); ++i) {
      pym::Value v;
      if (!pym::DecodeValue(f[i], &v)) return Err("damaged argument");
      args.push_back(v);
    }
    if (object != 0) return OnObject(object, id, f[3], args);
    return OnApplication(id, args);
  }

 private:
  static std::string Ok(const pym::Value& v) { return pym::JoinFields({"OK", pym::EncodeValue(v)}); }
  static std::string Err(const std::string& text) { return pym::JoinFields({"ERR", text}); }

  bool Registered(const std::vector<pym::Value>& args, std::size_t at) const {
    return args.size() > at && m_clients.count(static_cast<int>(args[at].number)) != 0;
  }
  long long NewObject(const std::string& kind) {
    m_objects[++m_next] = Object{kind, {}};
    return m_next;
  }
  void Log(const std::string& line) { std::ofstream(m_keys + "/clients.log", std::ios::app) << line << "\n"; }

  std::string OnApplication(int id, const std::vector<pym::Value>& a) {
    switch (id) {
      case 1: return Ok(pym::Value{});
      case 2: {
        const int client = ++m_lastClient;
        m_clients.insert(client);
        Log("register " + std::to_string(client));
        return Ok(pym::Value::Int(client));
      }
      case 3:
        if (!a.empty() && m_clients.erase(static_cast<int>(a[0].number))) Log("unregister " + std::to_string(a[0].number));
        return Ok(pym::Value::Int(0));
      case 4: return Ok(pym::Value::Bool(true));
      case 5: return Ok(pym::Value::Int(0));
      case 6: return Ok(pym::Value::Text(""));
      case 7: case 9: case 11: return Registered(a, 1) ? Ok(pym::Value::Object(NewObject("record"))) : Err("no client");
      case 8: case 10: return Ok(pym::Value::Bool(Registered(a, 1)));
      case 12: {
        if (!Registered(a, 1)) return Err("no client");
        const long long h = NewObject("key");
        m_objects[h].props[102] = pym::Value::Text(a.empty() ? "" : a[0].text);
        return Ok(pym::Value::Object(h));
      }
      case 13: return Ok(pym::Value::Bool(Registered(a, 1) && Store(a[0].number)));
      case 14: return Registered(a, 1) ? Ok(pym::Value::Object(NewObject("update"))) : Err("no client");
      default: return Err("unknown member");
    }
  }

  std::string OnObject(long long object, int id, const std::string& how, const std::vector<pym::Value>& a) {
    auto it = m_objects.find(object);
    if (it == m_objects.end()) return Err("no such object");
    if (how == "put") {
      if (a.size() != 1) return Err("a property takes one value");
      it->second.props[id] = a[0];
      return Ok(pym::Value{});
    }
    auto p = it->second.props.find(id);
    return Ok(p == it->second.props.end() ? pym::Value::Int(0) : p->second);
  }

  // The key's record as a file of its own; key texts are kept to letters and digits in the name.
  bool Store(long long object) {
    auto it = m_objects.find(object);
    if (it == m_objects.end() || it->second.kind != "key") return false;
    auto& props = it->second.props;
    std::string name;
    for (char c : props[102].text)
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (name.empty()) name = "0";
    const std::string text = "TasteNr=" + props[102].text + "\r\nTastaturTouch=" + std::to_string(props[104].number) +
                             "\r\nTastaturTouchFile=" + props[105].text + "\r\n";
    return plat::WriteFileAtomic(m_keys + "/taste_" + name + ".txt", text);
  }

  std::string m_keys;
  std::set<int> m_clients;
  int m_lastClient = 0;
  std::map<long long, Object> m_objects;
  long long m_next = 0;
};

int Usage(const char* text) {
  std::fprintf(stderr, "pymserver: %s\nusage: pymserver --keys FOLDER [--socket PATH] [--ready FILE]\n", text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keys, path = pym::SocketPath("PymServer.Application"), ready;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage(("incomplete option " + a).c_str());
    if (a == "--keys") keys = argv[++i];
    else if (a == "--socket") path = argv[++i];
    else if (a == "--ready") ready = argv[++i];
    else return Usage(("unknown option " + a).c_str());
  }
  if (keys.empty() || !plat::DirectoryExists(keys)) return Usage("--keys needs an existing folder");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return Usage("socket path too long");
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const mode_t old = ::umask(077);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
    std::fprintf(stderr, "pymserver: %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  if (!ready.empty()) plat::WriteFileAtomic(ready, path + "\n");
  Server server(keys);
  while (!g_stop) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    if (pym::PeerIsSameUser(c)) {
      std::string line;
      while (!g_stop && pym::ReadLine(c, &line, 30000))
        if (!pym::WriteLine(c, server.Answer(pym::SplitFields(line)))) break;
    }
    ::close(c);
  }
  ::close(fd);
  ::unlink(path.c_str());
  return 0;
}
