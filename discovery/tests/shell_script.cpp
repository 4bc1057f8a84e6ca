/*
 * Sets up a test fixture by running a shell script with "up" and a fresh temporary folder, and
 * takes it down with "down" and the same folder. A failure to set up is kept as text for the test
 * to read, not thrown. The destructor undoes whatever the constructor got to.
 */
#include "shell_script.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace loopback {
namespace {

// Closes the quotes around an escaped one, so it's becomes 'it'\''s' and the shell sees a single
// word.
std::string quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `script` with bash and `arguments`, and waits for it; gives what it printed when it
// failed, or nothing once it succeeded.
std::optional<std::string> runScript(const std::string& script,
                                     const std::vector<std::string>& arguments) {
    auto line = "bash " + quoted(script);
    for (const auto& argument : arguments)
        line += " " + quoted(argument);
    FILE* output = popen((line + " 2>&1").c_str(), "r");
    auto name = script.substr(script.find_last_of('/') + 1);
    if (!output)
        return "cannot start " + name;
    std::string printed;
    std::array<char, 256> chunk;
    // Reads to the end before pclose, so the script cannot block on a full pipe.
    while (auto read = std::fread(chunk.data(), 1, chunk.size(), output))
        printed.append(chunk.data(), read);
    int status = pclose(output);
    // A script killed by a signal counts as failed too.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return std::nullopt;
    return printed.empty() ? name + " failed" : printed;
}

} // namespace

ScriptedFixture::ScriptedFixture(std::string script, const std::vector<std::string>& arguments)
    : script(std::move(script)) {
    // Uses the member, as the parameter of the same name has been moved from.
    auto name = this->script.substr(this->script.find_last_of('/') + 1);
    std::string folder = "/tmp/" + name.substr(0, name.rfind('.')) + "-XXXXXX";
    if (!mkdtemp(folder.data())) {
        failed = "cannot make a folder for " + name;
        return;
    }
    // Set before the script runs, so a set-up that fails halfway is still taken down.
    state = folder;
    std::vector<std::string> up{"up", state};
    up.insert(up.end(), arguments.begin(), arguments.end());
    failed = runScript(this->script, up);
}

ScriptedFixture::~ScriptedFixture() {
    if (state.empty())
        return;
    // Comes before the folder is removed, because the script is given that folder to work from.
    runScript(script, {"down", state});
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
}

} // namespace loopback
