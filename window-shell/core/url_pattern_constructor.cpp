// The constructor-string parser of the URL Pattern standard: walks the tokens
// of a whole pattern ("https://*.example.com:8080/path?query#hash") and cuts
// it into its components, leaving groups ("{...}") and escapes intact for the
// pattern-string parser of each component.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "window-shell/core/url_pattern.h"
#include "window-shell/core/url_pattern_canonical.h"
#include "window-shell/core/url_pattern_tokenizer.h"

namespace tovik::shell {
namespace {

using url_pattern::Token;
using url_pattern::TokenType;

// The order is part of the logic: before() compares the numeric values, so the states must follow
// the order of the components in a URL.
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

std::optional<UrlComponent> component_of(State state) {
  switch (state) {
    case State::Protocol: return UrlComponent::Protocol;
    case State::Username: return UrlComponent::Username;
    case State::Password: return UrlComponent::Password;
    case State::Hostname: return UrlComponent::Hostname;
    case State::Port: return UrlComponent::Port;
    case State::Pathname: return UrlComponent::Pathname;
    case State::Search: return UrlComponent::Search;
    case State::Hash: return UrlComponent::Hash;
    // Init, Authority and Done collect no text of their own, so change_state() stores nothing when
    // it leaves them.
    default: return std::nullopt;
  }
}

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  base::Result<UrlPatternInit> run() {
    while (index_ < tokens_.size()) {
      // State changes and rewinds set this to 0, so the token at the new index_ is looked at under
      // the new state before the walk moves on.
      increment_ = 1;
      if (tokens_[index_].type == TokenType::End) {
        if (state_ == State::Init) {
          // No protocol was found: the whole string is a relative pattern.
          rewind();
          if (is_hash_prefix()) change_state(State::Hash, 1);
          else if (is_search_prefix()) change_state(State::Search, 1);
          else change_state(State::Pathname, 0);
          index_ += increment_;
          continue;
        }
        if (state_ == State::Authority) {
          rewind_and_set_state(State::Hostname);
          index_ += increment_;
          continue;
        }
        change_state(State::Done, 0);
        break;
      }
      // Delimiters inside "{...}" do not end a component, so tokens are skipped up to the closing
      // one. The end token is handled above, so an unclosed group cannot run past it.
      if (group_depth_ > 0) {
        if (is_group_close()) --group_depth_;
        else {
          index_ += increment_;
          continue;
        }
      }
      if (is_group_open()) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (auto status = step(); !status) return base::err(status.error());
      index_ += increment_;
    }
    // This also holds for a host name that change_state() filled in: "mailto:*" gets "" for both
    // host name and port.
    if (result_[UrlComponent::Hostname] && !result_[UrlComponent::Port]) result_[UrlComponent::Port] = "";
    return result_;
  }

 private:
  base::Status step() {
    switch (state_) {
      case State::Init:
        if (is_protocol_suffix()) rewind_and_set_state(State::Protocol);
        break;
      case State::Protocol:
        if (is_protocol_suffix()) {
          // The protocol may itself be a pattern, so it is compiled and tried against the special
          // schemes: "http{s}?" counts as special.
          if (auto status = compute_protocol_matches_special_scheme(); !status) return status;
          State next = State::Pathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = State::Authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            // A special scheme has an authority even without "//"; skip stays 1, for the ":"
            // alone.
            next = State::Authority;
          }
          change_state(next, skip);
        }
        break;
      case State::Authority:
        // Only an "@" tells user information from a host name, and it comes after the text in
        // question. Hence this state just looks ahead, then rewinds to read the same tokens again.
        if (is_identity_terminator()) rewind_and_set_state(State::Username);
        else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) rewind_and_set_state(State::Hostname);
        break;
      case State::Username:
        if (is_password_prefix()) change_state(State::Password, 1);
        else if (is_identity_terminator()) change_state(State::Hostname, 1);
        break;
      case State::Password:
        if (is_identity_terminator()) change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        // Colons within brackets belong to the address: in "[::1]:8080" only the last one starts
        // the port.
        if (is_ipv6_open()) ++ipv6_bracket_depth_;
        else if (is_ipv6_close()) --ipv6_bracket_depth_;
        else if (is_port_prefix() && ipv6_bracket_depth_ == 0) change_state(State::Port, 1);
        else move_on_from(State::Pathname);
        break;
      case State::Port:
        move_on_from(State::Pathname);
        break;
      case State::Pathname:
        move_on_from(State::Search);
        break;
      case State::Search:
        move_on_from(State::Hash);
        break;
      // The fragment runs to the end token; no delimiter ends it.
      case State::Hash:
      case State::Done:
        break;
    }
    return {};
  }

  static bool before(State a, State b) { return static_cast<int>(a) < static_cast<int>(b); }

  // Ends the component at the start of a later one: the "/" of the path,
  // the "?" of the query or the "#" of the fragment, from `earliest` on
  // (Pathname, Search or Hash).
  void move_on_from(State earliest) {
    // The "/" is part of the path, so nothing is skipped, while "?" and "#" are dropped. The
    // guards keep the walk from going back: a "?" within the query is plain text.
    if (earliest == State::Pathname && is_pathname_start()) change_state(State::Pathname, 0);
    else if (earliest != State::Hash && is_search_prefix()) change_state(State::Search, 1);
    else if (is_hash_prefix()) change_state(State::Hash, 1);
  }

  void change_state(State next, std::size_t skip) {
    // Has to come before index_ and component_start_ move, since the text is cut between the two.
    if (auto component = component_of(state_)) result_[*component] = make_component_string();
    // Nothing is filled in on the way to Done, so components after the last one given stay absent
    // and match anything.
    if (state_ != State::Init && next != State::Done) {
      // Components skipped over between two given ones are empty, not
      // wildcards: "https://host?q" has the path "/" and no other.
      if (before(state_, State::Hostname) && !before(next, State::Port) && !result_[UrlComponent::Hostname]) {
        result_[UrlComponent::Hostname] = "";
      }
      if (before(state_, State::Pathname) && !before(next, State::Search) && !result_[UrlComponent::Pathname]) {
        result_[UrlComponent::Pathname] = protocol_matches_special_scheme_ ? "/" : "";
      }
      if (before(state_, State::Search) && next == State::Hash && !result_[UrlComponent::Search]) {
        result_[UrlComponent::Search] = "";
      }
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  // Unlike change_state(), stores no component: the tokens since component_start_ are about to be
  // read again.
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  const Token& safe_token(std::size_t index) const {
    // Looking ahead past the end yields the last token, so tokens_ must not be empty.
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  bool is_non_special_pattern_char(std::size_t index, char32_t value) const {
    const Token& token = safe_token(index);
    // Compares type as well as value, so that a delimiter character that is pattern syntax does
    // not count.
    if (token.value.size() != 1 || token.value[0] != value) return false;
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
           token.type == TokenType::InvalidChar;
  }

  bool is_protocol_suffix() const { return is_non_special_pattern_char(index_, U':'); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(index_ + 1, U'/') && is_non_special_pattern_char(index_ + 2, U'/');
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(index_, U'@'); }
  bool is_password_prefix() const { return is_non_special_pattern_char(index_, U':'); }
  bool is_port_prefix() const { return is_non_special_pattern_char(index_, U':'); }
  bool is_pathname_start() const { return is_non_special_pattern_char(index_, U'/'); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(index_, U'#'); }
  bool is_ipv6_open() const { return is_non_special_pattern_char(index_, U'['); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(index_, U']'); }
  bool is_group_open() const { return tokens_[index_].type == TokenType::Open; }
  bool is_group_close() const { return tokens_[index_].type == TokenType::Close; }

  // "?" starts the query unless it is the modifier of what stands before it.
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(index_, U'?')) return true;
    // The tokenizer may also deliver "?" as a modifier, and the token before it decides. In "/a?b"
    // it follows a plain character and starts the query; in "/:id?" or "*?" it makes the group
    // optional.
    if (tokens_[index_].value != U"?") return false;
    if (index_ == 0) return true;
    TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
           previous != TokenType::Asterisk;
  }

  std::string make_component_string() const {
    // Token indexes are positions in input_, in code points. Cutting from the input rather than
    // joining token values keeps braces and escapes. The current token is left out.
    std::size_t begin = safe_token(component_start_).index;
    std::size_t end = tokens_[index_].index;
    return base::encode_utf8(std::u32string_view(input_).substr(begin, end - begin));
  }

  base::Status compute_protocol_matches_special_scheme() {
    // Needs index_ on the ":" that ends the protocol. The compiled component serves only this
    // test; UrlPattern::create() compiles the text anew.
    auto component = url_pattern::Component::compile(make_component_string(), url_pattern::PatternOptions::defaults(),
                                                      url_pattern::canonicalize_protocol);
    if (!component) return base::err(component.error());
    protocol_matches_special_scheme_ = url_pattern::protocol_matches_special_scheme(*component);
    return {};
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  // Counts tokens, like index_, not code points.
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  int group_depth_ = 0;
  int ipv6_bracket_depth_ = 0;
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::Init;
};

}  // namespace

base::Result<UrlPatternInit> parse_url_pattern_constructor_string(std::string_view input) {
  if (!base::is_valid_utf8(input)) return base::err("pattern is not UTF-8");
  std::u32string code_points = base::decode_utf8(input);
  // Lenient, because a whole URL holds text that is no valid pattern syntax, such as the ":"
  // before "//"; it arrives as InvalidChar, which the delimiter checks accept.
  auto tokens = url_pattern::tokenize(code_points, url_pattern::TokenizePolicy::Lenient);
  if (!tokens) return base::err(tokens.error());
  auto init = ConstructorStringParser(std::move(code_points), std::move(*tokens)).run();
  if (!init) return init;
  if (!(*init)[UrlComponent::Protocol]) return base::err("pattern has no protocol and there is no base URL");
  return init;
}

}  // namespace tovik::shell
