/*
 * Pins down when a sign-in record can be made, how it is written as JSON and what the reader takes
 * back. Tables of named cases go through SharedRecord::create and SharedRecord::from_json, while
 * plain tests cover the token character set, the time stamp, the written form and is_valid.
 * Reading and validity are separate steps: from_json accepts a record of version 2, which is_valid
 * then refuses. The reading table and the validity test both start from kRecord and from copies of
 * it with one field changed.
 */
#include "shared-signin/src/shared_record.h"

#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/clock.h"

namespace tovik::signin {
namespace {

// Exactly 16 bytes, the shortest refresh token that create accepts. The user id cases pass it
// along, so a refusal there can come only from the id.
const std::string kToken16 = "abcdefghijklmnop";

// One input for create and whether a record must come out of it. The text is a std::string so that
// it can hold a NUL byte or a computed length. The name becomes part of the test's name, where
// gtest allows only letters, digits and underscores and wants no duplicates within a suite.
struct TextCase {
  const char* name;
  std::string text;
  bool accepted;
};

// Replaces gtest's running number by the case's name, so a failure reads
// Cases/UserIdRule.DecidesWhetherARecordIsMade/Empty. Both suites over TextCase share it.
std::string case_name(const testing::TestParamInfo<TextCase>& info) { return info.param.name; }

class UserIdRule : public testing::TestWithParam<TextCase> {};
TEST_P(UserIdRule, DecidesWhetherARecordIsMade) {
  EXPECT_EQ(SharedRecord::create(GetParam().text, kToken16).has_value(), GetParam().accepted);
}
// An id has 1 to 64 bytes: 64 pass, 65 do not. Letters, digits, underscore and hyphen are taken,
// and a letter outside ASCII is refused. The Nul case gives the length 3 explicitly, because a
// string made from the bare literal would end at the NUL and become the acceptable "a".
INSTANTIATE_TEST_SUITE_P(Cases, UserIdRule,
                         testing::Values(TextCase{"OneByte", "u", true},
                                         TextCase{"AllKinds", "Az09_-", true},
                                         TextCase{"SixtyFourBytes", std::string(64, 'a'), true},
                                         TextCase{"SixtyFiveBytes", std::string(65, 'a'), false},
                                         TextCase{"Empty", "", false},
                                         TextCase{"FullStop", "a.b", false},
                                         TextCase{"AtSign", "a@b", false},
                                         TextCase{"Blank", "a b", false},
                                         TextCase{"NonAsciiLetter", "\xC3\xA9t\xC3\xA9", false},
                                         TextCase{"Nul", std::string("a\0b", 3), false}),
                         case_name);

class RefreshTokenRule : public testing::TestWithParam<TextCase> {};
// The mirror of the user id test: here the id is a fixed good one, so the token alone decides.
TEST_P(RefreshTokenRule, DecidesWhetherARecordIsMade) {
  EXPECT_EQ(SharedRecord::create("user-1", GetParam().text).has_value(), GetParam().accepted);
}
// The length limits are 16 and 4096 bytes, both included, with a refused neighbour on the far side
// of each. An equals sign is taken in the middle too, not just as padding at the end. The cases
// with a blank, tab, colon or non-ASCII letter are 17 or 18 bytes long, so it is the character and
// not the length that gets them refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshTokenRule,
    testing::Values(TextCase{"FifteenBytes", std::string(15, 'a'), false},
                    TextCase{"SixteenBytes", kToken16, true},
                    TextCase{"MaxLength", std::string(4096, 'Z'), true},
                    TextCase{"OverMaxLength", std::string(4097, 'Z'), false},
                    TextCase{"EveryPunctuation", "aaaaaaaaa+-./=_~", true},
                    TextCase{"EqualsInTheMiddle", "abcdefgh=ijklmnop", true},
                    TextCase{"BlankInside", "abcdefgh ijklmnop", false},
                    TextCase{"TabInside", "abcdefgh\tijklmnop", false},
                    TextCase{"Colon", "abcdefgh:ijklmnop", false},
                    TextCase{"NonAscii", "abcdefghijklmnop\xC3\xA9", false},
                    TextCase{"Empty", "", false}),
    case_name);

// Length is no concern of is_token68: the empty text passes here, although create refuses it as a
// token.
TEST(Token68, AcceptsOnlyItsSetAndTheEmptyText) {
  EXPECT_TRUE(is_token68(""));
  EXPECT_TRUE(is_token68("AZaz09+-./=_~"));
  for (char c : std::string(" !\"#$%&'(),:;<>?@[\\]^`{|}")) {
    // The refused character comes second, after a good one, so a check that looked only at the
    // first byte would fail here.
    EXPECT_FALSE(is_token68(std::string("a") + c)) << c;
  }
  // 0x7F is the last ASCII code and a control character, 0x80 the first byte beyond ASCII. Where
  // char is signed the second is a negative number, which a careless range comparison would get
  // wrong.
  EXPECT_FALSE(is_token68("\x7f"));
  EXPECT_FALSE(is_token68("\x80"));
}

TEST(SharedRecordCreate, StampsVersionOneAndTheCurrentTime) {
  // create reads the clock itself, so the exact stamp cannot be known. Two readings around the
  // call enclose it, and both bounds are inclusive because all three can fall in the same
  // millisecond.
  const std::int64_t before = now_ms();
  const auto record = SharedRecord::create("user-1", kToken16);
  const std::int64_t after = now_ms();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->v, 1);
  EXPECT_EQ(record->user_id, "user-1");
  EXPECT_EQ(record->refresh_token, kToken16);
  EXPECT_GE(record->updated_at, before);
  EXPECT_LE(record->updated_at, after);
  EXPECT_GT(before, 1'600'000'000'000);  // milliseconds, not seconds
}

TEST(SharedRecordToJson, IsCompactInFieldOrder) {
  // Built field by field instead of through create, so that the time is a fixed number and the
  // whole text can be compared. The token contains a slash, which must be written bare and not as
  // an escape.
  SharedRecord record{1, "user_1-A", "tok+/=.~_-en12345", -42};
  EXPECT_EQ(record.to_json(),
            R"({"v":1,"user_id":"user_1-A","refresh_token":"tok+/=.~_-en12345","updated_at":-42})");
  // The stamp of a record from create differs on each run, so the expected text is put together
  // from the record's own updated_at.
  const auto made = SharedRecord::create("u", kToken16);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->to_json(), R"({"v":1,"user_id":"u","refresh_token":")" + kToken16 +
                                 R"(","updated_at":)" + std::to_string(made->updated_at) + "}");
}

TEST(SharedRecordFromJson, ReadsWhatToJsonWrites) {
  const auto made = SharedRecord::create("user-1", kToken16);
  ASSERT_TRUE(made);
  // from_json returns an optional. If the text were unreadable it would be empty and differ from
  // made, so this one comparison also covers a failed read.
  EXPECT_EQ(SharedRecord::from_json(made->to_json()), made);
}

struct ReadCase {
  const char* name;
  std::string text;
  std::optional<SharedRecord> expected;  // nothing: unreadable
};

class StrictReader : public testing::TestWithParam<ReadCase> {};
// One comparison serves both kinds of case: a refused text must give an empty optional, and an
// accepted one a record equal to the expected one.
TEST_P(StrictReader, ReadsOrRefuses) {
  EXPECT_EQ(SharedRecord::from_json(GetParam().text), GetParam().expected);
}

// Keeps every rule of create, with a token of the minimum 16 bytes. The two helpers below change
// one field in a copy, so a case built from them differs from this record in that field alone.
const SharedRecord kRecord{1, "u1", "rrrrrrrrrrrrrrrr", 1700000000000};
// The parameter has the range 0 to 255, and the reading table uses both ends of it.
SharedRecord with_v(std::uint8_t v) {
  SharedRecord r = kRecord;
  r.v = v;
  return r;
}
SharedRecord with_updated_at(std::int64_t t) {
  SharedRecord r = kRecord;
  r.updated_at = t;
  return r;
}

// An object may have its members in another order and carry unknown ones, even repeated, as "x"
// is. A known member given twice is refused, even with the same value. Names are compared after
// escapes are decoded, and those inside nested values do not count: the "v":2 within "y" changes
// nothing. The array form needs exactly four values in field order. Numbers must be written as
// integers and fit the field: version 255 is read, while 256, 1.0 and 1e0 are refused. After the
// value only white space may follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictReader,
    testing::Values(
        ReadCase{"FieldOrder",
                 R"({"v":1,"user_id":"u1","refresh_token":"rrrrrrrrrrrrrrrr","updated_at":1700000000000})",
                 kRecord},
        ReadCase{"OtherOrder",
                 R"({"updated_at":1700000000000,"refresh_token":"rrrrrrrrrrrrrrrr","user_id":"u1","v":1})",
                 kRecord},
        ReadCase{"WhiteSpaceAround",
                 " \t\r\n{ \"v\" : 1 , \"user_id\":\"u1\",\"refresh_token\":\"rrrrrrrrrrrrrrrr\","
                 "\"updated_at\":1700000000000 }\n\t ",
                 kRecord},
        ReadCase{"ExtraMembersOfEveryKind",
                 R"({"x":null,"v":1,"y":[1,{"v":2,"z":[]}],"user_id":"u1","w":{"user_id":7},)"
                 R"("refresh_token":"rrrrrrrrrrrrrrrr","f":1.5e3,"b":true,"s":"t","updated_at":1700000000000,"x":0})",
                 kRecord},
        ReadCase{"EscapesDecoded",
                 R"({"\u0076":1,"user_id":"\u0075\u0031","refresh_token":"rrrrrrrrrrrrrrr\/","updated_at":1700000000000})",
                 SharedRecord{1, "u1", "rrrrrrrrrrrrrrr/", 1700000000000}},
        ReadCase{"ArrayForm", R"([1,"u1","rrrrrrrrrrrrrrrr",1700000000000])", kRecord},
        ReadCase{"OtherVersionIsStillRead",
                 R"({"v":2,"user_id":"u1","refresh_token":"rrrrrrrrrrrrrrrr","updated_at":1700000000000})",
                 with_v(2)},
        ReadCase{"VersionLimits", R"([255,"u1","rrrrrrrrrrrrrrrr",1700000000000])", with_v(255)},
        ReadCase{"VersionZero", R"([0,"u1","rrrrrrrrrrrrrrrr",1700000000000])", with_v(0)},
        ReadCase{"NegativeUpdatedAt", R"([1,"u1","rrrrrrrrrrrrrrrr",-5])", with_updated_at(-5)},
        ReadCase{"LargestUpdatedAt", R"([1,"u1","rrrrrrrrrrrrrrrr",9223372036854775807])",
                 with_updated_at(INT64_MAX)},
        ReadCase{"SmallestUpdatedAt", R"([1,"u1","rrrrrrrrrrrrrrrr",-9223372036854775808])",
                 with_updated_at(INT64_MIN)},
        ReadCase{"RepeatedMember",
                 R"({"v":1,"v":1,"user_id":"u1","refresh_token":"rrrrrrrrrrrrrrrr","updated_at":1})", std::nullopt},
        ReadCase{"MissingMember", R"({"v":1,"user_id":"u1","refresh_token":"rrrrrrrrrrrrrrrr"})", std::nullopt},
        ReadCase{"VersionAsText",
                 R"({"v":"1","user_id":"u1","refresh_token":"rrrrrrrrrrrrrrrr","updated_at":1})", std::nullopt},
        ReadCase{"VersionFraction", R"([1.0,"u1","rrrrrrrrrrrrrrrr",1])", std::nullopt},
        ReadCase{"VersionExponent", R"([1e0,"u1","rrrrrrrrrrrrrrrr",1])", std::nullopt},
        ReadCase{"VersionTooLarge", R"([256,"u1","rrrrrrrrrrrrrrrr",1])", std::nullopt},
        ReadCase{"VersionNegative", R"([-1,"u1","rrrrrrrrrrrrrrrr",1])", std::nullopt},
        ReadCase{"UpdatedAtFraction", R"([1,"u1","rrrrrrrrrrrrrrrr",1.5])", std::nullopt},
        ReadCase{"UpdatedAtExponent", R"([1,"u1","rrrrrrrrrrrrrrrr",17e11])", std::nullopt},
        ReadCase{"UpdatedAtOverflow", R"([1,"u1","rrrrrrrrrrrrrrrr",9223372036854775808])", std::nullopt},
        ReadCase{"UpdatedAtUnderflow", R"([1,"u1","rrrrrrrrrrrrrrrr",-9223372036854775809])", std::nullopt},
        ReadCase{"UpdatedAtAsText", R"([1,"u1","rrrrrrrrrrrrrrrr","1"])", std::nullopt},
        ReadCase{"UserIdAsNumber", R"([1,7,"rrrrrrrrrrrrrrrr",1])", std::nullopt},
        ReadCase{"UserIdNull", R"([1,null,"rrrrrrrrrrrrrrrr",1])", std::nullopt},
        ReadCase{"TokenAsArray", R"([1,"u1",["r"],1])", std::nullopt},
        ReadCase{"ThreeElements", R"([1,"u1","rrrrrrrrrrrrrrrr"])", std::nullopt},
        ReadCase{"FiveElements", R"([1,"u1","rrrrrrrrrrrrrrrr",1,2])", std::nullopt},
        ReadCase{"TrailingText", R"([1,"u1","rrrrrrrrrrrrrrrr",1]x)", std::nullopt},
        ReadCase{"SecondValue", R"([1,"u1","rrrrrrrrrrrrrrrr",1] [])", std::nullopt},
        // A NUL byte is no white space: what follows it still counts.
        ReadCase{"NulThenJunk", std::string(R"([1,"u1","rrrrrrrrrrrrrrrr",1])") + '\0' + "junk", std::nullopt},
        ReadCase{"NulAfterWhiteSpace", std::string(R"([1,"u1","rrrrrrrrrrrrrrrr",1] )") + '\0', std::nullopt},
        ReadCase{"TrailingComma",
                 R"({"v":1,"user_id":"u1","refresh_token":"rrrrrrrrrrrrrrrr","updated_at":1,})", std::nullopt},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[1,\"u1\",\"rrrrrrrrrrrrrrrr\",1]", std::nullopt},
        ReadCase{"TopLevelText", R"("x")", std::nullopt},
        ReadCase{"TopLevelNumber", "1", std::nullopt},
        ReadCase{"TopLevelNull", "null", std::nullopt},
        ReadCase{"Empty", "", std::nullopt},
        ReadCase{"EmptyObject", "{}", std::nullopt},
        ReadCase{"Truncated", R"({"v":1,"user_id":"u1")", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// from_json lets versions 0 and 2 through, so is_valid is the step that turns them down. A
// negative time is accepted by both.
TEST(SharedRecordIsValid, AppliesTheRulesOfCreateButNotToUpdatedAt) {
  EXPECT_TRUE(kRecord.is_valid());
  EXPECT_TRUE(with_updated_at(-1).is_valid());
  EXPECT_FALSE(with_v(2).is_valid());
  EXPECT_FALSE(with_v(0).is_valid());
  // Each bad copy breaks a single rule: first a full stop in the id, then a token of 15 bytes, one
  // below the minimum.
  SharedRecord bad_id = kRecord;
  bad_id.user_id = "a.b";
  EXPECT_FALSE(bad_id.is_valid());
  SharedRecord short_token = kRecord;
  short_token.refresh_token = std::string(15, 'r');
  EXPECT_FALSE(short_token.is_valid());
}

}  // namespace
}  // namespace tovik::signin
