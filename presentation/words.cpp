#include "presentation/words.h"

#include <atomic>

namespace presentation {
namespace {

std::atomic<Translator> inUse = nullptr;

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
