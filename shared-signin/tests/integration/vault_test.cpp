// The shared secret-store item against a real gnome-keyring on a private bus.
#include "shared-signin/src/vault.h"

#include <libsecret/secret.h>

#include <string>

#include <gtest/gtest.h>

#include "settings/build_settings.h"
#include "shared-signin/tests/support/run_with_input.h"

namespace tovik::signin {
namespace {

using test_support::run_with_input;

// Exercises vault_store, vault_load and vault_delete on items matched by service, username and
// target. secret-tool plays another client: it plants items the vault code did not write and lists
// what is there independently of that code. A load ends in one of three ways, and the tests fix
// the borders between them: a valid record, absent for no item or for text that is no record, and
// an error when the store cannot give one clear, readable answer. Deleting and storing are held to
// the same rule that several matches are a failure.
const std::string kRecordText =
    R"({"v":1,"user_id":"user-1","refresh_token":"refresh-token-0001","updated_at":1700000000000})";

// Each test works on a service name of its own, so tests never see each
// other's items.
class Vault : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For a parameterized test the name includes the case, as in "LoadAsARecordOrAsAbsent/Junk",
    // so the table's rows do not share an item either.
    context_.service = std::string("test.tovik.desktop.signin.") + info->name();
  }

  // Stores an item the way another client of the family might.
  void store_with_secret_tool(const std::vector<std::string>& attributes, const std::string& secret) {
    // secret-tool reads the secret from its standard input, not from its arguments. The attributes
    // that follow are pairs of name and value, and storing again with the very same set replaces
    // the item.
    std::vector<std::string> argv = {"secret-tool", "store", "--label=x"};
    argv.insert(argv.end(), attributes.begin(), attributes.end());
    ASSERT_EQ(run_with_input(argv, secret).exit_code, 0);
  }

  // secret-tool's listing of every item (locked or not) of our service.
  std::string listing() { return run_with_input({"secret-tool", "search", "--all", "service", context_.service}, "").out; }

  int item_count() {
    int count = 0;
    const std::string text = listing();
    // Counts headings at the start of a line only, so a "[/" inside a label or secret does not
    // count. Two items listed as "[/a]...\n[/b]..." give one hit here; the first has no line break
    // before it and is added below.
    for (std::size_t at = text.find("\n[/"); at != std::string::npos; at = text.find("\n[/", at + 1)) ++count;
    if (text.starts_with("[/")) ++count;
    return count;
  }

  // The directory does not exist and the client points at a port where no service is expected,
  // because the vault calls tested here need neither.
  SigninContext context_{"", "shared", "/nonexistent", std::chrono::seconds(3), SigninClient("https://localhost:1")};
};

TEST(VaultIds, AreTheFamilysServiceAndTheSharedAccount) {
  const VaultIds ids = vault_ids();
  EXPECT_EQ(ids.service, settings::vault_service);
  // Spelled out besides the setting, so that a changed setting fails here. The other clients look
  // under this name, and items already stored would no longer be found under a new one.
  EXPECT_EQ(ids.service, "localhost.tovik.desktop.signin");
  EXPECT_EQ(ids.account, "shared");
}

TEST_F(Vault, StoresLoadsReplacesAndDeletes) {
  // A missing item must read as absent and not as an error, since callers treat the two
  // differently.
  EXPECT_TRUE(vault_load(context_).is_absent());
  ASSERT_TRUE(vault_store(context_, kRecordText).ok());
  VaultLoad loaded = vault_load(context_);
  ASSERT_TRUE(loaded.has_record()) << loaded.error_text();
  EXPECT_EQ(loaded.record(), (SharedRecord{1, "user-1", "refresh-token-0001", 1700000000000}));

  const auto newer = SharedRecord::create("user-2", "refresh-token-0002");
  ASSERT_TRUE(newer);
  ASSERT_TRUE(vault_store(context_, newer->to_json()).ok());
  // One item, not two: the second store has to replace the secret even though the user in it is a
  // different one.
  EXPECT_EQ(item_count(), 1);
  loaded = vault_load(context_);
  ASSERT_TRUE(loaded.has_record());
  EXPECT_EQ(loaded.record(), *newer);

  EXPECT_TRUE(vault_delete(context_).ok());
  EXPECT_TRUE(vault_load(context_).is_absent());
  EXPECT_EQ(item_count(), 0);
  EXPECT_TRUE(vault_delete(context_).ok());  // no item is no failure
}

TEST_F(Vault, StoredItemCarriesTheFamilysAttributesAndOurLabel) {
  ASSERT_TRUE(vault_store(context_, kRecordText).ok());
  const std::string text = listing();
  // The line breaks on both sides make this a match of the whole line, so a longer label that
  // merely contains this text would fail.
  EXPECT_NE(text.find("\nlabel = shared@" + context_.service + ":default (tovik-shared-signin 0.1.0)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nsecret = " + kRecordText + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nattribute.service = " + context_.service + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nattribute.username = shared\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nattribute.target = default\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nattribute.application = tovik-shared-signin\n"), std::string::npos) << text;
  // Exactly these four attributes: nothing private to this client.
  int attributes = 0;
  // Searching on from at + 1 steps past the line break just found; from at itself the loop would
  // find the same place for ever.
  for (std::size_t at = text.find("\nattribute."); at != std::string::npos; at = text.find("\nattribute.", at + 1)) {
    ++attributes;
  }
  EXPECT_EQ(attributes, 4) << text;
  // No schema of libsecret's: the keyring shows either none or its generic
  // item type (which one varies from run to run).
  const std::size_t schema = text.find("\nschema = ");
  // Checked only when the line is there, because the listing may leave it out.
  if (schema != std::string::npos) {
    EXPECT_EQ(text.substr(schema, text.find('\n', schema + 1) - schema), "\nschema = org.freedesktop.Secret.Generic")
        << text;
  }

  // The content type is not in secret-tool's listing; ask the store itself.
  GError* error = nullptr;
  // Built without free functions, so the table only borrows its keys and values; context_.service
  // has to stay unchanged until the search is done. The casts are needed because GLib's tables
  // take pointers to non-const.
  GHashTable* query = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(query, const_cast<char*>("service"), const_cast<char*>(context_.service.c_str()));
  // Without SECRET_SEARCH_ALL libsecret returns at most one match, and the check for exactly one
  // item would prove nothing. SECRET_SEARCH_LOAD_SECRETS fetches the secret along with the item;
  // otherwise reading it below gives null.
  GList* items = secret_service_search_sync(nullptr, nullptr, query,
                                            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS |
                                                                           SECRET_SEARCH_UNLOCK),
                                            nullptr, &error);
  g_hash_table_unref(query);
  ASSERT_EQ(error, nullptr) << error->message;
  ASSERT_EQ(g_list_length(items), 1u);
  // In the default collection.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr);
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr);
  const std::string collection_path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
  // rfind with position 0 tests for a prefix. The added "/" matters: without it an item in
  // ".../login2" would pass as one in ".../login".
  EXPECT_EQ(std::string(g_dbus_proxy_get_object_path(G_DBUS_PROXY(items->data))).rfind(collection_path + "/", 0), 0u);
  g_object_unref(collection);
  g_object_unref(service);
  SecretValue* value = secret_item_get_secret(SECRET_ITEM(items->data));
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(secret_value_get_content_type(value), "text/plain");
  // secret_item_get_secret hands out a reference of its own, which has to be given back apart from
  // the list of items.
  secret_value_unref(value);
  g_list_free_full(items, g_object_unref);
}

TEST_F(Vault, FindsAnItemOfAnotherClientByTheThreeAttributes) {
  store_with_secret_tool({"service", context_.service, "username", "shared", "target", "default"}, kRecordText);
  const VaultLoad loaded = vault_load(context_);
  ASSERT_TRUE(loaded.has_record()) << loaded.error_text();
  EXPECT_EQ(loaded.record().user_id, "user-1");

  // Storing replaces that item's secret rather than adding a second item.
  const auto newer = SharedRecord::create("user-2", "refresh-token-0002");
  ASSERT_TRUE(vault_store(context_, newer->to_json()).ok());
  EXPECT_EQ(item_count(), 1);
  // The label the other client gave is still there, so the existing item was updated and not
  // deleted and written anew under our label.
  EXPECT_NE(listing().find("\nlabel = x\n"), std::string::npos);
  EXPECT_EQ(vault_load(context_).record(), *newer);

  EXPECT_TRUE(vault_delete(context_).ok());
  EXPECT_EQ(item_count(), 0);
}

TEST_F(Vault, FindsAnItemWithoutTargetInTheDefaultCollection) {
  // With no target attribute the item does not match all three attributes, yet it must be found,
  // because secret-tool puts it in the default collection, which is what the target would have
  // named.
  store_with_secret_tool({"service", context_.service, "username", "shared"}, kRecordText);
  const VaultLoad loaded = vault_load(context_);
  ASSERT_TRUE(loaded.has_record()) << loaded.error_text();
  EXPECT_EQ(loaded.record().user_id, "user-1");
  EXPECT_TRUE(vault_delete(context_).ok());
  EXPECT_EQ(item_count(), 0);
}

TEST_F(Vault, IgnoresItemsOfAnotherAccount) {
  store_with_secret_tool({"service", context_.service, "username", "someone", "target", "default"}, kRecordText);
  EXPECT_TRUE(vault_load(context_).is_absent());
  // Nothing matches, so this succeeds without doing anything. The count below searches by service
  // alone and shows that the other account's item is still there.
  EXPECT_TRUE(vault_delete(context_).ok());
  EXPECT_EQ(item_count(), 1);
}

TEST_F(Vault, SeveralMatchingItemsMakeReadingAndDeletingFail) {
  // The application attribute differs between the two on purpose; with equal attributes the second
  // store would replace the first item.
  store_with_secret_tool({"service", context_.service, "username", "shared", "target", "default", "application", "a"},
                         kRecordText);
  store_with_secret_tool({"service", context_.service, "username", "shared", "target", "default", "application", "b"},
                         kRecordText);
  ASSERT_EQ(item_count(), 2);
  const VaultLoad loaded = vault_load(context_);
  EXPECT_TRUE(loaded.is_error());
  EXPECT_FALSE(loaded.error_text().empty());
  EXPECT_FALSE(vault_delete(context_).ok());
  // Storing fails as well, since nothing tells which of the two should be replaced, and a third
  // item would only add to the confusion. The count of two shows that neither failed call changed
  // anything.
  EXPECT_FALSE(vault_store(context_, kRecordText).ok());
  EXPECT_EQ(item_count(), 2);
}

TEST_F(Vault, SeveralItemsWithoutTargetAlsoFail) {
  store_with_secret_tool({"service", context_.service, "username", "shared", "application", "a"}, kRecordText);
  store_with_secret_tool({"service", context_.service, "username", "shared", "application", "b"}, kRecordText);
  // An item without a target is accepted only when it is the only one; the looser match must not
  // simply pick the first.
  EXPECT_TRUE(vault_load(context_).is_error());
  EXPECT_FALSE(vault_delete(context_).ok());
}

TEST_F(Vault, ASecretThatIsNotUtf8IsAStoreFailure) {
  store_with_secret_tool({"service", context_.service, "username", "shared", "target", "default"},
                         "{\"v\":1,\"user_id\":\"\xff\"}");
  // An error and not absent: other text that is no record reads as absent, but here the store
  // cannot hand over any text at all.
  EXPECT_TRUE(vault_load(context_).is_error());
  // Deleting does not read the secret.
  EXPECT_TRUE(vault_delete(context_).ok());
  EXPECT_EQ(item_count(), 0);
}

struct StoredText {
  const char* name;
  std::string text;
  // False means the load must report absent, not an error.
  bool record;
};

class StoredTexts : public Vault, public ::testing::WithParamInterface<StoredText> {};

TEST_P(StoredTexts, LoadAsARecordOrAsAbsent) {
  // Planted from outside, so the text reaches the item exactly as written, without passing through
  // vault_store.
  store_with_secret_tool({"service", context_.service, "username", "shared", "target", "default"}, GetParam().text);
  const VaultLoad loaded = vault_load(context_);
  EXPECT_FALSE(loaded.is_error()) << loaded.error_text();
  EXPECT_EQ(loaded.has_record(), GetParam().record);
  // Absent or not, the item stays until it is deleted or replaced.
  EXPECT_EQ(item_count(), 1);
}

// The rows show where reading is lenient and where it is strict. Order, surrounding blanks,
// unknown members and an array of the four values are accepted, as are odd times such as -1. A
// different version, a user id with "@", a short token, a repeated member or anything after the
// value makes the whole text no record.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredTexts,
    testing::Values(
        StoredText{"OtherOrderExtraMembers",
                   R"( {"x":[1],"updated_at":-1,"refresh_token":"refresh-token-0001","user_id":"u","v":1} )", true},
        StoredText{"ArrayForm", R"([1,"u","refresh-token-0001",99999999999999999])", true},
        StoredText{"VersionTwo", R"({"v":2,"user_id":"u","refresh_token":"refresh-token-0001","updated_at":1})", false},
        StoredText{"InvalidUserId", R"({"v":1,"user_id":"a@b","refresh_token":"refresh-token-0001","updated_at":1})",
                   false},
        StoredText{"ShortToken", R"({"v":1,"user_id":"u","refresh_token":"short","updated_at":1})", false},
        StoredText{"RepeatedMember",
                   R"({"v":1,"v":1,"user_id":"u","refresh_token":"refresh-token-0001","updated_at":1})", false},
        StoredText{"TextAfterValue", R"({"v":1,"user_id":"u","refresh_token":"refresh-token-0001","updated_at":1}x)",
                   false},
        StoredText{"Junk", "not a record", false}, StoredText{"Empty", "", false}),
    [](const ::testing::TestParamInfo<StoredText>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::signin
