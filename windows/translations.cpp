/*
 * Picks a built-in catalogue for the user's languages and looks up texts in it, converting between
 * the UTF-8 of the catalogues and the UTF-16 of Windows. useLanguage() sets the file's one piece
 * of shared state, the catalogue in use, which later lookups read without a lock. Until it finds a
 * catalogue, lookups give back the source text. The translator it hands to presentation/ goes
 * through the same lookup as translate().
 */
#include "windows/translations.h"

#include "presentation/words.h"

#include <windows.h>

#include <algorithm>
#include <ranges>

namespace windows {
namespace {

const Catalogue* inUse = nullptr;

const Catalogue* catalogueOf(std::string_view language) {
    std::span catalogues(builtInCatalogues, builtInCatalogueCount);
    auto found = std::ranges::find(catalogues, language, &Catalogue::language);
    return found == catalogues.end() ? nullptr : &*found;
}

// `source` in the language in use, in UTF-8; counted by `count` unless it is -1.
const char* translated(const char* context, const char* source, int count = -1) {
    // Null stands for English, whose texts are the sources themselves.
    if (!inUse)
        return source;
    for (const auto& translation : inUse->translations) {
        // Wrapping in string_view compares the characters; two bare pointers would compare
        // addresses.
        if (std::string_view(translation.context) != context ||
            std::string_view(translation.source) != source)
            continue;
        auto form = count < 0 ? 0 : presentation::pluralForm(inUse->language, count);
        // A null form falls back to the first one; an index past the array makes at() throw.
        return translation.forms.at(form) ? translation.forms.at(form) : translation.forms[0];
    }
    return source;
}

} // namespace

std::vector<std::wstring> userLanguages() {
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size))
        return {};
    // The size from the first call counts UTF-16 units, terminators included.
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return {};
    // A list of NUL-terminated names, ended by an empty one.
    std::vector<std::wstring> languages;
    // "de-DE\0en-US\0\0" splits into the two names and empty pieces, which are dropped.
    for (auto name : std::views::split(names, L'\0'))
        if (!name.empty())
            languages.emplace_back(name.begin(), name.end());
    return languages;
}

std::string useLanguage(const std::vector<std::wstring>& preferred) {
    inUse = nullptr;
    // What both windows present, in the same language as this window's own words.
    presentation::useTranslator([](const char* context, const char* source, int count) {
        return std::string(translated(context, source, count));
    });
    for (const auto& wanted : preferred) {
        // "pt-BR" tries pt_BR, then pt; "zh-Hans-CN" tries zh_CN, then zh.
        auto name = narrow(wanted);
        auto language = name.substr(0, name.find('-'));
        // English needs no catalogue, so it ends the search: with "en-US", "de-DE" the result is
        // "en", not "de".
        if (language == "en")
            break;
        auto region = name.rfind('-');
        std::vector<std::string> candidates{language};
        // The last subtag counts as the region, so a script between is skipped; it goes in front
        // to be tried before the bare language.
        if (region != std::string::npos)
            candidates.insert(candidates.begin(), language + "_" + name.substr(region + 1));
        for (const auto& candidate : candidates)
            if ((inUse = catalogueOf(candidate)))
                return inUse->language;
    }
    return "en";
}

std::wstring translate(const char* context, const char* source) {
    return widen(translated(context, source));
}

std::wstring widen(std::string_view utf8) {
    // The conversion call fails on a zero length, so empty text returns early.
    if (utf8.empty())
        return {};
    auto size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    // With an explicit length, the size includes no terminator.
    auto size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace windows
