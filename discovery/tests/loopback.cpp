#include "loopback.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace loopback {
namespace {

bool writeFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file.flush());
}

std::optional<std::string> bringLoopbackUp() {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    bool ok = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    std::string reason = ok ? "" : std::string("cannot bring lo up: ") + std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    return ok ? std::nullopt : std::optional(reason);
}

} // namespace

std::optional<std::string> enterPrivateNetwork() {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNET) != 0)
            return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
    } else {
        auto uid = std::to_string(::getuid());
        auto gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return std::string("unshare(CLONE_NEWUSER|CLONE_NEWNET) failed: ") +
                   std::strerror(errno);
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return std::string("cannot map this user into the new user namespace");
    }
    return bringLoopbackUp();
}

std::optional<std::string> mountOwnSysfs() {
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
    // Private first, so that the new /sys stays in this process's mount namespace. /sys,
    // not /: in a chroot, / is no mount point and cannot be made private.
    if (::mount(nullptr, "/sys", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        return std::string("cannot mount a sysfs of this network namespace: ") +
               std::strerror(errno);
    return std::nullopt;
}

std::vector<std::string> openDescriptors() {
    std::vector<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code closedMeanwhile;
        auto target = std::filesystem::read_symlink(entry.path(), closedMeanwhile).string();
        if (target.starts_with("socket:") || target.starts_with("anon_inode:"))
            held.push_back(std::move(target));
    }
    std::ranges::sort(held);
    return held;
}

Server::Server(Reply reply, const std::string& address, std::uint16_t port)
    : reply(std::move(reply)), acceptor(io, {asio::ip::make_address(address), port}),
      boundPort(acceptor.local_endpoint().port()) {
    asio::co_spawn(io, acceptLoop(), asio::detached);
    thread = std::thread([this] { io.run(); });
}

Server::~Server() {
    io.stop();
    thread.join();
}

std::vector<Visit> Server::visits() const {
    std::lock_guard lock(mutex);
    return seen;
}

int Server::mostOpenAtOnce() const {
    std::lock_guard lock(mutex);
    return openMost;
}

bool Server::waitForVisits(std::size_t count, std::chrono::milliseconds timeout) const {
    return waitUntil([&](const auto& visits) { return visits.size() >= count; }, timeout);
}

bool Server::waitUntilAllClosed(std::chrono::milliseconds timeout) const {
    return waitUntil(
        [](const auto& visits) {
            return std::ranges::all_of(visits,
                                       [](const Visit& v) { return v.peerClosed.has_value(); });
        },
        timeout);
}

bool Server::waitUntil(const std::function<bool(const std::vector<Visit>&)>& done,
                       std::chrono::milliseconds timeout) const {
    for (auto deadline = Clock::now() + timeout; !done(visits());) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

asio::awaitable<void> Server::acceptLoop() {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(discovery::noThrow);
        if (error)
            continue;
        std::size_t visit;
        {
            std::lock_guard lock(mutex);
            asio::error_code ignored;
            seen.push_back({socket.local_endpoint(ignored).address().to_string(),
                            {},
                            Clock::now(),
                            std::nullopt});
            visit = seen.size() - 1;
            countClosesAlreadyPending();
            open.emplace(visit, socket.native_handle());
            openMost = std::max(openMost, static_cast<int>(open.size()));
        }
        asio::co_spawn(io, serve(std::move(socket), visit), asio::detached);
    }
}

void Server::countClosesAlreadyPending() {
    // A client's close reaches this end before its next connect does, but serve() may
    // not have run yet to notice it. Count the close now, or a freed slot's next
    // connection would look like one more open at once.
    std::erase_if(open, [](const auto& connection) {
        pollfd peer{connection.second, POLLRDHUP, 0};
        return ::poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR));
    });
}

asio::awaitable<void> Server::serve(asio::ip::tcp::socket socket, std::size_t visit) {
    std::string request;
    auto [readError, length] = co_await asio::async_read_until(
        socket, asio::dynamic_buffer(request, 4096), "\r\n\r\n", discovery::noThrow);
    // A client that closed before its request was read is gone; read no more, since in
    // this Asio a read after end of stream can stay pending for ever.
    if (!readError) {
        {
            std::lock_guard lock(mutex);
            seen[visit].request = request;
        }
        co_await answer(socket);
    }
    asio::error_code ignored;
    socket.close(ignored);
    std::lock_guard lock(mutex);
    seen[visit].peerClosed = Clock::now();
    open.erase(visit);
}

asio::awaitable<void> Server::answer(asio::ip::tcp::socket& socket) {
    asio::steady_timer timer(io);
    for (const auto& step : reply.steps) {
        timer.expires_after(step.delay);
        co_await timer.async_wait(discovery::noThrow);
        auto [writeError, written] =
            co_await asio::async_write(socket, asio::buffer(step.bytes), discovery::noThrow);
        if (writeError)
            break;
    }
    asio::error_code ignored;
    if (!reply.holdOpen)
        socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // Drain until the client closes, to learn when it did.
    std::array<char, 4096> sink;
    for (;;) {
        auto [error, n] = co_await socket.async_read_some(asio::buffer(sink), discovery::noThrow);
        if (error)
            break;
    }
}

SilentHost::SilentHost() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 0) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    boundPort = ntohs(address.sin_port);
    // With a backlog of 0 the queue holds one connection; once it is taken, the kernel
    // drops every further SYN.
    filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (filler < 0 || ::connect(filler, reinterpret_cast<sockaddr*>(&address), length) != 0)
        throw std::runtime_error("cannot fill the accept queue");
}

SilentHost::~SilentHost() {
    ::close(filler);
    ::close(listener);
}

Outcome run(std::function<asio::awaitable<void>(discovery::ResultsChannel&)> task,
            std::chrono::milliseconds readerDelay) {
    asio::io_context io;
    discovery::ResultsChannel resultsChan(io);
    Outcome outcome;
    auto start = Clock::now();
    asio::co_spawn(io, task(resultsChan), [&](std::exception_ptr) {
        outcome.finished = true;
        outcome.elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // Queued behind the reader's last receive, which completed with the final send.
        asio::post(io, [&] { io.stop(); });
    });
    auto reader = [&]() -> asio::awaitable<void> {
        asio::steady_timer pause(io, readerDelay);
        co_await pause.async_wait(discovery::noThrow);
        for (;;) {
            auto [error, result] = co_await resultsChan.async_receive(discovery::noThrow);
            if (error)
                co_return;
            outcome.results.push_back(std::move(result));
        }
    };
    asio::co_spawn(io, reader(), asio::detached);
    io.run_for(10s);
    return outcome;
}

} // namespace loopback
