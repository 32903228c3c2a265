#!/usr/bin/python3
"""check_catalogues.py FRESH_TEMPLATE PO_DIR

Checks the translations in PO_DIR against the template written afresh from
the sources (FRESH_TEMPLATE, by po/make-template.sh):

- PO_DIR/plaitwork.pot holds exactly the texts the sources mark;
- each catalogue in PO_DIR/LINGUAS holds every text of the template,
  translated, none fuzzy, and passes msgfmt --check;
- a translation keeps the placeholders of its text: {name} ones in any
  text, and %s / %1$s (as FormatText reads them) in texts xgettext did not
  flag c-format (msgfmt --check judges those);
- a label with a mnemonic ("&") keeps exactly one, before a letter or digit,
  and the labels of one window (the texts of one source file) have
  mnemonics that differ, in English and in every language.

Prints every fault found and exits with status 1 when there is one.
"""

import collections
import os
import re
import subprocess
import sys

try:
    import polib
except ImportError:
    sys.exit("check_catalogues.py: needs the polib module (Debian: python3-polib; "
             "scripts/install-deps.sh test installs it)")

UPDATE_HINT = ("Run the plaitwork-update-po target (cmake --build BUILD --target "
               "plaitwork-update-po) to write the template and merge it into the catalogues.")

BRACE_PLACEHOLDER = re.compile(r"\{[A-Za-z_][A-Za-z0-9_]*\}")
# FormatText: %s takes the next value, %1$s to %9$s a value by its place,
# %% is a percent sign.
PERCENT_PLACEHOLDER = re.compile(r"%%|%([1-9])\$s|%s")

faults = []
# A text missing from the template or a catalogue, or one too many: the
# plaitwork-update-po target puts it right.
out_of_date = False


def fault(where, text):
    faults.append(f"{where}: {text}")


def shown(entry):
    """The text of an entry as a developer would search for it."""
    text = entry.msgid if not entry.msgctxt else f"{entry.msgctxt}|{entry.msgid}"
    return repr(text)


def key(entry):
    return (entry.msgctxt or "", entry.msgid, entry.msgid_plural or "")


def messages(catalogue):
    """The live messages of a catalogue, by key: no header, no obsolete ones."""
    return {key(e): e for e in catalogue if e.msgid != "" and not e.obsolete}


def translations(entry):
    """Each form of an entry's translation with the text it translates."""
    if entry.msgid_plural:
        return [(entry.msgid if index == "0" and len(entry.msgstr_plural) > 1
                 else entry.msgid_plural, text)
                for index, text in sorted(entry.msgstr_plural.items(),
                                          key=lambda item: int(item[0]))]
    return [(entry.msgid, entry.msgstr)]


def percent_arguments(text):
    numbers = set()
    next_number = 1
    for match in PERCENT_PLACEHOLDER.finditer(text):
        if match.group(0) == "%%":
            continue
        if match.group(1):
            numbers.add(int(match.group(1)))
        else:
            numbers.add(next_number)
            next_number += 1
    return numbers


def check_template(fresh_path, template_path):
    fresh = messages(polib.pofile(fresh_path))
    committed = messages(polib.pofile(template_path))
    missing = sorted(set(fresh) - set(committed))
    stale = sorted(set(committed) - set(fresh))
    for k in missing:
        fault(template_path, f"lacks {shown(fresh[k])}, which "
              f"{' '.join(o[0] for o in fresh[k].occurrences)} marks for translation")
    for k in stale:
        fault(template_path, f"holds {shown(committed[k])}, which no source marks any more")
    if missing or stale:
        global out_of_date
        out_of_date = True
    return fresh, committed


def check_placeholders(where, entry):
    for original, text in translations(entry):
        if not text:
            continue
        wanted = set(BRACE_PLACEHOLDER.findall(original))
        found = set(BRACE_PLACEHOLDER.findall(text))
        if wanted != found:
            fault(where, f"{shown(entry)} has placeholders {sorted(wanted)} but its "
                  f"translation {text!r} has {sorted(found)}")
        if "c-format" not in entry.flags:
            wanted = percent_arguments(original)
            found = percent_arguments(text)
            if wanted != found:
                fault(where, f"{shown(entry)} takes values {sorted(wanted)} but its "
                      f"translation {text!r} takes {sorted(found)}")


def mnemonic(label):
    """The mnemonic letter of a label, casefolded, or None when it has not
    exactly one "&" before a letter or digit ("&&" is an ampersand)."""
    plain = label.replace("&&", "")
    if plain.count("&") != 1:
        return None
    letter = plain[plain.index("&") + 1:][:1]
    return letter.casefold() if letter.isalnum() else None


def has_mnemonic(text):
    return "&" in text.replace("&&", "")


# Sources that build controls of a window another source makes: their
# labels' mnemonics share that window's letters.
WINDOW_OF = {
    "dialog/output_texts.cpp": "dialog/plaitwork_dialog.cpp",
}


def check_mnemonics(where, language, labels):
    """labels: (entry, shown label) for each text with a mnemonic."""
    windows = collections.defaultdict(list)
    for entry, label in labels:
        letter = mnemonic(label)
        if letter is None:
            fault(where, f"{language}: {label!r} (for {shown(entry)}) must have exactly one "
                  "\"&\" before a letter or digit")
            continue
        for source in sorted({WINDOW_OF.get(occurrence[0], occurrence[0])
                              for occurrence in entry.occurrences}):
            named = repr(label) if label == entry.msgid else f"{label!r} ({entry.msgid!r})"
            windows[source].append((letter, named))
    for source, letters in sorted(windows.items()):
        by_letter = collections.defaultdict(list)
        for letter, named in letters:
            by_letter[letter].append(named)
        for letter, clashing in sorted(by_letter.items()):
            if len(clashing) > 1:
                fault(where, f"{language}: in the window of {source}, "
                      f"{', '.join(clashing)} share the mnemonic {letter!r}")


def check_catalogue(path, language, template):
    global out_of_date
    catalogue = polib.pofile(path)
    found = messages(catalogue)
    if catalogue.metadata.get("Language") != language:
        fault(path, f"its header says Language: {catalogue.metadata.get('Language')!r}, "
              f"not {language!r}")
    for k in sorted(set(template) - set(found)):
        fault(path, f"lacks {shown(template[k])}")
        out_of_date = True
    for k in sorted(set(found) - set(template)):
        fault(path, f"holds {shown(found[k])}, which the template does not")
        out_of_date = True
    labels = []
    for k, entry in sorted(found.items()):
        if "fuzzy" in entry.flags:
            fault(path, f"{shown(entry)} is fuzzy: check the translation and remove the flag")
        forms = [text for _, text in translations(entry)]
        if not forms or any(text == "" for text in forms):
            fault(path, f"{shown(entry)} is not translated")
            continue
        check_placeholders(path, entry)
        if has_mnemonic(entry.msgid):
            labels += [(entry, text) for text in forms]
    check_mnemonics(path, language, labels)
    checked = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", path],
                             capture_output=True, text=True)
    if checked.returncode != 0:
        fault(path, "msgfmt --check fails:\n" + checked.stderr.rstrip())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[0])
    fresh_path, po_dir = sys.argv[1], sys.argv[2]
    template_path = os.path.join(po_dir, "plaitwork.pot")
    fresh, template = check_template(fresh_path, template_path)

    # English as the sources have it, whether or not the template is up to date.
    english = [(e, e.msgid) for e in fresh.values() if has_mnemonic(e.msgid)]
    check_mnemonics("the sources", "en", english)

    with open(os.path.join(po_dir, "LINGUAS"), encoding="utf-8") as linguas:
        languages = [word for line in linguas if not line.startswith("#")
                     for word in line.split()]
    if not languages:
        fault(os.path.join(po_dir, "LINGUAS"), "names no language")
    for language in languages:
        path = os.path.join(po_dir, f"{language}.po")
        if not os.path.exists(path):
            fault(path, f"is missing, and LINGUAS names {language}")
            continue
        check_catalogue(path, language, template)

    for line in faults:
        print(line)
    if out_of_date:
        print(UPDATE_HINT)
    if faults:
        print(f"check_catalogues.py: {po_dir}: {len(faults)} "
              f"{'fault' if len(faults) == 1 else 'faults'}")
        return 1
    print(f"check_catalogues.py: the template and {', '.join(languages)} are complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
