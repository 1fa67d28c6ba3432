"""pinftpd against a scripted camera: the camera dialect byte for byte, its edge cases, the
file store, the transfers and the headless program's start and quit."""
import ctypes
import hashlib
import os
import re
import resource
import select
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest

from camera import (PINFTPD, SANDBOX, TIMEOUT, Camera, RawCamera, Server, registry_text, wait_for)

GREETING = b"220 DSC ftpd 1.0 FTP Server ready.\r\n"
LIFE_LINE = r"^Pinova Server 1\.0 --- (START|QUIT) --- "


def dirty_pages(fd):
    """Pages of the file that are not on the disk yet (dirty or under writeback), by cachestat(2);
    None where the kernel lacks it."""
    libc = ctypes.CDLL(None, use_errno=True)
    whole = (ctypes.c_uint64 * 2)(0, 0)
    stat = (ctypes.c_uint64 * 5)()
    if libc.syscall(451, fd, ctypes.byref(whole), ctypes.byref(stat), 0) != 0:
        return None
    return stat[1] + stat[2]


def receive_exactly(connection, size):
    """`size` bytes, or fewer when the peer closes first."""
    received = b""
    while len(received) < size:
        try:
            chunk = connection.recv(size - len(received))
        except ConnectionResetError:
            break
        if not chunk:
            break
        received += chunk
    return received


class ServerTest(unittest.TestCase):
    """Each test gets its own server; `server_options` shape it."""
    server_options = {}

    def setUp(self):
        self.server = Server(**self.server_options)
        os.makedirs(self.server.root, exist_ok=True)

    def tearDown(self):
        self.assertEqual(self.server.stop(), 0)

    def camera(self, login=True):
        camera = Camera(self.server.port)
        self.addCleanup(camera.close)
        if login:
            camera.login()
        return camera

    def raw(self):
        raw = RawCamera(self.server.port)
        self.addCleanup(raw.close)
        self.assertEqual(raw.lines(1), GREETING)
        return raw


class WorkedUpload(ServerTest):
    def test_upload_byte_for_byte_and_its_log(self):
        camera = self.raw()
        exchange = [
            (b"USER anonymous\r\n", b"331 Guest login ok, send your password.\r\n"),
            (b"PASS lumberfox\r\n", b"332 Password ok, send your account.\r\n"),
            (b"ACCT CAM01\r\n", b'230 Account "CAM01" ok. access restrictions apply.\r\n'),
            (b"CWD /DCIM/100\r\n", b"250 CWD command successful.\r\n"),
        ]
        for line, reply in exchange:
            camera.send(line)
            self.assertEqual(camera.lines(1), reply, line)
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(TIMEOUT)
        port = listener.getsockname()[1]
        camera.send(b"PORT 127,0,0,1,%d,%d\r\n" % (port >> 8, port & 255))
        self.assertEqual(camera.lines(1), b"220 PORT command successful.\r\n")
        camera.send(b"STOR IMG0001.JPG\r\n")
        data, _ = listener.accept()
        target = os.path.join(self.server.root, "IMG0001.JPG")
        self.assertEqual(camera.lines(1), b"150 Opening BINARY mode data connection for %s\r\n" % target.encode())
        picture = os.urandom(300000)
        data.sendall(picture)
        data.close()
        self.assertEqual(camera.lines(1), b"226 Transfer complete.\r\n")
        camera.send(b"QUIT\r\n")
        self.assertEqual(camera.lines(2), b"221-Closing control connection.\r\n221 Good-bye.\r\n")
        self.assertTrue(camera.closed_by_server())
        self.assertEqual(self.server.read("IMG0001.JPG"), picture)
        self.assertEqual(self.server.files(), ["IMG0001.JPG"])

        self.assertEqual(self.server.stop(), 0)
        lines = self.server.log_lines()
        self.assertRegex(lines[0], LIFE_LINE + r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.$")
        self.assertIn(" START ", lines[0])
        self.assertEqual(lines[1:-1], [
            "<-(1) 220 DSC ftpd 1.0 FTP Server ready.",
            "->(1) Accepted client connection.",
            "->(1) USER anonymous",
            "<-(1) 331 Guest login ok, send your password.",
            "->(1) PASS ****",
            "<-(1) 332 Password ok, send your account.",
            "->(1) ACCT CAM01",
            '<-(1) 230 Account "CAM01" ok. access restrictions apply.',
            "->(1) CWD /DCIM/100",
            "<-(1) 250 CWD command successful.",
            "->(1) PORT 127,0,0,1,%d,%d" % (port >> 8, port & 255),
            "<-(1) 220 PORT command successful.",
            "->(1) STOR IMG0001.JPG",
            "<-(1) 150 Opening BINARY mode data connection for %s" % target,
            "<-(1) 226 Transfer complete.",
            "->(1) QUIT",
            "<-(1) 221-Closing control connection.",
            "<-(1) 221 Good-bye.",
        ])
        self.assertRegex(lines[-1], LIFE_LINE + r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.$")
        self.assertIn(" QUIT ", lines[-1])
        self.assertNotIn(b"lumberfox", self.server.log())

    def test_connections_count_up_and_every_greeting_is_logged_first(self):
        for _ in range(3):
            camera = self.raw()
            camera.send(b"QUIT\r\n")
            camera.lines(2)
        self.assertEqual(self.server.stop(), 0)
        lines = self.server.log_lines()
        for number in (1, 2, 3):
            greeting = lines.index("<-(%d) 220 DSC ftpd 1.0 FTP Server ready." % number)
            self.assertEqual(lines[greeting + 1], "->(%d) Accepted client connection." % number)


class ServerCameraMode(ServerTest):
    server_options = {"mode": 1013}

    def test_camera_folder_goes_below_the_root(self):
        folder = self.server.root + "//DCIM/100"
        os.makedirs(folder)
        camera = self.camera()
        self.assertEqual(camera.send("CWD /DCIM/100"), "250 CWD command successful.")
        opened, done = camera.upload("IMG0001.JPG", b"picture")
        self.assertEqual(opened, "150 Opening BINARY mode data connection for %s/IMG0001.JPG" % folder)
        self.assertEqual(done, "226 Transfer complete.")
        self.assertEqual(self.server.read("IMG0001.JPG", folder), b"picture")

    def test_a_windows_path_of_the_camera_goes_below_the_root(self):
        folder = self.server.root + "//DCIM/100"
        os.makedirs(folder)
        camera = self.camera()
        self.assertEqual(camera.send("CWD \\DCIM\\100"), "250 CWD command successful.")
        self.assertEqual(camera.upload("IMG0001.JPG", b"picture"),
                         ("150 Opening BINARY mode data connection for %s/IMG0001.JPG" % folder, "226 Transfer complete."))
        self.assertEqual(self.server.read("IMG0001.JPG", folder), b"picture")

    def test_missing_folder_is_550_and_nothing_is_created(self):
        camera = self.camera()
        camera.send("CWD /DCIM/999")
        listener = camera.data_listener()
        self.addCleanup(listener.close)
        self.assertEqual(camera.send("STOR A.JPG"),
                         "550 %s//DCIM/999: No such file or directory." % self.server.root)
        self.assertEqual(self.server.files(), [])


class CameraMode(ServerTest):
    server_options = {"mode": 1014}

    def test_camera_path_is_taken_below_the_root(self):
        root = self.server.root
        outside = os.path.join(self.server.home, "outside")
        for folder in (root + "/Pictures/Cam", root + "/etc", outside):
            os.makedirs(folder)
        os.symlink(outside, root + "/away")
        camera = self.camera()
        self.assertEqual(camera.send("CWD ../x"), "250 CWD command successful.")
        self.assertEqual(camera.send("STOR A.JPG"), "550 : No such file or directory.")
        self.assertEqual(camera.send("CWD C:/Pictures/Cam"), "250 CWD command successful.")
        self.assertEqual(camera.upload("A.JPG", b"a"), (
            "150 Opening BINARY mode data connection for %s//Pictures/Cam/A.JPG" % root, "226 Transfer complete."))
        self.assertEqual(camera.send("CWD %s/../elsewhere" % root), "250 CWD command successful.")
        self.assertEqual(camera.upload("B.JPG", b"b")[1], "226 Transfer complete.")  # the previous folder
        self.assertEqual(self.server.files(root + "/Pictures/Cam"), ["A.JPG", "B.JPG"])
        # An absolute path is below the root too, and a link inside the root does not lead out.
        self.assertEqual(camera.send("CWD /etc"), "250 CWD command successful.")
        self.assertEqual(camera.upload("cron", b"c")[1], "226 Transfer complete.")
        self.assertEqual(self.server.read("cron", root + "/etc"), b"c")
        listener = camera.data_listener()
        self.addCleanup(listener.close)
        for folder, name in (("/away", "A.JPG"), ("/", "away/A.JPG"), ("/missing", "A.JPG")):
            camera.send("CWD " + folder)
            reply = camera.send("STOR " + name)
            self.assertRegex(reply, r"^550 %s/.*: No such file or directory\.$" % re.escape(root), folder)
        self.assertEqual(os.listdir(outside), [])


    def test_a_windows_path_with_a_drive(self):
        root = self.server.root
        os.makedirs(root + "/DCIM/100")
        camera = self.camera()
        for folder, name, stored in (("D:\\DCIM\\100", "A.JPG", root + "/DCIM/100"), ("D:\\", "B.JPG", root),
                                     ("D:", "C.JPG", root)):
            self.assertEqual(camera.send("CWD " + folder), "250 CWD command successful.")
            self.assertEqual(camera.upload(name, b"picture")[1], "226 Transfer complete.", folder)
            self.assertEqual(self.server.read(name, stored), b"picture", folder)


class UnwritableRoot(ServerTest):
    server_options = {"root": "/proc"}  # a folder where nobody can create a file

    def test_no_temporary_file_possible_is_450_without_150(self):
        camera = self.camera()
        data, refused = camera.open_upload("A.JPG")
        self.assertEqual(refused, "450 Can't create destination file.")
        data.close()
        # A reply is logged just after it is sent.
        self.assertTrue(wait_for(lambda: self.server.last_log_line() == "<-(1) 450 Can't create destination file."))
        self.assertRegex(self.server.log_lines()[-2], r"^      \( Can't Get TempFileName\(\d+\)\. \)$")


class CommandCases(ServerTest):
    server_options = {"password": "Secret"}

    def test_login_port_stor_and_other_cases(self):
        root = self.server.root
        cases = [
            # (login first, [(line, expected reply)])
            (False, [("uSeR AnonYmous", "331 Guest login ok, send your password."),
                     ("pass SECRET", "332 Password ok, send your account.")]),
            (False, [("USER  anonymous", "530 Login incorrect."), ("USER guest", "530 Login incorrect."),
                     ("USER", "530 Login incorrect."), ("USER ", "530 Login incorrect.")]),
            (False, [("PASS Secret", "530 Login incorrect."), ("USER anonymous", "331 Guest login ok, send your password."),
                     ("PASS lumberfox", "530 Login incorrect."), ("PASS Secret", "530 Login incorrect."),
                     ("USER anonymous", "331 Guest login ok, send your password."),
                     ("PASS", "530 Login incorrect."),
                     ("USER anonymous", "331 Guest login ok, send your password."),
                     ("PASS Secret", "332 Password ok, send your account."),
                     ("USER anonymous", "530 Can't change user from guest login."),
                     ("ACCT", '230 Account "User3" ok. access restrictions apply.'),
                     ("ACCT Camera1", '230 Account "Camera1" ok. access restrictions apply.'),
                     ("ACCT", '230 Account "Camera1" ok. access restrictions apply.')]),
            (False, [("ACCT Camera1", '230 Account "" ok. access restrictions apply.'),
                     ("STOR A.JPG", "530 Not logged in."), ("STOR", "501 STOR command syntax error."),
                     ("CWD", "501 CWD command syntax error."), ("CWD /x", "250 CWD command successful."),
                     ("ABOR", "226 Abort successful.")]),
            (True, [("PORT", "501 PORT command syntax error."), ("PORT 1,2,3", "501 PORT command syntax error."),
                    ("PORT 10,0,0,1,4,1", "501 PORT command syntax error."),
                    ("PORT 127,0,0,1,256,1", "501 PORT command syntax error."),
                    ("STOR A.JPG", "425 Can't open data connection."),
                    ("PORT 127,0,0,1,4,1", "220 PORT command successful."),
                    ("PORT 10,0,0,1,4,1", "501 PORT command syntax error."),
                    ("STOR ../A.JPG", "550 ../A.JPG: No such file or directory."),
                    ("STOR a..b", "550 a..b: No such file or directory."),
                    ("CWD /DCIM/100", "250 CWD command successful.")]),
        ]
        for login, exchange in cases:
            with self.subTest(exchange[0][0]):
                camera = Camera(self.server.port)
                if login:
                    camera.send("USER anonymous")
                    camera.send("PASS Secret")
                for line, expected in exchange:
                    self.assertEqual(camera.send(line), expected, line)
                camera.close()
        self.assertEqual(os.listdir(root), [])

    def test_names_that_cannot_name_a_file_are_refused_before_any_data(self):
        camera = self.raw()
        for line in (b"USER anonymous\r\n", b"PASS Secret\r\n"):
            camera.send(line)
            camera.lines(1)
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.addCleanup(listener.close)
        port = listener.getsockname()[1]
        for line, reply in ((b"PORT 127,0,0,1,0,80,9\r\n", b"501 PORT command syntax error.\r\n"),
                            (b"PORT 127,0,0,1,0,0\r\n", b"501 PORT command syntax error.\r\n"),
                            (b"PORT 127,0,0,1,%d,%d\r\n" % (port >> 8, port & 255), b"220 PORT command successful.\r\n"),
                            (b"STOR a\x00b.JPG\r\n", b"550 a: No such file or directory.\r\n"),
                            (b"STOR " + b"n" * 252 + b".JPG\r\n", b"550 " + b"n" * 252 + b".JPG: No such file or directory.\r\n")):
            camera.send(line)
            self.assertEqual(camera.lines(1), reply, line)
        self.assertEqual(select.select([listener], [], [], 0.5)[0], [])  # no data connection was opened
        self.assertEqual(self.server.files(), [])

    def test_unknown_commands_end_the_connection(self):
        trio = (b"421-Request not supported.\r\n421-Closing control connection.\r\n421 Good-bye.\r\n")
        for line in [b"NOOP\r\n", b"TYPE I\r\n", b"PASV\r\n", b"SYST\r\n", b"\r\n", b"USE\r\n", b"CW\r\n",
                     b"RETR A.JPG\r\n"]:
            with self.subTest(line):
                camera = self.raw()
                camera.send(line)
                self.assertEqual(camera.lines(3), trio)
                self.assertTrue(camera.closed_by_server())

    def test_lines_are_taken_one_read_at_a_time(self):
        camera = self.raw()
        camera.send(b"USER anonymous\n")  # LF alone stays in the argument
        self.assertEqual(camera.lines(1), b"530 Login incorrect.\r\n")
        camera.send(b"USER anonymous\r\nQUIT\r\n")  # only the first command of a read
        self.assertEqual(camera.lines(1), b"331 Guest login ok, send your password.\r\n")
        camera.send(b"STORE A.JPG\r\n")
        self.assertEqual(camera.lines(1), b"530 Not logged in.\r\n")
        camera.send(b"PASS Secret\x00junk\r\n")
        self.assertEqual(camera.lines(1), b"332 Password ok, send your account.\r\n")


    def test_control_characters_from_the_network_cannot_forge_log_lines(self):
        camera = self.raw()
        camera.send(b"USER x\nPinova Server 9 --- QUIT --- forged\r\n")
        self.assertEqual(camera.lines(1), b"530 Login incorrect.\r\n")
        camera.send(b"USER anonymous\r\n")
        camera.lines(1)
        camera.send(b"PASS Secret\r\n")
        camera.lines(1)
        camera.send(b"ACCT CAM\x1b[2J\r\n")
        self.assertEqual(camera.lines(1), b'230 Account "CAM\x1b[2J" ok. access restrictions apply.\r\n')
        self.assertEqual(self.server.stop(), 0)
        lines = self.server.log_lines()
        self.assertIn("->(1) USER x\\x0APinova Server 9 --- QUIT --- forged", lines)
        self.assertIn('<-(1) 230 Account "CAM\\x1B[2J" ok. access restrictions apply.', lines)
        self.assertFalse(any("forged" in line and not line.startswith("->(1) ") for line in lines))


class Clashes(ServerTest):
    def test_three_uploads_of_one_name(self):
        camera = self.camera()
        for content in (b"first", b"second", b"third"):
            self.assertEqual(camera.upload("A.JPG", content)[1], "226 Transfer complete.")
        self.assertEqual(self.server.files(), ["A-001.JPG", "A-002.JPG", "A.JPG"])
        self.assertEqual([self.server.read(n) for n in self.server.files()], [b"first", b"second", b"third"])
        self.assertEqual(self.server.stop(), 0)  # every reply is logged now
        lines = self.server.log_lines()
        renamed = "      ( This file already exists. The existing file is renamed to %s/A-002.JPG. )" % self.server.root
        at = lines.index(renamed)
        self.assertTrue(lines[at - 1].startswith("<-(1) 150 Opening BINARY mode data connection for"))
        self.assertEqual(lines[at + 1], "<-(1) 226 Transfer complete.")

    def test_image_sound_pairs_and_other_extensions(self):
        for name, content in [("A.JPG", b"old image"), ("A.WAV", b"old sound"), ("A-001.WAV", b"orphan"),
                              ("C.Jpg", b"old"), ("C.WAV", b"c sound"), ("B.PNG", b"old png")]:
            with open(os.path.join(self.server.root, name), "wb") as out:
                out.write(content)
        camera = self.camera()
        for name in ("A.JPG", "A.WAV", "C.Jpg", "B.PNG"):
            self.assertEqual(camera.upload(name, b"new " + name.encode())[1], "226 Transfer complete.")
        # The pair takes the first number free for both: the A-001.WAV that was there stays.
        self.assertEqual(self.server.files(), ["A-001.WAV", "A-002.JPG", "A-002.WAV", "A.JPG", "A.WAV",
                                               "B-001.PNG", "B.PNG", "C-001.Jpg", "C.Jpg", "C.WAV"])
        self.assertEqual(self.server.read("A-001.WAV"), b"orphan")
        self.assertEqual(self.server.read("A-002.WAV"), b"old sound")
        self.assertEqual(self.server.read("A.WAV"), b"new A.WAV")
        self.assertEqual(self.server.read("C.WAV"), b"c sound")

    def test_three_cameras_with_the_same_names_lose_nothing(self):
        a, b, c = (self.camera(login=False) for _ in range(3))
        for camera, name in ((a, "CAM-A"), (b, "CAM-B"), (c, "CAM-C")):
            camera.login(name)
        for camera, name, content in ((a, "P.JPG", b"A picture"), (a, "P.WAV", b"A sound"),
                                      (b, "P.WAV", b"B sound"), (b, "P.JPG", b"B picture"),
                                      (c, "P.JPG", b"C picture")):
            self.assertEqual(camera.upload(name, content)[1], "226 Transfer complete.")
        kept = sorted(self.server.read(name) for name in self.server.files())
        self.assertEqual(kept, [b"A picture", b"A sound", b"B picture", b"B sound", b"C picture"])

    def test_past_999_the_numbers_go_on_and_nothing_is_replaced(self):
        for name in ["A.JPG", "A.WAV"] + ["A-%03d.JPG" % i for i in range(1, 1000)]:
            with open(os.path.join(self.server.root, name), "wb") as out:
                out.write(b"old")
        camera = self.camera()
        self.assertEqual(camera.upload("A.JPG", b"new")[1], "226 Transfer complete.")
        self.assertEqual(camera.upload("A.JPG", b"newer")[1], "226 Transfer complete.")
        self.assertEqual(len(self.server.files()), 1003)
        self.assertEqual([self.server.read(n) for n in ("A.JPG", "A-1000.JPG", "A-1000.WAV", "A-1001.JPG")],
                         [b"newer", b"old", b"old", b"new"])
        self.assertEqual(self.server.stop(), 0)
        self.assertFalse(any("Overwrite" in line for line in self.server.log_lines()))

    def test_a_folder_taking_the_name_during_the_upload_is_451_and_stays(self):
        camera = self.camera()
        data, opened = camera.open_upload("A.JPG")
        self.assertTrue(opened.startswith("150 "))
        data.sendall(b"a picture")
        os.makedirs(os.path.join(self.server.root, "A.JPG"))
        data.close()
        self.assertEqual(camera.reply(), "451 Requested action aborted: local error in processing.")
        self.assertEqual(self.server.files(), ["A.JPG"])
        self.assertTrue(os.path.isdir(os.path.join(self.server.root, "A.JPG")))
        self.assertEqual(camera.upload("B.JPG", b"next")[1], "226 Transfer complete.")  # the connection goes on

    def test_a_folder_of_the_name_is_refused_and_stays(self):
        os.makedirs(os.path.join(self.server.root, "DCIM", "100"))
        camera = self.camera()
        listener = camera.data_listener()
        self.addCleanup(listener.close)
        self.assertEqual(camera.send("STOR DCIM"), "550 DCIM: No such file or directory.")
        self.assertEqual(self.server.files(), ["DCIM"])
        self.assertEqual(self.server.files(os.path.join(self.server.root, "DCIM")), ["100"])


class Transfers(ServerTest):
    def test_zero_byte_and_large_uploads(self):
        camera = self.camera()
        self.assertEqual(camera.upload("EMPTY.JPG", b"")[1], "226 Transfer complete.")
        big = os.urandom(8 << 20)
        self.assertEqual(camera.upload("BIG.MOV", big)[1], "226 Transfer complete.")
        self.assertEqual(self.server.read("EMPTY.JPG"), b"")
        self.assertEqual(hashlib.sha256(self.server.read("BIG.MOV")).digest(), hashlib.sha256(big).digest())
        self.assertEqual(self.server.files(), ["BIG.MOV", "EMPTY.JPG"])

    def test_226_comes_once_the_upload_is_on_the_disk(self):
        camera = self.camera()
        data = os.urandom(8 << 20)
        self.assertEqual(camera.upload("A.JPG", data)[1], "226 Transfer complete.")
        with open(os.path.join(self.server.root, "A.JPG"), "rb") as stored:
            dirty = dirty_pages(stored.fileno())
        if dirty is None:
            self.skipTest("the kernel cannot tell a file's dirty pages (cachestat)")
        self.assertEqual(dirty, 0)
        self.assertEqual(self.server.read("A.JPG"), data)

    def test_abort_during_a_transfer(self):
        camera = self.camera()
        data, opened = camera.open_upload("A.JPG")
        self.assertTrue(opened.startswith("150 "))
        data.sendall(b"part of a picture")
        self.assertEqual(self.server.files(), [])  # an unfinished upload is never seen
        self.assertEqual(camera.send("ABOR"), "426 Transfer aborted. Data connection closed.")
        self.assertEqual(camera.reply(), "226 Abort successful.")
        data.settimeout(TIMEOUT)
        self.assertEqual(data.recv(10), b"")  # the server closed the data connection
        data.close()
        self.assertEqual(self.server.files(), [])
        self.assertEqual(camera.upload("A.JPG", b"again")[1], "226 Transfer complete.")  # the same connection
        self.assertEqual(self.server.files(), ["A.JPG"])

    def test_a_second_stor_during_a_transfer_leaves_the_first_alone(self):
        camera = self.camera()
        data, opened = camera.open_upload("A.JPG")
        self.assertTrue(opened.startswith("150 "))
        data.sendall(b"first part ")
        self.assertEqual(camera.send("STOR B.JPG"), "425 Can't open data connection.")
        data.sendall(b"second part")
        data.close()
        self.assertEqual(camera.reply(), "226 Transfer complete.")
        self.assertEqual(self.server.read("A.JPG"), b"first part second part")
        self.assertEqual(self.server.files(), ["A.JPG"])

    def test_camera_refusing_the_data_connection(self):
        camera = self.camera()
        listener = camera.data_listener()
        listener.close()  # nobody listens on the announced port any more
        self.assertEqual(camera.send("STOR A.JPG"), "425 Can't open data connection(111).")
        self.assertEqual(self.server.files(), [])
        self.assertEqual(camera.upload("A.JPG", b"a")[1], "226 Transfer complete.")  # the connection goes on

    def test_an_upload_cut_by_a_crash_leaves_nothing(self):
        crashing = Server()
        camera = Camera(crashing.port)
        self.addCleanup(camera.close)
        camera.login()
        data, opened = camera.open_upload("A.JPG")
        self.assertTrue(opened.startswith("150 "))
        data.sendall(os.urandom(1 << 20))
        crashing.kill()
        data.close()
        self.assertEqual(crashing.files(), [])
        self.assertEqual(crashing.stop(), -signal.SIGKILL)


class DefaultRoot(ServerTest):
    """No root folder stored (an empty one, as a Camera-mode Apply once left it)."""
    server_options = {"root": ""}

    def test_uploads_go_to_a_folder_of_their_own_never_the_home_folder(self):
        home_profile = os.path.join(self.server.home, ".profile")
        with open(home_profile, "wb") as out:
            out.write(b"the user's own")
        camera = self.camera()
        for content in (b"first", b"second"):
            opened, done = camera.upload(".profile", content)
            self.assertEqual(opened, "150 Opening BINARY mode data connection for %s/.profile" % self.server.root)
            self.assertEqual(done, "226 Transfer complete.")
        self.assertEqual(self.server.root, os.path.join(self.server.home, "Pictures", "Pinova Server"))
        self.assertEqual(self.server.files(), ["-001.profile", ".profile"])
        with open(home_profile, "rb") as kept:
            self.assertEqual(kept.read(), b"the user's own")
        self.assertEqual(self.server.stop(), 0)
        with open(self.server.registry) as stored:
            self.assertIn('"ROOTPATH"="%s"' % self.server.root, stored.read())


class SilentDataConnection(ServerTest):
    server_options = {"binary": os.environ.get("PINFTPD_TEST_SERVER", PINFTPD),
                      "environment": {"PINFTPD_TEST_IDLE_SECONDS": "2"}}

    def test_watchdog_closes_the_control_connection(self):
        camera = self.camera()
        data, opened = camera.open_upload("A.JPG")
        self.assertTrue(opened.startswith("150 "))
        data.sendall(b"a little")  # then silence
        self.assertIsNone(camera.reply())  # closed, no reply
        data.settimeout(TIMEOUT)
        self.assertEqual(data.recv(10), b"")
        self.assertEqual(self.server.files(), [])
        self.assertTrue(wait_for(lambda: self.server.last_log_line() == "      ( Connection time out. )"))
        self.assertTrue(self.server.log_lines()[-2].startswith("<-(1) 150 "))


class Quit(ServerTest):
    def test_quit_with_a_transfer_running(self):
        idle = self.camera()
        busy = self.camera()
        data, opened = busy.open_upload("A.JPG")
        self.assertTrue(opened.startswith("150 "))
        data.sendall(b"part")
        self.assertTrue(wait_for(lambda: self.server.last_log_line().startswith("<-(2) 150 ")))
        before = len(self.server.log_lines())
        self.assertEqual(self.server.stop(), 0)
        self.assertIsNone(busy.reply())
        self.assertIsNone(idle.reply())
        self.assertEqual(self.server.files(), [])
        lines = self.server.log_lines()
        self.assertEqual(len(lines), before + 1)
        self.assertRegex(lines[-1], LIFE_LINE)
        self.assertIn(" QUIT ", lines[-1])
        data.close()


class Load(ServerTest):
    """50 cameras uploading 20 files each at the same time."""

    def test_fifty_cameras_at_once(self):
        cameras, files = 50, 20
        sent = {}
        failures = []

        def camera_run(index):
            try:
                camera = Camera(self.server.port, timeout=90, host="127.0.1.%d" % (index + 1))  # a host each
                camera.login("CAM%02d" % index)
                for number in range(files):
                    name = "C%02d_%04d.JPG" % (index, number)
                    content = os.urandom(1000 + (index * 7919 + number * 104729) % 200000)
                    opened, done = camera.upload(name, content)
                    if not opened.startswith("150 ") or done != "226 Transfer complete.":
                        failures.append((name, opened, done))
                    sent[name] = hashlib.sha256(content).hexdigest()
                quit_reply = camera.send("QUIT")
                if quit_reply != "221-Closing control connection.\n221 Good-bye.":
                    failures.append(("QUIT", quit_reply))
                camera.close()
            except Exception as error:  # reported below, with the camera it happened to
                failures.append((index, repr(error)))

        threads = [threading.Thread(target=camera_run, args=(i,)) for i in range(cameras)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])
        self.assertEqual(sorted(sent), self.server.files())
        for name, digest in sent.items():
            self.assertEqual(hashlib.sha256(self.server.read(name)).hexdigest(), digest, name)

        self.assertEqual(self.server.stop(), 0)
        log = self.server.log()
        self.assertLessEqual(len(log), 65535)
        line_form = re.compile(r"^(<-|->)\((\d+)\) |" + LIFE_LINE)
        for line in log.decode().split("\r\n")[:-1]:
            self.assertRegex(line, line_form)


class HostilePeers(ServerTest):
    """Clients that misbehave on purpose; logging is off, it is not what is looked at here.
    Nothing here depends on how busy the machine is: the server has a descriptor budget of its
    own, and every wait is for the server's own state, with a generous time."""
    server_options = {"log": False, "descriptors": 64}

    def test_a_client_that_never_reads_replies_stops_being_read(self):
        client = socket.socket()
        self.addCleanup(client.close)
        client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)  # its replies pile up at the server
        client.connect(("127.0.0.1", self.server.port))
        client.settimeout(TIMEOUT)
        replies = client.makefile("rb")
        self.assertEqual(replies.readline(), GREETING)
        for line in (b"USER anonymous\r\n", b"PASS lumberfox\r\n"):
            client.sendall(line)
            replies.readline()
        # One read of the server takes one command: each is a whole read of 1024 bytes, and
        # each reply echoes it, so a server that kept reading would queue as much as it got.
        # Commands go in batches small enough for the server's receive window, and a batch only
        # once the one before has been read whole, so that no command is ever cut by the window
        # and split across two of the server's reads.
        label = b"x" * 1017
        command = b"ACCT " + label + b"\r\n"
        reply = b'230 Account "' + label + b'" ok. access restrictions apply.\r\n'
        sent, most, batch = 0, (8 << 20) // len(command), 32
        while sent < most:
            client.sendall(command * batch)
            sent += batch
            if not self.all_read(client):
                break  # the server has stopped reading
        self.assertLess(sent, most, "the server kept reading 8 MiB of commands whose replies nobody read")
        # Not one reply is lost, and the server reads again once its replies are taken.
        for number in range(sent):
            self.assertEqual(replies.readline(), reply, number)
        client.sendall(b"QUIT\r\n")
        self.assertEqual(replies.readline(), b"221-Closing control connection.\r\n")

    def test_out_of_descriptors_the_server_waits_and_serves_again_once_some_are_free(self):
        # One upload comes and goes first: the sanitizer build's runtime needs descriptors the
        # first time it checks some of the code that a full table then runs.
        first = self.camera()
        self.assertEqual(first.upload("FIRST.JPG", b"first")[1], "226 Transfer complete.")
        self.assertTrue(first.send("QUIT").startswith("221"))
        first.close()
        # More clients than the server's 64 descriptors, from several hosts, each within its
        # share of connections.
        idle = []
        self.addCleanup(lambda: [connection.close() for connection in idle])
        for index in range(80):
            host = "127.0.2.%d" % (index // 10 + 1)
            idle.append(socket.create_connection(("127.0.0.1", self.server.port), timeout=60,
                                                 source_address=(host, 0)))
        self.assertTrue(wait_for(lambda: self.descriptors_held() >= 64, 60), "the server never ran out")
        # A server that retried its failing accept at once would burn a processor meanwhile.
        # (Processor time, not time on the clock: a loaded machine cannot make this fail.)
        used = self.processor_seconds()
        time.sleep(1)
        self.assertLess(self.processor_seconds() - used, 0.5)
        for connection in idle[:40]:
            connection.close()
        del idle[:40]
        for connection in idle:  # the ones left waiting are taken now
            self.assertEqual(receive_exactly(connection, len(GREETING)), GREETING)
        camera = self.camera()
        self.assertEqual(camera.upload("A.JPG", b"served")[1], "226 Transfer complete.")

    def test_the_descriptor_limit_is_raised_as_far_as_allowed(self):
        server = Server(descriptors=(256, 4096))
        self.addCleanup(server.stop)
        with open("/proc/%d/limits" % server.process.pid) as limits:
            found = re.search(r"^Max open files\s+(\d+)\s+(\d+)", limits.read(), re.M)
        self.assertEqual((found.group(1), found.group(2)), ("4096", "4096"))

    def descriptors_held(self):
        return len(os.listdir("/proc/%d/fd" % self.server.process.pid))

    def all_read(self, client):
        """Waits until the server has read everything `client` sent: True, or False once the
        server has read nothing more for 2 seconds (a slow server still reads now and then)."""
        last, since = None, time.monotonic()
        while True:
            now = self.in_flight(client)
            if now == (0, 0):
                return True
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since > 2:
                return False
            time.sleep(0.01)

    def in_flight(self, client):
        """(bytes `client` has not sent yet, bytes of it the server has not read yet), from the
        kernel's table."""
        server_end = ":%04X" % self.server.port
        client_end = ":%04X" % client.getsockname()[1]
        unsent = unread = 0
        with open("/proc/%d/net/tcp" % self.server.process.pid) as table:
            for line in table:
                fields = line.split()
                if fields[1].endswith(client_end) and fields[2].endswith(server_end):
                    unsent = int(fields[4].split(":")[0], 16)
                if fields[1].endswith(server_end) and fields[2].endswith(client_end):
                    unread = int(fields[4].split(":")[1], 16)
        return unsent, unread

    def processor_seconds(self):
        with open("/proc/%d/stat" % self.server.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class IdlePeers(ServerTest):
    """A host that opens connections and never logs in."""
    server_options = {"binary": os.environ.get("PINFTPD_TEST_SERVER", PINFTPD), "descriptors": (1024, 1024),
                      "environment": {"PINFTPD_TEST_LOGIN_SECONDS": "3"}}

    def test_an_idle_flood_from_one_host_leaves_the_others_served(self):
        flood = 1100
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard != resource.RLIM_INFINITY and hard < flood + 100:
            self.skipTest("this process may not open %d connections" % flood)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, flood + 100), hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        idle = []
        self.addCleanup(lambda: [connection.close() for connection in idle])
        for _ in range(flood):
            idle.append(socket.create_connection(("127.0.0.1", self.server.port), timeout=60))
        camera = Camera(self.server.port, timeout=60, host="127.0.0.2")
        self.addCleanup(camera.close)
        camera.login()
        self.assertEqual(camera.upload("A.JPG", b"picture")[1], "226 Transfer complete.")
        # The flooding host kept its 16 connections, the rest were closed at once; the 16 go
        # once they have had their time to log in.
        greeted = sum(1 for connection in idle if receive_exactly(connection, len(GREETING)) == GREETING)
        self.assertEqual(greeted, 16)
        self.assertTrue(wait_for(lambda: all(connection.recv(1) == b"" for connection in idle), 60))
        self.assertEqual(camera.upload("B.JPG", b"still served")[1], "226 Transfer complete.")
        self.assertEqual(self.server.stop(), 0)
        lines = self.server.log_lines()
        self.assertEqual(lines.count("      ( Too many connections from 127.0.0.1; further ones are closed. )"), 1)
        self.assertEqual(lines.count("      ( Connection time out. )"), 16)


class Headless(unittest.TestCase):
    def run_pinftpd(self, arguments, values=None):
        server_home = os.path.join(os.environ.get("PINOVA_TEST_SANDBOX", "/tmp"), "headless-" + self.id())
        os.makedirs(server_home, exist_ok=True)
        registry = os.path.join(server_home, "user.reg")
        with open(registry, "w") as out:
            out.write(registry_text(values or {}))
        env = dict(os.environ, HOME=server_home, VEXLO_USER_REGISTRY=registry)
        return subprocess.run([PINFTPD] + arguments, env=env, capture_output=True, text=True, timeout=TIMEOUT)

    def test_apply_and_start_failures_are_reported(self):
        blocker = socket.socket()
        blocker.bind(("0.0.0.0", 0))
        blocker.listen(1)
        self.addCleanup(blocker.close)
        cases = [
            ({"ROOTPATH": "/nonexistent/parent/up", "SPECIFY": 1012}, [],
             "pinftpd: Cannot create folder. (/nonexistent/parent/up: No such file or directory)\n"),
            ({"ROOTPATH": "/tmp", "LOGFILE": "/nonexistent/x.log"}, [],
             "pinftpd: Cannot open the log file. (/nonexistent/x.log: No such file or directory)\n"),
            ({"ROOTPATH": "/tmp"}, ["--port", str(blocker.getsockname()[1])],
             "pinftpd: Failed to create Socket. (port %d: Address already in use)\n" % blocker.getsockname()[1]),
        ]
        # The log file inside the root folder, or a link planted where it is to be.
        folder = tempfile.mkdtemp(dir=SANDBOX)
        victim = os.path.join(folder, "victim")
        with open(victim, "wb") as out:
            out.write(b"x" * 420000)
        os.symlink(victim, os.path.join(folder, "planted.log"))
        cases += [
            ({"ROOTPATH": folder + "/up", "LOGFILE": folder + "/up/server.log"}, [],
             "pinftpd: Cannot open the log file. (%s/up/server.log)\nThe log file cannot lie inside the folder "
             "that receives the uploads (%s/up): choose a log file outside it.\n" % (folder, folder)),
            ({"ROOTPATH": folder + "/up", "LOGFILE": folder + "/planted.log"}, [],
             "pinftpd: Cannot open the log file. (%s/planted.log: Too many levels of symbolic links)\n" % folder),
        ]
        for values, arguments, message in cases:
            with self.subTest(message):
                result = self.run_pinftpd(["--headless", "--port", "0"] + arguments, values)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, message)
                self.assertEqual(result.stdout, "")
        self.assertEqual(os.path.getsize(victim), 420000)

    def test_the_journal_names_the_client_of_every_connection(self):
        server = Server(log=False, arguments=["--log-stderr"])
        self.addCleanup(server.stop)
        camera = RawCamera(server.port, host="127.0.0.7")
        camera.lines(1)
        camera.send(b"USER guest\r\n")
        self.assertEqual(camera.lines(1), b"530 Login incorrect.\r\n")
        camera.close()
        server.process.send_signal(signal.SIGTERM)
        self.assertEqual(server.process.wait(TIMEOUT), 0)
        journal = server.process.stderr.read().decode().splitlines()
        self.assertIn("->(1) Accepted client connection. (127.0.0.7)", journal)
        self.assertIn("<-(1) 530 Login incorrect.", journal)

    def test_command_line(self):
        self.assertEqual(self.run_pinftpd(["--help"]).returncode, 0)
        self.assertIn("--headless", self.run_pinftpd(["--help"]).stdout)
        self.assertRegex(self.run_pinftpd(["--version"]).stdout, r"^pinftpd \(Pinova Server\) 1\.0\.0\n$")
        wrong = self.run_pinftpd(["--port", "x"])
        self.assertEqual(wrong.returncode, 2)
        self.assertIn("'x' is not a port number", wrong.stderr)

    def test_no_toolkit_is_loaded_without_a_window(self):
        # The window is a program of its own; the server and its command line load no toolkit.
        for arguments in (["--help"], ["--version"]):
            with self.subTest(arguments[0]):
                loaded = subprocess.run([PINFTPD] + arguments, env=dict(os.environ, LD_DEBUG="libs"),
                                        capture_output=True, text=True, timeout=TIMEOUT)
                self.assertEqual(loaded.returncode, 0)
                self.assertIn("libc.so", loaded.stderr)  # the loader did report its libraries
                self.assertNotIn("libQt", loaded.stderr)
        server = Server()
        with open("/proc/%d/maps" % server.process.pid) as maps:
            mapped = maps.read()
        self.assertEqual(server.stop(), 0)
        self.assertIn("libc.so", mapped)
        self.assertNotIn("libQt", mapped)

    def test_apply_stores_the_settings_and_port_is_not_stored(self):
        server = Server(mode=1014)
        self.assertEqual(server.stop(), 0)
        with open(server.registry) as stored:
            text = stored.read()
        self.assertIn('"ROOTPATH"="%s"' % server.root, text)  # mode Camera stores below the root too
        self.assertIn('"SPECIFY"=dword:000003f6', text)
        self.assertNotIn('"PORT"', text.upper())


if __name__ == "__main__":
    unittest.main()
