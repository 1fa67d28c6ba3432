"""A scripted camera for pinftpd's peer tests, and the server it talks to.

The camera speaks the upload dialect of the camera firmware: USER, PASS, ACCT, CWD, PORT
and STOR in active mode, at the command level of ftplib (ftplib's own transfer helpers
send TYPE, which the camera never does). RawCamera speaks raw bytes for the byte-exact and
malformed cases. Server runs the real `pinftpd --headless --port 0` with its own HOME,
settings file and upload folder.
"""
import ftplib
import os
import re
import resource
import signal
import socket
import subprocess
import tempfile
import time

PINFTPD = os.environ.get("PINFTPD", "pinftpd")
SANDBOX = os.environ.get("PINOVA_TEST_SANDBOX") or tempfile.gettempdir()
TIMEOUT = 15
os.makedirs(SANDBOX, exist_ok=True)


def registry_text(values):
    lines = ["REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\VEXLO\\Pinftpd\\Configuration]"]
    for name, value in values.items():
        if isinstance(value, int):
            lines.append('"%s"=dword:%08x' % (name, value))
        else:
            lines.append('"%s"="%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"')))
    return "\n".join(lines) + "\n"


class Server:
    """One pinftpd process; its settings are written before it starts."""

    def __init__(self, mode=1012, root=None, log=True, password=None, binary=PINFTPD, environment=None,
                 descriptors=None, settings=None, arguments=()):
        """root None: a folder of the test's; "": stored empty, which means the default root.
        descriptors: the process's descriptor limit, soft and hard, or a (soft, hard) pair.
        settings: further values of the configuration key; arguments: further ones for pinftpd."""
        self.home = tempfile.mkdtemp(prefix="pinftpd-", dir=SANDBOX)
        if root is None:
            self.root = os.path.join(self.home, "upload")
        else:
            self.root = root or os.path.join(self.home, "Pictures", "Pinova Server")
        self.log_path = os.path.join(self.home, "server.log") if log else ""
        values = {"ROOTPATH": self.root, "LOGFILE": self.log_path, "SPECIFY": mode}
        if password is not None:
            values["VALIDPASSWD"] = password
        values.update(settings or {})
        self.registry = os.path.join(self.home, "user.reg")
        with open(self.registry, "w") as out:
            out.write(registry_text(values))
        env = dict(os.environ, HOME=self.home, VEXLO_USER_REGISTRY=self.registry,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"), TMPDIR=self.home)
        env.update(environment or {})
        pair = descriptors if isinstance(descriptors, tuple) else (descriptors, descriptors)
        limit = (lambda: resource.setrlimit(resource.RLIMIT_NOFILE, pair)) if descriptors else None
        self.process = subprocess.Popen([binary, "--headless", "--port", "0", *arguments], env=env, preexec_fn=limit,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = self.process.stdout.readline().decode()
        found = re.fullmatch(r"pinftpd: listening on port (\d+)\n", first)
        if not found:
            self.process.wait(TIMEOUT)
            raise RuntimeError("pinftpd did not start: %r %r" % (first, self.process.stderr.read()))
        self.port = int(found.group(1))

    def stop(self):
        """SIGTERM, as a service manager sends it; answers the exit code."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        code = self.process.wait(TIMEOUT)
        self.process.stdout.close()
        self.process.stderr.close()
        return code

    def kill(self):
        """SIGKILL: the server gets no chance to clean up."""
        self.process.kill()
        self.process.wait(TIMEOUT)

    def log(self):
        with open(self.log_path, "rb") as log:
            return log.read()

    def log_lines(self):
        return self.log().decode().split("\r\n")[:-1]

    def last_log_line(self):
        """The newest whole line of the log, "" while it has none (the server opens it empty)."""
        lines = self.log_lines()
        return lines[-1] if lines else ""

    def files(self, folder=None):
        return sorted(os.listdir(folder or self.root))

    def read(self, name, folder=None):
        with open(os.path.join(folder or self.root, name), "rb") as stored:
            return stored.read()


class Camera:
    """A camera at the command level: every reply comes back as its text, whatever its code.
    `host` is its own address, any of 127.0.0.0/8, so that cameras can come from several hosts."""

    def __init__(self, port, timeout=TIMEOUT, host="127.0.0.1"):
        self.host = host
        self.ftp = ftplib.FTP()
        self.greeting = self.ftp.connect("127.0.0.1", port, timeout=timeout, source_address=(host, 0))

    def send(self, line):
        self.ftp.putcmd(line)
        return self.reply()

    def reply(self):
        try:
            return self.ftp.getresp()
        except ftplib.Error as error:
            return str(error)
        except EOFError:
            return None  # the server closed the control connection

    def login(self, account="CAM01"):
        assert self.send("USER anonymous").startswith("331")
        assert self.send("PASS lumberfox").startswith("332")
        assert self.send("ACCT " + account).startswith("230")

    def data_listener(self):
        """Listens for the server's data connection and announces it with PORT."""
        listener = socket.socket()
        listener.bind((self.host, 0))
        listener.listen(1)
        listener.settimeout(TIMEOUT)
        port = listener.getsockname()[1]
        reply = self.send("PORT %s,%d,%d" % (self.host.replace(".", ","), port >> 8, port & 255))
        assert reply == "220 PORT command successful.", reply
        return listener

    def open_upload(self, name):
        """STOR up to the server's first reply; answers (the data connection, that reply)."""
        listener = self.data_listener()
        self.ftp.putcmd("STOR " + name)
        connection, _ = listener.accept()
        listener.close()
        return connection, self.reply()

    def upload(self, name, data):
        """One STOR; answers (the 150 reply, the transfer reply)."""
        connection, opened = self.open_upload(name)
        connection.sendall(data)
        connection.close()
        return opened, self.reply()

    def close(self):
        self.ftp.close()


class RawCamera:
    """A camera at the byte level."""

    def __init__(self, port, host="127.0.0.1"):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT, source_address=(host, 0))
        self.pending = b""

    def send(self, data):
        self.sock.sendall(data)

    def lines(self, count):
        """The next `count` lines as the server sent them, CR LF included."""
        while self.pending.count(b"\r\n") < count:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.pending += chunk
        taken = []
        for _ in range(count):
            end = self.pending.find(b"\r\n")
            if end < 0:
                break
            taken.append(self.pending[:end + 2])
            self.pending = self.pending[end + 2:]
        return b"".join(taken)

    def closed_by_server(self):
        """True when the server ends the connection without sending anything more."""
        try:
            return self.sock.recv(4096) == b"" and not self.pending
        except ConnectionResetError:
            return not self.pending

    def close(self):
        self.sock.close()


def wait_for(condition, seconds=TIMEOUT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return condition()
