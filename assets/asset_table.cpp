/*
 * Turns a key into a file's bytes in two steps: the perfect hash picks the one slot the key could
 * occupy, and the brotli stream stored there is decoded into a new vector. The table holds only
 * views and never changes after construction. A missing key and a stream that fails to decode both
 * come back as an empty optional.
 */
#include "assets/asset_table.h"

#include <algorithm>
#include <array>

#include <brotli/decode.h>

namespace tovik::assets {
namespace {

constexpr std::size_t kBufferSize = 4096;

// Decodes a whole brotli stream. A stream that is damaged, truncated or
// followed by stray bytes gives nothing.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (decoder == nullptr) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::array<std::uint8_t, kBufferSize> buffer;
  std::size_t offset = 0;
  bool ok = false;
  while (true) {
    // Feed at most one input buffer's worth at a time.
    const std::size_t chunk = std::min(kBufferSize, stream.size() - offset);
    std::size_t available_in = chunk;
    const std::uint8_t* next_in = stream.data() + offset;
    std::size_t available_out = buffer.size();
    std::uint8_t* next_out = buffer.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
    // available_in now holds what the decoder left unread, so only consumed bytes are counted and
    // the rest is offered again.
    offset += chunk - available_in;
    out.insert(out.end(), buffer.data(), next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      ok = offset == stream.size();  // stray bytes after the stream's end
      break;
    }
    if (result == BROTLI_DECODER_RESULT_ERROR) break;
    // Wanting more output falls through to another pass, even when the input is used up and chunk
    // is 0, because the decoder can still hold bytes that did not fit in buffer.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && offset == stream.size()) break;  // truncated
  }
  BrotliDecoderDestroyInstance(decoder);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

AssetTable::AssetTable(std::uint64_t hash_key, std::span<const Displacement> displacements,
                       std::span<const AssetEntry> entries)
    : hash_key_(hash_key), displacements_(displacements), entries_(entries) {}

const AssetEntry* AssetTable::find(std::string_view key) const {
  // slot_of takes remainders by both sizes, so an empty span would mean dividing by zero.
  if (entries_.empty() || displacements_.empty()) return nullptr;
  const AssetEntry& entry = entries_[slot_of(key_hashes(key, hash_key_), displacements_, entries_.size())];
  // A key that is not in the table still hashes to some slot; this comparison is what rejects it.
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (entry == nullptr) return std::nullopt;
  return decompress(entry->data);
}

std::vector<std::string> AssetTable::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.emplace_back(e.key);
  return out;
}

std::vector<std::string> AssetTable::csp_hashes(std::string_view) const { return {}; }

}  // namespace tovik::assets
