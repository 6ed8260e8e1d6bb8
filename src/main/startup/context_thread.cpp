/*
 * Builds the context on a POSIX thread, whose attributes can set a stack size where std::thread
 * cannot. The caller puts the asset table into a job on its own stack, the new thread stores its
 * result there, and the join hands that result back.
 */
#include "src/main/startup/context_thread.h"

#include <pthread.h>

#include <optional>
#include <string>

#include "assets/embedded_assets.h"
#include "base/os_error.h"
#include "context/app_context.h"
#include "src/common/fatal.h"

namespace tovik::app {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// What travels between the two threads: the asset table in, the context (or
// the build's error) out.
struct ContextJob {
  std::optional<assets::AssetTable> assets;
  std::optional<base::Result<shell::AppContext>> built;
};

void* context_thread_main(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  job->built.emplace(context::build_app_context(std::move(*job->assets)));
  return nullptr;
}

}  // namespace

shell::AppContext build_context_on_large_stack() {
  ContextJob job;
  job.assets.emplace(assets::embedded_assets());

  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) fatal("unable to create thread with 8MiB stack: " + base::os_error_text(rc));
  rc = pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  // A failed size request skips the creation, so rc keeps the first error and attr is destroyed
  // before the report.
  if (rc == 0) rc = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal("unable to create thread with 8MiB stack: " + base::os_error_text(rc));

  // The thread writes into job on this stack frame, so it must have ended before job is read or
  // destroyed.
  rc = pthread_join(thread, nullptr);
  if (rc != 0 || !job.built) fatal("building the application context failed: " + base::os_error_text(rc));
  if (!*job.built) fatal("building the application context failed: " + job.built->error());
  return std::move(*job.built).value();
}

}  // namespace tovik::app
