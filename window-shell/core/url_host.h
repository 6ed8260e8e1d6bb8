// Host parsing for the URL parser: domains (through IDNA), IPv4 in all the
// forms browsers accept (hex, octal, fewer than four parts), IPv6 with
// compression and an embedded IPv4 tail, and opaque hosts of non-special
// schemes. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::shell::url_detail {

// Parses the raw host text of a URL (still percent-encoded, UTF-8) and returns
// its serialisation: a lower-case ASCII domain, dotted-decimal IPv4,
// "[...]" IPv6, or for non-special schemes (`special` false) an opaque host.
base::Result<std::string> parse_host(std::string_view input, bool special);

// IPv4 parsing of an ASCII domain that ends in a number.
base::Result<std::uint32_t> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
// `input` is the text between the brackets.
base::Result<Ipv6Address> parse_ipv6(std::string_view input);
// Lower-case hex pieces with the first longest run of two or more zero pieces
// written as "::"; no brackets.
std::string serialize_ipv6(const Ipv6Address& address);

// True when the last non-empty dot-separated label is a number (decimal, or
// anything the IPv4 number syntax accepts), so the host must parse as IPv4.
bool ends_in_a_number(std::string_view ascii_domain);

}  // namespace tovik::shell::url_detail
