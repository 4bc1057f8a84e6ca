#pragma once

#include "discovery/device_recognizer.h"
#include "discovery/scan_result.h"

#include <asio/awaitable.hpp>
#include <asio/read_until.hpp>

#include <cstring>
#include <string>
#include <utility>

namespace discovery {

inline constexpr int maxLines = 100;
/// A line together with its LF must fit in this many bytes.
inline constexpr std::size_t maxLineBytes = 64 * 1024;

/// Ends a line at its LF. memchr finds it several times faster than the generic search
/// of read_until(..., '\n'); a dynamic_buffer over a string is one contiguous block.
struct LineEnd {
    template <typename Iterator>
    std::pair<Iterator, bool> operator()(Iterator begin, Iterator end) const {
        if (begin == end)
            return {end, false};
        const char* first = &*begin;
        const void* lf = std::memchr(first, '\n', static_cast<std::size_t>(end - begin));
        if (!lf)
            return {end, false};
        return {begin + (static_cast<const char*>(lf) - first + 1), true};
    }
};

} // namespace discovery

template <> struct asio::is_match_condition<discovery::LineEnd> : std::true_type {};

namespace discovery {

/// Reads a reply from `stream` line by line into `recognizer` until end of stream, a read
/// error, a line longer than maxLineBytes, maxLines lines, or a settled recognizer. A CR
/// before the LF is dropped; a last line without LF counts at end of stream. A template
/// only so that tests can feed it a stream other than a socket.
template <typename AsyncReadStream>
asio::awaitable<void> readReply(AsyncReadStream& stream, DeviceRecognizer& recognizer) {
    // Room for one byte more than a line may take: a last line of exactly maxLineBytes
    // without LF must still fit until end of stream shows that it is the last.
    constexpr std::size_t bufferBytes = maxLineBytes + 1;
    std::string buffer;
    for (int linesRead = 0;;) {
        auto [readError, lineEnd] = co_await asio::async_read_until(
            stream, asio::dynamic_buffer(buffer, bufferBytes), LineEnd{}, noThrow);
        // Only end of stream leaves a last line without LF worth taking; any other
        // error (deadline, over-long line, reset) ends reading with what was taken.
        bool lastLine = readError == asio::error::eof && !buffer.empty();
        if ((readError && !lastLine) || lineEnd > maxLineBytes || linesRead == maxLines)
            co_return;
        std::string_view line(buffer.data(), lastLine ? buffer.size() : lineEnd - 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        recognizer.takeLine(line);
        ++linesRead;
        if (lastLine || recognizer.settled())
            co_return;
        buffer.erase(0, lineEnd);
    }
}

} // namespace discovery
