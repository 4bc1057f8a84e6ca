#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace discovery {

/// Tracks the best model named in a reply, one line at a time, so a probe never holds
/// more than the current line. No model name holds a newline, so a name always lies
/// within one line, and the first in table order wins as if the whole text were searched.
class DeviceRecognizer {
public:
    void takeLine(std::string_view line);
    /// True once nothing read later can change deviceName().
    bool settled() const { return bestRank == 0; }
    /// The recognised model name, or empty.
    std::string deviceName() const;

private:
    std::size_t bestRank = noMatch;
    std::string lowerCaseLine; // reused for every line: never more than one line long
    static constexpr std::size_t noMatch = std::numeric_limits<std::size_t>::max();
};

} // namespace discovery
