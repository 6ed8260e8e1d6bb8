/*
 * Pins the layout the embedded table relies on, then checks the search on key sets that need a new
 * one. A layout counts as correct when slot_of, given the found hash key and displacements, leads
 * each key to the slot that slot_keys records for it.
 */
#include "assets/perfect_hash.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tovik::assets {
namespace {

// Under this hash key the four embedded keys fit with the single pair (1, 0).
constexpr std::uint64_t kHashKey = 0x25543c529f98ddd2ULL;

TEST(PerfectHash, TheEmbeddedKeysTakeSlotsZeroToThreeWithOnePair) {
  const Displacement one{1, 0};
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"/index.html", 0}, {"/icon.png", 1}, {"/vazirmatn.woff2", 2}, {"/splash.html", 3}};
  for (const auto& [key, slot] : cases) {
    // With one pair there is one bucket, so the slot is simply f1 + f2, wrapped to 32 bits, modulo
    // 4.
    EXPECT_EQ(slot_of(key_hashes(key, kHashKey), std::span(&one, 1), 4), slot) << key;
  }
}

TEST(PerfectHash, SearchKeepsThePreferredLayoutWhenItFits) {
  // Listed out of slot order, so slot_keys has to be a real mapping: slot 0 holds "/index.html",
  // which is index 1 here.
  const std::vector<std::string> keys = {"/splash.html", "/index.html", "/vazirmatn.woff2", "/icon.png"};
  const auto found = find_perfect_hash(keys, kHashKey);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->hash_key, kHashKey);
  EXPECT_EQ(found->displacements, (std::vector<Displacement>{{1, 0}}));
  // slot -> index into `keys`
  EXPECT_EQ(found->slot_keys, (std::vector<std::size_t>{1, 3, 2, 0}));
}

// Every key lands in its own slot, at the slot the layout says.
void expect_perfect(const std::vector<std::string>& keys, const PerfectHash& hash) {
  // Stops the helper before slot_keys could be indexed past its end.
  ASSERT_EQ(hash.slot_keys.size(), keys.size());
  std::set<std::size_t> slots;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t slot = slot_of(key_hashes(keys[i], hash.hash_key), hash.displacements, keys.size());
    EXPECT_EQ(hash.slot_keys[slot], i) << keys[i];
    slots.insert(slot);
  }
  EXPECT_EQ(slots.size(), keys.size());
}

TEST(PerfectHash, SearchFindsANewLayoutForOtherKeys) {
  // Under the preferred key with (1, 0) these collide, so the search must
  // move on.
  std::vector<std::string> keys = {"/index.html", "/icon.png", "/vazirmatn.woff2", "/splash.html", "/app.js"};
  const auto found = find_perfect_hash(keys, kHashKey);
  ASSERT_TRUE(found);
  EXPECT_NE(found->hash_key, kHashKey);
  expect_perfect(keys, *found);
  // The same input gives the same layout, so builds are reproducible.
  const auto again = find_perfect_hash(keys, kHashKey);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->hash_key, found->hash_key);
  EXPECT_EQ(again->displacements, found->displacements);
}

TEST(PerfectHash, SearchPlacesManyKeys) {
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back("/page" + std::to_string(i) + ".html");
  const auto found = find_perfect_hash(keys, kHashKey);
  ASSERT_TRUE(found);
  // 200 keys at 5 per bucket make 40 buckets; the preferred layout would have a single pair.
  EXPECT_EQ(found->displacements.size(), 40u);
  expect_perfect(keys, *found);
}

TEST(PerfectHash, NoLayoutForNoKeysOrRepeatedKeys) {
  EXPECT_FALSE(find_perfect_hash({}, kHashKey));
  const std::vector<std::string> twice = {"/a", "/a"};
  // Equal keys share all their hashes and so ask for the same slot under any hash key; the search
  // gives up after its 1,000 attempts.
  EXPECT_FALSE(find_perfect_hash(twice, kHashKey));
}

}  // namespace
}  // namespace tovik::assets
