#pragma once
// A content file that cannot be used. The message names the file, the field and what was expected, e.g.
// "content/levels.json: career[3].stops[1].position: expected an array of 3 numbers".

#include <stdexcept>
#include <string>

namespace game {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace game
