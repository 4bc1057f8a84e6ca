#include "ethernet_lab.h"
#include "shell_script.h"

#include <filesystem>

namespace loopback {

EthernetLab::EthernetLab() {
    state = makeStateFolder("ethernet-lab");
    if (state.empty()) {
        whyNot = "cannot make a folder for the lab";
        return;
    }
    if (auto failure = runScript(ETHERNET_LAB_SCRIPT, {"up", state}))
        whyNot = "the Ethernet lab cannot be made here: " + *failure;
    else
        whyNot = tableUnreadable();
}

EthernetLab::~EthernetLab() {
    if (state.empty())
        return;
    runScript(ETHERNET_LAB_SCRIPT, {"down", state});
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
}

} // namespace loopback
