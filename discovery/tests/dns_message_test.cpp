/*
 * Checks the bytes of a reverse query and how answers to it are read, without a network. query()
 * builds the question, pointerAnswer makes a reply from it, some tests then patch single bytes at
 * offsets counted from firstRecord and recordData, and read() parses the result against the same
 * ID and name. The offsets hold only while `asked` is the question's name and the record's own
 * name is a two-byte pointer.
 */
#include "discovery/dns_message.h"
#include "name_responder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

using discovery::PointerAnswer;
using Kind = discovery::PointerAnswer::Kind;
using loopback::Lie;
using loopback::pointerAnswer;

constexpr std::uint16_t id = 0x1234;
// Must stay above the two offsets: they are computed from its size at start-up, in order of
// definition. Its 25 characters put firstRecord at 43 and recordData at 55.
const std::string asked = "23.1.168.192.in-addr.arpa";
// Where an answer's parts begin: its first record, after the header and the question (the
// name's wire form is two bytes longer than its text), and that record's data.
const std::size_t firstRecord = 12 + asked.size() + 2 + 4;
// A record's fixed part is 12 bytes here: name pointer 2, type 2, class 2, time to live 4, data
// length 2. The low byte of the length is therefore at recordData - 1.
const std::size_t recordData = firstRecord + 12;

std::string query() {
    auto bytes = discovery::pointerQuery(id, asked, true);
    return {bytes.begin(), bytes.end()};
}

PointerAnswer read(const std::string& datagram) {
    return discovery::readPointerAnswer(
        std::span(reinterpret_cast<const unsigned char*>(datagram.data()), datagram.size()), id,
        asked);
}

TEST(DnsMessage, QueryAsksForThePointerOfTheReverseName) {
    EXPECT_EQ(discovery::reverseName(asio::ip::make_address_v4("192.168.1.23")), asked);
    auto recursive = query();
    auto plain = discovery::pointerQuery(id, asked, false);
    EXPECT_EQ(recursive.substr(0, 12), std::string("\x12\x34\x01\x00\0\x01\0\0\0\0\0\0", 12));
    EXPECT_EQ(plain[2], 0) << "an mDNS query asks for no recursion";
    // The literals are split after each length byte because a hex escape would swallow the digits
    // of the label that follows. The explicit 31 (27 for the name, 4 for type and class) keeps the
    // zero bytes.
    EXPECT_EQ(recursive.substr(12), std::string("\x02" "23\x01" "1\x03" "168\x03" "192\x07"
                                                "in-addr\x04" "arpa\0\0\x0c\0\x01", 31));
}

TEST(DnsMessage, ReadsTheNameOfATrueAnswer) {
    struct Case {
        const char* what;
        std::string answer;
        PointerAnswer expected;
    };
    auto cname = [] {
        // 23.1.168.192.in-addr.arpa CNAME 23.0-25.1.168.192.in-addr.arpa, whose PTR names it.
        auto answer = pointerAnswer(query(), std::nullopt);
        // The low byte of the header's answer count: the reply was made without a record, and two
        // are appended by hand.
        answer[7] = 2;
        answer += std::string("\xc0\x0c\0\x05\0\x01\0\0\0\x3c\0\x0a\x02" "23\x04" "0-25\xc0\x0f", 22);
        answer += std::string("\xc0\0\0\x0c\0\x01\0\0\0\x3c\0\x0c\x06" "sensor\x03" "lan\0", 24);
        // The second record starts 22 bytes after the first, and this is the low byte of its name
        // pointer. Set to 55, it names the CNAME's target, so the PTR is found only by following
        // the alias.
        answer[firstRecord + 22 + 1] = static_cast<char>(recordData);
        return answer;
    };
    // In the last case the two bytes C2 85 are one C1 control and become a single U+FFFD, while
    // U+202E, a formatting character and not a control, is kept.
    Case cases[] = {
        {"a DNS server's", pointerAnswer(query(), "kitchen-sensor.lan"), {Kind::Name, "kitchen-sensor.lan"}},
        {"an mDNS responder's, with the cache-flush bit",
         [] { auto a = pointerAnswer(query(), "kitchen-sensor.local"); a[firstRecord + 4] |= '\x80'; return a; }(),
         {Kind::Name, "kitchen-sensor.local"}},
        {"the question in other case", pointerAnswer(query(), "x", {.question = "23.1.168.192.IN-ADDR.ARPA"}),
         {Kind::Name, "x"}},
        {"through a CNAME", cname(), {Kind::Name, "sensor.lan"}},
        {"no such name", pointerAnswer(query(), std::nullopt, {.rcode = 3}), {Kind::NoName, ""}},
        {"no record", pointerAnswer(query(), std::nullopt), {Kind::NoName, ""}},
        {"markup, kept as text", pointerAnswer(query(), "<b>x</b>&amp;"), {Kind::Name, "<b>x</b>&amp;"}},
        {"control characters and bytes that are not UTF-8",
         pointerAnswer(query(), std::string("a\nb\x1b\x7f\xc2\x85\xff\xe2\x80\xae" "c\xf0\x9f\x98\x80", 16)),
         {Kind::Name, "a\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFD\u202Ec\U0001F600"}},
    };
    for (const auto& c : cases) {
        auto answer = read(c.answer);
        EXPECT_EQ(answer.kind, c.expected.kind) << c.what;
        EXPECT_EQ(answer.name, c.expected.name) << c.what;
    }
}

TEST(DnsMessage, TakesNothingButAWellFormedAnswerToItsQuestion) {
    auto answer = pointerAnswer(query(), "kitchen-sensor.lan");
    auto withByte = [&](std::size_t at, char value) {
        // Copies the good answer each time, so a case differs from it in one byte and can be
        // refused for that alone.
        auto changed = answer;
        changed[at] = value;
        return changed;
    };
    // The record's data, two bytes long, is a pointer: to itself, or to a name after it.
    auto looping = answer.substr(0, recordData) + "\xc0" + static_cast<char>(recordData);
    // The length must shrink to the pointer's two bytes, or the record would be refused as too
    // long before the loop is met.
    looping[recordData - 1] = 2;
    auto forward = answer.substr(0, recordData) + "\xc0" + static_cast<char>(recordData + 2) + "\x01x";
    // Added by itself because appending a literal stops at its first zero byte. The name after the
    // record is thus complete, and only the pointer's direction is wrong.
    forward += '\0';
    forward[recordData - 1] = 2;
    // The text has 256 characters, 258 bytes on the wire, which is over the protocol's limit of
    // 255, though each label keeps within 63.
    auto tooLong = pointerAnswer(query(), std::string(60, 'a') + "." + std::string(60, 'b') + "." +
                                              std::string(60, 'c') + "." + std::string(60, 'd') +
                                              "." + std::string(12, 'e'));
    std::pair<const char*, std::string> unrelated[] = {
        {"another ID", pointerAnswer(query(), "x", {.idOffset = 1})},
        {"another question", pointerAnswer(query(), "x", {.question = "24.1.168.192.in-addr.arpa"})},
        {"no question", pointerAnswer(query(), "x", {.noQuestion = true})},
        {"a query, not an answer", query()},
        {"a server's failure", pointerAnswer(query(), std::nullopt, {.rcode = 2})},
        {"another opcode", withByte(2, '\x8c')},
        {"cut short in its record", answer.substr(0, answer.size() - 4)},
        {"cut short in its header", answer.substr(0, 11)},
        {"a record longer than the datagram", withByte(recordData - 1, '\x40')},
        {"a pointer to itself", looping},
        {"a pointer forward", forward},
        {"a name of 300 bytes", tooLong},
        {"an extended label type", withByte(recordData, '\x4f')},
        {"nothing", ""},
    };
    for (const auto& [what, datagram] : unrelated)
        EXPECT_EQ(read(datagram).kind, Kind::Unrelated) << what;
}

} // namespace
