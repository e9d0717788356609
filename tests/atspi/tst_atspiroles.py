"""The real program read and worked as a screen reader does, over the AT-SPI bus: the sign-in password field is
named and gives none of what is typed into it; the home tabs are page tabs, the course filter and the text-size
segments, coaching and audience choices radio buttons, the check rows check boxes and the switches what Qt
makes of a switch, each with the checked state its owner sets, moving when a screen reader presses another.
Then a whole live test run by a screen reader's actions alone: the lobby opened, started once the class has
joined, each question and the seconds left read and the answer revealed, the stage bar's menu read and closed,
the results shown and left back to the home screen.

Usage (under-atspi.sh sets up the session): tst_atspiroles.py PROGRAM DEMO_BACKEND
"""
import os
import re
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
# The questions of that test in the demo world, in their order.
MIXED_QUESTIONS = [
    "Which particle has no electric charge?",
    "The chart shows how fast a reaction runs at four temperatures. At which temperature is it fastest?",
    "Which colour of visible light has the longest wavelength?",
    "What is the value of 3² + 4²?",
    "Water boils at a lower temperature on a high mountain.",
    "Which of these numbers are prime?",
    "A ball is thrown straight up. Ignoring air resistance, which statement about the ball at the very top of "
    "its flight, just before it starts to fall back, is true?",
    "How many moles are in 36 g of water (H₂O)?",
]
# The demo class joins and answers at a twentieth of its usual delays, and each question's time is four times
# its own: the students are in and done within a second or two, and no question runs out (and reveals by
# itself) while the screen reader works through it.
DEMO_PACE = "0.05"
DEMO_TIME_SCALE = "4"
SECONDS_PER_QUESTION = 25 * 4

# The texts of src/l10n/l10nen.cpp the run's controls are named with.
OPEN_LOBBY = "Open lobby and invite"
START = "Start · question 1"
REVEAL = "Reveal answer"
NEXT = "Next question"
REVEAL_RESULTS = "Reveal results"
END_TEST = "End test now"
CANCEL_TEST = "Cancel test"
RESULTS = "Results"
CLOSE = "Close"
ANSWERS_LOCKED = "Answers locked"
# "Correct 12": the reveal's count of right answers (not "Correct answer: …").
CORRECT_COUNT = re.compile(r"Correct \d+")
# The reveal's three counts, as their pills read.
REVEAL_COUNT = re.compile(r"(Correct|Wrong|No answer) \d+")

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


def joined_counts(app):
    """The lobby's "N of M joined" as (N, M), or None while it shows none."""
    for node in app.showing():
        parts = node.name.split(" ")
        if node.role == "label" and len(parts) == 4 and parts[1:4:2] == ["of", "joined"] \
                and parts[0].isdigit() and parts[2].isdigit():
            return int(parts[0]), int(parts[2])
    return None


def lobby(app):
    press(app, OPEN_LOBBY, "push button")
    expect_role(app, START, "push button", timeout=30)
    counts = app.wait_for("a student in the lobby's count",
                          lambda: (joined_counts(app) or (0, 0))[0] > 0 and joined_counts(app))
    check(counts[0] <= counts[1], f"the lobby reads {counts[0]} of {counts[1]} joined")
    press(app, START, "push button")


def question_number_text(number):
    return f"Question {number} of {len(MIXED_QUESTIONS)}"


def seconds_left(app):
    """The timer ring's whole seconds left, or None when no node reads as one."""
    numbers = [int(n.name) for n in app.showing() if n.role == "label" and n.name.isdigit()]
    return numbers[0] if len(numbers) == 1 else None


def question(app, number):
    """The question, its number and the seconds left are read; the answer is revealed and the run moves on."""
    expect_role(app, question_number_text(number), "label")
    text = MIXED_QUESTIONS[number - 1]
    expect_role(app, text, "label")
    seconds = app.wait_for("the seconds left", lambda: seconds_left(app), timeout=5)
    check(0 < seconds <= SECONDS_PER_QUESTION,
          f"question {number}: the timer reads {seconds} seconds left, expected 1 to {SECONDS_PER_QUESTION}")
    press(app, REVEAL, "push button")
    last = number == len(MIXED_QUESTIONS)
    onward = expect_role(app, REVEAL_RESULTS if last else NEXT, "push button")
    check(app.find(REVEAL, "push button") is None, f"question {number}: {REVEAL!r} still shows once revealed")
    # The revealed question says how many were right, and the ring that its time is over.
    check(any(n.role == "label" and CORRECT_COUNT.fullmatch(n.name) for n in app.showing()),
          f"question {number}: no count of the right answers is read once revealed")
    # The three counts are read in the order they are seen: right, wrong, no answer.
    heard = [REVEAL_COUNT.fullmatch(n.name).group(1) for n in app.showing()
             if n.role == "label" and REVEAL_COUNT.fullmatch(n.name)]
    check(heard == ["Correct", "Wrong", "No answer"],
          f"question {number}: the reveal's counts are read as {heard}, expected Correct, Wrong, No answer")
    app.wait_for(f"question {number}: the timer reading {ANSWERS_LOCKED!r}",
                 lambda: app.find(ANSWERS_LOCKED, "label"), timeout=5)
    onward.act("Press")
    if not last:
        app.wait_for(f"question {number + 1}", lambda: app.find(question_number_text(number + 1)))


def stage_menu(app):
    """The stage bar's menu button is named by what it holds; its items are menu items named by their texts."""
    button = expect_role(app, f"{END_TEST}, {CANCEL_TEST}", "push button")
    button.act("Press")
    items = [app.wait_for(f"the menu item {name!r}", lambda name=name: app.find(name), timeout=10)
             for name in (END_TEST, CANCEL_TEST)]
    for item in items:
        check(item.role == "menu item", f"the stage menu's {item.name!r} is read as a {item.role}")
    run(["xdotool", "key", "Escape"])
    app.wait_for("the stage menu closed", lambda: not any(app.find(name) for name in (END_TEST, CANCEL_TEST)))


def quiz(app):
    lobby(app)
    expect_role(app, question_number_text(1), "label", timeout=30)
    stage_menu(app)
    for number in range(1, len(MIXED_QUESTIONS) + 1):
        question(app, number)


def results(app):
    expect_role(app, RESULTS, "heading", timeout=30)
    check(app.find(MIXED_TEST) is not None, f"the results do not name the test {MIXED_TEST!r}")
    press(app, CLOSE, "push button")
    app.wait_for("the home screen", lambda: app.find("Live tests", "page tab"), timeout=20)


def main():
    program, backend_program = sys.argv[1], sys.argv[2]
    logs = os.environ["HOME"]
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The program keeps its session in the keyring, as on a desktop.
    subprocess.run("printf pw | gnome-keyring-daemon --unlock --components=secrets", shell=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(f"{logs}/backend.log", "w") as backend_log, open(f"{logs}/program.log", "w") as program_log:
        backend = start([backend_program, "--host", "127.0.0.1", "--port", str(BACKEND_PORT),
                         "--pace", DEMO_PACE, "--time-scale", DEMO_TIME_SCALE], backend_log)
        wait_for_port(BACKEND_PORT)
        # Accessibility on, as it is for a program started while a screen reader runs.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        teacher = subprocess.Popen([program], env=env, stdout=program_log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            app = Application(teacher.pid)
            run(["xdotool", "search", "--sync", "--name", "^Quorvant Teacher$", "windowfocus", "--sync"])
            for step in (password_field, lambda a: press(a, "Sign in", "push button"), home, settings, audience,
                         quiz, results):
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
    print("every role, name and checked state as expected, and the whole test run from the bus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
