"""Tranzo's notification-area icon on a StatusNotifier host: a watcher on a private session
bus, an X server of its own. The icon's menu is exported over DBusMenu with the entries of
menu 103, the host's ContextMenu and Activate calls are answered at once, and Exit chosen
through the exported menu ends the program."""

import os
import shutil
import subprocess
import tempfile
import unittest

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PATIENCE_MS = 60_000  # generous: the machine may be loaded


class Watcher(dbus.service.Object):
    """The part of a StatusNotifier host that items talk to."""

    def __init__(self, bus, on_item):
        self.items = []
        self.on_item = on_item
        super().__init__(dbus.service.BusName(WATCHER, bus), "/StatusNotifierWatcher")

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        path = "/StatusNotifierItem"
        if service.startswith("/"):
            service, path = sender, service
        self.items.append((service, path))
        self.on_item()

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    # Toolkits read the properties through the description, so it lists them.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
    def Introspect(self):
        return f"""<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface><interface name="{dbus.PROPERTIES_IFACE}">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
</interface></node>"""

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array([s for s, _ in self.items], signature="s"),
        }


def wait_until(done, timeout_ms=PATIENCE_MS):
    loop = GLib.MainLoop()
    GLib.timeout_add(timeout_ms, loop.quit)
    GLib.timeout_add(20, lambda: (loop.quit() if done() else True))
    if not done():
        loop.run()
    return done()


def labels(layout):
    """The entries of a DBusMenu layout, one line each: its label without mnemonic marks, or
    "-" for a separator, with " (greyed)" where it is disabled."""
    _, _, children = layout
    lines = []
    for child in children:
        _, props, _ = child
        if props.get("type") == "separator":
            lines.append("-")
        else:
            label = str(props.get("label", "")).replace("_", "").replace("&", "")  # no mnemonic marks
            lines.append(label + ("" if props.get("enabled", True) else " (greyed)"))
    return lines


class StatusNotifierMenu(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tranzo-sni-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.display = self.start_x()
        self.bus_address = self.start_bus()
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.bus = dbus.bus.BusConnection(self.bus_address)
        self.registered = False
        self.watcher = Watcher(self.bus, lambda: setattr(self, "registered", True))

    def spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, **kwargs)
        self.addCleanup(self.end, process)
        return process

    @staticmethod
    def end(process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def start_x(self):
        server = self.spawn([os.path.join(os.path.dirname(os.path.abspath(__file__)), "xvfb.sh")],
                            stdout=subprocess.PIPE, text=True)
        self.addCleanup(server.stdout.close)
        number = server.stdout.readline().strip()  # empty when the server ended instead
        if not number:
            raise RuntimeError("the X server would not start")
        return ":" + number

    def start_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(bus.stdout.close)
        return bus.stdout.readline().strip()

    def start_tranzo(self):
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        os.makedirs(runtime, mode=0o700)
        env = {
            "PATH": "/usr/bin:/bin", "HOME": home, "XDG_CONFIG_HOME": home + "/.config",
            "XDG_STATE_HOME": home + "/state", "XDG_RUNTIME_DIR": runtime,
            "VEXLO_USER_REGISTRY": home + "/user.reg", "VEXLO_MACHINE_REGISTRY": home + "/machine.reg",
            "VEXLO_LANG": "en", "IOLIBS": "/nonexistent", "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
        }
        # In a sanitizer build: Qt's D-Bus and font libraries keep caches to the end of the process.
        suppressions = os.path.join(self.root, "lsan.supp")
        with open(suppressions, "w") as f:
            f.write("leak:libQt6DBus.so\nleak:libfontconfig.so\n")
        env["LSAN_OPTIONS"] = "suppressions=" + suppressions
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        self.log = open(os.path.join(self.root, "tranzo.out"), "w+")
        self.addCleanup(self.log.close)
        return self.spawn([os.environ["TRANZO"]], env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def test_the_menu_is_exported_and_the_hosts_calls_are_answered(self):
        tranzo = self.start_tranzo()
        self.assertTrue(wait_until(lambda: self.registered or tranzo.poll() is not None), self.output())
        self.assertTrue(self.watcher.items, self.output())
        service, path = self.watcher.items[0]
        item = self.bus.get_object(service, path)
        menu_path = item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
        self.assertNotEqual(str(menu_path), "/NO_DBUSMENU")

        menu = dbus.Interface(self.bus.get_object(service, menu_path), MENU)
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        self.assertEqual(labels(layout), ["Option settings...", "Background illustration settings...", "-", "About...", "-", "Exit"])

        # A host asks and goes on: both calls come back long before a user could answer.
        item_calls = dbus.Interface(item, ITEM)
        item_calls.ContextMenu(10, 10, timeout=10)
        item_calls.Activate(10, 10, timeout=10)

        exit_id = layout[2][5][0]
        menu.Event(exit_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), timeout=10)
        self.assertTrue(wait_until(lambda: tranzo.poll() is not None), self.output())
        self.assertEqual(tranzo.returncode, 0, self.output())


if __name__ == "__main__":
    unittest.main()
