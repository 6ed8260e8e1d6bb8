/*
 * Runs the argument readers on page calls built by hand and compares what they give, value or
 * error, as one text. call_with makes the call, the outcome overloads flatten a reader's result,
 * and the Reader lambdas give functions of different return types one signature, so that a single
 * table can drive them. The later tests cover what the table leaves out: text read in place, other
 * commands and keys, escaping, and the calling window.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window-shell/shell.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

// The window, app and resolver handles are empty, so such a call serves only for functions that do
// not reach through them. The grants and the document address are left empty too.
Invoke call_with(Payload payload, std::string command = "tts_speak") {
  return Invoke{std::move(command), std::move(payload), WebviewWindow(nullptr), "main",
                AppHandle(nullptr),  Resolver(nullptr),   {}};
}

// What a reader gave, as one comparable text: "ok:<value>", "none" or
// "err:<text>".
template <class T>
std::string outcome(const base::Result<std::optional<T>>& r) {
  // The error is looked at first, since a failed result has no value to read; after that an empty
  // optional is told apart from a present one.
  if (!r.ok()) return "err:" + r.error();
  if (!r.value()) return "none";
  if constexpr (std::is_same_v<T, std::string>) {
    return "ok:" + *r.value();
  } else {
    // Going through JSON keeps the number's kind visible: a float 2 prints as `2.0` and an integer
    // 7 as `7`. A float is widened to double first, hence the many digits of the largest f32 in
    // the table.
    return "ok:" + json(*r.value()).dump();
  }
}

// For required readers, which have no `none`: an absent key reaches this overload as an error.
std::string outcome(const base::Result<std::string>& r) {
  return r.ok() ? "ok:" + r.value() : "err:" + r.error();
}

using Reader = std::function<std::string(const Invoke&, std::string_view)>;

// The type each reader returns picks the outcome overload, so a reader of another type fits the
// table once outcome can print its result.
const Reader kRequiredText = [](const Invoke& c, std::string_view k) { return outcome(args::required_text(c, k)); };
const Reader kOptionalText = [](const Invoke& c, std::string_view k) { return outcome(args::optional_text(c, k)); };
const Reader kF32 = [](const Invoke& c, std::string_view k) { return outcome(args::optional_f32(c, k)); };
const Reader kF64 = [](const Invoke& c, std::string_view k) { return outcome(args::optional_f64(c, k)); };
const Reader kU64 = [](const Invoke& c, std::string_view k) { return outcome(args::optional_u64(c, k)); };

struct Case {
  const char* name;
  Reader reader;
  Payload payload;
  // The key asked for, which the payload need not hold.
  std::string key;
  std::string expected;
};

// Becomes the raw bytes alternative of Payload, not a JSON array of numbers, and so leads to the
// bytes payload error.
const std::vector<std::uint8_t> kBytes = {1, 2, 3};

TEST(Args, ReadersGiveTheShellsTexts) {
  // Fits only rows that ask for key `text` under the default command; rows with other keys spell
  // their error out in full.
  const std::string pre = "invalid args `text` for command `tts_speak`: ";
  // Also expected when the payload is an array, a string or null: what is not an object has no
  // keys, even if it contains the word `text`.
  const std::string missing = "err:" + pre + "command tts_speak missing required key text";
  // Null is a wrong type for required text but counts as absent for the optional readers. A wrong
  // kind gives `invalid type`, while a number of an accepted kind outside the range gives `invalid
  // value`: -1 for u64, or -4e38 for f32, whose limit is about 3.4e38. 18446744073709551615 is the
  // largest u64; one more no longer fits the JSON parser's integers and arrives as a float, so its
  // error is `invalid type`. Parsed non-negative integers are stored unsigned, whereas the int64_t
  // 7 is stored signed, and the reader must take both.
  const std::vector<Case> cases = {
      // required text
      {"present", kRequiredText, json{{"text", "salam"}}, "text", "ok:salam"},
      {"empty string is a value", kRequiredText, json{{"text", ""}}, "text", "ok:"},
      {"extra keys ignored", kRequiredText, json{{"text", "a"}, {"lang", 5}, {"x", json::array()}}, "text", "ok:a"},
      {"missing", kRequiredText, json{{"lang", "fa"}}, "text", missing},
      {"empty object", kRequiredText, json::object(), "text", missing},
      {"key case matters", kRequiredText, json{{"Text", "a"}}, "text", missing},
      {"null is a wrong type", kRequiredText, json{{"text", nullptr}}, "text",
       "err:" + pre + "invalid type: null, expected a string"},
      {"integer", kRequiredText, json{{"text", 5}}, "text", "err:" + pre + "invalid type: integer `5`, expected a string"},
      {"negative integer", kRequiredText, json{{"text", -3}}, "text",
       "err:" + pre + "invalid type: integer `-3`, expected a string"},
      {"float", kRequiredText, json{{"text", 1.5}}, "text",
       "err:" + pre + "invalid type: floating point `1.5`, expected a string"},
      {"boolean", kRequiredText, json{{"text", true}}, "text",
       "err:" + pre + "invalid type: boolean `true`, expected a string"},
      {"array", kRequiredText, json{{"text", json::array({"a"})}}, "text",
       "err:" + pre + "invalid type: sequence, expected a string"},
      {"object", kRequiredText, json{{"text", json{{"a", 1}}}}, "text",
       "err:" + pre + "invalid type: map, expected a string"},
      {"payload not an object has no keys", kRequiredText, json::array({"text"}), "text", missing},
      {"payload is a string", kRequiredText, json("text"), "text", missing},
      {"payload is null", kRequiredText, json(nullptr), "text", missing},
      {"bytes payload", kRequiredText, kBytes, "text",
       "err:" + pre + "command tts_speak expected a value for key text but the IPC call used a bytes payload"},

      // optional text
      {"optional present", kOptionalText, json{{"lang", "fa"}}, "lang", "ok:fa"},
      {"optional absent", kOptionalText, json{{"text", "a"}}, "lang", "none"},
      {"optional null", kOptionalText, json{{"lang", nullptr}}, "lang", "none"},
      {"optional in non-object payload", kOptionalText, json(42), "lang", "none"},
      {"optional number", kOptionalText, json{{"lang", 5}}, "lang",
       "err:invalid args `lang` for command `tts_speak`: invalid type: integer `5`, expected a string"},
      {"optional bytes payload", kOptionalText, kBytes, "lang",
       "err:invalid args `lang` for command `tts_speak`: command tts_speak expected a value for key lang but the "
       "IPC call used a bytes payload"},

      // f32
      {"f32 float", kF32, json{{"rate", 1.5}}, "rate", "ok:1.5"},
      {"f32 accepts an integer", kF32, json{{"rate", 2}}, "rate", "ok:2.0"},
      {"f32 accepts a negative integer", kF32, json{{"rate", -2}}, "rate", "ok:-2.0"},
      {"f32 absent", kF32, json::object(), "rate", "none"},
      {"f32 null", kF32, json{{"rate", nullptr}}, "rate", "none"},
      {"f32 string", kF32, json{{"rate", "1.5"}}, "rate",
       "err:invalid args `rate` for command `tts_speak`: invalid type: string \"1.5\", expected f32"},
      {"f32 boolean", kF32, json{{"rate", false}}, "rate",
       "err:invalid args `rate` for command `tts_speak`: invalid type: boolean `false`, expected f32"},
      {"f32 out of range", kF32, json::parse(R"({"rate": 1e300})"), "rate",
       "err:invalid args `rate` for command `tts_speak`: invalid value: floating point `1e300`, expected f32"},
      {"f32 negative out of range", kF32, json::parse(R"({"rate": -4e38})"), "rate",
       "err:invalid args `rate` for command `tts_speak`: invalid value: floating point `-4e38`, expected f32"},
      {"f32 largest float", kF32, json{{"rate", 3.4028234663852886e38}}, "rate", "ok:3.4028234663852886e+38"},

      // f64
      {"f64 float", kF64, json{{"width", 800.5}}, "width", "ok:800.5"},
      {"f64 accepts an integer", kF64, json::parse(R"({"width": 800})"), "width", "ok:800.0"},
      {"f64 large", kF64, json::parse(R"({"width": 1e300})"), "width", "ok:1e+300"},
      {"f64 null", kF64, json{{"width", nullptr}}, "width", "none"},
      {"f64 string", kF64, json{{"width", "800"}}, "width",
       "err:invalid args `width` for command `tts_speak`: invalid type: string \"800\", expected f64"},
      {"f64 array", kF64, json{{"width", json::array()}}, "width",
       "err:invalid args `width` for command `tts_speak`: invalid type: sequence, expected f64"},

      // u64
      {"u64 integer", kU64, json::parse(R"({"total": 1234})"), "total", "ok:1234"},
      {"u64 zero", kU64, json::parse(R"({"total": 0})"), "total", "ok:0"},
      {"u64 largest", kU64, json::parse(R"({"total": 18446744073709551615})"), "total", "ok:18446744073709551615"},
      {"u64 signed non-negative", kU64, json{{"total", std::int64_t{7}}}, "total", "ok:7"},
      {"u64 absent", kU64, json::object(), "total", "none"},
      {"u64 null", kU64, json{{"total", nullptr}}, "total", "none"},
      {"u64 negative", kU64, json::parse(R"({"total": -1})"), "total",
       "err:invalid args `total` for command `tts_speak`: invalid value: integer `-1`, expected u64"},
      {"u64 fraction", kU64, json::parse(R"({"total": 1.5})"), "total",
       "err:invalid args `total` for command `tts_speak`: invalid type: floating point `1.5`, expected u64"},
      {"u64 whole float", kU64, json::parse(R"({"total": 2.0})"), "total",
       "err:invalid args `total` for command `tts_speak`: invalid type: floating point `2.0`, expected u64"},
      {"u64 beyond range", kU64, json::parse(R"({"total": 18446744073709551616})"), "total",
       "err:invalid args `total` for command `tts_speak`: invalid type: floating point `18446744073709551616.0`, "
       "expected u64"},
      {"u64 string", kU64, json{{"total", "10"}}, "total",
       "err:invalid args `total` for command `tts_speak`: invalid type: string \"10\", expected u64"},
  };
  for (const auto& c : cases) {
    // A mismatch does not stop the loop, so the remaining rows still run; the row's name tells
    // which one failed.
    EXPECT_EQ(c.reader(call_with(c.payload), c.key), c.expected) << c.name;
  }
}

TEST(Args, TheTextViewReadsTheTextInPlaceWithTheSameTexts) {
  // Kept in a variable because the view points into its payload and must not outlive it.
  const Invoke call = call_with(json{{"data", "QUJD"}, {"n", 5}}, "tovik_sornik_chunk");
  auto view = args::required_text_view(call, "data");
  ASSERT_TRUE(view);
  // Equal addresses, not just equal characters, prove that the text was not copied.
  EXPECT_EQ(view->data(), std::get<json>(call.payload)["data"].get_ref<const std::string&>().data());
  // One key holds a number and the other is missing, so both ways of failing are compared between
  // the copying reader and the viewing one.
  for (const char* key : {"n", "absent"}) {
    auto copied = args::required_text(call, key);
    auto in_place = args::required_text_view(call, key);
    ASSERT_FALSE(copied);
    ASSERT_FALSE(in_place);
    EXPECT_EQ(in_place.error(), copied.error()) << key;
  }
  // The temporary call is gone after this statement. That does no harm here, since the result is
  // an error and no view into the payload is read.
  auto bytes = args::required_text_view(call_with(kBytes, "tovik_sornik_chunk"), "data");
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), args::required_text(call_with(kBytes, "tovik_sornik_chunk"), "data").error());
}

TEST(Args, TextsNameTheCallsCommandAndKey) {
  // Command and key differ from the table's defaults, so an error text with fixed names in it
  // would be caught here.
  auto call = call_with(json{{"filename", 3}}, "tovik_update_begin");
  EXPECT_EQ(outcome(args::required_text(call, "filename")),
            "err:invalid args `filename` for command `tovik_update_begin`: invalid type: integer `3`, expected a "
            "string");
  EXPECT_EQ(outcome(args::required_text(call, "data")),
            "err:invalid args `data` for command `tovik_update_begin`: command tovik_update_begin missing required "
            "key data");
}

TEST(Args, StringValuesInTextsAreQuotedAndEscaped) {
  // The value is six characters: a, a quote, b, a backslash, c and a newline. The error must show
  // the quote, the backslash and the newline as two characters each, which keeps the text on one
  // line.
  auto call = call_with(json{{"rate", "a\"b\\c\n"}});
  EXPECT_EQ(outcome(args::optional_f32(call, "rate")),
            "err:invalid args `rate` for command `tts_speak`: invalid type: string \"a\\\"b\\\\c\\n\", expected f32");
}

TEST(Args, CallingWindowIsTheCallsWindow) {
  // A record of its own that nothing reads (the record is defined with the
  // window system), so that the answer can be told from any other handle.
  const auto anchor = std::make_shared<int>(0);
  // This shared pointer owns the int but points to it under the record's type, which is incomplete
  // here and cannot be created. When the last copy goes, the int is freed and no record destructor
  // runs. The pointer may be compared but never dereferenced.
  const std::shared_ptr<WebviewWindow::Record> record(anchor, reinterpret_cast<WebviewWindow::Record*>(anchor.get()));
  Invoke call = call_with(json::object());
  // Replaces the empty handle from call_with; with that one left in place, an empty answer would
  // compare equal and prove nothing.
  call.webview = WebviewWindow(record);
  auto window = args::calling_window(call);
  ASSERT_TRUE(window.ok());
  EXPECT_EQ(window->record(), record);
}

}  // namespace
}  // namespace tovik::shell
