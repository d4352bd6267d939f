#pragma once
// The wire of the store software's automation server here: a local stream socket that only
// its owner may open (mode 0600, peer's user checked on both ends), one request and one
// answer per line, fields separated by tabs:
//   GETID <name>                          -> OK <id>
//   INVOKE <object> <id> <how> <value>... -> OK <value> | ERR <text>
// where object 0 is the application, how is "call", "get" or "put", and a value is typed:
// "s:text", "i:number", "b:0" or "b:1", "o:handle" (an object of the server), "n:" (none).
// Text is UTF-8 with backslash, tab and line feed escaped. It depends on nothing of qel, so
// that the stand-in server shares it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pym {

struct Value {
  char kind = 'n';  // s, i, b, o or n
  std::string text;
  std::int64_t number = 0;

  static Value Text(std::string t) { return {'s', std::move(t), 0}; }
  static Value Int(std::int64_t n) { return {'i', {}, n}; }
  static Value Bool(bool b) { return {'b', {}, b ? 1 : 0}; }
  static Value Object(std::int64_t h) { return {'o', {}, h}; }
};

std::string EncodeValue(const Value& v);
bool DecodeValue(std::string_view field, Value* v);

std::string Escape(std::string_view text);
std::string Unescape(std::string_view text);
// The fields of a line (without its line feed), unescaped.
std::vector<std::string> SplitFields(std::string_view line);
std::string JoinFields(const std::vector<std::string>& fields);

// Where the server of a ProgID listens: QEL_PYM_SOCKET_DIR, else XDG_RUNTIME_DIR, else the
// user's private temporary folder; the file "<ProgID>.sock" there.
std::string SocketPath(std::string_view progId);

// One line (ending in '\n') in or out; false on an error, end of stream or time-out.
bool WriteLine(int fd, const std::string& line);
bool ReadLine(int fd, std::string* line, int timeoutMs);

// The peer of a connected local socket runs under this process's user.
bool PeerIsSameUser(int fd);

}  // namespace pym
