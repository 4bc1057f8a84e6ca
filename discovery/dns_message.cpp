/*
 * Builds PTR queries and decides what a received datagram says to one. Nothing is kept between the
 * two steps, so the caller must hand readPointerAnswer the same id and name it gave pointerQuery.
 * Reading moves one offset through the header, the question and the answer records, and a record
 * that can't be read makes the whole datagram Unrelated. PTR and CNAME records are collected first
 * and matched afterwards, so their order doesn't matter. Names are compared as lists of raw labels
 * and become text only in the result.
 */
#include "discovery/dns_message.h"

#include <algorithm>
#include <optional>

namespace discovery {
namespace {

constexpr std::size_t headerBytes = 12;
constexpr std::size_t maxNameBytes = 255; // in wire form, the final zero included
constexpr std::uint16_t typeCname = 5;
constexpr std::uint16_t typePtr = 12;
constexpr std::uint16_t classIn = 1;
// mDNS uses the class's top bit for "unicast response" in questions and "cache flush" in
// answers (RFC 6762, 5.4 and 10.2).
constexpr std::uint16_t classMask = 0x7fff;
constexpr std::uint16_t flagResponse = 0x8000;
constexpr std::uint16_t flagRecursionDesired = 0x0100;
constexpr int rcodeNoError = 0;
constexpr int rcodeNameError = 3;
// CNAME records followed from the question's name to its PTR record.
constexpr int maxAliases = 8;

using Labels = std::vector<std::string>;

// The labels of a name written with dots. By hand: clang 14, which builds the fuzz
// targets, cannot compile libstdc++ 12's views::split.
Labels labelsOf(std::string_view name) {
    Labels labels;
    for (std::size_t start = 0;;) {
        auto dot = name.find('.', start);
        // At the last label `dot` is npos, and substr cuts the huge length down to what is left. A
        // name ending in a dot would yield an extra empty label, so names come here without one.
        labels.emplace_back(name.substr(start, dot - start));
        if (dot == std::string_view::npos)
            return labels;
        start = dot + 1;
    }
}

void putUint16(std::vector<unsigned char>& out, std::uint16_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value & 0xff));
}

bool sameLabels(const Labels& a, const Labels& b) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return std::ranges::equal(a, b, [&](const std::string& x, const std::string& y) {
        return std::ranges::equal(x, y, {}, lower, lower);
    });
}

/// Bounds-checked reading of one datagram.
class Message {
public:
    explicit Message(std::span<const unsigned char> bytes) : bytes(bytes) {}

    std::optional<std::uint16_t> uint16At(std::size_t offset) const {
        if (offset + 2 > bytes.size())
            return std::nullopt;
        return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
    }

    /// The name at `offset`; `next` becomes the offset just after it where it stands. Each
    /// compression pointer must point before the name and before the last one followed, so
    /// that no name loops.
    std::optional<Labels> nameAt(std::size_t offset, std::size_t& next) const {
        Labels labels;
        // `nameBytes` starts at 1 for the final zero, and `jumpedBelow` at the name's own start,
        // so even the first pointer must lead backwards.
        std::size_t position = offset, nameBytes = 1, jumpedBelow = offset;
        bool jumped = false;
        for (;;) {
            if (position >= bytes.size())
                return std::nullopt;
            std::size_t length = bytes[position];
            if ((length & 0xc0) == 0xc0) {
                if (position + 1 >= bytes.size())
                    return std::nullopt;
                // The low 14 bits are an offset from the datagram's start: c0 0c gives 12, the
                // first byte after the header.
                auto target = (length & 0x3f) << 8 | bytes[position + 1];
                // Reading on from a target can reach the same pointer again. Its target is then no
                // longer below `jumpedBelow`, so the name is refused instead of looping.
                if (target >= jumpedBelow)
                    return std::nullopt;
                // Only the first pointer ends the name where it stands; later ones lie elsewhere
                // in the datagram and must not move `next`.
                if (!jumped)
                    next = position + 2;
                jumped = true;
                jumpedBelow = position = target;
                continue;
            }
            if (length & 0xc0) // the label types of RFC 6891, which no name here uses
                return std::nullopt;
            if (length == 0) {
                if (!jumped)
                    next = position + 1;
                return labels;
            }
            nameBytes += 1 + length;
            // A label may end exactly at the datagram's end; the next turn then finds no length
            // byte and fails.
            if (nameBytes > maxNameBytes || position + 1 + length > bytes.size())
                return std::nullopt;
            labels.emplace_back(reinterpret_cast<const char*>(&bytes[position + 1]), length);
            position += 1 + length;
        }
    }

private:
    std::span<const unsigned char> bytes;
};

struct Record {
    Labels owner;
    std::uint16_t type;
    Labels target; // of a PTR or CNAME record
};

// Appends `c` to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // U+FFFD takes this branch and becomes ef bf bd.
        out += static_cast<char>(0xe0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// A label's bytes as text: UTF-8 as it is, each byte of an invalid sequence and each
// control character as U+FFFD.
void appendLabelText(std::string& out, std::string_view label) {
    constexpr char32_t replacement = 0xfffd;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(label[i]); };
    for (std::size_t i = 0; i < label.size();) {
        unsigned char lead = byte(i);
        // Continuation bytes, c0 and c1 (which could only start overlong forms) and f5 upwards
        // can't lead a sequence, so they get length 0.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2
                           : lead >= 0xe0 && lead <= 0xef                 ? 3
                           : lead >= 0xf0 && lead <= 0xf4                 ? 4
                                                                          : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
        bool valid = length != 0 && i + length <= label.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xc0) == 0x80;
            c = c << 6 | (byte(i + k) & 0x3f);
        }
        // Overlong forms, surrogates and what lies beyond Unicode are not UTF-8.
        valid = valid && !(length == 3 && (c < 0x800 || (c >= 0xd800 && c <= 0xdfff))) &&
                !(length == 4 && (c < 0x10000 || c > 0x10ffff));
        if (!valid) {
            appendUtf8(out, replacement);
            // Skips one byte, not the whole claimed length, so valid text after a broken sequence
            // survives: e2 82 41 becomes two U+FFFD and then "A".
            ++i;
            continue;
        }
        bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        appendUtf8(out, control ? replacement : c);
        i += length;
    }
}

std::string nameText(const Labels& labels) {
    std::string text;
    for (const auto& label : labels) {
        if (!text.empty())
            text += '.';
        appendLabelText(text, label);
    }
    return text;
}

} // namespace

std::string reverseName(const asio::ip::address_v4& address) {
    auto bytes = address.to_bytes();
    std::string name;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        name += std::to_string(*byte) + '.';
    return name + "in-addr.arpa";
}

std::vector<unsigned char> pointerQuery(std::uint16_t id, std::string_view name,
                                        bool recursion) {
    std::vector<unsigned char> query;
    putUint16(query, id);
    putUint16(query, recursion ? flagRecursionDesired : 0);
    for (std::uint16_t count : {1, 0, 0, 0}) // one question, no records
        putUint16(query, count);
    // Each label goes out behind its length byte: "a.b" becomes 1 a 1 b, then the zero below.
    // Labels must be 1 to 63 bytes long, since a greater length would set the bits that mark a
    // pointer; this isn't checked here.
    for (const auto& label : labelsOf(name)) {
        query.push_back(static_cast<unsigned char>(label.size()));
        query.insert(query.end(), label.begin(), label.end());
    }
    query.push_back(0);
    putUint16(query, typePtr);
    putUint16(query, classIn);
    return query;
}

PointerAnswer readPointerAnswer(std::span<const unsigned char> datagram, std::uint16_t id,
                                std::string_view name) {
    Message message(datagram);
    auto flags = message.uint16At(2);
    auto questions = message.uint16At(4);
    auto answers = message.uint16At(6);
    // The size test must come first: it guarantees that `flags` and `answers` hold values where
    // they are dereferenced. The four bits from bit 11 are the opcode, 0 for a standard query.
    if (datagram.size() < headerBytes || message.uint16At(0) != id || !(*flags & flagResponse) ||
        (*flags >> 11 & 0xf) != 0 || questions != 1)
        return {};
    int rcode = *flags & 0xf;
    if (rcode != rcodeNoError && rcode != rcodeNameError)
        return {}; // a server's failure says nothing of the name: another may know it

    auto asked = labelsOf(name);
    std::size_t offset = headerBytes;
    // `offset` can serve as both arguments because the first is passed by value. If the name is
    // unreadable, the two reads below are still bounds-checked and the test after them rejects the
    // datagram.
    auto question = message.nameAt(offset, offset);
    auto questionType = message.uint16At(offset);
    auto questionClass = message.uint16At(offset + 2);
    if (!question || !sameLabels(*question, asked) || questionType != typePtr ||
        !questionClass || (*questionClass & classMask) != classIn)
        return {};
    offset += 4;
    if (rcode == rcodeNameError)
        return {PointerAnswer::Kind::NoName, {}};

    std::vector<Record> records;
    // The count is the sender's claim, but each record takes at least 11 bytes, so a false one
    // soon runs off the datagram's end and fails.
    for (int i = 0; i < *answers; ++i) {
        auto owner = message.nameAt(offset, offset);
        auto type = message.uint16At(offset);
        auto recordClass = message.uint16At(offset + 2);
        // After the owner come type (2 bytes), class (2), time to live (4) and data length (2), so
        // the length is at 8 and the data at 10.
        auto dataLength = message.uint16At(offset + 8);
        if (!owner || !type || !recordClass || !dataLength)
            return {};
        auto dataStart = offset + 10, dataEnd = dataStart + *dataLength;
        if (dataEnd > datagram.size())
            return {};
        if ((*type == typePtr || *type == typeCname) && (*recordClass & classMask) == classIn) {
            std::size_t targetEnd = dataStart;
            auto target = message.nameAt(dataStart, targetEnd);
            // The name must fill the record's data exactly. A compressed one counts only the bytes
            // up to and including its first pointer.
            if (!target || targetEnd != dataEnd)
                return {};
            records.push_back({std::move(*owner), *type, std::move(*target)});
        }
        offset = dataEnd;
    }

    auto wanted = asked;
    // Looks up the asked name and then up to eight aliases. With "a" CNAME "b" and "b" PTR "host",
    // the first turn moves `wanted` to "b" and the second returns "host". CNAMEs that form a
    // circle use up the turns and end as NoName.
    for (int alias = 0; alias <= maxAliases; ++alias) {
        auto found = std::ranges::find_if(records, [&](const Record& record) {
            return record.type == typePtr && sameLabels(record.owner, wanted);
        });
        if (found != records.end()) {
            // An empty target is the root name, which names no host.
            if (found->target.empty())
                break;
            return {PointerAnswer::Kind::Name, nameText(found->target)};
        }
        auto cname = std::ranges::find_if(records, [&](const Record& record) {
            return record.type == typeCname && sameLabels(record.owner, wanted);
        });
        if (cname == records.end())
            break;
        wanted = cname->target;
    }
    return {PointerAnswer::Kind::NoName, {}};
}

} // namespace discovery
