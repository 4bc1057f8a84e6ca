#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What both windows tell screen readers of the lines their results list gains, and when:
/// politely, each announcement heard to its end. A screen reader speaks an announcement as
/// it comes, cutting off the one it was speaking, and Orca drops one that follows another of
/// the same program within 0.1 s. So lines that come together are told together ("3 devices
/// found: ..."), a crowd by its number alone, and the next announcement waits until the last
/// one has had time to be spoken. Each window only sets its timer and sends what is told.
namespace presentation {

/// A line as it is told: a device line's text, or a status line's.
struct NewLine {
    enum class Kind { Device, Status };
    std::string text;
    Kind kind;
};

/// Lines that come within this time of the first one unheard are told with it.
inline constexpr std::chrono::milliseconds gatherTime{150};
/// What an announcement takes to be heard, each of its characters, at a slow speech rate.
inline constexpr std::chrono::milliseconds timePerCharacter{90};
/// More device lines than this at once are told by their number alone; the list has them.
inline constexpr std::size_t longestListTold = 5;

/// What lines that come together are told as, in the language in use, each part a
/// sentence: the device lines that follow each other, then a status line.
std::string toldTogether(std::span<const NewLine> lines);

/// The time `told` (UTF-8) takes to be heard at a slow speech rate.
std::chrono::milliseconds timeToBeHeard(std::string_view told);

/// A list's lines on their way to its screen reader: when each batch is due, and what it is
/// told as. The window calls take() at due(), on its UI thread, from a timer it sets when
/// add() asks for one.
class Announcements {
public:
    using Clock = std::chrono::steady_clock;

    /// Queues `line`, come at `now`; gives whether it is the first to wait, and the window
    /// must set its timer for due().
    bool add(NewLine line, Clock::time_point now);
    /// When what waits is to be told: the gather time after the first line came, and not
    /// before the last announcement has been heard.
    Clock::time_point due() const;
    /// What waits, told together, as it is told now; empty when nothing waits.
    std::string take(Clock::time_point now);

private:
    std::vector<NewLine> waiting;
    Clock::time_point firstCame{};
    Clock::time_point quietUntil{};
};

} // namespace presentation
