#include "presentation/lines.h"
#include "presentation/words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using discovery::LinkKind;
using discovery::ScanResult;

std::string isolated(const std::string& text) {
    return "\u2068" + text + "\u2069";
}

TEST(PlainText, ShowsNamesInEveryScriptAsWritten) {
    struct Case {
        const char* script;
        std::string name;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"Latin", "kitchen-sensor", false},
        {"Latin with ü", "küche", false},
        {"a combining mark", "ku\u0308che", false},
        {"Greek", "κουζίνα", false},
        {"Cyrillic", "кухня", false},
        {"Arabic", "مطبخ", true},
        {"Persian, with a zero-width non-joiner", "کتاب\u200cخانه", true},
        {"Urdu", "باورچی", true},
        {"Syriac", "ܡܛܒܚܐ", true},
        {"Thaana", "ބަދިގެ", true},
        {"N'Ko", "ߞߎߛߌߣ", true},
        {"Hebrew", "מטבח", true},
        {"Adlam, beyond 16 bits", "\U0001E900\U0001E901", true},
        {"Devanagari", "रसोई", false},
        {"Chinese", "厨房", false},
        {"Japanese", "台所のセンサー", false},
        {"Korean", "부엌", false},
        {"Thai", "ห้องครัว", false},
        {"an emoji, beyond 16 bits", "\U0001F373", false},
        {"Arabic digits in Latin", "kitchen-\u0661\u0662", true},
    };
    for (const auto& [script, name, rightToLeft] : cases)
        EXPECT_EQ(presentation::plainText(name), rightToLeft ? isolated(name) : name) << script;
}

TEST(PlainText, ShowsWhatWouldBreakTheLineOrTurnItAroundAsReplacements) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"markup", "<b>x</b>&amp;", "<b>x</b>&amp;"},
        {"tab", "Tab\there", "Tab\ufffdhere"},
        {"newline and return", "a\r\nb", "a\ufffd\ufffdb"},
        {"delete and C1 controls", "a\x7f\u0085\u009fb", "a\ufffd\ufffd\ufffdb"},
        {"line and paragraph separators", "a\u2028b\u2029", "a\ufffdb\ufffd"},
        {"right-to-left override", "\u202egnp.exe", "\ufffdgnp.exe"},
        {"every embedding and override", "\u202a\u202b\u202c\u202d\u202e",
         "\ufffd\ufffd\ufffd\ufffd\ufffd"},
        {"isolates", "\u2066a\u2067b\u2068c\u2069", "\ufffda\ufffdb\ufffdc\ufffd"},
        {"marks", "\u200ea\u200fb", "\ufffda\ufffdb"},
        {"Arabic letter mark", "\u061cمطبخ", isolated("\ufffdمطبخ")},
        {"a lone byte", "caf\xe9", "caf\ufffd"},
        {"a sequence cut short", "a\xe2\x82", "a\ufffd\ufffd"},
        {"an overlong slash", "a\xc0\xaf", "a\ufffd\ufffd"},
        {"a surrogate", "a\xed\xa0\x80", "a\ufffd\ufffd\ufffd"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\ufffd\ufffd\ufffd\ufffd"},
        {"a NUL", std::string("a\0b", 3), "a\ufffdb"},
    };
    for (const auto& [what, text, shown] : cases)
        EXPECT_EQ(presentation::plainText(text), shown) << what;
}

TEST(ShortenedInTheMiddle, CutsCharactersNeverBytesToAtMostTheLongest) {
    struct Case {
        std::string text;
        std::size_t longest;
        std::string shown;
    };
    const Case cases[] = {
        {"kitchen", 7, "kitchen"},
        {"kitchens", 7, "kit\u2026ens"},
        {"kitchens", 6, "ki\u2026ns"}, // halves alike, one short of the longest
        {"abc", 1, "\u2026"},
        {std::string(120, 'a') + std::string(120, 'b'), presentation::longestShownName,
         std::string(15, 'a') + "\u2026" + std::string(15, 'b')},
        {"مطبخمطبخ", 5, "مط\u2026بخ"},
        {"\U0001F373\U0001F374\U0001F375\U0001F376", 3, "\U0001F373\u2026\U0001F376"},
        {"küche-küche", 5, "kü\u2026he"},
    };
    for (const auto& [text, longest, shown] : cases)
        EXPECT_EQ(presentation::shortenedInTheMiddle(text, longest), shown)
            << text << " " << longest;
}

TEST(ShortHostName, DropsOnlyTheMulticastDomain) {
    EXPECT_EQ(presentation::shortHostName("kitchen-sensor.local"), "kitchen-sensor");
    EXPECT_EQ(presentation::shortHostName("Kitchen-Sensor.LOCAL"), "Kitchen-Sensor");
    EXPECT_EQ(presentation::shortHostName("kitchen-sensor.lan"), "kitchen-sensor.lan");
    EXPECT_EQ(presentation::shortHostName(".local"), ".local");
    EXPECT_EQ(presentation::shortHostName("local"), "local");
}

TEST(ScanResult, IsOfOneKindByWhichFieldsItHas) {
    EXPECT_EQ((ScanResult{"10.1.2.3", "Quendra Basic", {}}.kind()), ScanResult::Kind::Device);
    EXPECT_EQ((ScanResult{"10.1.2.3", "Quendra Basic", {}, "3C:71:BF:12:34:56"}.kind()),
              ScanResult::Kind::Device);
    EXPECT_EQ((ScanResult{"10.1.2.3", {}, {}, {}, "kitchen.lan"}.kind()), ScanResult::Kind::Name);
    EXPECT_EQ((ScanResult{{}, {}, "Scan complete."}.kind()), ScanResult::Kind::Status);
}

TEST(DeviceLine, ShowsTheDeviceAndOpensItsPageReadAsDecimal) {
    auto line =
        presentation::deviceLine({"192.168.010.23", "Quendra Basic", {}, "3C:71:BF:12:34:56"});
    EXPECT_EQ(line.text, "[+] 192.168.010.23 - Quendra Basic");
    EXPECT_EQ(line.address, "192.168.10.23");
    EXPECT_EQ(line.url, "http://192.168.10.23");
    EXPECT_EQ(presentation::deviceUrl("192.168.010.23"), line.url);
    EXPECT_EQ(line.hardwareAddress, "3C:71:BF:12:34:56");
    EXPECT_EQ(line.hostName, "");
    EXPECT_EQ(presentation::shownName(line), "");
}

// What is shown beside a line, what a screen reader is told of it and its tooltip: the
// name short and cut where shown, whole where heard; never the URL in what is heard.
TEST(DeviceLine, TellsScreenReadersTheHardwareAddressAndTheWholeName) {
    struct Case {
        const char* what;
        std::string hardwareAddress;
        std::string hostName;
        std::string shown;
        std::string description;
    };
    auto longName = std::string(100, 'a') + ".lan";
    const Case cases[] = {
        {"neither", "", "", "", ""},
        {"a hardware address", "3C:71:BF:12:34:56", "", "", "Hardware address 3C:71:BF:12:34:56"},
        {"an mDNS name", "", "kitchen-sensor.local", "kitchen-sensor", "Name kitchen-sensor.local"},
        {"both", "3C:71:BF:12:34:56", "kitchen.lan", "kitchen.lan",
         "Hardware address 3C:71:BF:12:34:56\nName kitchen.lan"},
        {"a long name", "", longName,
         std::string(15, 'a') + "\u2026" + std::string(11, 'a') + ".lan", "Name " + longName},
        {"an Arabic name", "", "مطبخ.local", isolated("مطبخ"), "Name " + isolated("مطبخ.local")},
        {"a name with ü", "", "küche.local", "küche", "Name küche.local"},
        {"a name turned around", "", "\u202egnp.exe\u2069.local", "\ufffdgnp.exe\ufffd",
         "Name \ufffdgnp.exe\ufffd.local"},
    };
    for (const auto& [what, hardwareAddress, hostName, shown, description] : cases) {
        auto line = presentation::deviceLine({"10.1.2.3", "Quendra Basic", {}, hardwareAddress});
        line.hostName = hostName;
        EXPECT_EQ(presentation::shownName(line), shown) << what;
        auto heard = presentation::heardOf(line);
        EXPECT_EQ(heard.name, "[+] 10.1.2.3 - Quendra Basic") << what;
        EXPECT_EQ(heard.description, description) << what;
        EXPECT_EQ(presentation::toolTip(line),
                  description.empty() ? "http://10.1.2.3" : "http://10.1.2.3\n" + description)
            << what;
    }
}

TEST(StatusLine, SaysTheScanIsCompleteInTheLanguageInUse) {
    EXPECT_EQ(presentation::statusText({{}, {}, "Scan complete."}), "Scan complete.");
    EXPECT_EQ(presentation::statusText({{}, {}, "Invalid subnet"}), "Invalid subnet");
    presentation::useTranslator([](const char* context, const char* source, int) {
        return std::string(context) + "|" + source;
    });
    EXPECT_EQ(presentation::statusText({{}, {}, "Scan complete."}), "ResultLine|Scan complete.");
    auto line = presentation::deviceLine({"10.1.2.3", "Quendra Basic", {}, "3C:71:BF:12:34:56"});
    EXPECT_EQ(presentation::heardOf(line).description,
              "ResultLine|Hardware address 3C:71:BF:12:34:56");
    EXPECT_EQ(line.text, "[+] 10.1.2.3 - Quendra Basic") << "a line is the same in every language";
    presentation::useTranslator(nullptr);
}

TEST(NetworkLine, NamesTheNetworkItsKindAndItsInterface) {
    struct Case {
        LinkKind kind;
        std::string name;
        std::string line;
    };
    const Case cases[] = {
        {LinkKind::Ethernet, "", "10.1.2   Ethernet (eth0)"},
        {LinkKind::WiFi, "HomeNet", "10.1.2   HomeNet \u00b7 Wi-Fi (eth0)"},
        {LinkKind::VPN, "work-vpn", "10.1.2   work-vpn \u00b7 VPN (eth0)"},
        {LinkKind::Bridge, "", "10.1.2   Bridge (eth0)"},
        {LinkKind::Virtual, "", "10.1.2   Virtual (eth0)"},
        {LinkKind::Other, "", "10.1.2   Other (eth0)"},
        {LinkKind::WiFi, "Tom & Jerry", "10.1.2   Tom & Jerry \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "<b>Lab</b>", "10.1.2   <b>Lab</b> \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "Home\nNet", "10.1.2   Home\ufffdNet \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "\u202eevil", "10.1.2   \ufffdevil \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "شبكة البيت",
         "10.1.2   " + isolated("شبكة البيت") + " \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "ގޭގެ ނެޓް", "10.1.2   " + isolated("ގޭގެ ނެޓް") + " \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "Büro", "10.1.2   Büro \u00b7 Wi-Fi (eth0)"},
        {LinkKind::WiFi, "家庭网络", "10.1.2   家庭网络 \u00b7 Wi-Fi (eth0)"},
    };
    for (const auto& [kind, name, line] : cases)
        EXPECT_EQ(presentation::networkLine({"10.1.2", "eth0", kind, {}}, name), line) << name;
}

TEST(NetworkLine, ShowsItsInterfaceAsPlainTextAndCutsLongNamesWhereAsked) {
    discovery::LocalSubnet adapter{"10.1.2", "Wi-Fi \u202e2", LinkKind::WiFi, {}};
    EXPECT_EQ(presentation::networkLine(adapter), "10.1.2   Wi-Fi (Wi-Fi \ufffd2)");
    adapter.Interface = "Tab\there";
    EXPECT_EQ(presentation::networkLine(adapter), "10.1.2   Wi-Fi (Tab\ufffdhere)");
    adapter.Interface = "רשת";
    EXPECT_EQ(presentation::networkLine(adapter), "10.1.2   Wi-Fi (" + isolated("רשת") + ")");
    adapter.Interface = "Ethernet ü";
    EXPECT_EQ(presentation::networkLine(adapter), "10.1.2   Wi-Fi (Ethernet ü)");
    auto longName = std::string(100, 'a') + std::string(100, 'b');
    auto cut = std::string(23, 'a') + "\u2026" + std::string(23, 'b');
    adapter.Interface = longName;
    EXPECT_EQ(presentation::networkLine(adapter, longName),
              "10.1.2   " + longName + " \u00b7 Wi-Fi (" + longName + ")")
        << "whole, as a screen reader and the tooltip are told it";
    EXPECT_EQ(presentation::networkLine(adapter, longName, presentation::longestNetworkName),
              "10.1.2   " + cut + " \u00b7 Wi-Fi (" + cut + ")");
}

TEST(NetworkLine, SpeaksTheLanguageInUse) {
    presentation::useTranslator([](const char* context, const char* source, int) {
        std::string text = source;
        if (std::string(context) == "NetworkLine" && text == "Virtual")
            return std::string("Virtuell");
        if (std::string(context) == "NetworkLine" && text == "%1   %2 (%3)")
            return std::string("%1 \u2013 %2 (%3)");
        return text;
    });
    EXPECT_EQ(presentation::networkLine({"10.1.2", "qfvm0", LinkKind::Virtual, {}}),
              "10.1.2 \u2013 Virtuell (qfvm0)");
    EXPECT_EQ(presentation::kindName(LinkKind::Virtual), "Virtuell");
    presentation::useTranslator(nullptr);
}

// Each count takes the plural form Qt's own catalogues give it in the language (the Qt
// window's tests hold the rules against Qt's own choice).
TEST(Words, CountAsEachLanguageDoes) {
    struct Case {
        const char* language;
        std::vector<std::vector<int>> countsOfEachForm;
    };
    const Case cases[] = {
        {"de", {{1}, {0, 2, 5, 21, 254}}},
        {"es", {{1}, {0, 2, 254}}},
        {"it", {{1}, {0, 2, 254}}},
        {"nl", {{1}, {0, 2, 254}}},
        {"fr", {{0, 1}, {2, 254}}},
        {"pt_BR", {{0, 1}, {2, 254}}},
        {"pl", {{1}, {2, 4, 22, 24, 102, 122, 254}, {0, 5, 11, 12, 14, 20, 21, 25, 101, 112}}},
        {"sv", {{1}, {0, 2}}}, // a language without a rule of its own
    };
    for (const auto& [language, countsOfEachForm] : cases) {
        EXPECT_EQ(presentation::pluralFormCount(language), countsOfEachForm.size()) << language;
        for (std::size_t form = 0; form < countsOfEachForm.size(); ++form)
            for (auto count : countsOfEachForm[form])
                EXPECT_EQ(presentation::pluralForm(language, count), form)
                    << language << " " << count;
    }
}

TEST(Words, ReplaceEachNumberOnceInOnePass) {
    EXPECT_EQ(presentation::arg("%1 and %2", {"a", "b"}), "a and b");
    EXPECT_EQ(presentation::arg("%2 before %1", {"a", "b"}), "b before a");
    EXPECT_EQ(presentation::arg("%1", {"%2"}), "%2") << "a value read as a pattern";
    EXPECT_EQ(presentation::arg("100%", {"a"}), "100%");
    EXPECT_EQ(presentation::arg("%3", {"a"}), "%3");
}

} // namespace
