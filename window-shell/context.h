// The application context: everything a program hands the window shell once,
// at start-up. Built by the program, read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window-shell/access_control.h"

namespace tovik::shell {

// A semantic version: major.minor.patch[-pre][+build].
struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre;
  std::string build;
  static base::Result<SemVer> parse(std::string_view text);
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct PackageIdentity {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
  friend bool operator==(const PackageIdentity&, const PackageIdentity&) = default;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  bool expose_global_api = false;
  std::string frontend_dir;
  // Packaging values: kept, never read at run time.
  std::vector<std::string> bundle_icons;
  std::string rpm_release;
  std::string minimum_ios_version;
  std::string minimum_macos_version;
  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// Raw RGBA pixels, rows top to bottom.
struct RawImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const RawImage&, const RawImage&) = default;
};

// Where the shell finds the app's own pages. Implementations are read-only and
// safe to call from any thread.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // A fresh buffer with the decompressed file, or nothing when absent.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  virtual std::vector<std::string> keys() const = 0;
  // Content-security hashes of a page: the global list, then the page's own.
  virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

struct AppContext {
  AppConfig config;
  std::unique_ptr<AssetSource> assets;
  std::optional<RawImage> window_icon;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<RawImage> tray_icon;
  PackageIdentity package;
  AccessControl access;
  std::optional<std::vector<std::string>> global_scripts;
};

// The shell's page-API script, which a program lists in `global_scripts` so
// that every page gets the global page API object.
const std::string& page_api_script();

}  // namespace tovik::shell
