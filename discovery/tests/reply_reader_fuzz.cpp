// libFuzzer target: feeds arbitrary replies, cut into arbitrary chunks, through the probe's
// own reply reader and recognizer, and checks the model found against a plain reading of
// the rule written out below.
//
// Input: 4 bytes seeding the chunk sizes, then the reply. In the reply, 0xFE followed by
// two bytes n and a byte b stands for n + 1 copies of b, so that lines of 64 KiB and more
// fit in small inputs; anything else is taken as it is.
#include "discovery/reply_reader.h"

#include <asio/async_result.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t maxReplyBytes = 8 * 1024 * 1024;

/// A read stream over a fixed reply that hands it out in chunks of pseudo-random size,
/// then reports end of stream, as a socket would.
class ChunkedReply {
public:
    using executor_type = asio::io_context::executor_type;

    ChunkedReply(executor_type executor, std::string_view reply, std::uint32_t seed)
        : executor(executor), rest(reply), state(seed | 1) {}

    executor_type get_executor() { return executor; }

    template <typename MutableBuffers, typename Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return asio::async_initiate<Token, void(asio::error_code, std::size_t)>(
            [this](auto handler, const MutableBuffers& buffers) {
                asio::error_code error;
                std::size_t taken = 0;
                // As on a socket, an empty read succeeds at once even at end of stream;
                // read_until issues one to complete asynchronously.
                if (asio::buffer_size(buffers) > 0 && rest.empty()) {
                    error = asio::error::eof;
                } else {
                    auto chunk = std::min(rest.size(), nextChunkSize());
                    taken = asio::buffer_copy(buffers, asio::buffer(rest.data(), chunk));
                    rest.remove_prefix(taken);
                }
                asio::post(executor, [handler = std::move(handler), error, taken]() mutable {
                    std::move(handler)(error, taken);
                });
            },
            token, buffers);
    }

private:
    // Mostly small chunks, now and then a large one: line ends land anywhere in them.
    std::size_t nextChunkSize() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % 8 == 0 ? 1 + state % 100000 : 1 + state % 300;
    }

    executor_type executor;
    std::string_view rest;
    std::uint32_t state;
};

std::string expand(const std::uint8_t* data, std::size_t size) {
    std::string reply;
    for (std::size_t i = 0; i < size && reply.size() < maxReplyBytes; ++i) {
        if (data[i] == 0xFE && i + 3 < size) {
            reply.append((data[i + 1] << 8 | data[i + 2]) + 1, static_cast<char>(data[i + 3]));
            i += 3;
        } else {
            reply += static_cast<char>(data[i]);
        }
    }
    return reply;
}

// The rule, as plainly as it can be said. Lines end at LF, and a CR before the LF is
// dropped. A line and its LF must fit in 65,536 bytes, or reading stops there. A last line
// without LF counts at end of stream if it fits. At most 100 lines are taken. The taken
// lines, joined with LF and lower-cased, are searched for the models in table order.
std::string expectedModel(const std::string& reply) {
    std::string text;
    std::size_t start = 0;
    for (int taken = 0; taken < 100 && start < reply.size(); ++taken) {
        std::size_t lf = reply.find('\n', start);
        std::size_t end = lf == std::string::npos ? reply.size() : lf + 1;
        if (end - start > 65536)
            break;
        std::string line = reply.substr(start, lf == std::string::npos ? end - start : lf - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line + "\n";
        start = end;
    }
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (text.find("quendra basic") != std::string::npos)
        return "Quendra Basic";
    if (text.find("trevix sensor") != std::string::npos)
        return "Trevix Sensor";
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    std::uint32_t seed = data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t{data[3]} << 24;
    auto reply = expand(data + 4, size - 4);

    asio::io_context io;
    ChunkedReply stream(io.get_executor(), reply, seed);
    discovery::DeviceRecognizer recognizer;
    bool finished = false;
    asio::co_spawn(io, discovery::readReply(stream, recognizer),
                   [&](std::exception_ptr) { finished = true; });
    io.run();

    auto expected = expectedModel(reply);
    if (!finished || recognizer.deviceName() != expected) {
        std::fprintf(stderr, "reader %s, found \"%s\", expected \"%s\" in a reply of %zu bytes\n",
                     finished ? "finished" : "did not finish", recognizer.deviceName().c_str(),
                     expected.c_str(), reply.size());
        std::abort();
    }
    return 0;
}
