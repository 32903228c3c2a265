#!/usr/bin/python3
"""dialog_language.py: the dialog's texts as the accessibility interface
(AT-SPI) reads them, for language_process_test.sh.

  dialog_language.py dialog PID OUT.json
      Reads every label of the dialog of process PID (push buttons, radio
      buttons, check boxes, labels and the named group frames) in window
      order, and its title, into OUT.json.
  dialog_language.py message-box PID OUT.json
      Reads the message box of process PID: its texts and its buttons.
  dialog_language.py progress PID OUT.json
      Reads the texts of the merge's progress window of process PID.
  dialog_language.py translate CATALOGUE|- TEXT
      Prints the text the dialog shows for the label TEXT (as shown, without
      its mnemonic) in the compiled catalogue; "-" for none.
  dialog_language.py compare ENGLISH-DIALOG ENGLISH-BOX DIALOG BOX LL CATALOGUE|-
      Checks what was read in language LL against what was read in
      English: the same controls in the same order; each label the
      catalogue's translation of the English one, and different from it
      unless SAME_AS_ENGLISH lists it for LL; the window titled
      "Plaitwork"; the message box's text the catalogue's translation of
      the output name's message, and its only button GTK's OK in LL.
      With "-" as the catalogue (a language Plaitwork has none for)
      everything must be as in English.  Prints every difference and
      exits with status 1 when there is one.

The readers wait up to a minute for their window.  A button is pressed
by press_button.py, in a process of its own: once a client has pressed a
button that opens a modal message box, its own later calls to the program
time out.

Needs a session bus with the AT-SPI registry (dbus-run-session) and the
program started with GTK_MODULES=gail:atk-bridge and NO_AT_BRIDGE=0.
"""

import gettext
import json
import re
import sys
import time

import pyatspi

# Labels that are really the same word in the language and in English
# (as "Information" or "Format" could be in French); every other label that
# reads as the English one is taken as untranslated.  None so far: every
# label differs in these catalogues.  The window's title is no label:
# "Plaitwork" is never translated.
SAME_AS_ENGLISH = {
    "de": set(),
    "fr": set(),
    "es": set(),
}

# The roles whose names are labels a user reads.  A panel is a group's
# frame when it has a name ("Left", "Right"); the unnamed ones only hold
# the controls.
LABEL_ROLES = {"push button", "radio button", "check box", "label"}

# The message Go! shows for the form as it opens (no output name).
OUTPUT_NAME_MESSAGE = "Enter a valid output file name to write to."

# GTK's catalogues: wxWidgets 3.2 gives a message box with only OK GTK's
# own OK button (GTK_BUTTONS_OK), whose label GTK translates.
GTK_DOMAIN = "gtk30"
GTK_LOCALE_DIR = "/usr/share/locale"


def without_mnemonic(label, mark="&"):
    """The text a label shows: "&&" is the mark itself, the mark before a
    letter only underlines it."""
    return re.sub(re.escape(mark) + "(.)", r"\1", label)


def catalogue_texts(path):
    """Each English text of a catalogue as shown (without its mnemonic)
    with the shown translations it has there; texts left untranslated are
    not in a compiled catalogue."""
    with open(path, "rb") as stream:
        catalogue = gettext.GNUTranslations(stream)
    texts = {}
    # pylint: disable=protected-access
    for english, translated in catalogue._catalog.items():
        if isinstance(english, tuple) or english == "":  # plural forms, header
            continue
        texts.setdefault(without_mnemonic(english), set()).add(without_mnemonic(translated))
    return texts


def translate(texts, english):
    """The shown translations of a shown English text; the text itself
    when the catalogue has none."""
    return texts.get(english, {english})


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            pass
    return None


def labels_in(accessible, found):
    """Appends (role, name) of every label under accessible, in order."""
    role = accessible.getRoleName()
    if role in LABEL_ROLES or (role == "panel" and accessible.name):
        found.append([role, accessible.name])
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            labels_in(child, found)
    return found


def windows(pid, role):
    app = application(pid)
    if app is None:
        return []
    return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
            if w is not None and w.getRoleName() == role]


def wait_for(what, read):
    """Calls read until it gives a value that is not None and the same
    twice in a row (the tree has been filled in), for up to a minute: a
    bound for liveness only, as a loaded machine may take many seconds to
    start the accessibility bus."""
    last = None
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        try:
            value = read()
        except Exception:  # the tree changed while it was read
            value = None
        if value is not None and value == last:
            return value
        last = value
        time.sleep(0.1)
    sys.exit("dialog_language.py: %s did not appear" % what)


def read_dialog(pid):
    frames = windows(pid, "frame")
    if len(frames) != 1:
        return None
    labels = labels_in(frames[0], [])
    if not any(role == "push button" for role, _ in labels):
        return None
    return {"title": frames[0].name, "labels": labels}


def read_message_box(pid):
    boxes = windows(pid, "alert")
    if len(boxes) != 1:
        return None
    labels = labels_in(boxes[0], [])
    return {"texts": [name for role, name in labels if role == "label" and name],
            "buttons": [name for role, name in labels if role == "push button"]}


def holds_role(accessible, role):
    if accessible.getRoleName() == role:
        return True
    children = (accessible.getChildAtIndex(i) for i in range(accessible.childCount))
    return any(child is not None and holds_role(child, role) for child in children)


def read_progress_window(pid):
    # A window of its own (a frame to the accessibility interface), the
    # one with the progress bar.
    found = [w for w in windows(pid, "frame") if holds_role(w, "progress bar")]
    if len(found) != 1:
        return None
    labels = labels_in(found[0], [])
    texts = [name for role, name in labels if role == "label" and name]
    return texts or None


def gtk_ok(language):
    if language is None:
        return "OK"
    gtk = gettext.translation(GTK_DOMAIN, GTK_LOCALE_DIR, [language], fallback=True)
    return without_mnemonic(gtk.gettext("_OK"), "_")


def load(path):
    with open(path, encoding="utf-8") as stream:
        return json.load(stream)


def save(value, path):
    with open(path, "w", encoding="utf-8") as stream:
        json.dump(value, stream, ensure_ascii=False, indent=1)
    return 0


def shown_translation(catalogue, english):
    if catalogue == "-":
        return english
    return sorted(translate(catalogue_texts(catalogue), english))[0]


def compare(english_dialog, english_box, dialog, box, language, catalogue):
    english = {"dialog": load(english_dialog), "message box": load(english_box)}
    seen = {"dialog": load(dialog), "message box": load(box)}
    seen["go"] = shown_translation(catalogue, "Go!")
    faults = []
    texts = catalogue_texts(catalogue) if catalogue != "-" else {}
    same = SAME_AS_ENGLISH.get(language, set()) if catalogue != "-" else None

    if seen["dialog"]["title"] != "Plaitwork":
        faults.append("the window is titled %r, not 'Plaitwork'" % seen["dialog"]["title"])
    english_labels = english["dialog"]["labels"]
    labels = seen["dialog"]["labels"]
    if [role for role, _ in labels] != [role for role, _ in english_labels]:
        faults.append("not the controls of the English dialog:\n  English: %s\n  %s: %s"
                      % (english_labels, language, labels))
    for (role, name), (_, english_name) in zip(labels, english_labels):
        if same is None:
            if name != english_name:
                faults.append("%s %r is not the English %r" % (role, name, english_name))
            continue
        expected = translate(texts, english_name)
        if english_name not in texts:
            faults.append("%s %r: the catalogue has no translation of %r"
                          % (role, name, english_name))
        elif name not in expected:
            faults.append("%s %r: the catalogue translates %r as %s"
                          % (role, name, english_name, " or ".join(map(repr, sorted(expected)))))
        elif name == english_name and english_name not in same:
            faults.append("%s %r is the English label, and SAME_AS_ENGLISH does not list it"
                          % (role, name))

    box = seen["message box"]
    message = OUTPUT_NAME_MESSAGE
    if same is not None:
        message = sorted(translate(texts, OUTPUT_NAME_MESSAGE))[0]
        if message == OUTPUT_NAME_MESSAGE:
            faults.append("the catalogue does not translate %r" % OUTPUT_NAME_MESSAGE)
    if box["texts"] != [message]:
        faults.append("after %s the message box says %s, not %r" % (seen["go"], box["texts"], message))
    ok = gtk_ok(language if same is not None else None)
    if box["buttons"] != [ok]:
        faults.append("the message box's buttons are %s, not GTK's %r" % (box["buttons"], ok))

    for text in faults:
        print("%s: %s" % (language, text), file=sys.stderr)
    if not faults:
        print("ok: %s, %d labels and the message box" % (language, len(labels)))
    return 1 if faults else 0


def main():
    command, arguments = (sys.argv[1], sys.argv[2:]) if len(sys.argv) > 1 else ("", [])
    if command == "dialog" and len(arguments) == 2:
        return save(wait_for("the dialog", lambda: read_dialog(int(arguments[0]))), arguments[1])
    if command == "message-box" and len(arguments) == 2:
        return save(wait_for("a message box", lambda: read_message_box(int(arguments[0]))),
                    arguments[1])
    if command == "progress" and len(arguments) == 2:
        return save(wait_for("the progress window", lambda: read_progress_window(int(arguments[0]))),
                    arguments[1])
    if command == "translate" and len(arguments) == 2:
        print(shown_translation(*arguments))
        return 0
    if command == "compare" and len(arguments) == 6:
        return compare(*arguments)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
