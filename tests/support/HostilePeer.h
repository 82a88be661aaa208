#pragma once
// A server on 127.0.0.1 that answers each connection with a script of the test's own: what a
// broken or hostile peer might send (huge or endless bodies, lying lengths, oversized WebSocket
// messages). Bodies are streamed, never built whole. It stops when destroyed, and every send
// gives up after a few seconds, so a test never hangs on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ludo::testing {

class PeerConnection {
 public:
  explicit PeerConnection(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}

  // The request line and headers, read up to the blank line.
  bool ReadHead() {
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < (64u << 10)) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // The value of a request header, matched without regard to case; empty when absent.
  std::string Header(std::string_view name) const {
    std::string lower_head = Lower(head), key = "\r\n" + Lower(std::string(name)) + ":";
    const auto at = lower_head.find(key);
    if (at == std::string::npos) return {};
    auto begin = at + key.size();
    while (begin < head.size() && head[begin] == ' ') ++begin;
    return head.substr(begin, head.find("\r\n", begin) - begin);
  }
  std::string Target() const {
    const auto first = head.find(' ');
    const auto second = head.find(' ', first + 1);
    return first == std::string::npos ? std::string() : head.substr(first + 1, second - first - 1);
  }

  // False once the client hung up (or the peer is stopping).
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (stop_) return false;
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // `count` copies of `c`, in slices, so an endless body costs the peer nothing either.
  bool SendRepeated(char c, std::uint64_t count) {
    const std::string slice(64u << 10, c);
    while (count > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, slice.size()));
      if (!Send(std::string_view(slice).substr(0, n))) return false;
      count -= n;
    }
    return true;
  }

  // Keeps the connection open, sending nothing, until the client hangs up or the peer stops.
  void HoldOpen() {
    char byte;
    while (!stop_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) > 0 && ::recv(fd_, &byte, 1, MSG_PEEK) <= 0) return;
    }
  }

  // Waits until the client sends something after its request head; false if the peer stops.
  bool WaitForData() {
    while (!stop_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) > 0) return true;
    }
    return false;
  }
  // Ends what the peer sends, as a server that goes away does, while it keeps reading.
  void StopSending() { ::shutdown(fd_, SHUT_WR); }
  // Reads and drops whatever the client sends until it hangs up (or the peer stops).
  void DrainUntilClosed() {
    char buffer[64u << 10];
    while (!stop_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) > 0 && ::recv(fd_, buffer, sizeof buffer, 0) <= 0) return;
    }
  }

  std::string head;

 private:
  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
  }
  int fd_;
  const std::atomic<bool>& stop_;
};

class HostilePeer {
 public:
  using Script = std::function<void(PeerConnection&)>;

  // `script` runs once per accepted connection, on its own thread, after the request head is read.
  explicit HostilePeer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~HostilePeer() {
    stop_ = true;
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) worker.join();
    ::close(listener_);
  }
  HostilePeer(const HostilePeer&) = delete;
  HostilePeer& operator=(const HostilePeer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Accept() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      timeval limit{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      std::lock_guard lock(mutex_);
      workers_.emplace_back([this, fd] {
        PeerConnection connection(fd, stop_);
        if (connection.ReadHead()) script_(connection);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
      });
    }
  }

  Script script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

}  // namespace ludo::testing
