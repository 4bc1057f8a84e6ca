/*
 * Checks how waiting lines are worded, how long that wording takes to be heard, and when the next
 * batch falls due. Small helpers build lists of device and status lines, which go through
 * toldTogether() directly or through an Announcements object. The times are passed in as
 * arguments, so nothing sleeps and the expected due times are exact. The translator is shared
 * state: the test that installs one has to take it out again before other tests compare English
 * text.
 */
#include "presentation/announcements.h"
#include "presentation/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using presentation::NewLine;
using Clock = presentation::Announcements::Clock;

std::vector<NewLine> devices(int count, int from = 1) {
    std::vector<NewLine> lines;
    for (int i = from; i < from + count; ++i)
        lines.push_back(
            {"[+] 10.0.0." + std::to_string(i) + " - Quendra Basic", NewLine::Kind::Device});
    return lines;
}

// Takes the list by value and returns it, so additions chain from left to right in the order the
// lines came.
std::vector<NewLine> operator+(std::vector<NewLine> lines, const std::string& status) {
    lines.push_back({status, NewLine::Kind::Status});
    return lines;
}

std::vector<NewLine> operator+(std::vector<NewLine> lines, const std::vector<NewLine>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST(ToldTogether, TellsAFewDevicesByNameACrowdByNumberAndEachStatusAsASentence) {
    const std::string two = "[+] 10.0.0.1 - Quendra Basic, [+] 10.0.0.2 - Quendra Basic";
    std::string five;
    for (const auto& line : devices(5))
        five += (five.empty() ? "" : ", ") + line.text;
    struct Case {
        const char* what;
        std::vector<NewLine> lines;
        std::string told;
    };
    // Five is longestListTold, so five devices are still listed and six become a number. A status
    // line closes the group before it: two devices, a status and one device give two separate
    // device sentences.
    const Case cases[] = {
        {"nothing", {}, ""},
        {"one", devices(1), "[+] 10.0.0.1 - Quendra Basic"},
        {"one and the end", devices(1) + "Scan complete.",
         "[+] 10.0.0.1 - Quendra Basic. Scan complete."},
        {"the end alone", devices(0) + "Scan complete.", "Scan complete."},
        {"two and the end", devices(2) + "Scan complete.",
         "2 devices found: " + two + ". Scan complete."},
        {"five", devices(5), "5 devices found: " + five},
        {"six and the end", devices(6) + "Scan complete.", "6 devices found. Scan complete."},
        {"a crowd and the end", devices(254) + "Scan complete.",
         "254 devices found. Scan complete."},
        {"a status between devices", devices(2) + "Invalid subnet" + devices(1),
         "2 devices found: " + two + ". Invalid subnet. [+] 10.0.0.1 - Quendra Basic"},
        {"a sentence that ends in its own punctuation", devices(0) + "Scanning..." + "Done!",
         "Scanning... Done!"},
    };
    for (const auto& [what, lines, told] : cases)
        EXPECT_EQ(presentation::toldTogether(lines), told) << what;
}

// The count picks the plural form the translator gives, and fills in %n itself.
TEST(ToldTogether, CountsInTheLanguageInUse) {
    // Stays in force until useTranslator(nullptr) below. The checks in between are EXPECT, not
    // ASSERT, so a failure still reaches that reset.
    presentation::useTranslator([](const char* context, const char* source, int count) {
        EXPECT_STREQ(context, "Announcements");
        std::string text = source;
        // 254 ends in 4 and takes the first form, 25 ends in 5 and takes the second.
        if (text == "%n devices found")
            return std::string(count % 10 >= 2 && count % 10 <= 4 ? "Znaleziono %n urządzenia"
                                                                  : "Znaleziono %n urządzeń");
        if (text == "%n devices found: %1")
            return std::string("Znaleziono %n urządzenia: %1");
        return text;
    });
    EXPECT_EQ(presentation::toldTogether(devices(254)), "Znaleziono 254 urządzenia");
    EXPECT_EQ(presentation::toldTogether(devices(25)), "Znaleziono 25 urządzeń");
    EXPECT_EQ(
        presentation::toldTogether(devices(2)),
        "Znaleziono 2 urządzenia: [+] 10.0.0.1 - Quendra Basic, [+] 10.0.0.2 - Quendra Basic");
    presentation::useTranslator(nullptr);
    EXPECT_EQ(presentation::translate("Announcements", "%n of %n", nullptr, 7), "7 of 7");
}

TEST(TimeToBeHeard, CountsCharactersNotBytes) {
    EXPECT_EQ(presentation::timeToBeHeard(""), 0ms);
    EXPECT_EQ(presentation::timeToBeHeard("Scan complete."), 14 * presentation::timePerCharacter);
    // 12 characters in 17 bytes: the ä and the four Arabic letters take two bytes each.
    EXPECT_EQ(presentation::timeToBeHeard("Geräte: مطبخ"), 12 * presentation::timePerCharacter);
}

// Lines gather for a while after the first, and a batch waits until the last was heard.
TEST(Announcements, TellsEachBatchOnceTheLastHasBeenHeard) {
    presentation::Announcements announcements;
    auto start = Clock::now();
    const auto line = devices(1)[0];

    EXPECT_TRUE(announcements.add(line, start)) << "the first line sets the timer";
    EXPECT_FALSE(announcements.add(devices(1, 2)[0], start + 100ms)) << "the timer is set";
    EXPECT_EQ(announcements.due(), start + presentation::gatherTime);
    auto told = announcements.take(announcements.due());
    EXPECT_EQ(told, presentation::toldTogether(devices(2)));
    // The quiet time runs from the take, not from the first line: 75 characters at 90 ms are 6750
    // ms, so it ends 6900 ms after start. The line added at 200 ms would otherwise be due at 350
    // ms.
    auto heard = start + presentation::gatherTime + presentation::timeToBeHeard(told);

    // Lines come while it is spoken: they wait until it has been heard.
    EXPECT_TRUE(announcements.add(line, start + 200ms));
    EXPECT_EQ(announcements.due(), heard);
    EXPECT_EQ(announcements.take(heard), line.text);
    heard += presentation::timeToBeHeard(line.text);

    // The end long after: its gather time alone.
    auto later = heard + 10s;
    EXPECT_EQ(announcements.take(later), "") << "nothing waits";
    EXPECT_TRUE(announcements.add({"Scan complete.", NewLine::Kind::Status}, later));
    EXPECT_EQ(announcements.due(), later + presentation::gatherTime)
        << "an empty take moved the quiet time";
    EXPECT_EQ(announcements.take(announcements.due()), "Scan complete.");
}

} // namespace
