/*
 * Checks how the sign-in directory is chosen from environment variables and how its name depends
 * on HOME. Each case sets or unsets four variables through Environment and compares the resulting
 * path; the former values return when the case ends.
 */
#include "shared-signin/src/signin_dir.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tovik::signin {
namespace {

TEST(SigninDirName, IsTheLow32BitsOfFnv1a64OfHome) {
  EXPECT_EQ(signin_dir_name(""), "tovik-signin-84222325");
  EXPECT_EQ(signin_dir_name("/root"), "tovik-signin-d5b83f0a");
  EXPECT_EQ(signin_dir_name("/home/user"), "tovik-signin-09ba673d");  // keeps its leading zero
}

// Sets or unsets the variables one case needs and puts them back afterwards.
class Environment {
 public:
  void set(const char* name, std::optional<std::string> value) {
    // Only the first change of a name saves its old value, so setting it twice still restores what
    // was there before the case.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      // The pointer from getenv may become invalid once the variable is changed, so the text is
      // copied.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct DirCase {
  const char* name;
  // nullopt means that the variable is unset, which the rules treat differently from an empty one
  // for TMPDIR.
  std::optional<std::string> signin_dir, runtime_dir, tmpdir, home;
  std::string expected;
};

class SigninDirFromEnvironment : public testing::TestWithParam<DirCase> {};

TEST_P(SigninDirFromEnvironment, FollowsTheVariables) {
  const DirCase& c = GetParam();
  Environment env;
  env.set("TOVIK_SIGNIN_DIR", c.signin_dir);
  env.set("XDG_RUNTIME_DIR", c.runtime_dir);
  env.set("TMPDIR", c.tmpdir);
  env.set("HOME", c.home);
  EXPECT_EQ(signin_dir().native(), c.expected);
}

const std::nullopt_t unset = std::nullopt;

// A non-empty TOVIK_SIGNIN_DIR wins and gets no name appended. Next comes a non-empty
// XDG_RUNTIME_DIR, then TMPDIR, and /tmp only when TMPDIR is unset. An empty TMPDIR still counts
// as set and yields a relative path. A HOME that is unset or not UTF-8 gives the same suffix,
// 84222325.
INSTANTIATE_TEST_SUITE_P(
    Cases, SigninDirFromEnvironment,
    testing::Values(
        DirCase{"ExplicitDirAsItIs", "/x/my dir", "/run/u", "/t", "/root", "/x/my dir"},
        DirCase{"ExplicitDirRawBytes", "/x/\xff", unset, unset, unset, "/x/\xff"},
        DirCase{"EmptyExplicitDirIgnored", "", "/run/u", unset, "/root", "/run/u/tovik-signin-d5b83f0a"},
        DirCase{"RuntimeDir", unset, "/run/u", "/t", "/home/user", "/run/u/tovik-signin-09ba673d"},
        DirCase{"RuntimeDirWithSlash", unset, "/run/u/", unset, "/root", "/run/u/tovik-signin-d5b83f0a"},
        DirCase{"EmptyRuntimeDirUsesTmpdir", unset, "", "/t", "/root", "/t/tovik-signin-d5b83f0a"},
        DirCase{"NoTmpdirUsesSlashTmp", unset, unset, unset, "/root", "/tmp/tovik-signin-d5b83f0a"},
        DirCase{"EmptyTmpdirGivesABareName", unset, unset, "", "/root", "tovik-signin-d5b83f0a"},
        DirCase{"HomeUnset", unset, "/run/u", unset, unset, "/run/u/tovik-signin-84222325"},
        DirCase{"HomeNotUtf8", unset, "/run/u", unset, "/home/\xff", "/run/u/tovik-signin-84222325"}),
    [](const testing::TestParamInfo<DirCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::signin
