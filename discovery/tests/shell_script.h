#pragma once

#include <optional>
#include <string>
#include <vector>

namespace loopback {

/// A fixture that a shell script sets up beside the tests (the Ethernet lab, avahi-daemon),
/// keeping what it needs in a folder of its own: `SCRIPT up FOLDER ARGUMENTS...` in the
/// constructor, then `SCRIPT down FOLDER` and the folder removed in the destructor.
class ScriptedFixture {
public:
    ScriptedFixture(std::string script, const std::vector<std::string>& arguments);
    ~ScriptedFixture();
    ScriptedFixture(const ScriptedFixture&) = delete;
    ScriptedFixture& operator=(const ScriptedFixture&) = delete;

    /// What the script said when it could not set the fixture up, or nothing once it did.
    const std::optional<std::string>& failure() const { return failed; }

private:
    std::string script;
    std::string state;
    std::optional<std::string> failed;
};

} // namespace loopback
