#pragma once
// Text from outside (content files, scripts, flags) shown in a message: control bytes escaped so they cannot
// drive the terminal, and long values cut so one bad field cannot bury the message.

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// `text` with control bytes (C0, DEL, C1) and bytes that are not UTF-8 written as \n, \t, \r or \xHH; a
// backslash is written as it is, so ordinary paths read naturally.
std::string Printable(std::string_view text);

// `text` in double quotes, escaped as Printable, cut to about `limit` bytes with "..." and its length when
// longer.
std::string Quote(std::string_view text, std::size_t limit = 40);

// `text` escaped as Printable and cut to about `limit` bytes with "..." (for values already in a notation,
// such as JSON).
std::string Clip(std::string_view text, std::size_t limit = 40);

}  // namespace game
