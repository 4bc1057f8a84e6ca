#include "loopback.h"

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

std::optional<std::string> tunDevicesUnavailable() {
    int device = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (device < 0)
        return std::string("cannot open /dev/net/tun to make a tun device: ") +
               std::strerror(errno) +
               " (it is root's alone where udev's rule has not opened it to every user)";
    ::close(device);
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

void Server::countClosesAlreadyPending() {
    // A client's close reaches this end before its next connect does, but serve() may
    // not have run yet to notice it. Count the close now, or a freed slot's next
    // connection would look like one more open at once.
    std::erase_if(open, [](const auto& connection) {
        pollfd peer{connection.second, POLLRDHUP, 0};
        return ::poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR));
    });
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

} // namespace loopback
