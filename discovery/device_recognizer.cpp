#include "discovery/device_recognizer.h"

#include <algorithm>
#include <array>

namespace discovery {
namespace {

struct KnownModel {
    std::string_view lowerCaseText;
    std::string_view deviceName;
};

// Tried in this order; the first match wins.
constexpr std::array knownModels{
    KnownModel{"quendra basic", "Quendra Basic"},
    KnownModel{"trevix sensor", "Trevix Sensor"},
};

} // namespace

void DeviceRecognizer::takeLine(std::string_view line) {
    // A lower-cased copy searched with find() (memchr underneath) costs a few passes over
    // the line that the compiler vectorizes; a 64 KiB flood line takes microseconds.
    lowerCaseLine.resize(line.size());
    std::ranges::transform(line, lowerCaseLine.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    });
    for (std::size_t rank = 0; rank < std::min(bestRank, knownModels.size()); ++rank) {
        if (lowerCaseLine.find(knownModels[rank].lowerCaseText) != std::string::npos) {
            bestRank = rank;
            return;
        }
    }
}

std::string DeviceRecognizer::deviceName() const {
    return bestRank < knownModels.size() ? std::string(knownModels[bestRank].deviceName)
                                         : std::string();
}

} // namespace discovery
