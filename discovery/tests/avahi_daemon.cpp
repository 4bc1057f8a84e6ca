#include "avahi_daemon.h"
#include "shell_script.h"

#include <filesystem>
#include <vector>

namespace loopback {

AvahiDaemon::AvahiDaemon(const std::map<std::string, std::string>& names) {
    state = makeStateFolder("avahi-daemon");
    if (state.empty()) {
        whyNot = "cannot make a folder for avahi-daemon";
        return;
    }
    std::vector<std::string> arguments{"up", state};
    for (const auto& [address, name] : names)
        arguments.push_back(address + "=" + name);
    whyNot = runScript(AVAHI_DAEMON_SCRIPT, arguments);
}

AvahiDaemon::~AvahiDaemon() {
    if (state.empty())
        return;
    runScript(AVAHI_DAEMON_SCRIPT, {"down", state});
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
}

} // namespace loopback
