#include "shell_script.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace loopback {
namespace {

std::string quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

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
    while (auto read = std::fread(chunk.data(), 1, chunk.size(), output))
        printed.append(chunk.data(), read);
    int status = pclose(output);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return std::nullopt;
    return printed.empty() ? name + " failed" : printed;
}

std::string makeStateFolder(const std::string& fixture) {
    std::string folder = "/tmp/" + fixture + "-XXXXXX";
    return mkdtemp(folder.data()) ? folder : std::string();
}

} // namespace loopback
