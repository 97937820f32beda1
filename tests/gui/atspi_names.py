#!/usr/bin/env python3
"""What a screen reader finds: starts the real window program under Xvfb with a
private D-Bus session and accessibility on, reads its accessibility tree over
AT-SPI (as Orca does), walks every page by pressing its tabs, and fails on any
interactive control without a name, once per language.

    atspi_names.py PROGRAM LANG_DIR [LANGUAGE ...]

Ends with 77 (skipped) where Xvfb, xvfb-run, dbus-run-session or pyatspi are
missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
NO_WINDOW = 3  # the program's window never showed on the accessibility bus
LANGUAGES = ["Deutsch", "English"]


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIPPED)


# ---------------------------------------------------------------- outside ----
# Checks the tools, starts Xvfb and runs the walk inside a private session bus.

def outside(program, lang_dir, languages):
    for tool in ("Xvfb", "xvfb-run", "xauth", "dbus-run-session"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if subprocess.run([sys.executable, "-c", "import pyatspi"], stderr=subprocess.DEVNULL).returncode != 0:
        skip("pyatspi is not installed (python3-pyatspi)")
    with tempfile.TemporaryDirectory(prefix="orbelle-atspi-") as work:
        # A program folder of its own: the program writes its settings beside itself.
        folder = os.path.join(work, "bin")
        os.mkdir(folder)
        copy = os.path.join(folder, "orbelle")
        try:
            os.link(program, copy)
        except OSError:
            shutil.copy2(program, copy)
        for name in ("Deutsch.lang", "English.lang"):
            shutil.copy(os.path.join(lang_dir, name), folder)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=work,
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        # xvfb-run picks a free display; dbus-run-session gives a bus of our own, on
        # which the accessibility bus and its registry start when first asked for.
        # -noreset: the accessibility bus launcher's short visit to the display
        # would otherwise reset the server just as the program connects.
        command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24 -nolisten tcp -noreset",
                   "dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inside", copy]
        result = subprocess.run(command + languages, env=env).returncode
        if result == NO_WINDOW:
            # On a busy machine the display can go away under us (another Xvfb
            # taking the same number): once more, on a display of its own.
            print("once more, with a new display")
            result = subprocess.run(command + languages, env=env).returncode
        return 1 if result == NO_WINDOW else result


# ----------------------------------------------------------------- inside ----

ACCESSIBLE = "org.a11y.atspi.Accessible"


def inside(program, languages):
    import pyatspi
    from gi.repository import Atspi, Gio, GLib

    def roles(*names):
        return {int(getattr(pyatspi, "ROLE_" + name)) for name in names}

    interactive = roles("PUSH_BUTTON", "PUSH_BUTTON_MENU", "TOGGLE_BUTTON", "CHECK_BOX", "RADIO_BUTTON", "COMBO_BOX",
                        "SPIN_BUTTON", "TEXT", "ENTRY", "PASSWORD_TEXT", "SLIDER", "MENU", "MENU_ITEM",
                        "CHECK_MENU_ITEM", "RADIO_MENU_ITEM", "PAGE_TAB")
    # Not looked into: the items of lists, tables and combo boxes are no controls
    # of their own, and the rest have no children.
    closed = interactive - roles("MENU") | roles("LIST", "LIST_BOX", "TABLE", "TREE", "TREE_TABLE", "LABEL",
                                                  "SEPARATOR", "SCROLL_BAR", "PROGRESS_BAR", "ICON", "IMAGE")
    menu_bar, tab_list = int(pyatspi.ROLE_MENU_BAR), int(pyatspi.ROLE_PAGE_TAB_LIST)
    showing, enabled = int(pyatspi.STATE_SHOWING), int(pyatspi.STATE_ENABLED)
    role_names = {}

    def role_name(role):
        if role not in role_names:
            role_names[role] = Atspi.role_get_name(Atspi.Role(role)) or str(role)
        return role_names[role]

    def has(states, state):
        return bool(states[state // 32] & (1 << (state % 32)))

    # The tree is read straight over D-Bus, every question of a level sent at
    # once: one question at a time (as libatspi asks) takes a round trip each.
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    context = GLib.MainContext.default()

    def ask_all(questions):
        """Answers to [(node, interface, method, arguments)], None for a failed one."""
        answers = [None] * len(questions)
        left = [len(questions)]

        def done(connection, result, index):
            try:
                answers[index] = connection.call_finish(result).unpack()[0]
            except GLib.Error:
                pass
            left[0] -= 1

        for index, ((name, path), interface, method, arguments) in enumerate(questions):
            bus.call(name, path, interface, method, arguments, None, Gio.DBusCallFlags.NONE, 20000, None, done, index)
        while left[0]:
            context.iteration(True)
        return answers

    def children(nodes):
        return [[tuple(child) for child in (answer or [])]
                for answer in ask_all([(node, ACCESSIBLE, "GetChildren", None) for node in nodes])]

    def describe(nodes):
        """(role, states, name) of each node."""
        name = GLib.Variant("(ss)", (ACCESSIBLE, "Name"))
        answers = ask_all([question for node in nodes for question in (
            (node, ACCESSIBLE, "GetRole", None), (node, ACCESSIBLE, "GetState", None),
            (node, "org.freedesktop.DBus.Properties", "Get", name))])
        return [(answers[i] or 0, answers[i + 1] or [0, 0], (answers[i + 2] or "").strip())
                for i in range(0, len(answers), 3)]

    def walk(root, place, unnamed, strips):
        """Reads what shows below `root` a level at a time, noting the unnamed
        controls and the tab lists (with their parent). Menus are read closed,
        so everything in a menu bar counts."""
        level = [(root, False, place)]
        while level:
            found = [(child, parent, in_menu, here)
                     for (parent, in_menu, here), kids in zip(level, children([n for n, _, _ in level]))
                     for child in kids]
            level = []
            for (child, parent, in_menu, here), (role, states, name) in zip(found, describe([f[0] for f in found])):
                in_menu = in_menu or role == menu_bar
                if not in_menu and not has(states, showing):
                    continue
                there = here + [role_name(role) + (" '%s'" % name if name else "")]
                if role in interactive and not name:
                    unnamed.append(" / ".join(there))
                if role == tab_list:
                    strips.append((child, parent, here))
                elif role not in closed:
                    level.append((child, in_menu, there))

    def explore(root, place, unnamed, pressed, walks):
        """Walks what shows below `root`, then presses each tab of the first tab
        list not yet being worked through, walking the pages beside it (in its
        parent) each time."""
        strips = []
        walk(root, place, unnamed, strips)
        walks.append(" / ".join(place))
        for strip, parent, parent_place in strips:
            tabs = children([strip])[0]
            described = describe(tabs)
            key = tuple(name for _, _, name in described)
            if key in pressed:
                continue
            for tab, (_, states, _) in zip(tabs, described):
                if not has(states, enabled) or not has(states, showing):
                    continue
                bus.call_sync(tab[0], tab[1], "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)),
                              None, Gio.DBusCallFlags.NONE, 20000, None)
                explore(parent, parent_place, unnamed, pressed + [key], walks)
            return

    def main_window(process, seconds=30):
        """The program's shown main window (bus name and path) once it is there."""
        pid = process.pid
        end = time.monotonic() + seconds
        while time.monotonic() < end and process.poll() is None:
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                try:
                    app = desktop.getChildAtIndex(index)
                    if app is None or app.get_process_id() != pid:
                        continue
                    for window in range(app.childCount):
                        frame = app.getChildAtIndex(window)
                        if frame.getRole() == pyatspi.ROLE_FRAME and frame.getState().contains(pyatspi.STATE_SHOWING):
                            return (app.app.bus_name, frame.path), frame.name
                except Exception:  # gone or not ready yet: ask again
                    pass
            time.sleep(0.2)
        return None, None

    def display_ready(seconds=30):
        """xvfb-run can hand over before its server takes connections (seen on a busy machine)."""
        import socket
        number = os.environ.get("DISPLAY", ":0").split(":")[-1].split(".")[0]
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
                try:
                    probe.connect("/tmp/.X11-unix/X" + number)
                    return True
                except OSError:
                    pass
            time.sleep(0.1)
        return False

    if not display_ready():
        print("the display %s never took connections" % os.environ.get("DISPLAY"))
        return NO_WINDOW
    failed = False
    no_window = False
    for language in languages:
        folder = os.path.dirname(program)
        with open(os.path.join(folder, "soundmodul.ini"), "w", newline="") as ini:
            # No look for updates on the network.
            ini.write("[SETTINGS]\r\nLANGUAGE=%s\r\n[UPDATES]\r\nMODE=-1\r\n" % language)
        started = time.monotonic()
        log = open(os.path.join(folder, "orbelle.log"), "w+")
        orbelle = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT)
        try:
            window, title = main_window(orbelle)
            if window is None:
                log.seek(0)
                print("%s: the program's window did not appear on the accessibility bus\n%s" % (language, log.read()))
                no_window = True
                continue
            unnamed, walks = [], []
            explore(window, ["frame '%s'" % title], unnamed, [], walks)
            unnamed = sorted(set(unnamed))
            print("%s: %d pages walked in %.1f s, %d controls without a name" %
                  (language, len(walks), time.monotonic() - started, len(unnamed)))
            for entry in unnamed:
                print("  " + entry)
            # A walk that never got past the first page read nothing much.
            if unnamed or len(walks) < 20:
                failed = True
        finally:
            orbelle.send_signal(signal.SIGTERM)
            try:
                orbelle.wait(10)
            except subprocess.TimeoutExpired:
                orbelle.kill()
                orbelle.wait()
            log.close()
    return 1 if failed else NO_WINDOW if no_window else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "--inside":
        sys.exit(inside(sys.argv[2], sys.argv[3:] or LANGUAGES))
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(outside(os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:] or LANGUAGES))
