#include "shared-signin/src/vault.h"

#include <libsecret/secret.h>

#include <memory>

#include "base/utf8.h"
#include "settings/build_settings.h"

namespace tovik::signin {

namespace {

using base::Err;

constexpr const char* kAccount = "shared";
constexpr const char* kTarget = "default";
// Our name in the item's "application" attribute and label. Other programs
// of the family write their own; nothing finds the item by it.
constexpr const char* kClientName = "tovik-shared-signin";
constexpr const char* kClientVersion = "0.1.0";

// The attribute names of the shared item. The schema's own name is never
// matched, so items stored by the family's other clients (under their own
// schema, or none) are found too.
const SecretSchema* item_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.freedesktop.Secret.Generic";
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"target", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[3] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// Takes ownership of a GError and turns it into our failure.
VaultFailure failure_from(GError* error, const char* fallback) {
  VaultFailure failure{VaultFailure::Kind::Other, error != nullptr ? error->message : fallback};
  if (error != nullptr) g_error_free(error);
  return failure;
}

VaultFailure other(const char* text) { return VaultFailure{VaultFailure::Kind::Other, text}; }

Attributes attributes(std::initializer_list<std::pair<const char*, const std::string*>> pairs) {
  Attributes table(g_hash_table_new(g_str_hash, g_str_equal));
  for (const auto& [name, value] : pairs) {
    g_hash_table_insert(table.get(), const_cast<char*>(name), const_cast<char*>(value->c_str()));
  }
  return table;
}

// The Secret Service over an encrypted session (libsecret negotiates it).
base::Result<GObjectPtr<SecretService>, VaultFailure> open_service() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (service == nullptr) return Err{failure_from(error, "the secret service is not available")};
  if (error != nullptr) g_error_free(error);
  return GObjectPtr<SecretService>(service);
}

// The owned items of a search result.
class ItemList {
 public:
  explicit ItemList(GList* items) : items_(items) {}
  ~ItemList() { g_list_free_full(items_, g_object_unref); }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  guint size() const { return g_list_length(items_); }
  SecretItem* first() const { return SECRET_ITEM(items_->data); }

 private:
  GList* items_;
};

// Unlocks an item or a collection. The service may prompt the user, and waits
// for as long as the user takes.
base::Result<void, VaultFailure> unlock(SecretService* service, gpointer object, const char* still_locked) {
  GList* objects = g_list_append(nullptr, object);
  GList* unlocked = nullptr;
  GError* error = nullptr;
  const gint count = secret_service_unlock_sync(service, objects, nullptr, &unlocked, &error);
  g_list_free(objects);
  g_list_free_full(unlocked, g_object_unref);
  if (error != nullptr) return Err{failure_from(error, "")};
  if (count == 0) return Err{other(still_locked)};
  return {};
}

// The one item that names the shared record, unlocked. First the three
// attributes over the whole service, then, for an item stored without a
// target, "service" and "username" in the default collection.
base::Result<GObjectPtr<SecretItem>, VaultFailure> find_item(SecretService* service, const std::string& name,
                                                             const std::string& account) {
  const std::string target = kTarget;
  GError* error = nullptr;
  const Attributes all_three = attributes({{"service", &name}, {"username", &account}, {"target", &target}});
  auto items = std::make_unique<ItemList>(
      secret_service_search_sync(service, item_schema(), all_three.get(), SECRET_SEARCH_ALL, nullptr, &error));
  if (error != nullptr) return Err{failure_from(error, "")};

  if (items->size() == 0) {
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error != nullptr) return Err{failure_from(error, "")};
    if (collection == nullptr) return Err{VaultFailure{VaultFailure::Kind::NoEntry, {}}};
    const Attributes two = attributes({{"service", &name}, {"username", &account}});
    items = std::make_unique<ItemList>(
        secret_collection_search_sync(collection.get(), item_schema(), two.get(), SECRET_SEARCH_ALL, nullptr, &error));
    if (error != nullptr) return Err{failure_from(error, "")};
  }

  if (items->size() == 0) return Err{VaultFailure{VaultFailure::Kind::NoEntry, {}}};
  if (items->size() > 1) return Err{other("several secret-store items match the shared sign-in")};
  GObjectPtr<SecretItem> item(SECRET_ITEM(g_object_ref(items->first())));

  if (secret_item_get_locked(item.get())) {
    // Unlocking the item unlocks its collection too.
    auto unlocked = unlock(service, item.get(), "the secret-store item stays locked");
    if (!unlocked) return Err{unlocked.error()};
  }
  return item;
}

// find_item() on the Secret Service; the item keeps its own reference to it.
base::Result<GObjectPtr<SecretItem>, VaultFailure> open_item(const std::string& name, const std::string& account) {
  auto service = open_service();
  if (!service) return Err{service.error()};
  return find_item(service->get(), name, account);
}

std::string item_label(const std::string& service, const std::string& account) {
  return account + "@" + service + ":" + kTarget + " (" + kClientName + " " + kClientVersion + ")";
}

}  // namespace

VaultIds vault_ids() { return VaultIds{std::string(settings::vault_service), kAccount}; }

VaultEntry::VaultEntry(std::string service, std::string account)
    : service_(std::move(service)), account_(std::move(account)) {}

base::Result<void, VaultFailure> VaultEntry::set_secret(std::string_view text) const {
  auto service = open_service();
  if (!service) return Err{service.error()};
  std::unique_ptr<SecretValue, SecretValueUnref> value(
      secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  GError* error = nullptr;

  auto item = find_item(service->get(), service_, account_);
  if (item) {
    if (!secret_item_set_secret_sync(item->get(), value.get(), nullptr, &error)) {
      return Err{failure_from(error, "the secret cannot be stored")};
    }
    return {};
  }
  if (item.error().kind != VaultFailure::Kind::NoEntry) return Err{item.error()};

  const std::string target = kTarget;
  const std::string application = kClientName;
  const Attributes all = attributes(
      {{"service", &service_}, {"username", &account_}, {"target", &target}, {"application", &application}});
  const std::string label = item_label(service_, account_);
  // No schema here: libsecret would add an "xdg:schema" attribute of its own,
  // and the item carries the family's attributes only (and our name).
  if (!secret_service_store_sync(service->get(), nullptr, all.get(), SECRET_COLLECTION_DEFAULT,
                                 label.c_str(), value.get(), nullptr, &error)) {
    return Err{failure_from(error, "the secret cannot be stored")};
  }
  return {};
}

base::Result<std::string, VaultFailure> VaultEntry::get_secret() const {
  auto item = open_item(service_, account_);
  if (!item) return Err{item.error()};

  GError* error = nullptr;
  if (!secret_item_load_secret_sync(item->get(), nullptr, &error)) {
    return Err{failure_from(error, "the secret cannot be read")};
  }
  std::unique_ptr<SecretValue, SecretValueUnref> value(secret_item_get_secret(item->get()));
  if (value == nullptr) return Err{other("the secret-store item has no secret")};
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  std::string text(bytes, length);
  if (!base::is_valid_utf8(text)) return Err{other("the stored secret is not UTF-8 text")};
  return text;
}

base::Result<void, VaultFailure> VaultEntry::remove() const {
  auto item = open_item(service_, account_);
  if (!item) return Err{item.error()};
  GError* error = nullptr;
  if (!secret_item_delete_sync(item->get(), nullptr, &error)) {
    return Err{failure_from(error, "the secret-store item cannot be deleted")};
  }
  return {};
}

base::Status vault_unlock(const SigninContext& context) {
  auto service = open_service();
  if (!service) return Err{service.error().text};
  // The default collection is where a new item is created.
  GError* error = nullptr;
  GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
      service->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
  if (error != nullptr) return Err{failure_from(error, "").text};
  if (collection != nullptr && secret_collection_get_locked(collection.get())) {
    auto unlocked = unlock(service->get(), collection.get(), "the default secret-store collection stays locked");
    if (!unlocked) return Err{unlocked.error().text};
  }
  // The item may sit in another collection; finding it unlocks it.
  auto item = find_item(service->get(), context.service, context.account);
  if (!item && item.error().kind != VaultFailure::Kind::NoEntry) return Err{item.error().text};
  return {};
}

VaultEntry vault_entry(const SigninContext& context) {
  return VaultEntry(context.service, context.account);
}

base::Status vault_store(const SigninContext& context, std::string_view record_text) {
  auto stored = vault_entry(context).set_secret(record_text);
  if (!stored) return Err{stored.error().text};
  return {};
}

VaultLoad vault_load(const SigninContext& context) {
  auto text = vault_entry(context).get_secret();
  if (!text) {
    if (text.error().kind == VaultFailure::Kind::NoEntry) return VaultLoad::absent();
    return VaultLoad::error(text.error().text);
  }
  auto record = SharedRecord::from_json(*text);
  if (!record || !record->is_valid()) return VaultLoad::absent();
  return VaultLoad::found(std::move(*record));
}

base::Status vault_delete(const SigninContext& context) {
  auto removed = vault_entry(context).remove();
  if (!removed && removed.error().kind != VaultFailure::Kind::NoEntry) return Err{removed.error().text};
  return {};
}

}  // namespace tovik::signin
