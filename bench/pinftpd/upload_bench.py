#!/usr/bin/env python3
"""Upload throughput of pinftpd against vsftpd, through the camera's active-mode dialect.

Both servers listen on loopback and get the same client: USER, PASS, ACCT, CWD, then PORT
and STOR per file, the data connection opened by the server. Runs one 512 MiB upload and
1000 uploads of 1 MiB against each and prints MB/s and the ratio pinftpd/vsftpd.
vsftpd is installed here (apt-get) when it is missing; nothing else installs it.

Usage: upload_bench.py [--pinftpd PATH] [--large-mib N] [--small-count N]
"""
import argparse
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PIECE = memoryview(os.urandom(1 << 20))


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=60)
        self.buffer = b""
        self.reply()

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
        assert self.command("CWD upload").startswith("250")

    def upload(self, name, size):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        assert self.command("PORT 127,0,0,1,%d,%d" % (port >> 8, port & 255))[:3] in ("200", "220")
        self.sock.sendall(("STOR %s\r\n" % name).encode())
        data, _ = listener.accept()
        listener.close()
        opened = self.reply()
        assert opened.startswith("150"), opened
        left = size
        while left:
            count = min(left, len(PIECE))
            data.sendall(PIECE[:count])
            left -= count
        data.close()
        done = self.reply()
        assert done.startswith("226"), done


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port):
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("server on port %d did not come up" % port)


def start_pinftpd(binary, work):
    root = os.path.join(work, "pinftpd")
    os.makedirs(root)
    registry = os.path.join(work, "pinftpd.reg")
    with open(registry, "w") as out:
        out.write('REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO\\Pinftpd\\Configuration]\n'
                  '"ROOTPATH"="%s"\n"LOGFILE"="%s"\n"SPECIFY"=dword:000003f4\n' % (root, os.path.join(work, "pinftpd.log")))
    env = dict(os.environ, HOME=work, VEXLO_USER_REGISTRY=registry)
    process = subprocess.Popen([binary, "--headless", "--port", "0"], env=env, stdout=subprocess.PIPE)
    port = int(re.search(rb"port (\d+)", process.stdout.readline()).group(1))
    return process, port, root


def start_vsftpd(work):
    if not shutil.which("vsftpd"):
        print("installing vsftpd for the comparison", file=sys.stderr)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update", "-qq"], check=True, env=env)
        subprocess.run(["apt-get", "install", "-y", "-qq", "vsftpd"], check=True, env=env)
    # Anonymous uploads into <anon_root>/upload; the root itself must not be writable.
    anon_root = os.path.join(work, "vsftpd")
    upload = os.path.join(anon_root, "upload")
    os.makedirs(upload)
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


def measure(port, folder, large_mib, small_count):
    results = {}
    client = Client(port)
    client.login()
    start = time.perf_counter()
    client.upload("LARGE.MOV", large_mib << 20)
    results["large"] = (large_mib << 20) / (time.perf_counter() - start) / 1e6
    os.remove(os.path.join(folder, "LARGE.MOV"))
    start = time.perf_counter()
    for i in range(small_count):
        client.upload("IMG%04d.JPG" % i, 1 << 20)
    results["small"] = (small_count << 20) / (time.perf_counter() - start) / 1e6
    client.sock.close()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--pinftpd", default=os.path.join(here, "..", "bin", "pinftpd"))
    parser.add_argument("--large-mib", type=int, default=512)
    parser.add_argument("--small-count", type=int, default=1000)
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="pinftpd-bench-")
    os.chmod(work, 0o755)
    servers = {}
    try:
        servers["pinftpd"] = start_pinftpd(options.pinftpd, work)
        servers["vsftpd"] = start_vsftpd(work)
        results = {name: measure(port, folder, options.large_mib, options.small_count)
                   for name, (_, port, folder) in servers.items()}
    finally:
        for process, _, _ in servers.values():
            process.send_signal(signal.SIGTERM)
            process.wait(30)
        shutil.rmtree(work, ignore_errors=True)
    for kind, label in (("large", "1 x %d MiB" % options.large_mib), ("small", "%d x 1 MiB" % options.small_count)):
        ours, theirs = results["pinftpd"][kind], results["vsftpd"][kind]
        print("%-12s pinftpd %8.1f MB/s   vsftpd %8.1f MB/s   ratio %.2f" % (label, ours, theirs, ours / theirs))


if __name__ == "__main__":
    main()
