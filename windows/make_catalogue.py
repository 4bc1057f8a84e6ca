#!/usr/bin/env python3
"""Writes the Windows program's catalogues as C++, from the windows' Qt catalogues
(translations/quendra-finder_LANGUAGE.ts), so that a text is translated once for both. A
text counted by %n keeps each of its plural forms, in the catalogue's order, which
windows/translations.cpp picks from by the language's rule.

Usage: make_catalogue.py OUTPUT.cpp CATALOGUE.ts...
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

MOST_PLURAL_FORMS = 3  # mostPluralForms in windows/translations.h


def literal(text):
    # Octal escapes for everything but printable ASCII: they take at most three digits, so
    # a digit after one cannot be read into it.
    escaped = ''.join(chr(b) if 0x20 <= b < 0x7f and chr(b) not in '"\\?' else '\\%03o' % b
                      for b in text.encode('utf-8'))
    return '"%s"' % escaped


def entries(path):
    for context in ElementTree.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            translation = message.find('translation')
            if translation is None or translation.get('type') in ('unfinished', 'obsolete', 'vanished'):
                continue
            if message.get('numerus') == 'yes':
                forms = [form.text for form in translation.iter('numerusform')]
                if len(forms) > MOST_PLURAL_FORMS:
                    sys.exit('%s: %d plural forms of "%s", more than windows/translations.h keeps'
                             % (path, len(forms), message.findtext('source')))
            else:
                forms = [translation.text]
            if forms and all(forms):
                yield name, message.findtext('source'), forms


def main(output, catalogues):
    lines = ['// Made at build time by windows/make_catalogue.py from translations/.',
             '#include "windows/translations.h"', '', 'namespace windows {', 'namespace {', '']
    names = []
    for path in sorted(catalogues):
        language = re.fullmatch(r'.*quendra-finder_(\w+)\.ts', path).group(1)
        names.append(language)
        lines.append('constexpr Translation %s[] = {' % language)
        lines += ['    {%s, %s, {%s}},' % (literal(context), literal(source),
                                           ', '.join(map(literal, forms)))
                  for context, source, forms in entries(path)]
        lines += ['};', '']
    lines += ['} // namespace', '', 'const Catalogue builtInCatalogues[] = {']
    lines += ['    {"%s", %s},' % (language, language) for language in names]
    lines += ['};', 'const std::size_t builtInCatalogueCount = %d;' % len(names), '',
              '} // namespace windows', '']
    with open(output, 'w', encoding='utf-8') as file:
        file.write('\n'.join(lines))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
