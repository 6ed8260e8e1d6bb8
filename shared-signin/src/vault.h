// The shared secret-store item (freedesktop Secret Service through libsecret):
// attributes "service" = the vault_service setting, "username" = "shared",
// "target" = "default", secret = the record text ("text/plain"), in the default
// collection. The attributes and the record text are shared with the family's
// other programs. Blocking; any thread; no state between calls. Writers hold
// the device lock. Error texts are libsecret's and are never shown to users.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "shared-signin/src/shared_record.h"
#include "shared-signin/src/signin_context.h"

namespace tovik::signin {

struct VaultIds {
  std::string service;  // the vault_service setting
  std::string account;  // "shared"
};
VaultIds vault_ids();

// A failure of one operation on the item.
struct VaultFailure {
  enum class Kind { NoEntry, Other };
  Kind kind = Kind::Other;
  std::string text;  // a description, for Other
};

// A handle on the item named by service and account (target "default").
// The item is looked up anew by each operation.
class VaultEntry {
 public:
  VaultEntry(std::string service, std::string account);

  // Sets the secret, creating the item in the default collection when there is
  // none.
  base::Result<void, VaultFailure> set_secret(std::string_view text) const;
  // The secret as UTF-8 text. NoEntry when there is no item; Other when several
  // items match, the store cannot be used or the secret is not UTF-8.
  base::Result<std::string, VaultFailure> get_secret() const;
  // Deletes the one matching item. NoEntry when there is none; Other when
  // several match or the store fails.
  base::Result<void, VaultFailure> remove() const;

  const std::string& service() const { return service_; }
  const std::string& account() const { return account_; }

 private:
  std::string service_;
  std::string account_;
};

// Unlocks the default collection and the shared item where they are locked.
// The Secret Service may prompt the user and wait for as long as the user
// takes, so writers call it before they take the device lock
// (lock_for_record_change). An error text when the store cannot be used or
// stays locked.
base::Status vault_unlock(const SigninContext& context);

// The handle on the item of `context`; it never touches the store.
VaultEntry vault_entry(const SigninContext& context);

// Stores `record_text` as the item's secret, as it is.
base::Status vault_store(const SigninContext& context, std::string_view record_text);

// What vault_load() found: a valid record, nothing usable (no item, an
// unreadable text or an invalid record), or a store failure with its text.
class VaultLoad {
 public:
  enum class Kind { Record, Absent, Error };

  static VaultLoad found(SharedRecord record) { return VaultLoad(Kind::Record, std::move(record), {}); }
  static VaultLoad absent() { return VaultLoad(Kind::Absent, std::nullopt, {}); }
  static VaultLoad error(std::string text) { return VaultLoad(Kind::Error, std::nullopt, std::move(text)); }

  Kind kind() const { return kind_; }
  bool has_record() const { return kind_ == Kind::Record; }
  bool is_absent() const { return kind_ == Kind::Absent; }
  bool is_error() const { return kind_ == Kind::Error; }
  const SharedRecord& record() const { return *record_; }  // only when has_record()
  const std::string& error_text() const { return error_; }

 private:
  VaultLoad(Kind kind, std::optional<SharedRecord> record, std::string error)
      : kind_(kind), record_(std::move(record)), error_(std::move(error)) {}
  Kind kind_;
  std::optional<SharedRecord> record_;
  std::string error_;
};

VaultLoad vault_load(const SigninContext& context);

// Deletes the item; no item counts as success.
base::Status vault_delete(const SigninContext& context);

}  // namespace tovik::signin
