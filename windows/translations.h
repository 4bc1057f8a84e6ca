#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace windows {

/// The most plural forms a language of the catalogues has (Polish: one, few, many).
inline constexpr std::size_t mostPluralForms = 3;

/// One translated text, in UTF-8, under its context and source text in the windows' Qt
/// catalogues, which lupdate fills from this window's code too.
struct Translation {
    const char* context;
    const char* source;
    /// Its text; for a text counted by %n, each of its language's plural forms in the order
    /// of presentation::pluralForm(), the others null.
    std::array<const char*, mostPluralForms> forms;
};

struct Catalogue {
    const char* language; // as the catalogue's file is named: "de", "pt_BR"
    std::span<const Translation> translations;
};

/// Made at build time from translations/*.ts.
extern const Catalogue builtInCatalogues[];
extern const std::size_t builtInCatalogueCount;

/// The user's preferred languages for Windows' own texts, first first ("de-DE", "en-US").
std::vector<std::wstring> userLanguages();

/// Speaks the first of `preferred` that has a catalogue, trying each with its region, then
/// without ("de-AT" finds "de"); English when English comes first or none has one; what
/// presentation/ gives the window then speaks it too. Gives the catalogue's language, or "en".
std::string useLanguage(const std::vector<std::wstring>& preferred);

/// `source`, a text of the window's catalogues under `context`, in the language in use.
std::wstring translate(const char* context, const char* source);

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view text);

} // namespace windows
