// Build step: turns the program's asset files into the C++ source of its
// embedded AssetTable. Each file becomes a brotli stream (quality 11, or
// stored uncompressed for files that are compressed already), the keys get a
// perfect hash, and the table is written in slot order.
//
//   tovik_embed_assets OUTPUT.cpp (compress|store) KEY FILE ...
//
// KEY is the asset's absolute path ("/splash.html").

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/decode.h>
#include <brotli/encode.h>

#include "assets/perfect_hash.h"
#include "base/os_error.h"
#include "base/result.h"
#include "tools/brotli_stored.h"

namespace {

using tovik::base::Result;
using tovik::base::err;

// The hash key tried first: the one the current asset set was laid out with.
constexpr std::uint64_t kPreferredHashKey = 0x25543c529f98ddd2ULL;

struct Asset {
  std::string key;
  std::string path;
  bool store = false;
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> stream;
};

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return err(path + ": " + tovik::base::os_error_text(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return err(path + ": read failed");
  return bytes;
}

Result<std::vector<std::uint8_t>> compress(const std::vector<std::uint8_t>& plain, bool text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(plain.size()));
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW,
                             text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, plain.size(), plain.data(),
                             &size, out.data())) {
    return err(std::string("brotli compression failed"));
  }
  out.resize(size);
  return out;
}

// The table must give back exactly what went in; check before emitting.
bool decodes_to(const std::vector<std::uint8_t>& stream, const std::vector<std::uint8_t>& plain) {
  std::vector<std::uint8_t> out(plain.size() + 1);
  std::size_t size = out.size();
  return BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) ==
             BROTLI_DECODER_RESULT_SUCCESS &&
         std::equal(plain.begin(), plain.end(), out.begin(), out.begin() + size);
}

std::string cpp_string_literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string emit(const std::vector<Asset>& assets, const tovik::assets::PerfectHash& hash) {
  std::ostringstream out;
  out << "// Generated at build time by tools/embed_assets.cpp from the files in assets/.\n"
         "// Do not edit.\n"
         "#include \"assets/embedded_assets.h\"\n\n"
         "namespace tovik::assets {\nnamespace {\n\n";
  for (std::size_t slot = 0; slot < hash.slot_keys.size(); ++slot) {
    const Asset& a = assets[hash.slot_keys[slot]];
    out << "// " << a.key << ": " << a.plain.size() << " bytes, stored as " << a.stream.size() << "\n"
        << "constexpr std::uint8_t kSlot" << slot << "[] = {";
    for (std::size_t i = 0; i < a.stream.size(); ++i) {
      out << (i % 16 == 0 ? "\n   " : "") << " " << unsigned(a.stream[i]) << ",";
    }
    out << "\n};\n\n";
  }
  out << "constexpr Displacement kDisplacements[] = {";
  for (const auto& d : hash.displacements) out << "{" << d.d1 << "u, " << d.d2 << "u}, ";
  out << "};\n\nconstexpr AssetEntry kEntries[] = {\n";
  for (std::size_t slot = 0; slot < hash.slot_keys.size(); ++slot) {
    out << "    {" << cpp_string_literal(assets[hash.slot_keys[slot]].key) << ", kSlot" << slot << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
         "AssetTable embedded_assets() {\n"
         "  return AssetTable(0x" << std::hex << hash.hash_key << std::dec
      << "ULL, kDisplacements, kEntries);\n}\n\n}  // namespace tovik::assets\n";
  return out.str();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "tovik_embed_assets: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp (compress|store) KEY FILE ...\n", argv[0]);
    return 2;
  }
  std::vector<Asset> assets;
  std::set<std::string> seen;
  for (int i = 2; i < argc; i += 3) {
    const std::string mode = argv[i];
    Asset a{argv[i + 1], argv[i + 2], mode == "store", {}, {}};
    if (mode != "compress" && mode != "store") return fail("unknown mode " + mode);
    if (a.key.empty() || a.key[0] != '/') return fail("key must begin with \"/\": " + a.key);
    if (!seen.insert(a.key).second) return fail("key given twice: " + a.key);
    auto plain = read_file(a.path);
    if (!plain) return fail(plain.error());
    a.plain = std::move(plain.value());
    if (a.store) {
      a.stream = tovik::tools::brotli_stored_stream(a.plain);
    } else {
      const bool text = a.key.ends_with(".html");
      auto stream = compress(a.plain, text);
      if (!stream) return fail(a.path + ": " + stream.error());
      a.stream = std::move(stream.value());
    }
    if (!decodes_to(a.stream, a.plain)) return fail(a.path + ": brotli stream does not decode back");
    assets.push_back(std::move(a));
  }

  std::vector<std::string> keys;
  for (const auto& a : assets) keys.push_back(a.key);
  const auto hash = tovik::assets::find_perfect_hash(keys, kPreferredHashKey);
  if (!hash) return fail("no perfect hash found for these keys");

  const std::string source = emit(assets, *hash);
  // Write beside the target and rename, so that an interrupted build never
  // leaves half a table behind.
  const std::string output = argv[1];
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) return fail(temporary + ": write failed");
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    return fail(output + ": " + tovik::base::os_error_text(errno));
  }
  return 0;
}
