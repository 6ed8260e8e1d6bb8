// The install command's own part on a real catalogue slot and the runtime's
// blocking pool: what it takes out of the slot, the completeness check, and
// that a new download under the same name cannot touch the file being
// installed.
#include "src/sornik/catalogue_install.h"

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "src/sornik/package_install.h"
#include "src/sornik/tests/support/sornik_fixture.h"

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using Outcome = base::Result<json>;

class CatalogueInstall : public testing::SornikTest {
 protected:
  // Fills the slot as begin and chunks would have.
  fs::path fill(const std::string& name, const std::string& bytes, std::uint64_t received, std::uint64_t total) {
    const fs::path path = download(name, bytes);
    base::MutexLock lock(slot_.mutex);
    slot_.pending = PendingDownload{path, total, received};
    return path;
  }
  Outcome install(InstallWork work, std::string kind = "") {
    // Shared with the answer, which runs on a runtime worker.
    auto answered = std::make_shared<std::promise<Outcome>>();
    auto future = answered->get_future();
    install_from_slot(slot_, std::move(kind), std::move(work),
                      [answered](Outcome o) { answered->set_value(std::move(o)); });
    if (future.wait_for(20s) != std::future_status::ready) return base::err("no answer");
    return future.get();
  }
  bool slot_empty() {
    base::MutexLock lock(slot_.mutex);
    return !slot_.pending.has_value();
  }
  // Entries of the download directory.
  std::vector<std::string> left_in_downloads() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(downloads()))
      names.push_back(fs::relative(entry.path(), downloads()).native());
    std::sort(names.begin(), names.end());
    return names;
  }

  SornikSlot slot_;
};

TEST_F(CatalogueInstall, TheInstallWorksOnAFileOfItsOwnThatANewDownloadCannotTouch) {
  const fs::path plain = fill("Tovik-Demo.AppImage", "complete", 8, 8);
  fs::path seen;
  std::string seen_kind;
  auto result = install(
      [&](const fs::path& file, const std::string& kind) -> Outcome {
        seen = file;
        seen_kind = kind;
        // Meanwhile the page begins a new download under the same name.
        write_file(plain, "");
        EXPECT_EQ(read_file(file), "complete");
        return sornik_install_blocking(file, kind);
      },
      "appimage");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ((*result)["path"], (applications() / "Tovik-Demo.AppImage").native());
  EXPECT_EQ(read_file(applications() / "Tovik-Demo.AppImage"), "complete");
  EXPECT_EQ(seen.filename(), "Tovik-Demo.AppImage");
  EXPECT_EQ(seen.parent_path().parent_path(), downloads());
  EXPECT_TRUE(seen.parent_path().filename().native().starts_with("installing-"));
  EXPECT_EQ(seen_kind, "appimage");
  EXPECT_TRUE(slot_empty());
  // The new download's empty file is all that is left; the install's own
  // directory went with its file.
  EXPECT_EQ(left_in_downloads(), std::vector<std::string>{"Tovik-Demo.AppImage"});
}

TEST_F(CatalogueInstall, AnIncompleteDownloadIsRemovedAndNotInstalled) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t received, total;
    bool complete;
  };
  const Case cases[] = {
      {"empty file", "", 0, 0, false},
      {"size differs from received", "12345", 4, 0, false},
      {"total differs from received", "12345", 5, 6, false},
      {"total matches", "12345", 5, 5, true},
      {"no total announced", "12345", 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = fill("tovik.deb", c.bytes, c.received, c.total);
    bool ran = false;
    auto result = install([&](const fs::path&, const std::string&) -> Outcome {
      ran = true;
      return json{{"exit", 0}};
    });
    EXPECT_EQ(ran, c.complete);
    if (c.complete) {
      EXPECT_TRUE(result);
    } else {
      EXPECT_EQ(result.error(), "incomplete download");
      EXPECT_TRUE(left_in_downloads().empty());
    }
    EXPECT_TRUE(slot_empty());
    fs::remove_all(downloads());
  }
  // A file that someone else deleted is incomplete too.
  const fs::path gone = fill("tovik.deb", "x", 1, 1);
  fs::remove(gone);
  EXPECT_EQ(install([](const fs::path&, const std::string&) -> Outcome { return json(); }).error(),
            "incomplete download");
}

TEST_F(CatalogueInstall, TheSlotIsEmptiedOnceWhateverTheInstallAnswers) {
  fill("setup.exe", "windows", 7, 7);
  EXPECT_EQ(install(sornik_install_blocking).error(), "unknown package kind");
  EXPECT_TRUE(slot_empty());
  // The refused file stays (in the install's own directory), unknown to the
  // shell.
  const auto left = left_in_downloads();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[1].ends_with("/setup.exe")) << left[1];
  EXPECT_EQ(install(sornik_install_blocking).error(), "no download in progress");
}

TEST_F(CatalogueInstall, APoisonedSlotIsLeftAsItIs) {
  const fs::path path = fill("tovik.deb", "x", 1, 1);
  {
    base::MutexLock lock(slot_.mutex);
    slot_.poisoned = true;
  }
  EXPECT_EQ(install(sornik_install_blocking).error(), "state poisoned");
  EXPECT_FALSE(slot_empty());
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(CatalogueInstall, WorkThatEndsWithoutAResultIsAWorkerFailure) {
  fill("tovik.deb", "x", 1, 1);
  auto result = install([](const fs::path&, const std::string&) -> Outcome { throw std::runtime_error("lost"); });
  EXPECT_EQ(result.error(), "worker");
  EXPECT_TRUE(slot_empty());
}

}  // namespace
}  // namespace tovik::app
