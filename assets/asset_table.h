// The program's embedded files: brotli streams found through a perfect hash.
// The table only points at constant data (the build emits it, see
// embedded_assets.h); every get decompresses anew and caches nothing.
// Read-only: any thread may call any member at the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/perfect_hash.h"
#include "window-shell/context.h"

namespace tovik::assets {

struct AssetEntry {
  std::string_view key;                // absolute path, "/splash.html"
  std::span<const std::uint8_t> data;  // a brotli stream (RFC 7932)
};

class AssetTable final : public shell::AssetSource {
 public:
  // `entries` in slot order as laid out for `hash_key` and `displacements`.
  // The spans must outlive the table (they are the program's constant data).
  AssetTable(std::uint64_t hash_key, std::span<const Displacement> displacements,
             std::span<const AssetEntry> entries);

  // The decompressed file, or nothing when no entry has exactly this key or
  // its stream does not decode.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  // Keys in slot order.
  std::vector<std::string> keys() const override;
  // The embedded pages carry no content-security hashes.
  std::vector<std::string> csp_hashes(std::string_view key) const override;

  // The stored (compressed) entries, in slot order.
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  const AssetEntry* find(std::string_view key) const;

  std::uint64_t hash_key_;
  std::span<const Displacement> displacements_;
  std::span<const AssetEntry> entries_;
};

}  // namespace tovik::assets
