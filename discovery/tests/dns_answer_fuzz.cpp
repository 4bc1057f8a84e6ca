// libFuzzer target: reads arbitrary datagrams as answers to a reverse query, as a device's
// mDNS responder or a DNS server may send them, and checks that a name read from one is
// text a window can show: valid UTF-8, without control characters, and no longer than the
// longest name.
//
// Input: the datagram. Its first two bytes are also taken as the query's ID and the third
// picks the question, so that answers to the query are found at once.
#include "discovery/dns_message.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Checks that `text` is UTF-8 without C0 or C1 controls.
bool showable(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            c = c << 6 | (next & 0x3f);
        }
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    auto id = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    const char* questions[] = {"23.1.168.192.in-addr.arpa", "1.0.0.127.in-addr.arpa", "a"};
    auto answer = discovery::readPointerAnswer(std::span(data, size), id, questions[data[2] % 3]);
    if (answer.kind == discovery::PointerAnswer::Kind::Name) {
        // 253 characters of at most 3 bytes each (a byte shown as U+FFFD takes 3).
        if (answer.name.empty() || answer.name.size() > 253 * 3 || !showable(answer.name))
            std::abort();
    } else if (!answer.name.empty()) {
        std::abort();
    }
    return 0;
}
