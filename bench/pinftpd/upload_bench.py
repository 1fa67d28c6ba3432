#!/usr/bin/env python3
"""Upload throughput and start-up of pinftpd against vsftpd and pure-ftpd, side by side.

The servers listen on loopback and get the same client, the camera's active-mode dialect:
USER, PASS, ACCT, CWD, then PORT and STOR per file, the data connection opened by the server.
Each round runs, against every server in turn: one 512 MiB upload, 1000 uploads of 1 MiB on one
connection, and 20 cameras at once uploading 50 files of 1 MiB each; and every server's start-up
(start to listening socket) with the shared libraries it has loaded. pinftpd runs twice: as
"pinftpd" with SYNCUPLOAD 1 (the default: 226 only once the file is on the disk) and as
"pinftpd-nosync" with SYNCUPLOAD 0; vsftpd and pure-ftpd never sync. The cameras row also gets
the durable floor: pinftpd_durable_floor (beside this script) writing the same files from as many
threads, each file with fdatasync, on the same disk. Every stored file is compared with the bytes
sent (the peers get TYPE I first, so that none stores in ASCII mode). The rows of many uploads also
give each server's CPU time per GB received (its own and that of the processes it forks, for the
peers' per-connection processes), and the simulated cameras' own: they run on the same cores, so
where the machine is busy their share bounds every server alike and brings the ratios nearer 1.
A row's time ends at the last 226, not when the cameras' processes have ended. Prints the medians over the rounds and each ratio of a pinftpd
row to every other as median with its lowest and highest round; `--baseline` adds another pinftpd
binary (an older build) to the turns, with SYNCUPLOAD 1 and 0 as well.

Every wait of the clients has a time-out: a round that fails or stalls is reported as failed and
left out of the figures. Each camera listens on one port of its own for all its data
connections, so that the connections it closes (TIME_WAIT for a minute) hold that one port and
not one of the system's ephemeral ports each: tens of thousands of uploads a minute would use
them all up, and every server's data connection would then fail.
vsftpd is installed here (apt-get) when it is missing; pure-ftpd, which cannot be installed
beside it, is unpacked from its Debian package (apt-get download) into the scratch folder and
serves the ftp user's anonymous folder. Nothing else installs either.

Usage: upload_bench.py [--pinftpd PATH] [--baseline PATH] [--pure-ftpd PATH] [--rows ROW,...] [--large-mib N]
                       [--small-count N] [--cameras N] [--camera-files N] [--rounds N]
"""
import argparse
import os
import pwd
import re
import select
import shutil
import signal
import multiprocessing
import socket
import subprocess
import sys
import statistics
import tempfile
import time

PIECE = memoryview(os.urandom(1 << 20))


# No single wait of a client lasts longer; a transfer of 1 MiB takes milliseconds.
TIMEOUT = 30


class Client:
    def __init__(self, port, binary_type, host="127.0.0.1"):
        """binary_type: send TYPE I after the login (pinftpd, like the camera, knows no TYPE).
        host: the client's own address, any of 127.0.0.0/8: every camera is a host of its own."""
        self.host = host
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT, source_address=(host, 0))
        self.buffer = b""
        self.listener = None  # the data port, made at the first upload
        self.binary_type = binary_type
        self.reply()

    def close(self):
        self.sock.close()
        if self.listener:
            self.listener.close()

    def reply(self):
        """One whole reply (multi-line replies end with 'NNN ')."""
        lines = []
        while True:
            while b"\r\n" not in self.buffer:
                chunk = self.sock.recv(4096)
                if not chunk:
                    raise ConnectionError("server closed: %r" % lines)
                self.buffer += chunk
            line, self.buffer = self.buffer.split(b"\r\n", 1)
            lines.append(line.decode())
            if re.match(r"^\d{3} ", line.decode()) and (len(lines) == 1 or line[:3].decode() == lines[0][:3]):
                return "\n".join(lines)

    def command(self, line):
        self.sock.sendall(line.encode() + b"\r\n")
        return self.reply()

    def login(self):
        self.command("USER anonymous")
        self.command("PASS lumberfox")
        self.command("ACCT BENCH")  # vsftpd refuses it; the camera sends it anyway
        if self.binary_type:
            assert self.command("TYPE I").startswith("200")
        assert self.command("CWD upload").startswith("250")

    def data_port(self):
        if not self.listener:
            self.listener = socket.socket()
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind((self.host, 0))
            self.listener.listen(1)
            self.listener.settimeout(TIMEOUT)
        return self.listener.getsockname()[1]

    def upload(self, name, size):
        port = self.data_port()
        assert self.command("PORT %s,%d,%d" % (self.host.replace(".", ","), port >> 8, port & 255))[:3] in ("200", "220")
        self.sock.sendall(("STOR %s\r\n" % name).encode())
        # A server may answer before it connects (150 first, or a refusal such as 425).
        opened = None
        if not self.buffer:
            ready, _, _ = select.select([self.listener, self.sock], [], [], TIMEOUT)
            if not ready:
                raise TimeoutError("STOR %s: neither a data connection nor a reply" % name)
        if self.buffer or self.listener not in ready:
            opened = self.reply()
            assert opened.startswith("150"), opened
        data, _ = self.listener.accept()
        with data:
            data.settimeout(TIMEOUT)
            if opened is None:
                opened = self.reply()
                assert opened.startswith("150"), opened
            left = size
            while left:
                count = min(left, len(PIECE))
                data.sendall(PIECE[:count])
                left -= count
        done = self.reply()
        assert done.startswith("226"), done


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port):
    for _ in range(5000):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.002)  # fine enough for the start-up row
    raise RuntimeError("server on port %d did not come up" % port)


def start_pinftpd(binary, work, sync=True):
    root = os.path.join(work, "pinftpd")
    os.makedirs(root, exist_ok=True)
    registry = os.path.join(work, "pinftpd.reg")
    with open(registry, "w") as out:
        out.write('REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO\\Pinftpd\\Configuration]\n'
                  '"ROOTPATH"="%s"\n"LOGFILE"="%s"\n"SPECIFY"=dword:000003f4\n"SYNCUPLOAD"=dword:%08x\n'
                  % (root, os.path.join(work, "pinftpd.log"), 1 if sync else 0))
    env = dict(os.environ, HOME=work, VEXLO_USER_REGISTRY=registry)
    process = subprocess.Popen([binary, "--headless", "--port", "0"], env=env, stdout=subprocess.PIPE)
    ready, _, _ = select.select([process.stdout], [], [], TIMEOUT)
    found = re.search(rb"port (\d+)", process.stdout.readline()) if ready else None
    if not found:
        stop(process)
        raise RuntimeError("%s did not say its port" % binary)
    return process, int(found.group(1)), root


def install_vsftpd():
    if not shutil.which("vsftpd"):
        print("installing vsftpd for the comparison", file=sys.stderr)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update", "-qq"], check=True, env=env)
        subprocess.run(["apt-get", "install", "-y", "-qq", "vsftpd"], check=True, env=env)


def start_vsftpd(work):
    # Anonymous uploads into <anon_root>/upload; the root itself must not be writable.
    anon_root = os.path.join(work, "vsftpd")
    upload = os.path.join(anon_root, "upload")
    os.makedirs(upload, exist_ok=True)
    ftp_user = pwd.getpwnam("ftp")
    os.chown(upload, ftp_user.pw_uid, ftp_user.pw_gid)
    os.makedirs("/var/run/vsftpd/empty", exist_ok=True)
    port = free_port()
    config = os.path.join(work, "vsftpd.conf")
    with open(config, "w") as out:
        out.write("\n".join([
            "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", "listen_port=%d" % port,
            "background=NO", "anonymous_enable=YES", "no_anon_password=YES", "local_enable=NO",
            "write_enable=YES", "anon_upload_enable=YES", "anon_root=" + anon_root,
            "pasv_enable=NO", "port_enable=YES", "connect_from_port_20=NO", "seccomp_sandbox=NO",
            "xferlog_enable=NO", "secure_chroot_dir=/var/run/vsftpd/empty", ""]))
    process = subprocess.Popen(["vsftpd", config])
    wait_listening(port)
    return process, port, upload


def unpack_pure_ftpd(work):
    """The pure-ftpd binary from its Debian package, unpacked into `work`."""
    unpacked = os.path.join(work, "pure-ftpd-package")
    os.makedirs(unpacked)
    subprocess.run(["apt-get", "download", "-qq", "pure-ftpd"], check=True, cwd=unpacked,
                   stderr=subprocess.DEVNULL)
    package = [name for name in os.listdir(unpacked) if name.endswith(".deb")][0]
    subprocess.run(["dpkg-deb", "-x", os.path.join(unpacked, package), unpacked], check=True)
    return os.path.join(unpacked, "usr", "sbin", "pure-ftpd")


def start_pure_ftpd(binary, work):
    # Anonymous only; the anonymous folder is the ftp user's home (vsftpd's package makes the user).
    upload = os.path.join(pwd.getpwnam("ftp").pw_dir, "upload")
    os.makedirs(upload, exist_ok=True)
    empty(upload)  # what a run that was killed left
    ftp_user = pwd.getpwnam("ftp")
    os.chown(upload, ftp_user.pw_uid, ftp_user.pw_gid)
    port = free_port()
    process = subprocess.Popen([binary, "-S", "127.0.0.1,%d" % port, "-e", "-4", "-c", "100"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_listening(port)
    return process, port, upload


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def empty(folder):
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))


def verify(folder, expected):
    """Every file stored as sent (PIECE over and over, of the size sent) and nothing else."""
    found = sorted(os.listdir(folder))
    if found != sorted(expected):
        raise RuntimeError("stored %d files, sent %d" % (len(found), len(expected)))
    for name, size in expected.items():
        with open(os.path.join(folder, name), "rb") as stored:
            left = size
            while left:
                count = min(left, len(PIECE))
                if stored.read(count) != PIECE[:count]:
                    raise RuntimeError("%s is not stored byte for byte" % name)
                left -= count
            if stored.read(1):
                raise RuntimeError("%s is longer than sent" % name)


def large(port, folder, mib, binary_type):
    client = Client(port, binary_type)
    try:
        client.login()
        start = time.perf_counter()
        client.upload("LARGE.MOV", mib << 20)
        rate = (mib << 20) / (time.perf_counter() - start) / 1e6
        verify(folder, {"LARGE.MOV": mib << 20})
        return rate
    finally:
        client.close()
        empty(folder)


def durable_floor(binary, folder, count, files):
    """The cameras row's floor: MB/s of `count` threads writing `files` files of 1 MiB each with fdatasync."""
    os.makedirs(folder, exist_ok=True)
    try:
        shown = subprocess.run([binary, folder, str(count), str(files), "1"], capture_output=True, text=True,
                               check=True, timeout=TIMEOUT * (files + 2)).stdout
        return float(shown.split()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def tree_cpu(pid):
    """CPU seconds of process `pid` and of every process below it, the reaped ones included."""
    tick = os.sysconf("SC_CLK_TCK")
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue  # ended meanwhile: its time is its parent's once reaped
            children.setdefault(int(fields[1]), []).append((int(entry), fields))
    def total(number, fields):
        own = sum(int(value) for value in fields[11:15]) / tick  # utime stime cutime cstime
        return own + sum(total(child, its) for child, its in children.get(number, []))
    with open("/proc/%d/stat" % pid) as stat:
        return total(pid, stat.read().rsplit(")", 1)[1].split())


def settled_cpu(pid):
    """tree_cpu once the server has reaped the processes it forked for the connections."""
    for _ in range(100):
        with open("/proc/%d/task/%d/children" % (pid, pid)) as listed:
            if not listed.read().split():
                break
        time.sleep(0.05)
    return tree_cpu(pid)


def camera_file(number, index):
    return "C%02dI%04d.JPG" % (number, index)


def cameras(port, folder, count, files, binary_type, server_pid):
    """`count` cameras at once, each a process of its own (the client's threads would share one
    interpreter lock and measure the client) on its own connection uploading `files` files of 1 MiB.
    Returns MB/s, the server's CPU seconds per GB (10^9 bytes) received, and the cameras' own:
    they share the machine's cores with the server, so what they need bounds every server alike.
    The time runs from the cameras' common start to the last 226 of the last camera, as each
    camera tells it: the end of the cameras' processes (an interpreter's exit takes milliseconds,
    of a row that lasts some tens of them) is the client's business and no server's."""
    cpu_before = settled_cpu(server_pid)
    client_before = os.times()
    context = multiprocessing.get_context("fork")
    ready = context.Barrier(count + 1)
    failures = context.SimpleQueue()
    finished = context.SimpleQueue()  # each camera's perf_counter() at its last 226 (one clock for all)

    def camera(number):
        try:
            ready.wait(TIMEOUT)
            client = Client(port, binary_type, "127.0.1.%d" % (number + 1))
            try:
                client.login()
                for i in range(files):
                    client.upload(camera_file(number, i), 1 << 20)
                finished.put(time.perf_counter())
            finally:
                client.close()
        except Exception as error:  # reported below: a lost upload makes the figure void
            failures.put(repr(error))

    processes = [context.Process(target=camera, args=(n,)) for n in range(count)]
    for process in processes:
        process.start()
    try:
        ready.wait(TIMEOUT)
    finally:
        start = time.perf_counter()
        # Every wait of a camera has its time-out; this bounds the row as a whole as well.
        deadline = start + TIMEOUT * (files + 2)
        for process in processes:
            process.join(max(0.0, deadline - time.perf_counter()))
        ends = []
        while not finished.empty():
            ends.append(finished.get())
        end = max(ends) if len(ends) == count else time.perf_counter()  # a camera that failed voids the row
        rate = (count * files << 20) / (end - start) / 1e6
        cpu = (settled_cpu(server_pid) - cpu_before) / ((count * files << 20) / 1e9)
        client_after = os.times()  # the cameras are joined, so their times are in
        client_cpu = (client_after.children_user + client_after.children_system - client_before.children_user -
                      client_before.children_system) / ((count * files << 20) / 1e9)
        stalled = [process for process in processes if process.is_alive()]
        for process in stalled:
            process.kill()
            process.join()
        errors = []
        if not stalled:
            try:
                verify(folder, {camera_file(n, i): 1 << 20 for n in range(count) for i in range(files)})
            except RuntimeError as error:
                errors.append(str(error))
        empty(folder)
    while not failures.empty():
        errors.append(failures.get())
    if stalled:
        errors.append("%d cameras still uploading at the row's deadline" % len(stalled))
    if errors:
        raise RuntimeError("%d of %d cameras failed: %s" % (len(errors), count, "; ".join(errors[:3])))
    return rate, cpu, client_cpu


def startup(start):
    """Seconds from the start to a listening socket, and the shared libraries then loaded."""
    began = time.perf_counter()
    process, _, _ = start()
    seconds = time.perf_counter() - began
    with open("/proc/%d/maps" % process.pid) as maps:
        libraries = {line.split()[-1] for line in maps if ".so" in line.split()[-1]}
    stop(process)
    return seconds * 1000, len(libraries)


def spread(values):
    return "%8.2f [%.2f-%.2f]" % (statistics.median(values), min(values), max(values))


def measure(rows, row, name, run, also=()):
    """One round's figure of `row` for server `name`, or None (with the reason) when it failed.
    With `also` (more rows), `run` gives the figure and one more figure for each of them."""
    try:
        figure = run()
    except Exception as error:
        print("%s, %s: round failed: %s" % (row, name, error), file=sys.stderr)
        figure = (None,) * (1 + len(also)) if also else None
    if also:
        figure, *more = figure
        for other, value in zip(also, more):
            rows.setdefault(other, {}).setdefault(name, []).append(value)
    rows.setdefault(row, {}).setdefault(name, []).append(figure)


def report(rows, rounds):
    print("%d rounds; medians [lowest-highest] of the rounds that did not fail" % rounds)
    for row, figures in rows.items():
        line = "%-32s" % row
        for name, values in figures.items():
            done = [value for value in values if value is not None]
            line += "  %s %s" % (name, spread(done) if done else "failed")
            if len(done) < len(values):
                line += " (%d failed)" % (len(values) - len(done))
        for ours in ("pinftpd", "pinftpd-nosync") if "client" not in row else ():  # the client's is no server's figure
            for name, values in figures.items():
                peer = not name.startswith("pinftpd") or name == ours.replace("pinftpd", "pinftpd-baseline")
                if ours not in figures or not peer:
                    continue
                paired = [a / b for a, b in zip(figures[ours], values) if a is not None and b]
                line += "  %s/%s %s" % (ours, name, spread(paired) if paired else "failed")
        print(line)


ROWS = ("startup", "large", "small", "cameras")


def cpu_rows(row):
    """The rows of the server's and of the client's CPU per GB beside the MB/s row `row`."""
    return row.replace("MB/s", "CPU s/GB"), row.replace("MB/s", "client CPU s/GB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--pinftpd", default=os.path.join(here, "..", "bin", "pinftpd"))
    parser.add_argument("--floor", default=os.path.join(here, "pinftpd_durable_floor"),
                        help="the durable floor program")
    parser.add_argument("--baseline", help="another pinftpd binary, measured in turns as pinftpd-baseline")
    parser.add_argument("--pure-ftpd", help="a pure-ftpd binary to use instead of unpacking its package")
    parser.add_argument("--rows", default=",".join(ROWS), help="some of " + ",".join(ROWS))
    parser.add_argument("--large-mib", type=int, default=512)
    parser.add_argument("--small-count", type=int, default=1000)
    parser.add_argument("--cameras", type=int, default=20)
    parser.add_argument("--camera-files", type=int, default=50)
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    wanted = options.rows.split(",")
    if not set(wanted) <= set(ROWS):
        parser.error("--rows takes some of " + ",".join(ROWS))

    work = tempfile.mkdtemp(prefix="pinftpd-bench-")
    os.chmod(work, 0o755)
    servers = {}
    rows = {}  # row -> server -> one figure (None: failed) per round
    starts = {"pinftpd": lambda: start_pinftpd(options.pinftpd, os.path.join(work, "new")),
              "pinftpd-nosync": lambda: start_pinftpd(options.pinftpd, os.path.join(work, "nosync"), sync=False)}
    if options.baseline:
        starts["pinftpd-baseline"] = lambda: start_pinftpd(options.baseline, os.path.join(work, "baseline"))
        starts["pinftpd-baseline-nosync"] = lambda: start_pinftpd(options.baseline, os.path.join(work, "baseline-nosync"),
                                                                  sync=False)
    try:
        install_vsftpd()
        starts["vsftpd"] = lambda: start_vsftpd(work)
        pure_ftpd = options.pure_ftpd or (unpack_pure_ftpd(work) if shutil.which("apt-get") else None)
        if pure_ftpd:
            starts["pure-ftpd"] = lambda: start_pure_ftpd(pure_ftpd, work)
        order = list(starts.items())
        cameras_row = "%d cameras x %d x 1 MiB, MB/s" % (options.cameras, options.camera_files)
        for _ in range(options.rounds):
            # The order turns with every round: a server measured right after another one's
            # writes pays for their write-back, so no server keeps the same place.
            for name, start in order:
                if "startup" in wanted:
                    try:
                        milliseconds, libraries = startup(start)
                    except Exception:
                        milliseconds = libraries = None
                    measure(rows, "start-up ms", name, lambda: milliseconds)
                    measure(rows, "shared libraries", name, lambda: libraries)
                process, port, folder = servers[name] = start()
                binary_type = not name.startswith("pinftpd")
                if "large" in wanted:
                    measure(rows, "1 x %d MiB, MB/s" % options.large_mib, name,
                            lambda: large(port, folder, options.large_mib, binary_type))
                if "small" in wanted:
                    small_row = "%d x 1 MiB, MB/s" % options.small_count
                    measure(rows, small_row, name,
                            lambda: cameras(port, folder, 1, options.small_count, binary_type, process.pid),
                            also=cpu_rows(small_row))
                if "cameras" in wanted:
                    measure(rows, cameras_row, name,
                            lambda: cameras(port, folder, options.cameras, options.camera_files, binary_type,
                                            process.pid),
                            also=cpu_rows(cameras_row))
                stop(process)
                del servers[name]
            if "cameras" in wanted:
                measure(rows, cameras_row, "durable-floor",
                        lambda: durable_floor(options.floor, os.path.join(work, "floor"), options.cameras,
                                              options.camera_files))
            order = order[1:] + order[:1]
    finally:
        for process, _, folder in servers.values():
            stop(process)
        if "pure-ftpd" in starts and os.path.isdir(os.path.join(pwd.getpwnam("ftp").pw_dir, "upload")):
            shutil.rmtree(os.path.join(pwd.getpwnam("ftp").pw_dir, "upload"), ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    report(rows, options.rounds)


if __name__ == "__main__":
    main()
