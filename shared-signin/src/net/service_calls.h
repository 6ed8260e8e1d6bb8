// The four calls of the family service's sign-in API. Every call is one
// blocking POST with a compact JSON body (members in byte order of their
// names), no retries; failures come back as a NetFailure. Tokens and tickets
// are never logged. Any thread; each call blocks for at most the client's
// total time-out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "shared-signin/src/net/http_reply.h"
#include "shared-signin/src/net/signin_client.h"

namespace tovik::signin {

// The checks every call but the revocation shares: 401/403 Refused, any other
// status outside 200..299 Offline, an incomplete or non-JSON body BadReply.
// Any JSON value passes; the callers' field checks judge the rest.
base::Result<nlohmann::json, NetFailure> read_reply(const RawReply& reply);

struct RefreshReply {
  std::string token;          // "token": the access token
  std::string refresh_token;  // "refreshToken"
};
struct TicketReply {
  std::string ticket;  // "ticket": at least 16 bytes
};
struct ClientSessionReply {
  std::string user_id;        // "user"."id": not empty
  std::string token;          // "token"
  std::string refresh_token;  // "refreshToken"
};

// POST /api/auth/refresh {"refreshToken":...}
base::Result<RefreshReply, NetFailure> refresh_tokens(const SigninClient& client,
                                                      std::string_view refresh_token);

// POST /api/sso/ticket {"panel":"fenu-desktop"} with "Authorization: Bearer
// <access token>". A token holding a control byte (other than tab) or 0x7F
// cannot go into a header: Offline, and nothing is sent.
base::Result<TicketReply, NetFailure> mint_ticket(const SigninClient& client,
                                                  std::string_view access_token);

// POST /api/sso/client-session {"ticket":...}
base::Result<ClientSessionReply, NetFailure> exchange_ticket(const SigninClient& client,
                                                             std::string_view ticket);

// POST /api/auth/logout {"everywhere":true,"refreshToken":...}; best effort:
// the reply is neither read nor judged and a failure is ignored.
void send_logout(const SigninClient& client, std::string_view refresh_token);

}  // namespace tovik::signin
