"""pinovasetting's command line end to end: stored setups in, SYSTEM.PRM out, no display."""
import os
import stat
import subprocess
import tempfile
import unittest

PROGRAM = os.environ["PINOVASETTING"]
KEY = bytes([0x56, 0x78, 0x6C, 0x4F])  # the camera's scramble key


def scramble(data: bytes) -> bytes:
    return bytes(b ^ KEY[i % 4] for i, b in enumerate(data))


def block(text: str) -> str:
    return ",".join(f"{b:02x}" for b in scramble(text.encode()))


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(VEXLO_USER_REGISTRY=os.path.join(self.root, "user.reg"),
                        XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                        TMPDIR=self.root, VEXLO_LANG="en", VEXLO_DEVICE_DIR=os.path.join(self.root, "dev"))
        self.env.pop("VEXLO_CAMERA", None)
        self.card = os.path.join(self.root, "card")
        os.mkdir(self.card)

    def tearDown(self):
        self.dir.cleanup()

    def store(self, **sections):
        # Blocks in the older, scrambled-only form: they load as before.
        lines = ["REGEDIT4", ""]
        for section, text in sections.items():
            lines += [f"[HKEY_CURRENT_USER\\Software\\VEXLO\\PinovaSetting\\{section}]", f'"Data"=hex:{block(text)}', ""]
        with open(self.env["VEXLO_USER_REGISTRY"], "w") as f:
            f.write("\n".join(lines))

    def run_program(self, *args, **env):
        return subprocess.run([PROGRAM, *args], env={**self.env, **env}, capture_output=True, timeout=60)

    def read_prm(self, path):
        with open(path, "rb") as f:
            return scramble(f.read())

    def test_save_in_writes_the_stored_list(self):
        self.store(QuickSend="QUICK_TITLE=Office\r\nQUICK_CONNECTMODE=0\r\nQUICK_CONNECTNAME=Home\r\n"
                             "QUICK_SENDTYPEMODE=1\r\nQUICK_ADDRESS=Boss\r\n",
                   Dialup="PPP_TITLE=Home\r\nPPP_PASSWORD=a=b\r\n",
                   Address="ADDRESS_TITLE=Boss\nADDRESS_EMAIL=boss@example\n")
        done = self.run_program("--save-in", self.card + "/")
        self.assertEqual(done.returncode, 0, done.stderr)
        path = os.path.join(self.card, "SYSTEM.PRM")
        self.assertIn(f'Saved in "{path}".'.encode(), done.stdout)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        text = self.read_prm(path).decode("cp1252")
        lines = text.split("\r\n")
        self.assertRegex(lines[0], r"^\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d$")
        self.assertEqual(lines[1:4], ["//**01 Office", "PPP_TITLE=Home", "PPP_TELNO="])
        self.assertIn("PPP_PASSWORD=a=b", lines)
        self.assertEqual(lines[-3:], ["ADDRESS_TITLE=Boss", "ADDRESS_EMAIL=boss@example", ""])
        self.assertNotIn(b"a=b", done.stdout + done.stderr)

        again = self.run_program("--save-in", self.card)
        self.assertEqual(again.returncode, 1)
        self.assertIn(b"This file already exists.", again.stderr)
        self.assertEqual(self.run_program("--save-in", self.card, "--replace").returncode, 0)

    def test_an_empty_list_gives_the_time_stamp_only(self):
        done = self.run_program("--save-in", self.card)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(self.read_prm(os.path.join(self.card, "SYSTEM.PRM"))), 21)

    def test_japanese_text_goes_out_in_windows_31j(self):
        self.store(QuickSend="QUICK_TITLE=事務所\r\n")
        done = self.run_program("--save-in", self.card, VEXLO_LANG="ja")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("//**01 事務所\r\n".encode("cp932"), self.read_prm(os.path.join(self.card, "SYSTEM.PRM")))
        # The English program cannot write it: the message names the entry, the field and the language.
        refused = self.run_program("--save-in", self.card, "--replace")
        self.assertEqual(refused.returncode, 1)
        self.assertIn('The entry "事務所" cannot be written'.encode(), refused.stderr)
        self.assertIn(b"its field name", refused.stderr)
        self.assertIn(b"the English program", refused.stderr)
        sent = self.run_program("--transfer", VEXLO_CAMERA=self.card)
        self.assertEqual(sent.returncode, 1)
        self.assertIn('The entry "事務所" cannot be written'.encode(), sent.stderr)

    def test_a_damaged_block_is_told_and_kept_aside(self):
        self.store(QuickSend="\x01garbage\r\nmore\r\n")
        done = self.run_program("--save-in", self.card)
        self.assertIn(b"The stored QuickSend setups are damaged", done.stderr)
        self.assertIn(b'kept aside as "Data.unopened"', done.stderr)
        with open(self.env["VEXLO_USER_REGISTRY"]) as f:
            self.assertIn('"Data.unopened"=hex:', f.read())
        again = self.run_program("--save-in", self.card, "--replace")
        self.assertNotIn(b"damaged", again.stderr)  # told once

    def test_failures_and_usage(self):
        missing = self.run_program("--save-in", os.path.join(self.root, "nowhere"))
        self.assertEqual(missing.returncode, 1)
        self.assertIn(b"File creation failed.", missing.stderr)
        for args in (["--bogus"], ["--save-in"], ["--replace"], ["--transfer", "--save-in", self.card]):
            self.assertEqual(self.run_program(*args).returncode, 2, args)
        self.assertEqual(self.run_program("--help").returncode, 0)
        self.assertIn(b"pinovasetting", self.run_program("--version").stdout)

    def test_transfer_to_the_camera(self):
        self.store(QuickSend="QUICK_TITLE=Road\r\n")
        done = self.run_program("--transfer", VEXLO_CAMERA=self.card)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"Setup file has been transferred to the camera.", done.stdout)
        sent = self.read_prm(os.path.join(self.card, "IROM", "SYSTEM", "SYSTEM.PRM"))
        self.assertTrue(sent.endswith(b"//**01 Road\r\n"))
        self.assertEqual([n for n in os.listdir(self.root) if n.upper().endswith(".TMP")], [])

        no_camera = self.run_program("--transfer", VEXLO_MACHINE_REGISTRY=os.path.join(self.root, "machine.reg"))
        self.assertEqual(no_camera.returncode, 1)
        self.assertEqual(no_camera.stderr.decode().splitlines(),
                         ["pinovasetting: No camera is connected to the PC.",
                          "pinovasetting: File transfer to camera failed."])


if __name__ == "__main__":
    unittest.main()
