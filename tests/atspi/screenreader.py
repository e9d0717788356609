"""What a screen reader reads of one application over the AT-SPI bus, and what it does there: each showing
node with its role, name, description and states, the text and the value a node gives, its actions, and the
events the application sends while something happens."""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

STATES = {
    "checked": Atspi.StateType.CHECKED,
    "checkable": Atspi.StateType.CHECKABLE,
    "focusable": Atspi.StateType.FOCUSABLE,
    "focused": Atspi.StateType.FOCUSED,
    "enabled": Atspi.StateType.ENABLED,
}


class Node:
    """One showing node, read once."""

    def __init__(self, accessible, path):
        self.accessible = accessible
        self.path = path
        self.role = accessible.get_role_name()
        self.name = accessible.get_name() or ""
        self.description = accessible.get_description() or ""
        states = accessible.get_state_set()
        self.states = {key for key, state in STATES.items() if states.contains(state)}
        actions = accessible.get_action_iface()
        self.actions = [actions.get_action_name(i) for i in range(actions.get_n_actions())] if actions else []

    def text(self):
        """The text the node's text interface gives, or None without one."""
        text = self.accessible.get_text_iface()
        return None if text is None else text.get_text(0, text.get_character_count())

    def value(self):
        """The value the node's value interface gives, or None without one."""
        value = self.accessible.get_value_iface()
        return None if value is None else value.get_current_value()

    def act(self, action):
        """Does the named action, as a screen reader's command does."""
        if action not in self.actions:
            raise AssertionError(f"{self}: no {action} action (it offers {self.actions})")
        try:
            self.accessible.get_action_iface().do_action(self.actions.index(action))
        except GLib.Error as error:
            raise AssertionError(f"{self}: {action} failed: {error.message}") from None

    def __str__(self):
        return f"{self.role} {self.name!r}"


class Application:
    """The application with the given process id on the accessibility bus."""

    def __init__(self, pid, timeout=30):
        self.pid = pid
        self.root = None
        deadline = time.monotonic() + timeout
        while self.root is None:
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    self.root = app
            if self.root is None:
                if time.monotonic() > deadline:
                    raise AssertionError(f"no application with process id {pid} on the accessibility bus "
                                         f"after {timeout} s")
                time.sleep(0.2)

    def showing(self):
        """Every showing node, read afresh."""
        self.root.clear_cache()
        out = []

        def walk(accessible, path):
            try:
                if not accessible.get_state_set().contains(Atspi.StateType.SHOWING):
                    return
                node = Node(accessible, path)
                count = accessible.get_child_count()
            except GLib.Error:
                # It went away while it was read (a view replaced, a student's chip gone): a screen reader
                # passes over it, and the next reading no longer meets it.
                return
            out.append(node)
            for i in range(count):
                try:
                    child = accessible.get_child_at_index(i)
                except GLib.Error:
                    continue
                if child is not None:
                    walk(child, f"{path}/{node}")

        for i in range(self.root.get_child_count()):
            walk(self.root.get_child_at_index(i), "")
        return out

    def find(self, name, role=None):
        """The showing node of that name (and role, when given), or None."""
        for node in self.showing():
            if node.name == name and (role is None or node.role == role):
                return node
        return None

    def wait_for(self, what, check, timeout=20):
        """Waits until check() gives something true and returns it; fails naming what it waited for."""
        deadline = time.monotonic() + timeout
        while True:
            found = check()
            if found:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {timeout} s for {what}")
            pump(0.2)

    def wait_named(self, name, timeout=20):
        """The showing node of that name, once there is one."""
        return self.wait_for(f"a node named {name!r}", lambda: self.find(name), timeout)


def pump(seconds):
    """Lets the bus deliver what it holds for the given time (events reach listeners only so)."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


class EventLog:
    """The events of the given kinds ("object:text-changed", ...) that reach a listener, as a screen
    reader's would; each as (type, role of its source, the event's data as text)."""

    def __init__(self, kinds):
        self.events = []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in kinds:
            self.listener.register(kind)

    def _heard(self, event):
        try:
            role = event.source.get_role_name() if event.source else ""
        except GLib.Error:
            # The source went away before its role could be asked.
            role = ""
        self.events.append((event.type, role, str(event.any_data)))
