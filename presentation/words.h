#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace presentation {

/// Gives `source`, a text of the windows' catalogues (translations/) under `context`, in
/// the language in use, in UTF-8. For a text counted by `count` (not -1), the plural form
/// the language uses for it, %n in it replaced by the number or left for translate().
using Translator = std::string (*)(const char* context, const char* source, int count);

/// Each window hands over its own as it picks its language; until then texts stay English.
void useTranslator(Translator translator);

/// `source` in the language in use. Found by lupdate as Qt's own translate() is.
std::string translate(const char* context, const char* source);
/// `source`, a text counted by `count`, in the plural form for it of the language in use,
/// %n in it replaced by the number. With Qt's own translate()'s arguments, as lupdate reads
/// them: `disambiguation` is nullptr, as none of the catalogues' texts has one.
std::string translate(const char* context, const char* source, const char* disambiguation,
                      int count);

/// Which of `language`'s plural forms ("de", "pt_BR", as the catalogues are named) a text
/// counted by `count` takes, as Qt's own catalogues choose it: "de", "es", "it", "nl" and
/// any language without a rule of its own one for 1 and another for the rest; "fr" and
/// "pt_BR" one for 0 and 1; "pl" one for 1, one for 2-4, 22-24, 32-34... (not 12-14) and
/// one for the rest. For a window whose catalogues are not Qt's.
std::size_t pluralForm(std::string_view language, int count);
/// How many plural forms `language` has.
std::size_t pluralFormCount(std::string_view language);

/// `pattern` with %1, %2... replaced by `values`, in one pass: a value that holds "%2" is
/// left as it is.
std::string arg(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace presentation
