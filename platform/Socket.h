#pragma once
// TCP client sockets: host resolution, a connect that never blocks longer than asked, and
// reads and writes with time-outs through poll().
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

enum class ResolveError { None, NotFound, TryAgain, NoRecovery, NoAddress, Other };

// Resolves a dotted IPv4 address or a host name to its first IPv4 address (host order).
ResolveError ResolveIPv4(const std::string& host, uint32_t* addr);
// "a.b.c.d" of an address in host order.
std::string FormatIPv4(uint32_t addr);

// A new TCP socket, or -1 with errno set.
int SocketCreate();
void SocketClose(int fd);

// Starts a non-blocking connect. 0 connected at once, EINPROGRESS when the wait must follow,
// else the errno of the failure.
int SocketConnectStart(int fd, uint32_t addr, uint16_t port);
// One wait for the started connect: 1 connected, 0 nothing happened within timeoutMs,
// -1 failed (errno holds the reason, e.g. ECONNREFUSED).
int SocketConnectWait(int fd, int timeoutMs);
// Back to blocking mode after the connect; false on failure.
bool SocketSetBlocking(int fd, bool blocking);

// Waits up to timeoutMs for data and receives at most size bytes: the count, 0 when nothing
// came, -1 on an error or when the peer closed the connection.
long SocketRead(int fd, void* buf, size_t size, int timeoutMs);
// Sends all bytes (never raising SIGPIPE); the count sent, -1 on an error.
long SocketWrite(int fd, const void* data, size_t size);

}  // namespace plat
