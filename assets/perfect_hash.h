// The perfect hash that places each embedded asset in a slot of its own:
// SipHash-1-3 (128-bit) keyed with (0, hash key), one displacement pair per
// bucket. The build tool chooses the hash key and displacements
// (find_perfect_hash); the table's lookup only computes the slot.
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::assets {

struct Displacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
  friend bool operator==(const Displacement&, const Displacement&) = default;
};

// The three numbers a key's hash gives: its bucket selector and the two
// factors of its slot.
struct KeyHashes {
  std::uint32_t g = 0;
  std::uint32_t f1 = 0;
  std::uint32_t f2 = 0;
};

KeyHashes key_hashes(std::string_view key, std::uint64_t hash_key);

// The slot of a key with `hashes`, in a table of `entry_count` entries.
// Both `displacements` and `entry_count` must be non-empty.
std::size_t slot_of(const KeyHashes& hashes, std::span<const Displacement> displacements,
                    std::size_t entry_count);

struct PerfectHash {
  std::uint64_t hash_key = 0;
  std::vector<Displacement> displacements;
  // slot_keys[slot] = index of the key (in the searched list) that lands there.
  std::vector<std::size_t> slot_keys;
};

// Finds a hash key and displacements under which every key of `keys` (all
// different, at least one) lands in a slot of its own. `first_hash_key` is
// tried first with a single displacement pair (1, 0); after that the search
// walks a fixed sequence of keys, so the same input always gives the same
// layout. Nothing when no layout is found within the search's bounds.
std::optional<PerfectHash> find_perfect_hash(std::span<const std::string> keys,
                                             std::uint64_t first_hash_key);

}  // namespace tovik::assets
