#include "shared-signin/src/net/service_calls.h"

#include "base/utf8.h"

namespace tovik::signin {

namespace {

using base::Err;
using Json = nlohmann::json;

// One call: POST the body (nlohmann::json keeps its keys sorted, and dump()
// without indent is compact) and check the reply.
base::Result<Json, NetFailure> call(const SigninClient& client, std::string_view path, const Json& body,
                                    const SigninClient::Headers& headers = {}) {
  auto reply = client.post(path, body.dump(), headers, /*read_body=*/true);
  if (!reply) return Err{reply.error()};
  return read_reply(*reply);
}

// A token or ticket that is not UTF-8 cannot be carried in a JSON body.
bool sendable(std::string_view text) { return base::is_valid_utf8(text); }

const std::string* string_member(const Json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(name);
  if (it == value.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

base::Result<Json, NetFailure> read_reply(const RawReply& reply) {
  if (reply.status == 401 || reply.status == 403) return Err{NetFailure::Refused};
  if (reply.status < 200 || reply.status > 299) return Err{NetFailure::Offline};
  if (!reply.body_complete) return Err{NetFailure::BadReply};
  // The parser takes a NUL byte for the end of the input; JSON has no raw NUL
  // anywhere, so a body holding one is not JSON.
  if (reply.body.find('\0') != std::string::npos) return Err{NetFailure::BadReply};
  Json value = Json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return Err{NetFailure::BadReply};
  return value;
}

base::Result<RefreshReply, NetFailure> refresh_tokens(const SigninClient& client,
                                                      std::string_view refresh_token) {
  if (!sendable(refresh_token)) return Err{NetFailure::Offline};
  auto reply = call(client, "/api/auth/refresh", Json{{"refreshToken", refresh_token}});
  if (!reply) return Err{reply.error()};
  const std::string* token = string_member(*reply, "token");
  const std::string* refresh = string_member(*reply, "refreshToken");
  if (token == nullptr || refresh == nullptr) return Err{NetFailure::BadReply};
  return RefreshReply{*token, *refresh};
}

base::Result<TicketReply, NetFailure> mint_ticket(const SigninClient& client, std::string_view access_token) {
  if (!sendable(access_token)) return Err{NetFailure::Offline};
  auto reply = call(client, "/api/sso/ticket", Json{{"panel", "fenu-desktop"}},
                    {{"Authorization", "Bearer " + std::string(access_token)}});
  if (!reply) return Err{reply.error()};
  const std::string* ticket = string_member(*reply, "ticket");
  if (ticket == nullptr || ticket->size() < 16) return Err{NetFailure::BadReply};
  return TicketReply{*ticket};
}

base::Result<ClientSessionReply, NetFailure> exchange_ticket(const SigninClient& client,
                                                             std::string_view ticket) {
  if (!sendable(ticket)) return Err{NetFailure::Offline};
  auto reply = call(client, "/api/sso/client-session", Json{{"ticket", ticket}});
  if (!reply) return Err{reply.error()};
  const Json& value = *reply;
  const Json* user = nullptr;
  if (value.is_object()) {
    const auto it = value.find("user");
    if (it != value.end() && it->is_object()) user = &*it;
  }
  const std::string* id = user ? string_member(*user, "id") : nullptr;
  const std::string* token = string_member(value, "token");
  const std::string* refresh = string_member(value, "refreshToken");
  if (id == nullptr || id->empty() || token == nullptr || refresh == nullptr) {
    return Err{NetFailure::BadReply};
  }
  return ClientSessionReply{*id, *token, *refresh};
}

void send_logout(const SigninClient& client, std::string_view refresh_token) {
  if (!sendable(refresh_token)) return;
  const Json body{{"everywhere", true}, {"refreshToken", refresh_token}};
  // Best effort: neither the status nor the body is looked at.
  (void)client.post("/api/auth/logout", body.dump(), {}, /*read_body=*/false);
}

}  // namespace tovik::signin
