#pragma once
// A content file that cannot be used. The message names the file, the field and what was expected, e.g.
// "content/levels.json: career[3].stops[1].position: expected an array of 3 numbers".

#include <stdexcept>
#include <string>

#include "loaders/SafeText.h"

namespace game {

class ContentError : public std::runtime_error {
public:
    // Control bytes in the message (from a file name or a field) are escaped, and a message swollen by a
    // long value is cut.
    explicit ContentError(const std::string& message) : std::runtime_error(Clip(message, 600)) {}
};

}  // namespace game
