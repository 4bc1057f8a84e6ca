#include "presentation/announcements.h"

#include "presentation/words.h"

#include <algorithm>
#include <utility>

namespace presentation {
namespace {

bool endsInPunctuation(std::string_view text) {
    constexpr std::string_view punctuation = ".!?:;,)]}\"'";
    return !text.empty() && punctuation.find(text.back()) != std::string_view::npos;
}

// Sentences one after the other, each ended by a full stop unless it ends in punctuation.
std::string joinedSentences(const std::vector<std::string>& sentences) {
    std::string joined;
    for (const auto& sentence : sentences) {
        if (!joined.empty())
            joined += endsInPunctuation(joined) ? " " : ". ";
        joined += sentence;
    }
    return joined;
}

} // namespace

std::string toldTogether(std::span<const NewLine> lines) {
    std::vector<std::string> sentences;
    std::vector<std::string_view> devices;
    auto tellDevices = [&] {
        auto count = static_cast<int>(devices.size());
        if (devices.size() == 1) {
            sentences.emplace_back(devices.front());
        } else if (devices.size() > longestListTold) {
            //: Told to screen readers for many devices found at once, which the list shows.
            sentences.push_back(translate("Announcements", "%n devices found", nullptr, count));
        } else if (!devices.empty()) {
            std::string list;
            for (auto device : devices)
                list += (list.empty() ? "" : ", ") + std::string(device);
            //: Told to screen readers for a few devices found at once: "3 devices found:
            //: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ..."
            sentences.push_back(
                arg(translate("Announcements", "%n devices found: %1", nullptr, count), {list}));
        }
        devices.clear();
    };
    for (const auto& [text, kind] : lines) {
        if (kind == NewLine::Kind::Device) {
            devices.push_back(text);
        } else {
            tellDevices();
            sentences.push_back(text);
        }
    }
    tellDevices();
    return joinedSentences(sentences);
}

std::chrono::milliseconds timeToBeHeard(std::string_view told) {
    // Characters, not bytes: every byte but UTF-8's continuation bytes begins one.
    auto characters = std::ranges::count_if(
        told, [](char byte) { return (static_cast<unsigned char>(byte) & 0xc0) != 0x80; });
    return timePerCharacter * characters;
}

bool Announcements::add(NewLine line, Clock::time_point now) {
    waiting.push_back(std::move(line));
    if (waiting.size() > 1)
        return false;
    firstCame = now;
    return true;
}

Announcements::Clock::time_point Announcements::due() const {
    return std::max(firstCame + gatherTime, quietUntil);
}

std::string Announcements::take(Clock::time_point now) {
    auto told = toldTogether(waiting);
    waiting.clear();
    if (!told.empty())
        quietUntil = now + timeToBeHeard(told);
    return told;
}

} // namespace presentation
