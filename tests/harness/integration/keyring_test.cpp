// Proves the session harness: inside run-session a Secret Service answers on
// the private bus, with a default collection that takes and returns secrets.
#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

const SecretSchema kSchema = {
    "org.tovik.HarnessTest", SECRET_SCHEMA_NONE,
    {{"probe", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST(Harness, RunsInAThrowAwayHomeWithItsOwnBus) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_NE(std::string(home).find("tovik-session."), std::string::npos) << home;
  EXPECT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

TEST(Harness, KeyringStoresAndReadsASecret) {
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, "harness probe",
                                                     "s3cret value", nullptr, &error, "probe", "one", nullptr);
  ASSERT_TRUE(stored) << (error ? error->message : "no error");
  gchar* read = secret_password_lookup_sync(&kSchema, nullptr, &error, "probe", "one", nullptr);
  ASSERT_EQ(error, nullptr) << error->message;
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read, "s3cret value");
  secret_password_free(read);
  EXPECT_TRUE(secret_password_clear_sync(&kSchema, nullptr, &error, "probe", "one", nullptr));
  EXPECT_EQ(secret_password_lookup_sync(&kSchema, nullptr, &error, "probe", "one", nullptr), nullptr);
}

}  // namespace
