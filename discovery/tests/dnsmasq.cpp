/*
 * Runs dnsmasq as a child process for the lifetime of the object. The constructor builds the
 * command line, starts the program and polls it with UDP queries until it replies, so a test can
 * ask it at once. A failure on the way is left as text in whyNot instead of being thrown, and
 * `server` tells the destructor whether there is a child to end.
 */
#include "dnsmasq.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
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

// Whether something answers on `address`:`port` over UDP: dnsmasq is ready.
bool answers(const std::string& address, unsigned short port) {
    asio::io_context io;
    asio::ip::udp::socket socket(io, asio::ip::udp::v4());
    socket.connect({asio::ip::make_address(address), port});
    // A query for the root's NS records; any answer will do.
    const unsigned char query[] = {0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1};
    socket.non_blocking(true);
    unsigned char reply[512];
    // Each round waits 2 x 10 ms, so 100 rounds make the 2 s of the message below. The query is
    // sent anew every time, since one sent before dnsmasq listens is lost; errors just lead to the
    // next round.
    for (int attempt = 0; attempt < 100; ++attempt) {
        asio::error_code error;
        socket.send(asio::buffer(query), 0, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        socket.receive(asio::buffer(reply), 0, error);
        if (!error)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

Dnsmasq::Dnsmasq(const std::string& address, unsigned short port,
                 const std::map<std::string, std::string>& names) {
    if (!std::filesystem::exists(dnsmasqPath)) {
        whyNot = "dnsmasq is not installed (scripts/setup.sh installs it)";
        return;
    }
    std::vector<std::string> arguments{dnsmasqPath, "--keep-in-foreground", "--conf-file=/dev/null",
                                       "--no-resolv", "--no-hosts", "--bind-interfaces",
                                       "--listen-address=" + address,
                                       "--port=" + std::to_string(port), "--pid-file="};
    for (const auto& [named, name] : names)
        arguments.push_back("--ptr-record=" + reverseName(named) + "," + name);
    // A machine without dnsmasq's own service has no dnsmasq user to drop to.
    if (::geteuid() == 0)
        arguments.push_back("--user=root");
    // Holds pointers into the strings of `arguments`, which must therefore be complete by now and
    // outlive the spawn call.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error number and does not set errno.
    if (int error = ::posix_spawn(&server, dnsmasqPath.c_str(), nullptr, nullptr, argv.data(), environ)) {
        whyNot = std::string("cannot start dnsmasq: ") + std::strerror(error);
        server = -1;
    } else if (!answers(address, port)) {
        // `server` stays set here, so the destructor still ends a child that never answered.
        whyNot = "dnsmasq did not answer within 2 s";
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
