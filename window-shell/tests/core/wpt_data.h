// Where the tests find the web-platform-tests conformance data (the copy in
// tests/data/wpt of the source tree), and its reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tovik::shell::testing {

inline std::string wpt_data_path(const std::string& file) {
  return std::string(TOVIK_SOURCE_DIR) + "/tests/data/wpt/" + file;
}

// The data holds a few lone UTF-16 surrogates ("\ud900"), which a browser
// turns into U+FFFD; the JSON reader refuses them, so they become "\ufffd"
// here. Paired surrogates and every other escape stay as they are.
inline std::string replace_lone_surrogates(const std::string& text) {
  const auto unit_at = [&text](std::size_t i) -> long {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    return std::strtol(text.substr(i + 2, 4).c_str(), nullptr, 16);
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i++];
      continue;
    }
    const long unit = unit_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long next = unit_at(i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text, i, 12);
        i += 12;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += "\\ufffd";
      i += 6;
      continue;
    }
    out.append(text, i, 2);  // any other escape, kept whole
    i += 2;
  }
  return out;
}

// One data file, parsed; a test failure and an empty array when it cannot
// be read.
inline nlohmann::json load_wpt_json(const std::string& file) {
  const std::string path = wpt_data_path(file);
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return nlohmann::json::array();
  }
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogates(text.str()));
}

}  // namespace tovik::shell::testing
