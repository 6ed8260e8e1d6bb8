// Cost of answering the app's own pages: one lookup with decompression, and
// the shell's request resolution over the embedded table.
#include <benchmark/benchmark.h>

#include "assets/embedded_assets.h"
#include "window-shell/core/asset_resolver.h"

namespace {

using tovik::assets::embedded_assets;

void get_splash(benchmark::State& state) {
  const auto table = embedded_assets();
  for (auto _ : state) benchmark::DoNotOptimize(table.get("/splash.html"));
}
BENCHMARK(get_splash);

void get_font(benchmark::State& state) {
  const auto table = embedded_assets();
  for (auto _ : state) benchmark::DoNotOptimize(table.get("/vazirmatn.woff2"));
}
BENCHMARK(get_font);

// Request paths: the root (placeholder page), the splash page through the
// ".html" fallback, and a miss that walks all four keys.
void resolve(benchmark::State& state, const char* path) {
  const auto table = embedded_assets();
  for (auto _ : state) benchmark::DoNotOptimize(tovik::shell::resolve_asset_request(table, path));
}
BENCHMARK_CAPTURE(resolve, root, "/");
BENCHMARK_CAPTURE(resolve, splash_without_extension, "/splash");
BENCHMARK_CAPTURE(resolve, unknown_falls_back, "/Icon.png");

}  // namespace

BENCHMARK_MAIN();
