/*
 * Makes outside text fit to show in a message. Printable walks the bytes once, copying plain ASCII
 * and well-formed UTF-8 and escaping the rest; Quote and Clip share Cut, which shortens first and
 * then passes the piece through Printable.
 */
#include "loaders/SafeText.h"

#include <cstdint>

namespace game {

namespace {

void Escape(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += "\\x";
            // High half first, then low: byte 0x1b becomes \x1b.
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
    }
}

// The length of the UTF-8 sequence at text[i] when it is well formed and not a control character; else 0.
std::size_t GoodSequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    uint32_t code = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 only codes past
    // 0x10ffff, so they fall through to 0.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1 = code >= 0x80 && code <= 0x9f;
    if (overlong || surrogate || c1 || code > 0x10ffff) return 0;
    return length;
}

// The limit counts source bytes before escaping, so the result can be longer than it. A cut
// through the middle of a UTF-8 sequence is harmless: GoodSequence finds it too short and its
// bytes come out as \xHH.
std::string Cut(std::string_view text, std::size_t limit, bool quoted) {
    const bool longer = text.size() > limit;
    std::string out = quoted ? "\"" : "";
    out += Printable(longer ? text.substr(0, limit) : text);
    if (quoted) out += "\"";
    if (longer) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t n = byte >= 0x80 ? GoodSequence(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only one byte is consumed here, so decoding resumes at the very next one and a good
            // character after a bad byte is kept.
            Escape(out, byte);
            ++i;
        }
    }
    return out;
}

std::string Quote(std::string_view text, std::size_t limit) {
    return Cut(text, limit, true);
}

std::string Clip(std::string_view text, std::size_t limit) {
    return Cut(text, limit, false);
}

}  // namespace game
