#include "ethernet_lab.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace loopback {

EthernetLab::EthernetLab() {
    char folder[] = "/tmp/ethernet-lab-XXXXXX";
    if (!mkdtemp(folder)) {
        whyNot = "cannot make a folder for the lab";
        return;
    }
    state = folder;
    if (auto failure = run("up"))
        whyNot = "the Ethernet lab cannot be made here: " + *failure;
    else
        whyNot = tableUnreadable();
}

EthernetLab::~EthernetLab() {
    if (state.empty())
        return;
    run("down");
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
}

std::optional<std::string> EthernetLab::run(const std::string& command) {
    auto line = "bash '" ETHERNET_LAB_SCRIPT "' " + command + " '" + state + "' 2>&1";
    FILE* script = popen(line.c_str(), "r");
    if (!script)
        return "cannot start ethernet_lab.sh";
    std::string output;
    std::array<char, 256> chunk;
    while (auto read = std::fread(chunk.data(), 1, chunk.size(), script))
        output.append(chunk.data(), read);
    int status = pclose(script);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return std::nullopt;
    return output.empty() ? "ethernet_lab.sh failed" : output;
}

} // namespace loopback
