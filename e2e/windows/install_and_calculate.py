#!/usr/bin/env python3
"""The Windows calculator as a Windows user meets it, under Wine on a private X
server: install it silently, start it from its Start-menu shortcut, see the
installer and the uninstaller refuse to touch it while it runs, calculate the
window's own order and a typed one, open the letter and the site, hold the
window's faces against the Linux window's, close it, move the install into
another folder by installing there, and uninstall it. Everything runs in a
throw-away Wine prefix and on an Xvfb of its own, both stopped and removed
however the run ends. The display has a window manager (openbox), as a
desktop has: without one, Wine waits 2 s for each dismissed dialog to be
withdrawn.

    python3 e2e/windows/install_and_calculate.py --installer SETUP.EXE [--artifacts DIR]

Exit status 0 when every step passed. A failed step is named with what was
seen, and a screenshot of the display is saved into the artifacts folder.
Needs wine64, Xvfb, openbox and xdotool; ImageMagick's import for the screenshot.
"""

import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
GOLDEN_SHEET = REPO / "report" / "tests" / "default_report.htm"

PRODUCT = "Расчет стоимости печати газет"
WINDOW_TITLE = "^" + PRODUCT  # the title goes on with the press and the price list's year
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where the program writes its sheets when it runs from Program Files.
SHEET_FOLDER = ("AppData", "Local", "Vedran", "newspaper-cost")
DISPLAYS = range(70, 80)
# Where a second install moves the first (/D=).
MOVED_FOLDER = r"C:\Program Files\Newspaper cost"

# Wine without Mono, Gecko or menu entries written into the host's desktop.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}

# Where the controls the test touches stand in the window's client area, in
# twips (15 make a pixel): left, top, width, height.
TWIPS_PER_PIXEL = 15
PLACES = {
    "Text1": (945, 90, 1095, 285),    # «Тираж от»
    "Text2": (2385, 90, 1095, 285),   # «до»
    "Text3": (5220, 90, 1050, 285),   # «Шаг расчета»
    "XpB1": (8415, 45, 1095, 375),    # «Рассчитать»
    "XpB2": (6795, 8190, 1050, 330),  # «Письмо»
    "XpB3": (7920, 8190, 1050, 330),  # «Сайт»
    "Label15": (90, 1575, 1770, 255),  # «ВНИМАНИЕ!», clicked to give the window the keyboard back
}

# The window's texts whose face is checked against the Linux window, in
# twips (left, top, width, height): bold and regular ones, painted by labels
# and on the page schematic.
FACE_REGIONS = {
    "«ВНИМАНИЕ!» (bold)": (90, 1575, 1770, 255),
    "«Типография имеет право…» (bold)": (90, 6930, 2580, 1065),
    "the footer (bold)": (90, 8235, 6450, 240),
    "«PDF-файл» (bold)": (5040, 2205, 1950, 255),
    "«Незапечатываемое поле» (bold)": (4770, 2610, 2445, 255),
    "«Наличие бумаги…»": (90, 1935, 2580, 660),
    "«Сдача файлов в работу…»": (90, 3465, 2580, 2010),
    "«Тираж от»": (90, 135, 840, 255),  # short of «Тираж от» box, whose focus frame differs
}
# The ink of a text on Windows against the same text on Linux: the platforms
# smooth glyphs differently, within a few per cent; a regular face drawn for a
# bold one has a fifth less.
INK_RATIO = (0.9, 1.1)
# A refusal naming «Тираж от», whose first word the message box must draw as
# the window draws its caption; and how much of the two must coincide.
REFUSED_RANGE = {"Text1": "20000", "Text2": "10000", "Text3": "1000"}
CAPTION_WORD_REGION = "«Тираж от»"
MESSAGE_TITLE = "^Стоимость печати газет$"  # every message box's title
SAME_FACE_OVERLAP = 0.8

# The typed order: a part of the window's own range with a coarser step, so
# that every row it costs is a row of the golden sheet.
TYPED_ORDER = {"Text1": "12000", "Text2": "16000", "Text3": "2000"}
TYPED_RUNS = ("12 000", "14 000", "16 000")
TYPED_RANGE_CP1251 = "от 12 000 до 16 000 экз.".encode("cp1251")
TYPED_STEP_CP1251 = '<font color="#FF0000">2 000 экз.</font>'.encode("cp1251")
# What the letter says of the typed order.
TYPED_LETTER_LINES = ("Тираж: от 12 000 до 16 000 экз.", "Шаг расчета: 2 000 экз.")

# Each stand-in appends its name and its arguments, one a line, then a blank line.
OPENER_STAND_IN = """#!/bin/sh
{{ printf '%s\\n' "$(basename "$0")"; for a in "$@"; do printf '%s\\n' "$a"; done; printf '\\n'; }} >> '{log}'
"""


class StepFailed(Exception):
    def __init__(self, step, seen):
        super().__init__(f"{step}: {seen}")
        self.step, self.seen = step, seen


def wait_until(step, timeout, probe, seen=lambda: "nothing", interval=0.1):
    """Polls probe() until it returns something true, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise StepFailed(step, f"not within {timeout:g} s; seen: {seen()}")
        time.sleep(interval)


class Session:
    """The prefix, the display and the stand-in openers of one run."""

    def __init__(self, root, artifacts):
        self.root = root
        self.artifacts = artifacts
        self.prefix = root / "prefix"
        self.opener_dir = root / "opener"
        self.opener_log = root / "opener.log"
        self.xvfb = None
        self.window_manager = None
        self.display = None
        self.wine64 = shutil.which("wine64") or "/usr/lib/wine/wine64"
        self.wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
        self.started = time.monotonic()

    # ---- set-up and clean-up

    def env(self, display=True):
        env = dict(os.environ, WINEPREFIX=str(self.prefix), **WINE_ENV)
        env["PATH"] = f"{self.opener_dir}:{env.get('PATH', '')}"
        for name in ("BROWSER", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        if display:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        return env

    def start_display(self):
        for number in DISPLAYS:
            if Path(f"/tmp/.X{number}-lock").exists():
                continue
            name = f":{number}"
            xvfb = subprocess.Popen(["Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.xvfb, self.display = xvfb, name
            try:
                wait_until(f"start Xvfb on {name}", 10,
                           lambda: xvfb.poll() is not None or self.x("getdisplaygeometry", check=False).returncode == 0)
            except StepFailed:
                self.stop_display()
                raise
            if xvfb.poll() is None:
                self.window_manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=name),
                                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return
            self.xvfb = None  # another server took the number first
        raise StepFailed("start Xvfb", f"no free display among :{DISPLAYS[0]}-:{DISPLAYS[-1]}")

    def stop_display(self):
        if self.window_manager is not None and self.window_manager.poll() is None:
            self.window_manager.terminate()
            self.window_manager.wait(5)
        self.window_manager = None
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait(5)
        self.xvfb = None

    def set_up(self):
        self.prefix.mkdir()
        self.opener_dir.mkdir()
        for tool in ("xdg-open", "xdg-email"):
            stand_in = self.opener_dir / tool
            stand_in.write_text(OPENER_STAND_IN.format(log=self.opener_log))
            stand_in.chmod(0o755)
        self.start_display()
        # With the display: the prefix's desktop (explorer.exe), started here,
        # picks the graphics driver for every window of the session.
        self.wine("create the Wine prefix", ["wineboot", "--init"], timeout=120)
        # Any Windows has a browser for .htm files; this prefix has none,
        # because Wine's HTML engine, which registers them, is switched off.
        for extension in (".htm", ".html"):
            self.wine("register a viewer for " + extension, ["reg", "add", rf"HKCR\{extension}", "/ve", "/d",
                                                             "htmlfile", "/f"])
        # Wine hands a mailto: to the first mail program of this list; its
        # default list begins with /usr/bin/open, which would bypass the
        # stand-in and reach this machine's own opener.
        self.wine("name the mail program", ["reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Mailers",
                                            "/d", "xdg-email", "/f"])

    def clean_up(self):
        subprocess.run([self.wineserver, "-k"], env=self.env(display=False), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)
        subprocess.run([self.wineserver, "-w"], env=self.env(display=False), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)
        self.stop_display()

    def screenshot(self, name):
        if self.display is None or shutil.which("import") is None:
            return None
        self.artifacts.mkdir(parents=True, exist_ok=True)
        path = self.artifacts / name
        result = subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                                capture_output=True, timeout=20, check=False)
        return path if result.returncode == 0 else None

    # ---- tools

    def wine(self, step, args, timeout=60, display=True, check=True):
        """Runs a Windows program and waits for it. Its output goes to files,
        not pipes: a program it starts would inherit a pipe and hold the wait
        open."""
        out, err = self.root / "wine.out", self.root / "wine.err"
        try:
            with open(out, "wb") as stdout, open(err, "wb") as stderr:
                result = subprocess.run([self.wine64, *args], env=self.env(display), stdin=subprocess.DEVNULL,
                                        stdout=stdout, stderr=stderr, timeout=timeout, check=False)
        except subprocess.TimeoutExpired as error:
            raise StepFailed(step, f"wine64 {' '.join(args)} still running after {timeout} s") from error
        if check and result.returncode != 0:
            raise StepFailed(step, f"wine64 {' '.join(args)} ended with {result.returncode}: "
                                   f"{err.read_bytes().decode(errors='replace')[-2000:]}")
        return result.returncode, out.read_bytes()

    def command_line(self, line):
        """The wine64 arguments that run a Windows command line as written:
        an installer's "/D=" and "_?=" stand unquoted at its end, which wine64
        would quote for a space in a folder's name. A batch file passes them
        so, and ends with the program's status."""
        batch = self.root / "command.cmd"
        batch.write_text(f"@{line}\r\n@exit /b %errorlevel%\r\n", encoding="utf-8")
        return ["cmd", "/c", self.windows_path(batch)]

    def x(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                                capture_output=True, text=True, timeout=20, check=False)
        if check and result.returncode != 0:
            raise StepFailed("xdotool " + " ".join(args), result.stderr.strip() or f"status {result.returncode}")
        return result

    def elapsed(self):
        return time.monotonic() - self.started

    # ---- Windows paths in the prefix

    def unix_path(self, windows_path):
        drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/").lstrip("/")
        return (self.prefix / "dosdevices" / f"{drive}:" / rest).resolve()

    def windows_path(self, path):
        """A host path's name on the prefix's drive Z:, which is the host's root."""
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    def user_folder(self):
        users = self.prefix / "drive_c" / "users"
        owners = [entry for entry in users.iterdir() if entry.name != "Public"]
        if len(owners) != 1:
            raise StepFailed("find the Windows user's folder", f"{[entry.name for entry in owners]}")
        return owners[0]

    def start_menu_folders(self):
        tail = Path("Microsoft", "Windows", "Start Menu", "Programs")
        return [self.prefix / "drive_c" / "ProgramData" / tail, self.user_folder() / "AppData" / "Roaming" / tail]

    def sheet_folder(self):
        return self.user_folder().joinpath(*SHEET_FOLDER)

    # ---- what the program hands to the desktop

    def opener_calls(self):
        """The calls of the stand-ins so far, each as [tool, argument...]."""
        if not self.opener_log.exists():
            return []
        blocks = self.opener_log.read_text().split("\n\n")
        # The last block is complete once the blank line after it is written.
        return [block.split("\n") for block in blocks[:-1] if block]

    def clear_opener_calls(self):
        self.opener_log.write_text("")

    def processes(self, program):
        """The prefix's processes whose command line names the program."""
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environ = (entry / "environ").read_bytes().split(b"\0")
                cmdline = (entry / "cmdline").read_bytes()
            except OSError:
                continue
            if f"WINEPREFIX={self.prefix}".encode() in environ and program.lower().encode() in cmdline.lower():
                found.append(int(entry.name))
        return found


# ---------------------------------------------------------------- registry

def uninstall_entries(session):
    _, listing = session.wine("list the installed programs", ["reg", "query", UNINSTALL_KEY, "/reg:64"], check=False)
    return {line.strip() for line in listing.decode(errors="replace").splitlines()
            if line.strip().upper().startswith("HKEY_")}


def registry_values(session, key):
    """A key's string values, read from reg export's UTF-16 file so that
    Cyrillic survives whatever code page Wine's console has."""
    exported = session.root / "key.reg"
    session.wine("export " + key, ["reg", "export", key, str(exported), "/reg:64", "/y"])
    text = exported.read_bytes().decode("utf-16")
    values = {}
    for name, value in re.findall(r'^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"\r?$', text, re.MULTILINE):
        values[name] = re.sub(r"\\(.)", r"\1", value)
    return values


# ---------------------------------------------------------------- expected sheets

def golden_sheet():
    return GOLDEN_SHEET.read_bytes()


DATA_ROW = re.compile(rb"<TR>\r\n    <TD vAlign=top align=middle>([0-9 ]+)</TD>\r\n(?:    <TD[^\r]*\r\n){4}</TR>\r\n")


def typed_order_sheet(golden):
    """The golden sheet with the typed order's range and step in its head and
    only the rows of the typed runs: each row is costed from its own run, so
    a row of a smaller range is the same row."""
    head_range = "от 10 000 до 20 000 экз.".encode("cp1251")
    head_step = '<font color="#FF0000">1 000 экз.</font>'.encode("cp1251")
    if golden.count(head_range) != 1 or golden.count(head_step) != 1:
        raise StepFailed("derive the typed order's sheet", "the golden sheet's head is not as expected")
    sheet = golden.replace(head_range, TYPED_RANGE_CP1251).replace(head_step, TYPED_STEP_CP1251)
    kept = {run.encode() for run in TYPED_RUNS}
    rows = DATA_ROW.findall(sheet)
    if len(rows) != 11 or not kept <= set(rows):
        raise StepFailed("derive the typed order's sheet", f"golden rows {rows}")
    return DATA_ROW.sub(lambda row: row.group(0) if row.group(1) in kept else b"", sheet)


def first_difference(actual, expected):
    at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b), min(len(actual), len(expected)))
    return (f"{len(actual)} bytes against {len(expected)}, first difference at byte {at}: "
            f"{actual[max(0, at - 40):at + 40]!r} against {expected[max(0, at - 40):at + 40]!r}")


# ---------------------------------------------------------------- pixels

class Pixels:
    """An RGB image read through ImageMagick, optionally a part of one."""

    def __init__(self, png, box=None):
        args = ["convert", str(png)]
        if box:
            left, top, width, height = box
            args += ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
        data = subprocess.run(args + ["-depth", "8", "ppm:-"], capture_output=True, check=True, timeout=30).stdout
        magic, width, height, _maximum, rest = data.split(maxsplit=4)
        if magic != b"P6":
            raise StepFailed("read " + str(png), f"not a PPM: {data[:20]!r}")
        self.width, self.height, self.rgb = int(width), int(height), rest

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return self.rgb[at:at + 3]

    def background(self):
        counts = {}
        for at in range(0, len(self.rgb), 3):
            colour = self.rgb[at:at + 3]
            counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get)

    def darkness(self, x, y, background):
        return max(abs(a - b) for a, b in zip(self.pixel(x, y), background))

    def ink(self):
        """How much text is drawn: every pixel's distance from the background, summed."""
        background = self.background()
        return sum(self.darkness(x, y, background) for y in range(self.height) for x in range(self.width)) / 255

    def ink_rows(self, threshold=96):
        """Each row as a bit mask of its inked pixels (bit x for column x)."""
        background = self.background()
        return [sum(1 << x for x in range(self.width) if self.darkness(x, y, background) >= threshold)
                for y in range(self.height)]


def twips_box(twips):
    left, top, width, height = twips
    return (left // TWIPS_PER_PIXEL, top // TWIPS_PER_PIXEL, width // TWIPS_PER_PIXEL, height // TWIPS_PER_PIXEL)


def first_word(rows, gap=3):
    """The inked rows trimmed to their first word: up to the first run of
    `gap` empty columns."""
    rows = [row for row in rows if row]
    used = 0
    for row in rows:
        used |= row
    if not used:
        return []
    start = (used & -used).bit_length() - 1
    end = start
    while end < used.bit_length() and not all(not (used >> column) & 1 for column in range(end, end + gap)):
        end += 1
    mask = (1 << end) - 1
    return [(row & mask) >> start for row in rows]


def best_overlap(word, rows):
    """The best share of inked pixels that `word` and the image have in common
    at any place in it (shared over all inked, of both, in that place)."""
    width = max(row.bit_length() for row in word)
    box = (1 << width) - 1
    best = 0.0
    for top in range(len(rows) - len(word) + 1):
        window = rows[top:top + len(word)]
        span = max(row.bit_length() for row in window)
        for left in range(max(0, span - width) + 1):
            shared = either = 0
            for mine, theirs in zip(word, window):
                theirs = (theirs >> left) & box
                shared += (mine & theirs).bit_count()
                either += (mine | theirs).bit_count()
            if either:
                best = max(best, shared / either)
    return best


# ---------------------------------------------------------------- the steps

class Calculator:
    """The installed program's window, driven by pointer and keyboard."""

    def __init__(self, session):
        self.session = session
        self.window = None

    def visible_windows(self):
        result = self.session.x("search", "--onlyvisible", "--name", WINDOW_TITLE, check=False)
        return result.stdout.split()

    def window_names(self):
        result = self.session.x("search", "--onlyvisible", "--name", ".", check=False)
        names = [self.session.x("getwindowname", window, check=False).stdout.strip()
                 for window in result.stdout.split()]
        return "visible windows " + repr([name for name in names if name != "Default IME"])

    def processes(self):
        """Our prefix's processes running the installed program."""
        return self.session.processes("newspaper-cost.exe")

    def start(self, shortcut_windows_path):
        step = "start the program from its Start-menu shortcut"
        self.session.wine(step, ["start", shortcut_windows_path])
        found = wait_until(step, 30, self.visible_windows,
                           lambda: f"{self.window_names()} after wine64 start {shortcut_windows_path}, which said "
                                   f"{(self.session.root / 'wine.err').read_bytes().decode(errors='replace')!r}")
        if len(found) != 1:
            raise StepFailed(step, f"{len(found)} windows titled like {WINDOW_TITLE}")
        self.window = found[0]

    def centre(self, control):
        """The control's centre from the window's corner."""
        left, top, width, height = PLACES[control]
        return ((2 * left + width) // (2 * TWIPS_PER_PIXEL), (2 * top + height) // (2 * TWIPS_PER_PIXEL))

    def click(self, control, clicks=1):
        x, y = self.centre(control)
        # Placed from the window itself: under a window manager the window's
        # place on the screen is its frame's business.
        self.session.x("mousemove", "--window", str(self.window), "--sync", str(x), str(y), "click", "--repeat",
                       str(clicks), "--delay", "60", "1")

    def type_into(self, control, text):
        self.click(control, clicks=3)  # selects the box's text, which the typing replaces
        self.session.x("type", "--delay", "30", text)

    def close(self):
        step = "close the program with Alt+F4"
        self.session.x("key", "alt+F4")
        wait_until(step, 15, lambda: not self.visible_windows() and not self.processes(),
                   lambda: f"{self.window_names()}, program processes {self.processes()}")


def window_picture(session, window, name):
    path = session.root / name
    session.x("mousemove", "0", "0")  # no pointer or hover over the texts
    result = subprocess.run(["import", "-display", session.display, "-window", str(window), str(path)],
                            capture_output=True, timeout=20, check=False)
    if result.returncode != 0:
        raise StepFailed("take a picture of a window", result.stderr.decode(errors="replace"))
    return path


def linux_window_picture(session, program):
    """The Linux program's window on the same display, as the reference for
    the Windows window's faces."""
    step = "the Linux window, for its faces"
    env = dict(os.environ, DISPLAY=session.display, QT_QPA_PLATFORM="xcb", HOME=str(session.root))
    for name in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(name, None)
    linux = subprocess.Popen([str(program)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def shown():
            found = session.x("search", "--onlyvisible", "--pid", str(linux.pid), "--name", WINDOW_TITLE,
                              check=False).stdout.split()
            return found[0] if found else None
        window = wait_until(step, 20, shown)
        time.sleep(0.5)  # its first paint
        return window_picture(session, window, "linux-window.png")
    finally:
        linux.terminate()
        linux.wait(10)


def check_faces(session, calculator, linux_picture):
    """Every bold text is bold and every text in the window's face, by the
    ink each one's pixels hold against the Linux window's."""
    step = "the window's faces against the Linux window"
    windows_picture = window_picture(session, calculator.window, "windows-window.png")
    session.artifacts.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(windows_picture, session.artifacts / "windows-window.png")
    shutil.copyfile(linux_picture, session.artifacts / "linux-window.png")
    wrong = []
    for text, twips in FACE_REGIONS.items():
        box = twips_box(twips)
        ratio = Pixels(windows_picture, box).ink() / Pixels(linux_picture, box).ink()
        print(f"windows e2e: ink of {text} on Windows: {ratio:.3f} of Linux's")
        if not INK_RATIO[0] <= ratio <= INK_RATIO[1]:
            wrong.append(f"{text}: {ratio:.2f} of the Linux ink")
    if wrong:
        raise StepFailed(step, "; ".join(wrong) + f" (pictures in {session.artifacts})")


def check_dialog_face(session, calculator):
    """A message box draws its words as the window draws its captions."""
    step = "a message box in the window's face"
    for control, text in REFUSED_RANGE.items():
        calculator.type_into(control, text)
    calculator.click("XpB1")

    def message_box():
        found = session.x("search", "--onlyvisible", "--name", MESSAGE_TITLE, check=False).stdout.split()
        return found[0] if found else None
    box = wait_until(step + ": the refusal shows", 15, message_box, calculator.window_names)
    time.sleep(0.5)
    picture = window_picture(session, box, "message-box.png")
    shutil.copyfile(picture, session.artifacts / "message-box.png")
    session.x("key", "Return")  # the box has the keyboard; its one button closes it
    wait_until(step + ": the refusal closes", 10, lambda: message_box() is None, calculator.window_names)
    calculator.click("Label15")  # without a window manager the keyboard stays with no window

    caption = Pixels(session.root / "windows-window.png", twips_box(FACE_REGIONS[CAPTION_WORD_REGION]))
    word = first_word(caption.ink_rows())
    if not word:
        raise StepFailed(step, "no ink in the window's caption «Тираж от»")
    overlap = best_overlap(word, Pixels(picture).ink_rows())
    print(f"windows e2e: «Тираж» in the message box against the window's caption: {overlap:.2f} of the pixels")
    if overlap < SAME_FACE_OVERLAP:
        raise StepFailed(step, f"«Тираж» in the message box shares at best {overlap:.2f} of its pixels with the "
                               f"window's caption, {SAME_FACE_OVERLAP} wanted (pictures in {session.artifacts})")


def resolve_handed_file(url):
    """The host file behind the file:// URL that Wine handed to xdg-open."""
    if not url.startswith("file://"):
        raise StepFailed("read the handed sheet", f"not a file URL: {url}")
    return Path(urllib.parse.unquote(urllib.parse.urlsplit(url).path)).resolve()


def calculate(session, calculator, step, expected):
    sheet = session.sheet_folder() / "1.htm"
    session.clear_opener_calls()
    calculator.click("XpB1")
    calls = wait_until(step + ": the sheet handed to the opener", 20, session.opener_calls,
                       calculator.window_names)
    tool, *args = calls[0]
    if len(calls) != 1 or tool != "xdg-open" or len(args) != 1:
        raise StepFailed(step, f"opener calls {calls}")
    handed = resolve_handed_file(args[0])
    folder = session.sheet_folder().resolve()
    if handed.parent != folder or not (handed.name == "1.htm" or re.fullmatch(r"\.1\.htm\..+\.htm", handed.name)):
        raise StepFailed(step, f"handed {handed}, not the sheet in {folder}")
    for what, path in (("1.htm", sheet), ("the handed sheet", handed)):
        actual = path.read_bytes()
        if actual != expected:
            raise StepFailed(step, f"{what} {path}: {first_difference(actual, expected)}")


def check_letter_and_site(session, calculator):
    step = "«Письмо» hands a mailto: address"
    session.clear_opener_calls()
    calculator.click("XpB2")
    calls = wait_until(step, 15, session.opener_calls, calculator.window_names)
    if len(calls) != 1 or len(calls[0]) != 2 or not calls[0][1].startswith("mailto:"):
        raise StepFailed(step, f"opener calls {calls}")
    letter = urllib.parse.unquote(calls[0][1])
    for line in TYPED_LETTER_LINES:
        if line not in letter:
            raise StepFailed(step, f"the letter lacks «{line}»: {letter}")

    step = "«Сайт» hands an https address"
    session.clear_opener_calls()
    calculator.click("XpB3")
    calls = wait_until(step, 15, session.opener_calls, calculator.window_names)
    if len(calls) != 1 or calls[0][0] != "xdg-open" or len(calls[0]) != 2 or not calls[0][1].startswith("https://"):
        raise StepFailed(step, f"opener calls {calls}")


def tree(folders):
    """Every path below the folders, to compare before and after."""
    return {path for folder in folders if folder.exists() for path in folder.rglob("*")}


def pe_machine(path):
    with open(path, "rb") as executable:
        header = executable.read(4096)
    offset = struct.unpack_from("<I", header, 0x3C)[0]
    return struct.unpack_from("<H", header, offset + 4)[0]


def install(session, installer):
    step = "install with /S"
    if pe_machine(installer) != 0x8664:
        raise StepFailed(step, f"{installer} is not a 64-bit Windows program; wine64 alone cannot run it")
    target = session.root / "setup.exe"
    shutil.copyfile(installer, target)
    entries_before = uninstall_entries(session)
    program_files = session.prefix / "drive_c" / "Program Files"
    watched = [program_files, *session.start_menu_folders()]
    before = tree(watched)
    session.wine(step, [str(target), "/S"], timeout=120)

    new_entries = uninstall_entries(session) - entries_before
    if len(new_entries) != 1:
        raise StepFailed("the installed program's entry in the list of programs",
                         f"new keys below {UNINSTALL_KEY}: {sorted(new_entries)}")
    installed = {"key": new_entries.pop(), "setup": target, "watched": watched, "before": before,
                 "entries_before": entries_before}
    installed.update(installed_where(session, installed["key"]))
    return installed


def installed_where(session, key):
    """The install the list of programs names: its folder, uninstaller and
    Start-menu shortcut, each checked to be there and to point at the others."""
    step = "the installed program's entry in the list of programs"
    values = registry_values(session, key)
    if values.get("DisplayName") != PRODUCT:
        raise StepFailed(step, f"{key}: {values}")
    folder_windows = values.get("InstallLocation", "").rstrip("\\")
    if not folder_windows.lower().startswith("c:\\program files\\"):
        raise StepFailed(step, f"InstallLocation is not in C:\\Program Files: {values}")
    folder = session.unix_path(folder_windows)
    exe = folder / "newspaper-cost.exe"
    if not exe.is_file():
        raise StepFailed("the program's folder in Program Files", f"{exe} missing; the folder holds "
                                                                  f"{sorted(p.name for p in folder.glob('*'))}")
    if not (folder / "newspaper-cost.com").is_file():
        raise StepFailed("the program's console face beside it", f"no newspaper-cost.com in {folder}")
    uninstaller = re.fullmatch(r'"([^"]+)"|(\S+)', values.get("UninstallString", ""))
    uninstaller_windows = uninstaller and (uninstaller.group(1) or uninstaller.group(2))
    if not uninstaller_windows or session.unix_path(uninstaller_windows).parent != folder \
            or not session.unix_path(uninstaller_windows).is_file() \
            or not re.fullmatch(r"(?i)uninstall\.exe|unins.*\.exe", Path(uninstaller_windows.replace("\\", "/")).name):
        raise StepFailed(step, f"UninstallString names no uninstaller in the program's folder: {values}")

    step = "the Start-menu shortcut"
    shortcuts = [path for folder in session.start_menu_folders() if folder.exists()
                 for path in folder.rglob(PRODUCT + ".lnk")]
    if len(shortcuts) != 1:
        raise StepFailed(step, f"{len(shortcuts)} shortcuts named «{PRODUCT}.lnk»; the menus hold "
                               f"{sorted(str(p) for p in tree(session.start_menu_folders()))}")
    exe_windows = folder_windows + "\\newspaper-cost.exe"
    link = shortcuts[0].read_bytes().lower()
    if exe_windows.lower().encode() not in link and exe_windows.lower().encode("utf-16-le") not in link:
        raise StepFailed(step, f"{shortcuts[0]} does not point at {exe_windows}")
    shortcut_windows = "C:\\" + str(shortcuts[0].relative_to(session.prefix / "drive_c")).replace("/", "\\")
    return {"folder": folder, "folder_windows": folder_windows, "uninstaller": uninstaller_windows,
            "shortcut": shortcut_windows}


RUNNING_REFUSAL = f"Программа «{PRODUCT}» запущена из папки "


def refused_while_running(session, installed):
    """With the program running, the installer and the uninstaller change
    nothing: each ends with status 2 and says why on its standard error."""
    exe = installed["folder"] / "newspaper-cost.exe"
    kept = tree(installed["watched"])
    stamp = exe.stat().st_mtime_ns

    def unchanged(step):
        if tree(installed["watched"]) != kept or exe.stat().st_mtime_ns != stamp:
            raise StepFailed(step, f"the install changed: added "
                                   f"{sorted(str(p) for p in tree(installed['watched']) - kept)}, gone "
                                   f"{sorted(str(p) for p in kept - tree(installed['watched']))}")
        if uninstall_entries(session) - installed["entries_before"] != {installed["key"]}:
            raise StepFailed(step, f"list of programs {sorted(uninstall_entries(session))}")

    def refused(step, args):
        status, _ = session.wine(step, args, timeout=60, check=False)
        said = (session.root / "wine.err").read_bytes().decode("utf-8", errors="replace")
        expected = RUNNING_REFUSAL + installed["folder_windows"]
        if status != 2 or expected not in said:
            raise StepFailed(step, f"status {status} (2 expected), said {said[-1000:]!r}, not «{expected}»")
        unchanged(step)

    refused("/S over the running program", [str(installed["setup"]), "/S"])

    # Started as the list of programs starts it, the uninstaller hands its work
    # to a copy of itself in the temporary folder and returns at once.
    step = "uninstall /S while the program runs"
    session.wine(step, [installed["uninstaller"], "/S"], timeout=60)
    wait_until(step + ": its copy ends", 30, lambda: not session.processes("au_.exe"),
               lambda: f"processes {session.processes('au_.exe')}")
    unchanged(step)
    # Run in place (_?=), it does the work itself: its status and its words
    # are the refusal's.
    refused("uninstall /S _?= while the program runs",
            session.command_line(f'"{installed["uninstaller"]}" /S _?={installed["folder_windows"]}'))


def move_install(session, installed, folder_windows):
    """A second install into another folder moves the first there: one entry,
    one shortcut, nothing left in the first folder."""
    step = "install /S /D= into another folder"
    session.wine(step, session.command_line(f'"{session.windows_path(installed["setup"])}" /S /D={folder_windows}'),
                 timeout=120)
    entries = uninstall_entries(session) - installed["entries_before"]
    if entries != {installed["key"]}:
        raise StepFailed(step, f"new keys below {UNINSTALL_KEY}: {sorted(entries)}, one expected")
    moved = dict(installed, **installed_where(session, installed["key"]))
    if moved["folder_windows"].lower() != folder_windows.lower():
        raise StepFailed(step, f"the list of programs names {moved['folder_windows']}, not {folder_windows}")
    left = sorted(str(p) for p in tree(installed["watched"]) - installed["before"]
                  if moved["folder"] not in (p, *p.parents) and not p.name.endswith(".lnk"))
    if left:
        raise StepFailed(step, f"the first install left {left}")
    return moved


def uninstall(session, installed):
    step = "uninstall with /S"
    session.wine(step, [installed["uninstaller"], "/S"], timeout=60)
    # The NSIS uninstaller copies itself away and returns; the copy does the work.
    wait_until(step + ": the program's folder goes", 30, lambda: not installed["folder"].exists(),
               lambda: f"{sorted(p.name for p in installed['folder'].glob('*'))} left in {installed['folder']}")
    step = "nothing of the program is left"
    wait_until(step, 10, lambda: tree(installed["watched"]) == installed["before"] or None,
                      lambda: f"{sorted(str(p) for p in tree(installed['watched']) - installed['before'])}")
    entries = uninstall_entries(session)
    if entries != installed["entries_before"]:
        raise StepFailed(step, f"list of programs {sorted(entries)} against {sorted(installed['entries_before'])}")


def run(session, installer, linux_program):
    golden = golden_sheet()
    typed_sheet = typed_order_sheet(golden)
    timings = []

    def timed(name, action, *args):
        begun = time.monotonic()
        result = action(*args)
        timings.append((name, time.monotonic() - begun))
        return result

    timed("prefix and display", session.set_up)
    if linux_program:
        linux_picture = timed("Linux window", linux_window_picture, session, linux_program)
    installed = timed("install", install, session, installer)
    calculator = Calculator(session)
    timed("start", calculator.start, installed["shortcut"])
    timed("refused while running", refused_while_running, session, installed)

    def default_order():
        calculate(session, calculator, "«Рассчитать» with the window's start values", golden)
        stray = sorted(p.name for p in installed["folder"].glob("*") if p.name.lower().endswith((".htm", ".tmp")))
        if stray:
            raise StepFailed("the sheet stays out of Program Files", f"{installed['folder']} holds {stray}")
    timed("default order", default_order)

    def typed_order():
        for control, text in TYPED_ORDER.items():
            calculator.type_into(control, text)
        calculate(session, calculator, "«Рассчитать» with a typed order 12000-16000, step 2000",
                  typed_sheet)
    timed("typed order", typed_order)
    timed("letter and site", check_letter_and_site, session, calculator)
    if linux_program:
        timed("faces", check_faces, session, calculator, linux_picture)
        timed("message box face", check_dialog_face, session, calculator)
    timed("close", calculator.close)
    installed = timed("move the install", move_install, session, installed, MOVED_FOLDER)
    timed("uninstall", uninstall, session, installed)

    sheet = session.sheet_folder() / "1.htm"
    if not sheet.is_file() or sheet.read_bytes() != typed_sheet:
        raise StepFailed("the user's sheet stays after uninstalling", f"{sheet} is gone or changed")
    return timings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--installer", required=True, type=Path,
                        help="the installer, e.g. build/windows/newspaper-cost-1.0.0-setup.exe")
    parser.add_argument("--linux-program", type=Path,
                        help="the Linux build's newspaper-cost, whose window the Windows window's faces are "
                             "checked against (without it they are not checked)")
    parser.add_argument("--artifacts", type=Path, default=REPO / "build" / "windows-e2e",
                        help="where a failed run leaves its screenshot")
    options = parser.parse_args()
    for tool, package in (("Xvfb", "xvfb"), ("openbox", "openbox"), ("xdotool", "xdotool")):
        if shutil.which(tool) is None:
            print(f"windows e2e: {tool} is missing (Debian package {package})", file=sys.stderr)
            return 2
    if not options.installer.is_file():
        print(f"windows e2e: no installer at {options.installer}", file=sys.stderr)
        return 2

    # A terminating signal ends the run through the clean-up below.
    def stop(signum, _frame):
        raise SystemExit(128 + signum)
    for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signum, stop)

    root = Path(tempfile.mkdtemp(prefix="newspaper-wine-e2e."))
    session = Session(root, options.artifacts)
    try:
        timings = run(session, options.installer.resolve(), options.linux_program)
    except StepFailed as failure:
        shot = session.screenshot("install-and-calculate-failure.png")
        print(f"windows e2e: FAILED at step «{failure.step}»\n  seen: {failure.seen}", file=sys.stderr)
        if shot:
            print(f"  screenshot: {shot}", file=sys.stderr)
        return 1
    finally:
        session.clean_up()
        shutil.rmtree(root, ignore_errors=True)
    for name, seconds in timings:
        print(f"windows e2e: {name:20} {seconds:6.1f} s")
    print(f"windows e2e: passed in {session.elapsed():.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
