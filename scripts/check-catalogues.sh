#!/usr/bin/env bash
# Fails when a catalogue is out of date with the texts it translates, or leaves a text
# untranslated: the windows' (translations/*.ts, against what lupdate finds in both windows'
# code and the presentation's) and the launcher's and software centre's (data/po/*.po,
# against what xgettext finds in their templates). Run by ctest with the tools' paths in
# LUPDATE, LCONVERT, XGETTEXT, MSGMERGE, MSGFMT and MSGATTRIB, and the sources the
# catalogues translate as arguments, in the order the build lists them.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

# The window: lupdate run afresh on a copy of each catalogue must change nothing that
# matters (both sides written out by one lconvert, so its version's layout drops out),
# and no message may be left unfinished.
cd "$source_dir/qt"
for catalogue in ../translations/*.ts; do
    name="$(basename "$catalogue")"
    cp "$catalogue" "$scratch/$name"
    "$LUPDATE" -silent -locations none -no-obsolete -I "$source_dir" "$@" -ts "$scratch/$name"
    "$LCONVERT" -locations none -sort-contexts -i "$catalogue" -o "$scratch/committed-$name"
    "$LCONVERT" -locations none -sort-contexts -i "$scratch/$name" -o "$scratch/fresh-$name"
    if ! diff -u "$scratch/committed-$name" "$scratch/fresh-$name" >"$scratch/$name.diff"; then
        echo "translations/$name is out of date with the code (cmake --build ... --target update_translations):"
        cat "$scratch/$name.diff"
        failed=1
    fi
    if grep -q 'type="unfinished"' "$scratch/$name"; then
        echo "translations/$name leaves texts untranslated:"
        grep -B3 'type="unfinished"' "$scratch/$name" | grep '<source>'
        failed=1
    fi
done

# The launcher and the software centre entry: every text xgettext finds in their templates
# has a translation in each language, neither missing nor marked fuzzy.
cd "$source_dir/data"
"$XGETTEXT" --from-code=UTF-8 -o "$scratch/launcher.pot" \
    example.quendra.finder.desktop.in example.quendra.finder.metainfo.xml.in
for catalogue in po/*.po; do
    merged="$scratch/$(basename "$catalogue")"
    "$MSGMERGE" --quiet --no-fuzzy-matching -o "$merged" "$catalogue" "$scratch/launcher.pot"
    statistics="$(LC_ALL=C.UTF-8 "$MSGFMT" --statistics -o /dev/null "$merged" 2>&1)"
    if [[ "$statistics" == *untranslated* || "$statistics" == *fuzzy* ]]; then
        echo "data/$catalogue misses translations ($statistics) (cmake --build ... --target update_translations):"
        for state in only-fuzzy untranslated; do
            "$MSGATTRIB" --no-obsolete --no-wrap --"$state" "$merged" | grep '^msgid "[^"]' || true
        done
        failed=1
    fi
done

((failed == 0)) && echo "Every catalogue is up to date and complete."
exit "$failed"
