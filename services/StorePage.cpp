/*
 * Checks package identifiers and builds store addresses from those that pass. Address runs the
 * check first, and UrlEncode then leaves the identifier as it is, since every character the check
 * admits is unreserved.
 */
#include "services/StorePage.h"

namespace game {

namespace {
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool StorePage::IsPackageIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    // True while the next character must open a part, so one flag catches a leading dot, a doubled
    // one ("a..b" fails at the second dot) and a trailing one.
    bool partStart = true;
    for (char c : id) {
        if (c == '.') {
            if (partStart) return false;  // empty part, or a leading dot
            partStart = true;
        } else if (partStart) {
            if (!Letter(c)) return false;
            partStart = false;
        } else if (!Letter(c) && !Digit(c) && c != '_') {
            return false;
        }
    }
    return !partStart;  // no trailing dot
}

std::string StorePage::UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up still give table indexes 0 to 15 below; a space (0x20)
    // becomes "%20".
    for (unsigned char c : text) {
        if (Letter(static_cast<char>(c)) || Digit(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string StorePage::Address(std::string_view identifier) {
    if (!IsPackageIdentifier(identifier)) return {};
    return "https://play.google.com/store/apps/details?id=" + UrlEncode(identifier);
}

}  // namespace game
