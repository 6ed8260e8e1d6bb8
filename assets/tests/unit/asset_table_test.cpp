/*
 * Checks the lookup and the decoder together, first on the table generated into the program and
 * then on small tables built here. The embedded tests compare against the source files on disk,
 * found through TOVIK_SOURCE_DIR. The hand-built tables only view their keys, streams and
 * displacements, so each test keeps those alive for as long as it uses the table.
 */
#include "assets/asset_table.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "assets/embedded_assets.h"
#include "tools/brotli_stored.h"

namespace tovik::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened is reported as a failure but still returns, with an empty vector.
Bytes source_file(const std::string& name) {
  std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes compress(const Bytes& plain) {
  Bytes out(BrotliEncoderMaxCompressedSize(plain.size()));
  // Goes in as the buffer's capacity and comes back as the number of bytes written, hence the
  // resize below.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                                    plain.data(), &size, out.data()));
  out.resize(size);
  return out;
}

// The order comes from the hash, not from the alphabet; the tests that index entries by number
// rely on it.
TEST(EmbeddedAssets, KeysInSlotOrder) {
  EXPECT_EQ(embedded_assets().keys(),
            (std::vector<std::string>{"/index.html", "/icon.png", "/vazirmatn.woff2", "/splash.html"}));
}

TEST(EmbeddedAssets, EveryFileComesBackByteForByte) {
  const AssetTable table = embedded_assets();
  for (const char* name : {"index.html", "icon.png", "vazirmatn.woff2", "splash.html"}) {
    const auto got = table.get(std::string("/") + name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(*got, source_file(name)) << name;
    // A fresh buffer each time: nothing is shared between calls.
    const auto again = table.get(std::string("/") + name);
    ASSERT_TRUE(again);
    // Both results are alive here, so different addresses prove separate buffers.
    EXPECT_NE(again->data(), got->data());
  }
}

TEST(EmbeddedAssets, KeysAreComparedByteForByte) {
  const AssetTable table = embedded_assets();
  // Near misses in case, slashes, length and trailing space: each hashes to some slot and must
  // fail the key comparison there.
  for (const char* key : {"/Icon.png", "/ICON.PNG", "icon.png", "/icon.png/", "/icon.pn", "/icon.png ", "//icon.png",
                          "", "/"}) {
    EXPECT_FALSE(table.get(key)) << key;
  }
  // The explicit length of 10 keeps the final NUL in the key; without it the view would stop at
  // the NUL and match the real 9-byte key.
  EXPECT_FALSE(table.get(std::string_view("/icon.png\0", 10)));
}

TEST(EmbeddedAssets, PagesAreCompressedAndTheFontIsStored) {
  const AssetTable table = embedded_assets();
  const auto entries = table.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_LT(entries[0].data.size(), source_file("index.html").size());
  EXPECT_LT(entries[3].data.size(), source_file("splash.html").size());
  // The font is already compressed: its bytes sit in the stream verbatim.
  const Bytes font = source_file("vazirmatn.woff2");
  const auto stored = entries[2].data;
  // Finding the whole font as one unbroken run shows that the stream stores it rather than
  // recoding it.
  EXPECT_NE(std::search(stored.begin(), stored.end(), font.begin(), font.end()), stored.end());
  EXPECT_LE(stored.size(), font.size() + 8);
}

TEST(EmbeddedAssets, IconIs256SquareRgba) {
  const Bytes png = source_file("icon.png");
  // 29 bytes reach to the end of the IHDR data: 8 of signature, 4 of length, 4 of type and 13 of
  // fields. The fixed offsets below depend on this check.
  ASSERT_GE(png.size(), 29u);
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  // IHDR: width and height big-endian, then bit depth 8 and colour type 6
  // (RGBA).
  EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 16), bytes("IHDR"));
  // 0, 0, 1, 0 is 256 in big-endian order, once for the width and once for the height.
  EXPECT_EQ(Bytes(png.begin() + 16, png.begin() + 24), (Bytes{0, 0, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 6);
}

TEST(EmbeddedAssets, NoContentSecurityHashes) {
  const AssetTable table = embedded_assets();
  EXPECT_TRUE(table.csp_hashes("/splash.html").empty());
  EXPECT_TRUE(table.csp_hashes("/index.html").empty());
}

// A one-entry table: every key hashes to slot 0, so only the key comparison
// and the stream decide.
struct SingleAsset {
  explicit SingleAsset(Bytes stream) : data(std::move(stream)) {}
  // The returned table points into this object, which must outlive it.
  AssetTable table() const { return AssetTable(7, displacement, entries); }
  // Declared before entries because members are initialised in that order and the entry takes a
  // span of these bytes. A copied object's entry would still point at the original's data.
  Bytes data;
  Displacement displacement[1] = {{1, 0}};
  AssetEntry entries[1] = {{"/a.txt", data}};
};

TEST(AssetTable, DamagedStreamCountsAsAbsent) {
  const Bytes plain = bytes(std::string(10000, 'x') + "the end");
  const Bytes good = compress(plain);
  // Makes sure the edits below, which drop two bytes and change the second one, stay inside the
  // stream.
  ASSERT_GT(good.size(), 4u);

  // The undamaged stream must decode first; otherwise the failures below would prove nothing.
  SingleAsset healthy(good);
  ASSERT_TRUE(healthy.table().get("/a.txt"));
  EXPECT_EQ(*healthy.table().get("/a.txt"), plain);

  Bytes truncated(good.begin(), good.end() - 2);
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes garbage = bytes("this is not brotli at all");
  Bytes flipped = good;
  flipped[1] ^= 0xff;
  // The cases end the decoding loop in different ways. With the stray byte the decoder reports
  // success one byte before the end, so only the offset check refuses it; the empty stream asks
  // for input when there is none left.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"truncated", truncated}, {"stray byte after the end", trailing}, {"not brotli", garbage},
      {"header damaged", flipped}, {"empty", {}}};
  for (const auto& [what, stream] : cases) {
    SingleAsset damaged(stream);
    EXPECT_FALSE(damaged.table().get("/a.txt")) << what;
  }
}

TEST(AssetTable, LargeFilesStreamThroughTheBuffers) {
  // Much larger than the 4,096-byte buffers in both directions: a highly
  // compressible file and a stored one.
  Bytes plain;
  // The pattern repeats every 8,192 bytes, so the encoder can shrink it well, while the output
  // still needs at least 74 fillings of the 4,096-byte buffer.
  for (int i = 0; i < 300000; ++i) plain.push_back(std::uint8_t((i * 7) ^ (i >> 5)));
  for (const Bytes& stream : {compress(plain), tools::brotli_stored_stream(plain)}) {
    SingleAsset asset(stream);
    const auto got = asset.table().get("/a.txt");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, plain);
  }
}

TEST(AssetTable, EmptyTableHasNothing) {
  // With no entries and no displacements, find must return before any slot is computed.
  const AssetTable table(0, {}, {});
  EXPECT_FALSE(table.get("/index.html"));
  EXPECT_TRUE(table.keys().empty());
}

TEST(AssetTable, LayoutFromTheSearchFindsEveryKey) {
  const std::vector<std::string> keys = {"/a.html", "/b.css", "/c.js", "/d.png", "/e.svg", "/f.json", "/g.txt"};
  const auto hash = find_perfect_hash(keys, 0x25543c529f98ddd2ULL);
  ASSERT_TRUE(hash);
  std::vector<Bytes> streams;
  // All streams are finished before the entries below take spans of them.
  for (const auto& k : keys) streams.push_back(compress(bytes("content of " + k)));
  std::vector<AssetEntry> entries;
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    // slot_keys translates a slot into an index in keys, which puts the entries in the order the
    // lookup expects.
    entries.push_back({keys[hash->slot_keys[slot]], streams[hash->slot_keys[slot]]});
  }
  const AssetTable table(hash->hash_key, hash->displacements, entries);
  for (const auto& k : keys) {
    const auto got = table.get(k);
    ASSERT_TRUE(got) << k;
    EXPECT_EQ(*got, bytes("content of " + k));
  }
  // This key shares a slot with one of the seven stored keys and must not return that key's
  // content.
  EXPECT_FALSE(table.get("/h.txt"));
}

}  // namespace
}  // namespace tovik::assets
