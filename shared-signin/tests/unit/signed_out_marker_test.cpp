/*
 * Tests the signed-out marker, a decimal number kept in the file signed-out-at of a given
 * directory. Parsing and the choice of the next value are tested as plain functions, and the
 * MarkerFile fixture gives each file test its own temporary directory. What cannot be taken as a
 * marker, be it missing, malformed, too large, not a regular file or in another user's directory,
 * must read as 0. Reads and writes that might block run in a child process with a limit of two
 * seconds, so a hang becomes a failed test.
 */
#include "shared-signin/src/signed_out_marker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "shared-signin/tests/support/in_child.h"
#include "shared-signin/tests/support/temp_dir.h"

namespace tovik::signin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct MarkerCase {
  const char* name;
  std::string content;
  std::int64_t value;
};

class MarkerParsing : public testing::TestWithParam<MarkerCase> {};
// 0 is both a marker value and the answer for refused text, so the result alone does not tell "0"
// from "12x".
TEST_P(MarkerParsing, ReadsAPlainSigned64BitDecimal) {
  EXPECT_EQ(parse_signed_out_at(GetParam().content), GetParam().value);
}
// White space is trimmed from both ends, Unicode spaces included, but a blank between digits
// spoils the text. One sign may lead, and at least one digit must follow. A number one past the
// 64-bit range gives 0 and is not clipped to the largest value. The last case ends in 0xFF, a byte
// that never occurs in UTF-8, and its leading 12 is not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerParsing,
    testing::Values(MarkerCase{"Written", "1700000000123\n", 1700000000123},
                    MarkerCase{"BlanksBeforeLineEndAfter", "   1700000000123\n", 1700000000123},
                    MarkerCase{"UnicodeSpaces", "\u3000\t42\u00a0\r\n", 42},
                    MarkerCase{"Plus", "+5", 5},
                    MarkerCase{"Minus", "-7", -7},
                    MarkerCase{"Zero", "0", 0},
                    MarkerCase{"Largest", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                    MarkerCase{"Smallest", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                    MarkerCase{"OnePastLargest", "9223372036854775808", 0},
                    MarkerCase{"TrailingLetter", "12x", 0},
                    MarkerCase{"InnerBlank", "1 2", 0},
                    MarkerCase{"Empty", "", 0},
                    MarkerCase{"OnlySpace", " \n", 0},
                    MarkerCase{"LonePlus", "+", 0},
                    MarkerCase{"LoneMinus", "-", 0},
                    MarkerCase{"TwoSigns", "+-5", 0},
                    MarkerCase{"DoublePlus", "++5", 0},
                    MarkerCase{"Fraction", "1.5", 0},
                    MarkerCase{"Hex", "0x10", 0},
                    MarkerCase{"NotUtf8", "12\xff", 0}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST(NextMarkerValue, IsTheLargerOfNowAndPreviousPlusOne) {
  EXPECT_EQ(next_signed_out_at(1000, 0), 1000);
  EXPECT_EQ(next_signed_out_at(1000, 999), 1000);
  EXPECT_EQ(next_signed_out_at(1000, 1000), 1001);  // two sign-outs in one millisecond
  EXPECT_EQ(next_signed_out_at(1000, 11000), 11001);  // a marker in the future, or a clock gone back
  // The larger of 0 and -7 + 1 = -6 is 0, so a negative previous marker does not pull the result
  // below the clock.
  EXPECT_EQ(next_signed_out_at(0, -7), 0);
  // At the top of the range previous + 1 would overflow a signed integer, which is undefined in
  // C++. This is the one case where the new value may equal the previous one.
  const auto max = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(next_signed_out_at(1000, max - 1), max);
  EXPECT_EQ(next_signed_out_at(1000, max), max);  // cannot grow, never wraps
}

class MarkerFile : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body. With an empty path the body
  // would otherwise work on signed-out-at in the current directory.
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }
  // The stream is a temporary, so the file is closed and its bytes are written out before the
  // function returns and a test reads it.
  void write(const std::string& content) { std::ofstream(dir_ / "signed-out-at", std::ios::binary) << content; }
  // Returns the raw bytes, so that a test can check the line end as well, which the parsed value
  // would hide.
  std::string content() {
    std::ifstream in(dir_ / "signed-out-at", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  test_support::TempDir temp_;
  // Members are initialised in the order of their declaration, so this must stay below temp_,
  // whose path it refers to.
  const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(MarkerFile, MissingOrUnreadableReadsAsZero) {
  EXPECT_EQ(read_signed_out_at(dir_), 0);
  EXPECT_EQ(read_signed_out_at(dir_ / "absent"), 0);
  std::filesystem::create_directory(dir_ / "signed-out-at");  // a directory cannot be read as a file
  EXPECT_EQ(read_signed_out_at(dir_), 0);
}

TEST_F(MarkerFile, ReadsTheFile) {
  write("  1700000000123\n");
  EXPECT_EQ(read_signed_out_at(dir_), 1700000000123);
}

TEST_F(MarkerFile, WriteReplacesTheWholeContent) {
  // The old text is longer than the new one. Writing over it without cutting it off would leave
  // "42\n456789012345678\n".
  write("123456789012345678\n");
  write_signed_out_at(dir_, 42);
  EXPECT_EQ(content(), "42\n");
  EXPECT_EQ(read_signed_out_at(dir_), 42);
}

TEST_F(MarkerFile, WriteCreatesTheFileUnderTheUmask) {
  // The umask belongs to the whole process, so it is put back before the first check. Mode 0666
  // without the bits of 022 is the 0644 expected below.
  const mode_t old = umask(022);
  write_signed_out_at(dir_, -3);
  umask(old);
  EXPECT_EQ(content(), "-3\n");
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "signed-out-at").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// What another program, or another user, may leave where the marker belongs.
struct PlantedMarker {
  const char* name;
  std::function<void(const fs::path& dir)> plant;
};

// Each entry is awkward in its own way: opening a FIFO normally waits for the other end, /dev/zero
// never reaches an end, a link can lead a write to some other file, and a directory cannot be
// written as a file.
const PlantedMarker kPlanted[] = {
    {"fifo", [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "signed-out-at").c_str(), 0600), 0); }},
    {"link to an endless device",
     [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "signed-out-at"); }},
    {"link to a file elsewhere",
     [](const fs::path& dir) {
       // The target holds a well-formed marker, so a read that followed the link would return 5
       // and be noticed.
       std::ofstream(dir / "elsewhere") << "5\n";
       fs::create_symlink(dir / "elsewhere", dir / "signed-out-at");
     }},
    {"empty directory", [](const fs::path& dir) { fs::create_directory(dir / "signed-out-at"); }},
};

TEST_F(MarkerFile, AnythingButASmallRegularFileReadsAsNoMarkerAtOnce) {
  for (const PlantedMarker& planted : kPlanted) {
    SCOPED_TRACE(planted.name);
    planted.plant(dir_);
    // The callback returns 0 for the right answer and 1 for a wrong one, which the success check
    // below relies on.
    const auto run = test_support::run_in_child([this] { return read_signed_out_at(dir_) == 0 ? 0 : 1; }, 2s);
    ASSERT_TRUE(run.finished) << "the read blocked";
    EXPECT_TRUE(run.status.success()) << "exit " << run.status.code << ", signal " << run.status.signal;
    // The name must be free again for the next entry. remove_all copes with each planted kind and
    // removes a link without touching its target; remove merely returns false when elsewhere does
    // not exist.
    fs::remove_all(dir_ / "signed-out-at");
    fs::remove(dir_ / "elsewhere");
  }
  // A marker is a few dozen bytes; a large file is none, and is not read whole.
  write("1" + std::string(4096, ' '));
  // After trimming, those 4097 bytes would parse as 1, so a 0 here shows that the size alone rules
  // the file out.
  EXPECT_EQ(read_signed_out_at(dir_), 0);
}

TEST_F(MarkerFile, WriteReplacesAnythingButARegularFile) {
  for (const PlantedMarker& planted : kPlanted) {
    SCOPED_TRACE(planted.name);
    planted.plant(dir_);
    const auto run = test_support::run_in_child(
        [this] {
          // Nothing is returned to check, so the parent looks at the directory afterwards; the
          // child's changes to the file system remain.
          write_signed_out_at(dir_, 42);
          return 0;
        },
        2s);
    ASSERT_TRUE(run.finished) << "the write blocked";
    EXPECT_TRUE(run.status.success());
    // symlink_status looks at the name itself. Plain status would follow a link left in place and
    // report its regular target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "signed-out-at")));
    EXPECT_EQ(content(), "42\n");
    if (fs::exists(dir_ / "elsewhere")) {
      std::ifstream in(dir_ / "elsewhere");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "5\n");  // the link's target is untouched
    }
    fs::remove_all(dir_ / "signed-out-at");
    fs::remove(dir_ / "elsewhere");
  }
}

// Where the sign-in directory sits in a shared temporary directory, another
// user can make it first. Its marker must not drive this program.
TEST_F(MarkerFile, ADirectoryOfAnotherUserHoldsNoMarker) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  const fs::path theirs = dir_ / "theirs";
  fs::create_directory(theirs);
  std::ofstream(theirs / "signed-out-at") << "999\n";
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  // The file holds a well-formed 999, so the 0 comes from the directory's owner and not from the
  // text. The write that follows must leave that content as it is.
  EXPECT_EQ(read_signed_out_at(theirs), 0);
  write_signed_out_at(theirs, 5);
  std::ifstream in(theirs / "signed-out-at");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "999\n");

  // Nor through a link that another user planted under the directory's name.
  fs::create_directory_symlink(theirs, dir_ / "planted");
  // lchown changes the link and not its target. The target goes back to root, so the link's owner
  // is the only thing left that can make the read give 0.
  ASSERT_EQ(lchown((dir_ / "planted").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(theirs.c_str(), 0, 0), 0);
  EXPECT_EQ(read_signed_out_at(dir_ / "planted"), 0);
}

TEST_F(MarkerFile, ALinkOfOursToOurDirectoryIsFollowed) {
  fs::create_directory(dir_ / "real");
  // The link's text is relative and is resolved from the directory that holds the link, not from
  // the working directory.
  fs::create_directory_symlink("real", dir_ / "chosen");
  write_signed_out_at(dir_ / "chosen", 8);
  EXPECT_EQ(read_signed_out_at(dir_ / "real"), 8);
  EXPECT_EQ(read_signed_out_at(dir_ / "chosen"), 8);
}

TEST_F(MarkerFile, WriteIntoAMissingDirectoryIsIgnored) {
  // The function neither makes the directory nor reports the failure, so the caller gets no sign
  // that no marker was stored.
  write_signed_out_at(dir_ / "absent", 5);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent"));
}

}  // namespace
}  // namespace tovik::signin
