/*
 * Carries calls to an automation server over a local socket and with them makes a file of the
 * exchange folder the picture of a touch key. CPymInterface owns the session: Connect creates the
 * server object and registers a client number, later calls pass that number on, and Disconnect
 * gives it back. CPymServer and CPymKey turn their methods into Invoke, which sends one request
 * and throws PymError when it fails. They share one socket through a shared pointer and keep
 * member ids in tables of the whole process.
 */
#include "exchange/pym/PymLink.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/TextConv.h"

namespace qel {

namespace {

constexpr int kCallTimeoutMs = 10000;

void Trace(const char* text) { std::fprintf(stderr, "%s", text); }

// Letters of the Latin-1 range, as folder names of the exchange have them.
char16_t LowerUnit(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  // Small letters lie 0x20 above their capitals, so 0xC4 becomes 0xE4. 0xD7 is the multiplication
  // sign, which would otherwise turn into the division sign 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  return c;
}

std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = LowerUnit(c);
  return out;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

// One connection to the server, shared by the application object and the objects it hands out.
class PymConnection {
 public:
  explicit PymConnection(int fd) : m_fd(fd) {}
  ~PymConnection() { ::close(m_fd); }
  PymConnection(const PymConnection&) = delete;
  PymConnection& operator=(const PymConnection&) = delete;

  // Sends one line and waits for one line back. Nothing in an answer names its request, so the
  // pairing rests on order alone: each request needs its answer before another object uses the
  // same connection.
  std::vector<std::string> Request(const std::vector<std::string>& fields) {
    std::string line;
    if (!pym::WriteLine(m_fd, pym::JoinFields(fields)) || !pym::ReadLine(m_fd, &line, kCallTimeoutMs))
      throw PymError{"the store software does not answer"};
    std::vector<std::string> answer = pym::SplitFields(line);
    // The fields ERR and "locked" throw "locked"; ERR alone throws "refused". On success the "OK"
    // stays in the result, so a value is found at answer[1].
    if (answer.empty() || answer[0] != "OK") throw PymError{answer.size() > 1 ? answer[1] : "refused"};
    return answer;
  }

 private:
  int m_fd;
};

CPymDispatchDriver::~CPymDispatchDriver() {
  // Handle 0 is the application and is not given back. The exception has to stop here, because one
  // that leaves a destructor ends the process.
  if (m_connection && m_release && m_object != 0) {
    try {
      m_connection->Request({"RELEASE", std::to_string(m_object)});
    } catch (const PymError&) {
      Trace("Exception PYM release!\n");
    }
  }
}

bool CPymDispatchDriver::CreateByProgId(const std::string& progId, std::string* error) {
  const std::string path = pym::SocketPath(progId);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The closing NUL needs room too: with the 108 bytes of sun_path on Linux, a path of 107
  // characters fits and one of 108 is refused.
  if (path.size() >= sizeof addr.sun_path) {
    *error = "Der Automatisierungsserver " + progId + " ist nicht erreichbar (Pfad zu lang).";
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    *error = "Der Automatisierungsserver " + progId + " ist nicht erreichbar: " + std::strerror(errno);
    // Closed only after the message is built, since close may overwrite errno.
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Only a server of our own user may take the touch keys.
  if (!pym::PeerIsSameUser(fd)) {
    ::close(fd);
    *error = "Der Automatisierungsserver " + progId + " gehört einem anderen Benutzer.";
    return false;
  }
  m_connection = std::make_shared<PymConnection>(fd);
  m_object = 0;
  m_release = false;
  ResolveMemberIds();
  return true;
}

bool CPymDispatchDriver::CreateByClassId(const std::string& classId, std::string* error) {
  return CreateByProgId(classId, error);
}

// Meant for a fresh driver: a handle held before is overwritten without a RELEASE. With release
// true the destructor gives the handle back, so no second driver may own the same one.
void CPymDispatchDriver::Attach(std::shared_ptr<PymConnection> connection, std::int64_t object, bool release) {
  m_connection = std::move(connection);
  m_object = object;
  m_release = release;
  ResolveMemberIds();
}

void CPymDispatchDriver::ResolveIds(const char* const* names, int count, std::int32_t* ids) {
  if (!m_connection) throw PymError{"no dispatch"};
  for (int i = 0; i < count; ++i) {
    // The results are not examined: an unknown member gives id 0 and fails when called.
    try {
      const std::vector<std::string> a = m_connection->Request({"GETID", names[i]});
      pym::Value id;
      ids[i] = a.size() > 1 && pym::DecodeValue(a[1], &id) ? static_cast<std::int32_t>(id.number) : 0;
    } catch (const PymError&) {
      ids[i] = 0;
    }
  }
}

// Member 5 called on the application with the number 7 goes out as the fields INVOKE, 0, 5, call,
// i:7. Even a put needs a value in its answer, if only "n:"; a bare OK throws.
pym::Value CPymDispatchDriver::Invoke(std::int32_t id, How how, const std::vector<pym::Value>& args) {
  if (!m_connection) throw PymError{"no dispatch"};
  std::vector<std::string> fields{"INVOKE", std::to_string(m_object), std::to_string(id),
                                  how == How::kCall ? "call" : how == How::kGet ? "get" : "put"};
  for (const pym::Value& v : args) fields.push_back(pym::EncodeValue(v));
  const std::vector<std::string> answer = m_connection->Request(fields);
  pym::Value v;
  if (answer.size() < 2 || !pym::DecodeValue(answer[1], &v)) throw PymError{"a damaged answer"};
  return v;
}

namespace {

// Member tables, shared by every object of a class; looked up while the last entry is 0.
constexpr const char* kServerMembers[] = {
    "Visible", "RegisterClient", "UnRegisterClient", "SetSystemNr", "UserOn", "UserOff", "GetStammArtikel",
    "PutStammArtikel", "GetStammBediener", "PutStammBediener", "GetStammText", "GetStammTaste", "PutStammTaste",
    "GetUpdate"};
// The slots follow the order of kServerMembers and are indexed by ServerMember, so a new member
// needs the same place in both, and the sizes and the tested last index must grow with it. The ids
// outlive a connection: once slot 13 is filled, a reconnect uses them without asking again.
std::int32_t g_serverIds[14] = {};
enum ServerMember { kVisible, kRegister, kUnregister, kSetSystemNr, kUserOn, kUserOff, kGetArtikel, kPutArtikel,
                    kGetBediener, kPutBediener, kGetText, kGetTaste, kPutTaste, kGetUpdate };

// TastaturTouch and State stand twice because reading and writing have a slot each: 3 and 4 for
// the first, 7 and 8 for the second.
constexpr const char* kKeyMembers[] = {"TasteFkt", "TasteNr", "TasteWert", "TastaturTouch", "TastaturTouch",
                                       "TastaturTouchFile", "Result", "State", "State"};
std::int32_t g_keyIds[9] = {};
enum KeyMember { kTasteFkt, kTasteNr, kTasteWert, kTouchGet, kTouchPut, kTouchFile, kResult, kStateGet, kStatePut };

}  // namespace

void CPymKey::ResolveMemberIds() {
  if (g_keyIds[8] == 0) ResolveIds(kKeyMembers, 9, g_keyIds);
}
std::int32_t CPymKey::GetTasteFkt() { return static_cast<std::int32_t>(Invoke(g_keyIds[kTasteFkt], How::kGet, {}).number); }
std::string CPymKey::GetTasteNr() { return Invoke(g_keyIds[kTasteNr], How::kGet, {}).text; }
std::string CPymKey::GetTasteWert() { return Invoke(g_keyIds[kTasteWert], How::kGet, {}).text; }
bool CPymKey::GetTastaturTouch() { return Invoke(g_keyIds[kTouchGet], How::kGet, {}).number != 0; }
void CPymKey::SetTastaturTouch(bool on) { Invoke(g_keyIds[kTouchPut], How::kPut, {pym::Value::Bool(on)}); }
void CPymKey::SetTastaturTouchFile(const std::string& file) {
  Invoke(g_keyIds[kTouchFile], How::kPut, {pym::Value::Text(file)});
}
std::int32_t CPymKey::GetResult() { return static_cast<std::int32_t>(Invoke(g_keyIds[kResult], How::kGet, {}).number); }
std::int32_t CPymKey::GetState() { return static_cast<std::int32_t>(Invoke(g_keyIds[kStateGet], How::kGet, {}).number); }
void CPymKey::SetState(std::int32_t state) { Invoke(g_keyIds[kStatePut], How::kPut, {pym::Value::Int(state)}); }

// A failure ends up in error instead of leaving the constructor, so the object exists either way
// and the caller must test the text. ResolveMemberIds, called on the way by CreateByProgId,
// already reaches this class's version, as the base is complete here.
CPymServer::CPymServer(std::string* error) {
  error->clear();
  try {
    if (!CreateByProgId(kProgId, error)) {
      if (error->size() > 260) error->resize(260);
      Trace("PYM #1: the server could not be created\n");
    }
  } catch (const PymError& e) {
    *error = e.text.substr(0, 260);
    Trace("PYM #2: exception while creating the server\n");
  } catch (...) {
    *error = "Nicht abgefangener Ausnahmefehler aufgetreten.";
    Trace("PYM #3: exception while creating the server\n");
  }
}

CPymServer::~CPymServer() = default;

void CPymServer::ResolveMemberIds() {
  if (g_serverIds[13] == 0) ResolveIds(kServerMembers, 14, g_serverIds);
}

void CPymServer::SetVisible(bool visible) { Invoke(g_serverIds[kVisible], How::kPut, {pym::Value::Bool(visible)}); }
std::int32_t CPymServer::RegisterClient() {
  return static_cast<std::int32_t>(Invoke(g_serverIds[kRegister], How::kCall, {}).number);
}
std::int32_t CPymServer::UnRegisterClient(std::int32_t client) {
  return static_cast<std::int32_t>(Invoke(g_serverIds[kUnregister], How::kCall, {pym::Value::Int(client)}).number);
}
// The CPymKey serves only as holder of the handle: its destructor sends the RELEASE at the end of
// the try block. GetUpdate runs before Attach, so when it throws, the holder is still empty and
// releases nothing. A failed release is only traced and the result stays true.
bool CPymServer::CheckUpdate(std::int32_t client) {
  try {
    CPymKey update;
    update.Attach(GetConnection(), GetUpdate(false, client), true);
    return true;
  } catch (const PymError&) {
    Trace("PYM: CheckUpdate failed\n");
    return false;
  }
}
bool CPymServer::SetSystemNr(const std::string& a, const std::string& b, std::int32_t n) {
  return Invoke(g_serverIds[kSetSystemNr], How::kCall, {pym::Value::Text(a), pym::Value::Text(b), pym::Value::Int(n)})
             .number != 0;
}
std::int32_t CPymServer::UserOn(std::int32_t user) {
  return static_cast<std::int32_t>(Invoke(g_serverIds[kUserOn], How::kCall, {pym::Value::Int(user)}).number);
}
std::string CPymServer::UserOff(const std::string& user, std::int32_t n) {
  return Invoke(g_serverIds[kUserOff], How::kCall, {pym::Value::Text(user), pym::Value::Int(n)}).text;
}
std::int64_t CPymServer::GetStammBediener(const std::string& key, std::int32_t client) {
  return Invoke(g_serverIds[kGetBediener], How::kCall, {pym::Value::Text(key), pym::Value::Int(client)}).number;
}
bool CPymServer::PutStammBediener(std::int64_t object, std::int32_t client) {
  return Invoke(g_serverIds[kPutBediener], How::kCall, {pym::Value::Object(object), pym::Value::Int(client)}).number != 0;
}
std::int64_t CPymServer::GetStammArtikel(const std::string& key, std::int32_t client) {
  return Invoke(g_serverIds[kGetArtikel], How::kCall, {pym::Value::Text(key), pym::Value::Int(client)}).number;
}
bool CPymServer::PutStammArtikel(std::int64_t object, std::int32_t client) {
  return Invoke(g_serverIds[kPutArtikel], How::kCall, {pym::Value::Object(object), pym::Value::Int(client)}).number != 0;
}
std::int64_t CPymServer::GetStammText(const std::string& key, std::int32_t client) {
  return Invoke(g_serverIds[kGetText], How::kCall, {pym::Value::Text(key), pym::Value::Int(client)}).number;
}
std::int64_t CPymServer::GetStammTaste(const std::string& key, std::int32_t client) {
  const pym::Value v = Invoke(g_serverIds[kGetTaste], How::kCall, {pym::Value::Text(key), pym::Value::Int(client)});
  // An answer "n:" decodes to number 0, which as a handle would mean the application, so the kind
  // is tested and not the number.
  if (v.kind != 'o') throw PymError{"no touch key"};
  return v.number;
}
bool CPymServer::PutStammTaste(std::int64_t object, std::int32_t client) {
  return Invoke(g_serverIds[kPutTaste], How::kCall, {pym::Value::Object(object), pym::Value::Int(client)}).number != 0;
}
std::int64_t CPymServer::GetUpdate(bool all, std::int32_t client) {
  const pym::Value v = Invoke(g_serverIds[kGetUpdate], How::kCall, {pym::Value::Bool(all), pym::Value::Int(client)});
  if (v.kind != 'o') throw PymError{"no update"};
  return v.number;
}

CPymInterface::~CPymInterface() { Disconnect(); }

bool CPymInterface::SetSession(bool connect, const std::u16string& folder) {
  bool ok = true;
  if (connect) ok = Connect();
  else Disconnect();
  if (!folder.empty()) m_folder = folder;
  return ok;
}

bool CPymInterface::Connect() {
  if (m_server) return true;
  std::string error;
  m_server = std::make_unique<CPymServer>(&error);
  // The text itself is the sign of failure, so trailing blanks are cut first; a text of blanks
  // alone counts as no error.
  while (!error.empty() && (error.back() == ' ' || error.back() == '\t' || error.back() == '\r' || error.back() == '\n'))
    error.pop_back();
  if (!error.empty()) m_server.reset();
  if (!m_server || !m_server->HasDispatch()) return false;
  // Nothing is thrown out of the link: a server that refuses the registration is no session.
  try {
    m_client = m_server->RegisterClient();
  } catch (const PymError&) {
    Trace("Exception PYM RegisterClient!\n");
    // Without this reset the next Connect would find m_server set and report a session that was
    // never registered.
    m_server.reset();
    return false;
  }
  return m_server->CheckUpdate(m_client);
}

// The client is unregistered while the socket is still open, then the server object goes, whether
// or not that call worked. Nothing is thrown, which the destructor depends on, and without a
// session the call does nothing.
void CPymInterface::Disconnect() {
  if (!m_server) return;
  try {
    m_server->UnRegisterClient(m_client);
  } catch (const PymError&) {
    Trace("Exception PYM #9!\n");
  } catch (...) {
    Trace("Exception PYM #10!\n");
  }
  m_server.reset();
}

std::int32_t CPymInterface::GetDispId(CPymDispatchDriver* driver, const char* name, std::int32_t* id) {
  if (!driver || !driver->HasDispatch()) return -1;
  try {
    driver->ResolveIds(&name, 1, id);
    return *id != 0 ? 0 : -1;
  } catch (const PymError&) {
    return -1;
  }
}

std::u16string RelativeTouchKeyFile(const std::u16string& folder, const std::u16string& file) {
  std::u16string dir = Lower(folder), path = Lower(file);
  while (!dir.empty() && IsSeparator(dir.back())) dir.pop_back();
  // For the folder "C:\Exchange\" dir is now "c:\exchange", 11 units long. The path
  // "c:\exchange\pic\a.zip" passes, its unit 11 is a separator, and "pic\a.zip" is returned. The
  // length test turns away the folder itself and also keeps the index dir.size() below within the
  // path.
  if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return {};
  // "C:\Exchange2\a.zip" does not lie in "C:\Exchange".
  if (!IsSeparator(path[dir.size()])) return {};
  std::u16string rest = path.substr(dir.size());
  while (!rest.empty() && IsSeparator(rest.front())) rest.erase(0, 1);
  return rest;
}

// The order matters: the record is fetched, the file name and the touch flag are set on it, and
// only PutStammTaste hands it back for storing. The key's destructor releases the handle after
// that, and also on the early return for a file outside the folder, where nothing was set.
std::int32_t CPymInterface::SetTouchKeyFile(const std::u16string& file) {
  if (!m_server) return 0;
  try {
    CPymKey key;
    key.Attach(m_server->GetConnection(), m_server->GetStammTaste("", m_client), true);
    const std::u16string relative = RelativeTouchKeyFile(m_folder, file);
    if (relative.empty()) return 0;
    key.SetTastaturTouchFile(Utf16ToUtf8(relative));
    key.SetTastaturTouch(true);
    return m_server->PutStammTaste(key.GetObjectHandle(), m_client) ? 1 : 0;
  } catch (const PymError&) {
    return 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace qel
