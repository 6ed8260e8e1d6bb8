// Sign out everywhere against the real keyring, a real sign-in directory and
// the loopback stand-in of the service.
#include "shared-signin/src/logout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/clock.h"
#include "shared-signin/src/signed_out_marker.h"
#include "shared-signin/src/vault.h"
#include "shared-signin/tests/support/run_with_input.h"
#include "shared-signin/tests/support/stub_service.h"
#include "shared-signin/tests/support/temp_dir.h"

namespace tovik::signin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::StubReply;
using test_support::StubService;

// Drives logout_everywhere through a fixture that gives each test a fresh directory, a keyring
// service named after the test, and a stub that answers the logout path. A test plants a keyring
// item, a marker or a lock file, signs out, and compares the outcome with the stub's request log
// and what is left in keyring and directory. A true result means a record was found, false that
// none was. The errors seen here are busy, when the lock or directory cannot be used, and no
// vault, when the store fails.
const std::string kToken = "refresh-token-0001";

class LogoutEverywhere : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    base_ = temp_.path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The keyring outlives a single test, so the test's name is part of the service name and keeps
    // leftovers of one test out of the next.
    context_.service = std::string("test.tovik.desktop.signin.logout.") + info->name();
    // The directory itself is not created here: some tests need sign-out to find none, and the
    // others create it before they put files in it.
    context_.dir = base_ / "signin";
    stub_.script("/api/auth/logout", {200, "{}"});
  }

  void store_record() {
    const auto record = SharedRecord::create("user-1", kToken);
    ASSERT_TRUE(record);
    ASSERT_TRUE(vault_store(context_, record->to_json()).ok());
  }
  // Goes round vault_store, so that text which is no record, or not even UTF-8, can stand in the
  // item that sign-out looks up.
  void store_text(const std::string& text) {
    ASSERT_EQ(test_support::run_with_input({"secret-tool", "store", "--label=x", "service", context_.service,
                                            "username", "shared", "target", "default"},
                                           text)
                  .exit_code,
              0);
  }
  // secret-tool heads each listed item with its object path in brackets, so "[/" means at least
  // one item. The search names only the service and therefore sees an item whatever its other
  // attributes are.
  bool item_exists() {
    return test_support::run_with_input({"secret-tool", "search", "--all", "service", context_.service}, "")
               .out.find("[/") != std::string::npos;
  }
  void write_marker(std::int64_t value) {
    fs::create_directories(context_.dir);
    write_signed_out_at(context_.dir, value);
  }
  std::int64_t marker() { return read_signed_out_at(context_.dir); }
  bool lock_left() { return fs::exists(context_.dir / "device.lock"); }

  StubService stub_;
  test_support::TempDir temp_;
  fs::path base_;
  // Has to stay below stub_, because members are built in declaration order and this initializer
  // calls stub_.base_url(). SetUp fills in the empty service and directory.
  SigninContext context_{"", "shared", "", 3s, SigninClient(stub_.base_url())};
};

TEST_F(LogoutEverywhere, WithARecordRevokesRemovesAndRaisesTheMarker) {
  store_record();
  // Taken before the call, so the marker must fall between two clock readings, which shows that
  // this sign-out wrote it from the current time.
  const std::int64_t before = now_ms();
  const auto result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok()) << result.error().text();
  EXPECT_TRUE(*result);
  const auto requests = stub_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/api/auth/logout");
  EXPECT_EQ(requests[0].body, R"({"everywhere":true,"refreshToken":")" + kToken + R"("})");
  EXPECT_FALSE(item_exists());
  EXPECT_GE(marker(), before);
  EXPECT_LE(marker(), now_ms());
  EXPECT_FALSE(lock_left());
}

TEST_F(LogoutEverywhere, WithoutAnItemStillRaisesTheMarkerEachTime) {
  auto result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(*result);
  EXPECT_TRUE(stub_.requests().empty());
  const std::int64_t first = marker();
  EXPECT_GT(first, 0);
  result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  // Strictly greater, even if both sign-outs fall in the same millisecond: an unchanged clock must
  // still move the marker on by at least one.
  EXPECT_GT(marker(), first);
  EXPECT_FALSE(lock_left());
}

TEST_F(LogoutEverywhere, AnItemThatHoldsNoRecordIsRemovedWithoutRevoking) {
  store_text("not a record");
  const auto result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(*result);
  EXPECT_TRUE(stub_.requests().empty());
  EXPECT_FALSE(item_exists());
  EXPECT_GT(marker(), 0);
}

TEST_F(LogoutEverywhere, AServiceThatFailsOrCannotBeReachedDoesNotStopIt) {
  store_record();
  // Replaces the 200 reply that SetUp scripted for this path.
  stub_.script("/api/auth/logout", {500, "no"});
  auto result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(*result);
  EXPECT_FALSE(item_exists());

  // The first sign-out removed the item, so the second half needs a record of its own; without it
  // the result would be false and no connection would be tried.
  store_record();
  int closed_port = 0;
  {
    // Lives only long enough to supply a port number; once the block ends the stub is gone and a
    // connection to that port fails.
    StubService gone;
    closed_port = gone.port();
  }
  context_.client = SigninClient("https://app.tovik.localhost:" + std::to_string(closed_port));
  result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(*result);
  EXPECT_FALSE(item_exists());
}

TEST_F(LogoutEverywhere, ALockHeldElsewhereMakesItBusyAndChangesNothing) {
  store_record();
  // Also creates the directory, without which the lock file below could not be written. The value
  // 5 is far below any current clock reading, so a sign-out that touched the marker would show.
  write_marker(5);
  std::ofstream(context_.dir / "device.lock") << "4242\n";  // fresh: another program holds it
  const auto result = logout_everywhere(context_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), SigninError::busy());
  EXPECT_TRUE(item_exists());
  EXPECT_EQ(marker(), 5);
  EXPECT_TRUE(stub_.requests().empty());
  EXPECT_TRUE(lock_left());  // not ours to remove
}

TEST_F(LogoutEverywhere, ADirectoryThatIsNotOursIsBusy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  fs::create_directories(base_ / "elsewhere");
  fs::create_directory_symlink(base_ / "elsewhere", context_.dir);
  // lchown changes the owner of the link itself; chown would follow it and change the directory
  // behind it, leaving the link ours.
  ASSERT_EQ(lchown(context_.dir.c_str(), 65534, 65534), 0);  // planted by another user
  const auto result = logout_everywhere(context_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), SigninError::busy());
  // Looks behind the link, where a marker written through it would have landed.
  EXPECT_FALSE(fs::exists(base_ / "elsewhere" / "signed-out-at"));
}

TEST_F(LogoutEverywhere, AStoreFailureIsNoVaultAndLeavesTheMarker) {
  store_text("{\"v\":1,\xff}");  // not UTF-8: the store cannot hand it over as text
  write_marker(7);
  const auto result = logout_everywhere(context_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), SigninError::no_vault());
  EXPECT_TRUE(item_exists());
  EXPECT_EQ(marker(), 7);
  EXPECT_TRUE(stub_.requests().empty());
  EXPECT_FALSE(lock_left());
}

// A fifo where the marker belongs (left by anybody who can write the
// directory) must neither hang the sign-out after the record is gone nor keep
// the lock: it reads as no marker and is replaced by a real one.
TEST_F(LogoutEverywhere, AFifoAsTheMarkerIsReplaced) {
  store_record();
  fs::create_directories(context_.dir);
  // Opening a fifo for reading in the ordinary blocking way waits until a writer appears, and none
  // ever does here, so a reader that opened it like that would hang the test.
  ASSERT_EQ(mkfifo((context_.dir / "signed-out-at").c_str(), 0600), 0);
  const std::int64_t before = now_ms();
  const auto result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(*result);
  EXPECT_FALSE(item_exists());
  EXPECT_GE(marker(), before);
  EXPECT_FALSE(lock_left());
}

TEST_F(LogoutEverywhere, AMarkerInTheFutureGrowsByOne) {
  // Ten seconds ahead, so the clock cannot catch up during the test and the result must come from
  // the old marker. With the clock at 1000 and a marker of 11000, the new marker is 11001.
  const std::int64_t future = now_ms() + 10'000;
  write_marker(future);
  ASSERT_TRUE(logout_everywhere(context_).ok());
  EXPECT_EQ(marker(), future + 1);
}

TEST_F(LogoutEverywhere, TheLargestMarkerStaysTheLargest) {
  // Adding one to this value would overflow a signed integer, so here the marker may stay the same
  // instead of growing.
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  write_marker(max);
  const auto result = logout_everywhere(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(marker(), max);
}

TEST_F(LogoutEverywhere, CreatesTheDirectoryAndMarkerUnderTheUmask) {
  const mode_t old = umask(022);
  const auto result = logout_everywhere(context_);
  // The umask belongs to the whole process, so it is put back before the first assertion that
  // could leave the test early.
  umask(old);
  ASSERT_TRUE(result.ok());
  struct stat st {};
  ASSERT_EQ(stat((context_.dir / "signed-out-at").c_str(), &st), 0);
  // The mask 022 takes the write bits of group and others away: 0666 becomes 0644.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(stat(context_.dir.c_str(), &st), 0);
  // The mask alone would turn 0777 into 0755, so 0700 shows that the directory is asked for with a
  // narrower mode than the default.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace tovik::signin
