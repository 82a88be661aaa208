#pragma once
// Unpredictable identifiers and tokens from the system's cryptographic generator.
#include <cstddef>
#include <string>

namespace ludo::server {

std::string RandomHex(std::size_t bytes);  // 2 × bytes lower-case hex digits
std::string NewGuid();                     // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"

}  // namespace ludo::server
