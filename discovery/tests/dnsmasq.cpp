#include "dnsmasq.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

extern char** environ;

namespace loopback {
namespace {

const std::string dnsmasqPath = "/usr/sbin/dnsmasq";

std::string reverseName(const std::string& address) {
    auto bytes = asio::ip::make_address_v4(address).to_bytes();
    std::string name;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        name += std::to_string(*byte) + '.';
    return name + "in-addr.arpa";
}

// Whether something answers on `address`:`port` over UDP: dnsmasq is ready. Gives up at
// once when `server` has ended.
bool answers(const std::string& address, unsigned short port, pid_t server) {
    asio::io_context io;
    asio::ip::udp::socket socket(io, asio::ip::udp::v4());
    socket.connect({asio::ip::make_address(address), port});
    // A query for the root's NS records; any answer will do.
    const unsigned char query[] = {0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1};
    socket.non_blocking(true);
    unsigned char reply[512];
    for (int attempt = 0; attempt < 100; ++attempt) {
        asio::error_code error;
        socket.send(asio::buffer(query), 0, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        socket.receive(asio::buffer(reply), 0, error);
        if (!error)
            return true;
        if (::waitpid(server, nullptr, WNOHANG) == server)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The last line dnsmasq wrote before it gave up ("failed to change group-id to dip: ..."),
// without its "dnsmasq[PID]: " prefix.
std::string lastWords(std::FILE* log) {
    std::rewind(log);
    std::string line, last;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, log)) {
        line += buffer;
        if (line.ends_with('\n')) {
            line.pop_back();
            if (line != "dnsmasq: FAILED to start up" && !line.ends_with("]: FAILED to start up"))
                last = line;
            line.clear();
        }
    }
    if (auto colon = last.find("]: "); colon != std::string::npos)
        last.erase(0, colon + 3);
    return last;
}

} // namespace

Dnsmasq::Dnsmasq(const std::string& address, unsigned short port,
                 const std::map<std::string, std::string>& names) {
    if (!std::filesystem::exists(dnsmasqPath)) {
        whyNot = "dnsmasq is not installed (scripts/setup.sh installs it)";
        return;
    }
    // Its log, on its standard error, holds the reason should it not start.
    std::vector<std::string> arguments{dnsmasqPath, "--keep-in-foreground", "--conf-file=/dev/null",
                                       "--no-resolv", "--no-hosts", "--bind-interfaces",
                                       "--listen-address=" + address,
                                       "--port=" + std::to_string(port), "--pid-file=",
                                       "--log-facility=-"};
    for (const auto& [named, name] : names)
        arguments.push_back("--ptr-record=" + reverseName(named) + "," + name);
    // As root, dnsmasq drops to a user and group of its own: the dnsmasq user, which a machine
    // without dnsmasq's service lacks, and the group dip, which a user namespace's root has
    // no right to take. It keeps its own instead.
    if (::geteuid() == 0) {
        arguments.push_back("--user=root");
        arguments.push_back("--group=");
    }
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(std::tmpfile(), std::fclose);
    if (!log) {
        whyNot = std::string("cannot make dnsmasq's log: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_adddup2(&files, ::fileno(log.get()), STDERR_FILENO);
    int error = ::posix_spawn(&server, dnsmasqPath.c_str(), &files, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&files);
    if (error) {
        whyNot = std::string("cannot start dnsmasq: ") + std::strerror(error);
        server = -1;
    } else if (!answers(address, port, server)) {
        if (::waitpid(server, nullptr, WNOHANG) == 0) {
            whyNot = "dnsmasq did not answer within 2 s";
        } else {
            whyNot = "dnsmasq did not start: " + lastWords(log.get());
            server = -1;
        }
    }
}

Dnsmasq::~Dnsmasq() {
    // Without this test, kill(-1) would signal every process this user may signal.
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
}

} // namespace loopback
