// SHA-256, for the digests a recording keeps of the files its run started from: a recording is
// played back only against the same data files and the same best-scores list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Sha256 {
  public:
    Sha256();
    // Adds bytes to the message.
    void Add(const void* data, size_t length);
    // The digest of everything added, as 64 lower-case hex digits; the object is spent after.
    std::string HexDigest();

  private:
    void Block(const uint8_t* block);
    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

} // namespace platform
