"""The real program read and worked as a screen reader does, over the AT-SPI bus: the sign-in password field is
named and gives none of what is typed into it; the home tabs are page tabs, the course filter and the text-size
segments, coaching and audience choices radio buttons, the check rows check boxes and the switches what Qt
makes of a switch, each with the checked state its owner sets, moving when a screen reader presses another.

Usage (under-atspi.sh sets up the session): tst_atspiroles.py PROGRAM DEMO_BACKEND
"""
import os
import socket
import subprocess
import sys
import time

from screenreader import Application, EventLog, pump

TEACHER_EMAIL = "teacher@demo.test"
TEACHER_NAME = "Asha Rao"
PASSWORD = "quorvant-demo"
# Where the program is built to find its backend.
BACKEND_PORT = 8787
MIXED_TEST = "Science Olympiad Warm-up"

# Qt 6.4 and AT-SPI 2.46 have no role of a switch: Qt's switch template gives a check box, checked when on,
# which is how a screen reader hears it. (Qt 6.4's bridge sends no "checkable" state for any control.)
SWITCH = "check box"

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print(f"FAIL: {message}", flush=True)
    return ok


def start(args, log):
    return subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def wait_for_port(port, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.1)
    raise AssertionError(f"the demo backend did not listen on port {port} within {timeout} s")


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def type_into(app, node, text):
    """Gives the node the focus through the tree and types, as a screen reader user does."""
    node.act("SetFocus")
    app.wait_for(f"the focus in {node}", lambda: "focused" in (app.find(node.name, node.role) or node).states)
    run(["xdotool", "type", "--delay", "15", text])


def expect_role(app, name, role, timeout=20):
    node = app.wait_named(name, timeout)
    check(node.role == role, f"{name!r} is read as a {node.role}, expected a {role}")
    return node


def expect_one_checked(app, group, role, names, chosen):
    """Every member of the group has the role, and exactly the chosen one is checked."""
    nodes = [app.wait_for(f"{group}: {name!r}", lambda name=name: app.find(name, role) or app.find(name))
             for name in names]
    wrong = [node for node in nodes if node.role != role]
    if wrong:
        raise AssertionError(f"{group}: " + ", ".join(f"{node.name!r} is read as a {node.role}" for node in wrong)
                             + f", expected a {role}")

    def settled():
        now = [app.find(name, role) for name in names]
        return all(now) and [("checked" in node.states) for node in now] == [name == chosen for name in names]
    try:
        app.wait_for(f"{group}: only {chosen!r} checked", settled, timeout=10)
    except AssertionError as error:
        now = [(name, sorted(node.states) if node else "gone")
               for name, node in ((name, app.find(name, role)) for name in names)]
        raise AssertionError(f"{error}; the bus gives {now}") from None


def expect_switch(app, name):
    """The switch of that name, the only control of that name: its settings row reads as its texts."""
    try:
        node = app.wait_for(f"a {SWITCH} named {name!r}", lambda: app.find(name, SWITCH), timeout=10)
    except AssertionError as error:
        raise AssertionError(f"{error}; the bus has {[str(n) for n in app.showing() if n.name == name]}")
    twins = [str(n) for n in app.showing() if n.name == name and n.role == "push button"]
    check(not twins, f"the {name!r} switch has a push button of the same name beside it: {twins}")
    return node


def press(app, name, role=None):
    node = app.wait_for(f"{role or 'a node'} named {name!r}", lambda: app.find(name, role))
    node.act("Press")
    return node


def password_field(app):
    field = app.wait_for("the password field", lambda: next(
        (n for n in app.showing() if n.role == "password text"), None))
    check(field.name == "Password", f"the password field is named {field.name!r}, expected 'Password'")
    email = expect_role(app, "Email", "text")

    heard = EventLog(["object:text-changed", "object:text-caret-moved", "object:property-change"])
    type_into(app, email, TEACHER_EMAIL)
    type_into(app, field, PASSWORD)
    pump(1.0)

    typed = app.find("Email", "text")
    check(typed is not None and typed.text() == TEACHER_EMAIL,
          f"the email field gives {typed.text() if typed else None!r}: the typing did not reach it")
    field = next(n for n in app.showing() if n.role == "password text")
    text = field.text()
    check(text is None or set(text) <= {"•"},
          f"the password field gives its text over the bus: {text!r}")
    check(field.value() is None, f"the password field gives a value over the bus: {field.value()!r}")
    leaks = [event for event in heard.events
             if event[1] == "password text" and any(c in event[2] for c in PASSWORD if c.isalpha())]
    check(not leaks, f"events carry the password's text: {leaks}")


def home(app):
    tabs = ["Live tests", "Past results"]
    expect_one_checked(app, "home tabs", "page tab", tabs, "Live tests")
    press(app, "Past results", "page tab")
    expect_one_checked(app, "home tabs", "page tab", tabs, "Past results")
    press(app, "Live tests", "page tab")
    expect_one_checked(app, "home tabs", "page tab", tabs, "Live tests")

    chips = ["All courses", "Physics · Class 11", "Chemistry · Class 11"]
    expect_one_checked(app, "course filter", "radio button", chips, "All courses")
    press(app, "Physics · Class 11", "radio button")
    expect_one_checked(app, "course filter", "radio button", chips, "Physics · Class 11")
    press(app, "All courses", "radio button")
    expect_one_checked(app, "course filter", "radio button", chips, "All courses")


def settings(app):
    press(app, TEACHER_NAME, "push button")
    # Each switch sits in a row titled with its name; the switch is the one control a screen reader meets there.
    sounds = expect_switch(app, "Sounds")
    check("checked" in sounds.states, f"the sounds switch is {sorted(sounds.states)}, expected on")
    after = expect_switch(app, "Sign out after each test")
    check("checked" not in after.states, f"the sign-out switch is {sorted(after.states)}, expected off")
    for want in (True, False):
        app.find(after.name, SWITCH).act("Toggle")
        app.wait_for(f"the sign-out switch {'on' if want else 'off'}",
                     lambda: ("checked" in app.find(after.name, SWITCH).states) == want)

    steps = ["100%", "125%", "150%", "175%"]
    expect_one_checked(app, "text size", "radio button", steps, "100%")
    check(app.find("125%").description == "Text size",
          f"the text-size segments are described as {app.find('125%').description!r}")
    press(app, "125%", "radio button")
    expect_one_checked(app, "text size", "radio button", steps, "125%")
    press(app, "100%", "radio button")
    expect_one_checked(app, "text size", "radio button", steps, "100%")

    press(app, "Switch coaching", "push button")
    expect_one_checked(app, "coaching picker", "radio button",
                       ["Sunrise Coaching Centre", "Lakeside Tutorials"], "Sunrise Coaching Centre")
    run(["xdotool", "key", "Escape"])
    app.wait_for("the coaching picker closed", lambda: app.find("Lakeside Tutorials") is None)
    press(app, "Close", "push button")
    app.wait_for("the settings closed", lambda: app.find("Sounds") is None)


def audience(app):
    press(app, f"Start {MIXED_TEST}", "push button")
    choices = ["All students of the courses", "Pick batches"]
    expect_role(app, "Pick batches", "radio button")
    press(app, "All students of the courses", "radio button")
    expect_one_checked(app, "audience", "radio button", choices, "All students of the courses")
    courses = [app.wait_named(name) for name in ("Physics · Class 11", "Chemistry · Class 11")]
    for course in courses:
        check(course.role == "check box", f"the course row {course.name!r} is read as a {course.role}")
    was = "checked" in courses[0].states
    courses[0].act("Toggle")
    app.wait_for(f"{courses[0].name!r} turned {'off' if was else 'on'}",
                 lambda: ("checked" in app.find(courses[0].name).states) != was)

    press(app, "Pick batches", "radio button")
    expect_one_checked(app, "audience", "radio button", choices, "Pick batches")
    batch = app.wait_for("a batch row", lambda: next(
        (n for n in app.showing() if n.name.startswith("Morning A")), None))
    check(batch.role == "check box", f"the batch row {batch.name!r} is read as a {batch.role}")
    was = "checked" in batch.states
    batch.act("Toggle")
    app.wait_for(f"{batch.name!r} turned {'off' if was else 'on'}",
                 lambda: ("checked" in app.find(batch.name).states) != was)


def main():
    program, backend_program = sys.argv[1], sys.argv[2]
    logs = os.environ["HOME"]
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The program keeps its session in the keyring, as on a desktop.
    subprocess.run("printf pw | gnome-keyring-daemon --unlock --components=secrets", shell=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(f"{logs}/backend.log", "w") as backend_log, open(f"{logs}/program.log", "w") as program_log:
        backend = start([backend_program, "--host", "127.0.0.1", "--port", str(BACKEND_PORT)], backend_log)
        wait_for_port(BACKEND_PORT)
        # Accessibility on, as it is for a program started while a screen reader runs.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        teacher = subprocess.Popen([program], env=env, stdout=program_log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            app = Application(teacher.pid)
            run(["xdotool", "search", "--sync", "--name", "^Quorvant Teacher$", "windowfocus", "--sync"])
            for step in (password_field, lambda a: press(a, "Sign in", "push button"), home, settings, audience):
                step(app)
        except AssertionError as error:
            check(False, str(error))
        finally:
            for process in (teacher, backend):
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
    if failures:
        with open(f"{logs}/program.log") as log:
            print("--- the program's log ---\n" + log.read()[-4000:])
        print(f"{len(failures)} failures")
        return 1
    print("every role, name and checked state as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
