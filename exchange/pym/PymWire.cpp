/*
 * Turns typed values and field lists into single text lines and moves those lines over a connected
 * stream socket. A sender encodes its values, joins them with tabs and writes the line; the
 * receiver reads up to the line feed, splits, unescapes and decodes. Functions report failure by
 * returning false, and no state is kept between calls.
 */
#include "exchange/pym/PymWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/TempFolder.h"

namespace pym {

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The backslash itself must be doubled: otherwise the text C:\temp would come back with a tab
    // in place of "\t".
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    // The split comes before the unescaping, because a tab inside a field still stands there as
    // "\t". An empty line gives one empty field, so the result is not empty.
    fields.push_back(Unescape(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at)));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

std::string JoinFields(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + Escape(fields[i]);
  return line;
}

std::string EncodeValue(const Value& v) {
  switch (v.kind) {
    case 's': return "s:" + v.text;
    case 'i': return "i:" + std::to_string(v.number);
    case 'b': return std::string("b:") + (v.number ? "1" : "0");
    case 'o': return "o:" + std::to_string(v.number);
    default: return "n:";
  }
}

bool DecodeValue(std::string_view field, Value* v) {
  if (field.size() < 2 || field[1] != ':') return false;
  *v = Value{};
  v->kind = field[0];
  const std::string rest(field.substr(2));
  switch (v->kind) {
    case 's': v->text = rest; return true;
    case 'n': return true;
    // A bool is "0" or "1"; a number is the whole rest of the field (a NUL ends nothing).
    case 'b':
      v->number = rest == "1";
      return rest == "0" || rest == "1";
    case 'i': case 'o': {
      char* end = nullptr;
      // strtoll sets errno on overflow but does not clear it, so an old value would spoil a good
      // number. "12x" fails because end stops at the x.
      errno = 0;
      v->number = std::strtoll(rest.c_str(), &end, 10);
      return !rest.empty() && end == rest.c_str() + rest.size() && errno == 0;
    }
    default: return false;
  }
}

std::string SocketPath(std::string_view progId) {
  std::string dir;
  if (const char* d = std::getenv("QEL_PYM_SOCKET_DIR"); d && *d) dir = d;
  else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) dir = r;
  else dir = plat::UserTempFolder();
  return dir + "/" + std::string(progId) + ".sock";
}

bool WriteLine(int fd, const std::string& line) {
  const std::string data = line + "\n";
  std::size_t done = 0;
  while (done < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE.
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads byte by byte so that nothing behind the line feed is taken from the socket, as there is no
// buffer to keep it for the next call. The time-out covers each wait for a byte, not the whole
// line.
bool ReadLine(int fd, std::string* line, int timeoutMs) {
  line->clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char c;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    if (line->size() > 65536) return false;  // no request is that long
    *line += c;
  }
}

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace pym
