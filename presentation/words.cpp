#include "presentation/words.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace presentation {
namespace {

std::atomic<Translator> inUse = nullptr;

// Each language's plural forms by count, as Qt's lrelease writes them into its catalogues.
struct PluralRule {
    std::string_view language;
    std::size_t forms;
    std::size_t (*formOf)(int count);
};
std::size_t oneOrOther(int count) {
    return count == 1 ? 0 : 1;
}
std::size_t upToOneOrOther(int count) {
    return count <= 1 ? 0 : 1;
}
std::size_t polish(int count) {
    auto tens = count % 100;
    return count == 1                                                          ? 0
           : count % 10 >= 2 && count % 10 <= 4 && !(tens >= 10 && tens <= 20) ? 1
                                                                               : 2;
}
constexpr PluralRule pluralRules[] = {
    {"fr", 2, upToOneOrOther},
    {"pt_BR", 2, upToOneOrOther},
    {"pl", 3, polish},
};
constexpr PluralRule otherLanguages{"", 2, oneOrOther};

const PluralRule& pluralRuleOf(std::string_view language) {
    auto found = std::ranges::find(pluralRules, language, &PluralRule::language);
    return found == std::end(pluralRules) ? otherLanguages : *found;
}

} // namespace

void useTranslator(Translator translator) {
    inUse = translator;
}

std::string translate(const char* context, const char* source) {
    auto translator = inUse.load();
    return translator ? translator(context, source, -1) : std::string(source);
}

std::string translate(const char* context, const char* source, const char*, int count) {
    auto translator = inUse.load();
    auto text = translator ? translator(context, source, count) : std::string(source);
    auto number = std::to_string(count);
    for (auto at = text.find("%n"); at != std::string::npos;
         at = text.find("%n", at + number.size()))
        text.replace(at, 2, number);
    return text;
}

std::size_t pluralForm(std::string_view language, int count) {
    return pluralRuleOf(language).formOf(count);
}

std::size_t pluralFormCount(std::string_view language) {
    return pluralRuleOf(language).forms;
}

std::string arg(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        auto number = i + 1 < pattern.size() ? pattern[i + 1] - '1' : -1;
        if (pattern[i] == '%' && number >= 0 && static_cast<std::size_t>(number) < values.size()) {
            text += values.begin()[number];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace presentation
