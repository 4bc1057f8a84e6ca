#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace presentation {

/// Gives `source`, a text of the windows' catalogues (translations/) under `context`, in
/// the language in use, in UTF-8.
using Translator = std::string (*)(const char* context, const char* source);

/// Each window hands over its own as it picks its language; until then texts stay English.
void useTranslator(Translator translator);

/// `source` in the language in use. Found by lupdate as Qt's own translate() is.
std::string translate(const char* context, const char* source);

/// `pattern` with %1, %2... replaced by `values`, in one pass: a value that holds "%2" is
/// left as it is.
std::string arg(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace presentation
