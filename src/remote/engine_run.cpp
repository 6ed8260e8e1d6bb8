#include "src/remote/engine_run.h"

#include "base/process.h"
#include "base/text.h"
#include "base/utf8.h"
#include "src/remote/engine_search.h"

namespace tovik::app {

base::Result<std::string> run_rd_engine(const std::string& engine, const std::string& argument) {
  base::Command command{.program = engine, .args = {argument}, .in = base::Stdio::Null};
  if (auto dir = parent_directory(engine)) command.extra_env.emplace_back("APPDIR", *dir);
  auto captured = base::run_and_capture_both(command);
  if (!captured) return base::err(captured.error());
  const std::string text = base::utf8_lossy(captured->out);
  return std::string(base::trim_white_space(text));
}

}  // namespace tovik::app
