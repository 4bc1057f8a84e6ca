#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

namespace loopback {

/// Debian's dnsmasq as a DNS server on `address`:`port`, answering PTR queries for the
/// addresses `names` holds with their names, and "no such name" for any other; it asks no
/// one else. Ended in the destructor.
class Dnsmasq {
public:
    Dnsmasq(const std::string& address, unsigned short port,
            const std::map<std::string, std::string>& names);
    ~Dnsmasq();
    Dnsmasq(const Dnsmasq&) = delete;
    Dnsmasq& operator=(const Dnsmasq&) = delete;

    /// Why it could not start, or nothing once it answers.
    const std::optional<std::string>& unavailable() const { return whyNot; }

private:
    pid_t server = -1;
    std::optional<std::string> whyNot;
};

} // namespace loopback
