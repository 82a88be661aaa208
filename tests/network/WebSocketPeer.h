#pragma once
// The server half of a WebSocket for scripted peers: the upgrade answer and unmasked frames.
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdint>
#include <string>

#include "HostilePeer.h"

namespace ludo::network::testing {

inline bool AcceptWebSocket(ludo::testing::PeerConnection& c) {
  const std::string key = c.Header("Sec-WebSocket-Key") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  unsigned char accept[64] = {};
  EVP_EncodeBlock(accept, digest, SHA_DIGEST_LENGTH);
  return c.Send(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: " +
      std::string(reinterpret_cast<char*>(accept)) + "\r\n\r\n");
}

// The header of an unmasked server frame.
inline std::string FrameHeader(unsigned char first_byte, std::uint64_t length) {
  std::string header(1, static_cast<char>(first_byte));
  if (length < 126) return header + static_cast<char>(length);
  header += static_cast<char>(127);
  for (int shift = 56; shift >= 0; shift -= 8) header += static_cast<char>((length >> shift) & 0xFF);
  return header;
}

}  // namespace ludo::network::testing
