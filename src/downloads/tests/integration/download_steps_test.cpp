// The begin, chunk and cancel steps on a real temporary directory.
#include "src/downloads/download_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "src/downloads/tests/download_test_files.h"

namespace tovik::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_files::read_file;
using test_files::write_file;

class DownloadSteps : public testing::Test {
 protected:

  base::Result<json> begin(std::string_view name, std::optional<std::uint64_t> total = std::nullopt) {
    return begin_download(slot_, dir_, name, total);
  }
  // The slot's record, read under its lock.
  std::optional<PendingDownload> record() {
    SlotLock lock(slot_);
    return slot_.pending;
  }
  // The count a chunk answers, or its error text.
  std::string chunk(std::string_view data) {
    auto r = append_chunk(slot_, data);
    return r ? std::to_string(r->received) : r.error();
  }

  test_files::ScratchDir scratch_{"download-steps"};
  const fs::path root_ = scratch_.path();
  const fs::path dir_ = root_ / "nested" / "tovik-sornik";
  DownloadSlot slot_;
};

TEST_F(DownloadSteps, TwoChunksGiveTheSixBytes) {
  auto path = begin("ABC.deb", 6);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, json((dir_ / "ABC.deb").native()));
  EXPECT_EQ(read_file(dir_ / "ABC.deb"), "");

  EXPECT_EQ(chunk("QUJD"), "3");
  auto second = append_chunk(slot_, "REVG");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->received, 6u);
  EXPECT_EQ(second->total, 6u);
  EXPECT_EQ(read_file(dir_ / "ABC.deb"), "ABCDEF");
}

TEST_F(DownloadSteps, AFileNameWithAPathWritesOnlyItsLastNameInTheDirectory) {
  auto path = begin("../../elsewhere/My Tool.AppImage");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, json((dir_ / "MyTool.AppImage").native()));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "MyTool.AppImage"));
  EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
  ASSERT_TRUE(record());
  EXPECT_EQ(record()->total, 0u);
}

TEST_F(DownloadSteps, BadNamesTouchNeitherDiskNorSlot) {
  EXPECT_EQ(begin("notes.txt").error(), "unsupported installer kind");
  EXPECT_EQ(begin("  ").error(), "bad installer name");
  EXPECT_FALSE(fs::exists(dir_));
  EXPECT_FALSE(record());
}

TEST_F(DownloadSteps, ASecondBeginStartsAfreshAndLeavesTheOldFile) {
  ASSERT_TRUE(begin("a.deb", 100));
  EXPECT_EQ(chunk("QUJD"), "3");
  ASSERT_TRUE(begin("b.deb"));
  EXPECT_EQ(read_file(dir_ / "a.deb"), "ABC");
  EXPECT_EQ(read_file(dir_ / "b.deb"), "");
  EXPECT_EQ(record()->total, 0u);
  EXPECT_EQ(chunk("QQ"), "1");
  EXPECT_EQ(read_file(dir_ / "b.deb"), "A");

  // The same name again empties the file.
  ASSERT_TRUE(begin("b.deb"));
  EXPECT_EQ(read_file(dir_ / "b.deb"), "");
}

TEST_F(DownloadSteps, ChunksThatCarryNothingOrCannotBeRead) {
  EXPECT_EQ(chunk("QUJD"), "no download in progress");
  EXPECT_EQ(chunk("QU-D"), "bad base64");
  ASSERT_TRUE(begin("x.deb"));
  EXPECT_EQ(chunk("QQ=="), "1");
  EXPECT_EQ(chunk("QQ==\x01\xff"), "2");
  EXPECT_EQ(chunk("Q"), "2");
  EXPECT_EQ(chunk(""), "2");
  EXPECT_EQ(chunk("QU_D"), "bad base64");
  EXPECT_EQ(read_file(dir_ / "x.deb"), "AA");
  EXPECT_EQ(record()->received, 2u);
}

TEST_F(DownloadSteps, CancelEmptiesTheSlotAndDeletesTheFile) {
  EXPECT_EQ(*cancel_download(slot_), json(nullptr));
  ASSERT_TRUE(begin("x.deb"));
  EXPECT_EQ(chunk("QUJD"), "3");
  EXPECT_EQ(*cancel_download(slot_), json(nullptr));
  EXPECT_FALSE(fs::exists(dir_ / "x.deb"));
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(chunk("QUJD"), "no download in progress");

  // A file deleted by someone else: cancel still answers null.
  ASSERT_TRUE(begin("y.deb"));
  fs::remove(dir_ / "y.deb");
  EXPECT_EQ(*cancel_download(slot_), json(nullptr));
  EXPECT_FALSE(record());
}

TEST_F(DownloadSteps, AFailedWriteLeavesTheCountAsItWas) {
  ASSERT_TRUE(begin("x.deb"));
  EXPECT_EQ(chunk("QUJD"), "3");

  // The file deleted behind our back is not made again.
  fs::remove(dir_ / "x.deb");
  EXPECT_EQ(chunk("REVG"), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(dir_ / "x.deb"));

  // The directory replaced by a plain file.
  fs::remove_all(dir_);
  write_file(dir_, "not a directory");
  EXPECT_EQ(chunk("REVG"), "the download directory is not a directory of its own");
  EXPECT_EQ(record()->received, 3u);

  // Put back, the next chunk counts on from 3.
  fs::remove(dir_);
  fs::create_directories(dir_);
  write_file(dir_ / "x.deb", "ABC");
  EXPECT_EQ(chunk("REVG"), "6");
  EXPECT_EQ(read_file(dir_ / "x.deb"), "ABCDEF");
}

TEST_F(DownloadSteps, APlantedLinkInPlaceOfTheFileIsNotFollowed) {
  const fs::path target = root_ / "theirs";
  write_file(target, "their file");
  fs::create_directories(dir_);
  fs::create_symlink(target, dir_ / "x.deb");

  EXPECT_EQ(begin("x.deb").error(), "Too many levels of symbolic links (os error 40)");
  EXPECT_FALSE(record());
  EXPECT_EQ(read_file(target), "their file");

  // A link planted after the begin is not written through either.
  ASSERT_TRUE(begin("y.deb"));
  fs::remove(dir_ / "y.deb");
  fs::create_symlink(target, dir_ / "y.deb");
  EXPECT_EQ(chunk("QUJD"), "Too many levels of symbolic links (os error 40)");
  EXPECT_EQ(record()->received, 0u);
  EXPECT_EQ(read_file(target), "their file");
}

TEST_F(DownloadSteps, ALinkedDirectoryIsRefused) {
  const fs::path theirs = root_ / "their-dir";
  fs::create_directories(theirs);
  fs::create_directories(dir_.parent_path());
  fs::create_directory_symlink(theirs, dir_);

  EXPECT_EQ(begin("x.deb").error(), "the download directory is not a directory of its own");
  EXPECT_TRUE(fs::is_empty(theirs));
  EXPECT_FALSE(record());
}

TEST_F(DownloadSteps, ADirectoryOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a directory to another user needs root";
  fs::create_directories(dir_);
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);

  EXPECT_EQ(begin("x.deb").error(), "the download directory belongs to another user");
  EXPECT_FALSE(fs::exists(dir_ / "x.deb"));

  // Handed over after the begin: the chunk is refused and not counted.
  ASSERT_EQ(::chown(dir_.c_str(), 0, 0), 0);
  ASSERT_TRUE(begin("x.deb"));
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  EXPECT_EQ(chunk("QUJD"), "the download directory belongs to another user");
  EXPECT_EQ(record()->received, 0u);
}

TEST_F(DownloadSteps, AStepThatThrewWhileHoldingTheSlotPoisonsIt) {
  ASSERT_TRUE(begin("x.deb"));
  try {
    SlotLock lock(slot_);
    ASSERT_FALSE(lock.poisoned());
    slot_.pending->received = 99;  // half done
    throw std::runtime_error("failed half way");
  } catch (const std::runtime_error&) {
  }

  EXPECT_EQ(begin("y.deb").error(), "state poisoned");
  EXPECT_TRUE(fs::exists(dir_ / "y.deb"));  // made before the lock was taken
  EXPECT_EQ(chunk("QU-D"), "bad base64");   // read before the slot is touched
  EXPECT_EQ(chunk("QUJD"), "state poisoned");
  EXPECT_EQ(cancel_download(slot_).error(), "state poisoned");
  EXPECT_EQ(read_file(dir_ / "x.deb"), "");
}

TEST_F(DownloadSteps, ALockReleasedNormallyLeavesTheSlotUsable) {
  {
    SlotLock lock(slot_);
    EXPECT_FALSE(lock.poisoned());
  }
  EXPECT_TRUE(begin("x.deb"));
  SlotLock lock(slot_);
  EXPECT_FALSE(lock.poisoned());
}

}  // namespace
}  // namespace tovik::app
