#include "assets/perfect_hash.h"

#include <algorithm>
#include <numeric>

#include "assets/siphash.h"

namespace tovik::assets {

KeyHashes key_hashes(std::string_view key, std::uint64_t hash_key) {
  const Hash128 h = siphash13_128(0, hash_key, key);
  return {std::uint32_t(h.low >> 32), std::uint32_t(h.low), std::uint32_t(h.high)};
}

std::size_t slot_of(const KeyHashes& hashes, std::span<const Displacement> displacements,
                    std::size_t entry_count) {
  const Displacement& d = displacements[hashes.g % displacements.size()];
  // Unsigned 32-bit arithmetic wraps, as the layout expects.
  const std::uint32_t mixed = d.d2 + hashes.f1 * d.d1 + hashes.f2;
  return mixed % entry_count;
}

namespace {

// Keys per bucket the search aims at; fewer buckets make a smaller table of
// displacements, more make each bucket easier to place.
constexpr std::size_t kKeysPerBucket = 5;
constexpr int kHashKeyAttempts = 1000;

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr std::size_t kFree = SIZE_MAX;

std::vector<KeyHashes> hashes_of(std::span<const std::string> keys, std::uint64_t hash_key) {
  std::vector<KeyHashes> hashes;
  hashes.reserve(keys.size());
  for (const auto& k : keys) hashes.push_back(key_hashes(k, hash_key));
  return hashes;
}

// Puts the keys of `bucket` (indices into `hashes`) into their slots under
// `d` when those slots are all free and all different; otherwise leaves
// `slots` as it was. `taken` is scratch space.
bool place(const std::vector<KeyHashes>& hashes, std::span<const std::size_t> bucket, const Displacement& d,
           std::vector<std::size_t>& slots, std::vector<std::size_t>& taken) {
  taken.clear();
  for (std::size_t key : bucket) {
    const std::size_t slot = slot_of(hashes[key], std::span(&d, 1), slots.size());
    if (slots[slot] != kFree || std::find(taken.begin(), taken.end(), slot) != taken.end()) return false;
    taken.push_back(slot);
  }
  for (std::size_t i = 0; i < taken.size(); ++i) slots[taken[i]] = bucket[i];
  return true;
}

// Tries to place every bucket with one hash key: the largest buckets first,
// each with the first displacement pair that puts all of its keys into free
// slots.
std::optional<PerfectHash> try_hash_key(std::span<const std::string> keys, std::uint64_t hash_key,
                                        std::size_t bucket_count) {
  const std::size_t n = keys.size();
  const std::vector<KeyHashes> hashes = hashes_of(keys, hash_key);

  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % bucket_count].push_back(i);
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  PerfectHash out{hash_key, std::vector<Displacement>(bucket_count), {}};
  std::vector<std::size_t> slots(n, kFree);
  std::vector<std::size_t> taken;
  for (std::size_t b : order) {
    bool placed = buckets[b].empty();
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        const Displacement d{d1, d2};
        if (!place(hashes, buckets[b], d, slots, taken)) continue;
        out.displacements[b] = d;
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  out.slot_keys = std::move(slots);
  return out;
}

}  // namespace

std::optional<PerfectHash> find_perfect_hash(std::span<const std::string> keys,
                                             std::uint64_t first_hash_key) {
  if (keys.empty()) return std::nullopt;
  // First the given key with the single pair (1, 0), which keeps a known
  // layout when the asset set has not changed.
  {
    const Displacement one{1, 0};
    std::vector<std::size_t> all(keys.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<std::size_t> slots(keys.size(), kFree), taken;
    if (place(hashes_of(keys, first_hash_key), all, one, slots, taken)) {
      return PerfectHash{first_hash_key, {one}, std::move(slots)};
    }
  }
  const std::size_t bucket_count = (keys.size() + kKeysPerBucket - 1) / kKeysPerBucket;
  std::uint64_t state = first_hash_key;
  for (int attempt = 0; attempt < kHashKeyAttempts; ++attempt) {
    if (auto found = try_hash_key(keys, splitmix64(state), bucket_count)) return found;
  }
  return std::nullopt;
}

}  // namespace tovik::assets
