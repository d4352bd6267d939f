// TCP text telegrams from the device: the input after its first byte is what the device
// sends on a loopback connection before it hangs up; the first byte chooses what the PC
// waits for (an answer, an attribute list, a fetch of blocks, a data answer). Every block
// found is read field by field, keep-alive frames are skipped.
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz/DwuFuzz.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuText.h"
#include "transfer/TcpText.h"

namespace {

int Listener(std::uint16_t* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    std::abort();
  *port = ntohs(a.sin_port);
  return fd;
}

constexpr std::uint16_t kKinds[] = {TCP_K_REQUEST, TCP_K_ATTLIST, TCP_K_FETCH, TCP_K_DATA};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > TCP_BUFSIZE) return 0;
  static std::uint16_t port = 0;
  static const int listener = Listener(&port);
  static const auto m = std::make_unique<TCPMSG>();
  fuzz::DwuFresh();
  g_tcptel = TcpTel{};
  tcp_reset(m.get());
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
  edv_chan.PortAddr = port;
  dwu_conf._modart = 4;
  edv_conf.retry = 1;
  if (TCPInit(&edv_chan, &edv_conf, &dwu_conf) != RET_OK) std::abort();
  const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (peer < 0) std::abort();
  if (size > 1 && ::write(peer, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();
  ::close(peer);

  g_tel.letter = 'H';
  dwu_settext(g_tel.table, sizeof g_tel.table, data[0] & 0x10 ? "FILTER" : "ARTI");
  m->t_kind = kKinds[data[0] % 4];
  m->r_bstat = m->r_tstat = TCP_BUF_EMPTY;
  TCPCheckGet(m.get());
  if (m->t_kind == TCP_K_ATTLIST) TCPReadAtt(m.get());
  TcpDataField fields[3] = {{{'A', 'R', 'N', 'U'}, false, 0, 0}, {{'N', 'A', 'M', 'E'}, false, 0, 0},
                            {{'P', 'R', 'E', 'I'}, false, 0, 0}};
  for (int guard = 0; guard < 16; ++guard) {
    TPCReadDummy(m.get());
    if (m->r_bstat == TCP_BUF_COMPL) {
      TCPReadData(m.get(), fields, 3);
      for (const TcpDataField& f : fields)
        if (f.present && f.ofs + f.len > TCP_BUFSIZE) std::abort();
      if (TCPReadBlock(m.get())) continue;
    }
    if (m->t_kind != TCP_K_FETCH) break;
    if (TCPCheckGet(m.get()) != 0 || g_tel._E_level >= 2) break;
  }
  endehdlc();  // not TCPExit: it waits 100 ms for the device
  return 0;
}
