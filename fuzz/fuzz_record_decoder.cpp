// Fuzzes the record decoder with whole files and, because random bytes almost
// never carry a matching checksum, also with the input as the payload of a
// correct envelope. Whatever decodes must encode and decode back to the same
// tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include <engine/record_store.h>

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::vector<std::uint8_t> Wrap(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out = {'H', 'V', 'R', 'E', 'C', 1};
  auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  le32(static_cast<std::uint32_t>(size));
  le32(Crc32(data, size));
  out.insert(out.end(), data, data + size);
  return out;
}

void Check(std::span<const std::uint8_t> bytes) {
  auto first = engine::store::Decode(bytes);
  if (!first) return;
  const std::vector<std::uint8_t> again = engine::store::Encode(*first);
  if (again.empty()) {
    std::fprintf(stderr, "a decoded tree could not be encoded\n");
    std::abort();
  }
  // The encoder may choose a longer form (a half float becomes a single), so
  // the file-size limit alone is lifted for the second decode.
  engine::store::Limits limits;
  limits.maxFileBytes = std::numeric_limits<std::size_t>::max();
  std::string error;
  auto second = engine::store::Decode(again, limits, &error);
  if (!second) {
    std::fprintf(stderr, "a re-encoded tree did not decode: %s\n", error.c_str());
    std::abort();
  }
  if (*first != *second) {
    std::fprintf(stderr, "round trip changed the tree:\n%s\n%s\n", first->dump().c_str(), second->dump().c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(std::span<const std::uint8_t>(data, size));
  if (size < 5 || std::memcmp(data, "HVREC", 5) != 0) Check(Wrap(data, size));
  return 0;
}
