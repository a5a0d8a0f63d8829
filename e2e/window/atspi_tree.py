#!/usr/bin/python3
"""Reads a program's window through the accessibility bus, as a screen reader does.

    atspi_tree.py APP SECONDS dump          the tree of APP's windows as JSON
    atspi_tree.py APP SECONDS press NAME    the Press action of the push button NAME
    atspi_tree.py APP SECONDS watch-name    prints "ready", then the first new
                                            accessible name announced by APP
    atspi_tree.py APP SECONDS watch-shown   prints "ready", then the first object
                                            of APP announced as showing
    atspi_tree.py APP SECONDS watch-focus NAME
                                            prints "ready", then every change of
                                            the focused state of APP's objects, up
                                            to the one that gives an object named
                                            NAME the focus, as JSON
    atspi_tree.py APP SECONDS read-boxes    for every text object, as JSON, what a
                                            screen reader asks to read it: the line
                                            at offset 0, the attribute run at every
                                            offset, the caret and the selections

APP is the application's name on the bus; SECONDS bounds every wait. Exits 0
on success, 1 with a message on stderr otherwise.
"""
import json
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def find_app(name, seconds):
    """The application once it is registered and shows a window with children."""
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                window = app.getChildAtIndex(0)
                if window is not None and window.childCount > 0:
                    return app
        if time.monotonic() > deadline:
            fail("no application named %r with a window on the accessibility bus" % name)
        time.sleep(0.1)


def node(acc):
    entry = {
        "name": acc.name,
        "role": acc.getRoleName(),
        "description": acc.description,
        "states": sorted(pyatspi.stateToString(s) for s in acc.getState().getStates()),
    }
    try:
        action = acc.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        entry["actions"] = []
    try:
        entry["text"] = acc.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    # A list's items are left out: the list's own entry is what is checked.
    if entry["role"] != "list":
        entry["children"] = [node(acc.getChildAtIndex(i)) for i in range(acc.childCount)]
    else:
        entry["items"] = acc.childCount
    return entry


def press(app, name):
    for acc in pyatspi.utils.findAllDescendants(app, lambda a: a.getRoleName() == "push button" and a.name == name):
        action = acc.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "Press":
                if not action.doAction(i):
                    fail("the Press action of %r was refused" % name)
                return
        fail("the push button %r has no Press action" % name)
    fail("no push button named %r" % name)


def watch_name(app, seconds):
    names = []

    def on_event(event):
        if event.host_application is not None and event.host_application.name != app.name:
            return
        # The new name is read from the source: the toolkit sends the object in
        # the event's data, not the text.
        names.append({"name": event.source.name, "role": event.source.getRoleName()})
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    if not names:
        fail("no accessible name was announced within %s s" % seconds)
    print(json.dumps(names[0], ensure_ascii=False), flush=True)


def watch_shown(app, seconds):
    shown = []

    def on_event(event):
        if event.host_application is not None and event.host_application.name != app.name:
            return
        if not event.detail1:
            return
        shown.append({"name": event.source.name, "role": event.source.getRoleName()})
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    if not shown:
        fail("no object was shown within %s s" % seconds)
    print(json.dumps(shown[0], ensure_ascii=False), flush=True)


def watch_focus(app, seconds, target):
    """Every change of the focused state of APP's objects, up to and including
    the one that gives the focus to an object named TARGET."""
    changes = []

    def on_event(event):
        if event.host_application is not None and event.host_application.name != app.name:
            return
        changes.append({"name": event.source.name, "role": event.source.getRoleName(), "focused": bool(event.detail1)})
        if event.detail1 and event.source.name == target:
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    if not changes or not changes[-1]["focused"] or changes[-1]["name"] != target:
        fail("%r was not given the focus within %s s; heard %r" % (target, seconds, changes))
    print(json.dumps(changes, ensure_ascii=False), flush=True)


def read_box(acc):
    """The calls Orca makes to speak a box: the line at the start (the
    spoken line), the attribute runs it splits that line by, one per offset up
    to the end, the caret and the selections."""
    text = acc.queryText()
    count = text.characterCount
    line, line_start, line_end = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    runs = []
    for offset in range(count + 1):
        attributes, start, end = text.getAttributeRun(offset, True)
        runs.append([start, end])
    selections = [list(text.getSelection(i)) for i in range(text.getNSelections())]
    return {"name": acc.name, "text": text.getText(0, -1), "line": [line, line_start, line_end],
            "runs": runs, "caret": text.caretOffset, "selections": selections}


def read_boxes(app):
    boxes = pyatspi.utils.findAllDescendants(app, lambda a: a.getRoleName() == "text")
    print(json.dumps([read_box(acc) for acc in boxes], ensure_ascii=False))


def main():
    if len(sys.argv) < 4:
        fail(__doc__)
    app_name, seconds, command = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    app = find_app(app_name, seconds)
    if command == "dump":
        print(json.dumps([node(app.getChildAtIndex(i)) for i in range(app.childCount)], ensure_ascii=False))
    elif command == "press" and len(sys.argv) == 5:
        press(app, sys.argv[4])
    elif command == "watch-name":
        watch_name(app, seconds)
    elif command == "watch-shown":
        watch_shown(app, seconds)
    elif command == "watch-focus" and len(sys.argv) == 5:
        watch_focus(app, seconds, sys.argv[4])
    elif command == "read-boxes":
        read_boxes(app)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
