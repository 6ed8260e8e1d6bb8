// Path arithmetic on POSIX path texts, as the shell's path group answers it:
// no file is touched and no link is followed; "." and ".." are resolved by
// the text alone. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::shell::path {

// Starts with "/".
bool is_absolute(std::string_view path);

// Empty and "." components dropped, ".." taking away the component before it
// (above the root it is dropped, at the start of a relative path it stays),
// no trailing "/". The empty path is ".".
std::string normalize(std::string_view path);

// The non-empty parts joined with "/" and normalised; a later absolute part
// does not start afresh. No parts at all give ".".
std::string join(const std::vector<std::string>& parts);

// From `working_directory` through each part in turn, an absolute part
// starting afresh; normalised, so always absolute when the working
// directory is.
std::string resolve(const std::vector<std::string>& parts, std::string_view working_directory);

// Everything before the last component: "/a/b/" -> "/a", "a" -> ".", "/" -> "/".
std::string dirname(std::string_view path);

// The last component, trailing "/" ignored ("/" -> ""). With `ext` ("txt" or
// ".txt"), that extension is taken off when the name ends with it and holds
// more than it.
std::string basename(std::string_view path, std::optional<std::string_view> ext = std::nullopt);

// The last component's extension without its dot: "y.tar.gz" -> "gz". A name
// without a dot, starting with its only dot (".bashrc") or ending in a dot has
// none: "".
std::string extname(std::string_view path);

}  // namespace tovik::shell::path
