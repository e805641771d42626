"""One reference board in QEMU, with its own flash, NVRAM and drives."""

import copy
import fcntl
import functools
import os
import re
import shutil
import socket
import subprocess
import time
import uuid
from collections.abc import Callable
from pathlib import Path
from typing import TypeVar

from PIL import Image

from harness import build, keyboard
from harness.console import ConsoleFont
from harness.nvram import Nvram
from harness.qmp import Qmp
from harness.settings import Settings
from tools import image
from tools.common import ToolError
from tools.fat import FatImage
from tools.qemu import SCREEN_WIDTH, Board

T = TypeVar("T")

# A wait ends as soon as its condition holds, so the limit can suit the most loaded of machines.
PATIENCE_SECONDS = float(os.environ.get("VORLAN_TEST_PATIENCE", 120))

_POLL_SECONDS = 0.05
_INPUT_SECONDS = 0.1  # between two keys or button changes, as a quick user would make them
_KEYBOARD_STATUS_PORT, _KEYBOARD_HAS_DATA = 0x64, 0x01
_KEYBOARD_PATIENCE_SECONDS = 5
_TABLET_RANGE = 0x7FFF
_QUICK_COMPRESSION = 1


class Machine:
    """Prepare `nvram`, `settings`, `usb`, `board` and the image's files, then call `start`."""

    def __init__(self, folder: Path):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        self.folder = folder
        self.usb = FatImage.create(folder / "usb.img")
        self.nvram = Nvram(Path(shutil.copyfile(build.BLANK_VARIABLES, folder / "VARS.fd")))
        self.settings = Settings(self.nvram)
        self.manifest = image.Manifest.read(build.MANIFEST)
        self.board = Board(
            folder / "CODE.fd", self.nvram.path, folder / "trace.log", folder / "serial.log", self.usb.path
        )
        self.launcher: list[str] = []  # goes before QEMU's command line, say to enter a network namespace
        self.qemu_options: list[str] = []
        self.qemu_files: list[int] = []  # open files that QEMU inherits
        self.qmp: Qmp | None = None
        self._packed = image.Manifest.read(build.MANIFEST)
        self._process: subprocess.Popen | None = None
        self._trace_position = 0
        shutil.copyfile(build.CODE, self.board.code)

    # The image

    def add_driver(self, name: str, start: str = "last") -> None:
        """Puts a test driver into the flash image. `start="first"` starts it before the board's drivers."""
        guid = str(uuid.uuid5(uuid.NAMESPACE_OID, name))
        code = image.SectionSource("PE32", str(build.efi(name)))
        self.manifest.files.append(image.FileSource(name, guid, "DRIVER", [code], start))

    def use_netbook_panel(self) -> None:
        """Makes the display a 1024 x 600 panel that offers no other mode."""
        self.board.screen_height = 600
        self.add_driver("netbook_panel")

    def remove_file(self, name: str) -> None:
        """Leaves one of our drivers or data files out of the flash image."""
        self.manifest.files.remove(self.manifest.file(name))

    def add_boot_application(self, name: str) -> None:
        """Makes the USB drive boot a test application."""
        self.usb.write("EFI/BOOT/BOOTX64.EFI", build.efi(name))

    def add_disk(self) -> FatImage:
        disk = FatImage.create(self.folder / f"disk{len(self.board.disks)}.img", "DISK")
        self.board.disks.append(disk.path)
        return disk

    def _pack_changed_image(self) -> None:
        if self.manifest == self._packed:
            return
        try:
            self.board.code.write_bytes(image.pack(self.manifest, _QUICK_COMPRESSION))
        except ToolError:
            self.board.code.write_bytes(image.pack(self.manifest))
        self._packed = copy.deepcopy(self.manifest)

    # Power

    def start(self) -> "Machine":
        assert not self._process, "the machine is running already"
        self._pack_changed_image()
        self.skip_trace()
        ours, theirs = socket.socketpair()
        control = ["-chardev", f"socket,id=qmp,fd={theirs.fileno()}", "-mon", "chardev=qmp,mode=control"]
        qemu = [*self.board.command(), "-display", "none", "-no-shutdown", *control, *self.qemu_options]
        with theirs:
            command = [*self.launcher, "setpriv", "--pdeathsig", "KILL", *qemu]
            self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, pass_fds=[theirs.fileno(), *self.qemu_files])
        ours.settimeout(PATIENCE_SECONDS)
        self.qmp = Qmp(ours)
        return self

    def stop(self) -> None:
        """Pulls the plug. What the firmware wrote to its flash and drives stays."""
        if self._process:
            self._process.kill()
            self._process.wait()
        if self.qmp:
            self.qmp.close()
        self._process = self.qmp = None

    def reset(self) -> None:
        """Presses the reset button. Waits for the trace then see only what comes after."""
        self.qmp.execute("stop")
        self.skip_trace()
        self.qmp.execute("system_reset")
        self._wait_for_event("RESET", guest=False)
        self.qmp.execute("cont")

    def wait_for_reset(self) -> None:
        """Until the firmware resets the machine."""
        self._wait_for_event("RESET", guest=True)

    def wait_for_shutdown(self) -> None:
        self._wait_for_event("SHUTDOWN", guest=True)

    def _wait_for_event(self, name: str, guest: bool) -> None:
        def arrived() -> dict | None:
            self.qmp.execute("query-status")
            return next((e for e in self.qmp.events if e["event"] == name and e["data"]["guest"] == guest), None)

        self.qmp.events.remove(self.wait_for(arrived, f"a {name.lower()}"))

    # Waiting

    def wait_for(self, condition: Callable[[], T], what: str = "the condition", seconds=PATIENCE_SECONDS) -> T:
        """The condition's first true result. Fails early when the machine has crashed."""
        deadline = time.monotonic() + seconds
        while True:
            started = time.monotonic()
            if result := condition():
                return result
            assert self._process.poll() is None, f"QEMU ended while waiting for {what}"
            assert "X64 Exception Type" not in self.serial, f"CPU exception while waiting for {what}:\n{self.serial}"
            assert started < deadline, f"waited {seconds:.0f} s for {what}"
            time.sleep(max(_POLL_SECONDS, time.monotonic() - started))  # leave the guest its share of the CPU

    @property
    def trace(self) -> str:
        """All that was written to the debug port, across resets."""
        return _read_log(self.board.trace)

    @property
    def serial(self) -> str:
        return _read_log(self.board.serial)

    def skip_trace(self) -> None:
        self._trace_position = len(self.trace)

    def find_trace(self, pattern: str) -> re.Match | None:
        """The next match of a regular expression in whole lines. Each search goes on where the last match ended."""
        trace = self.trace
        match = re.compile(pattern, re.MULTILINE).search(trace, self._trace_position, trace.rfind("\n") + 1)
        if match:
            self._trace_position = match.end()
        return match

    def wait_for_trace(self, pattern: str, seconds=PATIENCE_SECONDS) -> re.Match:
        return self.wait_for(lambda: self.find_trace(pattern), f"{pattern!r} in the trace", seconds)

    # Keyboard

    def press(self, *keys: str) -> None:
        """Presses keys in turn: "enter", "esc", "del", "f10", "down", "ctrl+f2", "A", "+" and so on."""
        for key in keys:
            names = keyboard.chord(key)
            strokes = [(name, True) for name in names] + [(name, False) for name in reversed(names)]
            self._send(*(("key", {"down": down, "key": {"type": "qcode", "data": name}}) for name, down in strokes))
            self._await_keyboard()

    def type(self, text: str) -> None:
        self.press(*text)

    def press_until(self, key: str, condition: Callable[[], T] | str) -> T:
        """Presses a key again and again, until a condition holds or a pattern appears in the trace."""
        check = (lambda: self.find_trace(condition)) if isinstance(condition, str) else condition
        return self.wait_for(lambda: check() or self.press(key), f"{key} to bring {condition!r}")

    def _await_keyboard(self) -> None:
        """The keyboard's own queue is short, so let the firmware fetch each key, if it is listening at all."""
        if not self.board.ps2_controller:
            return  # a USB keyboard reports what is held down, and has no queue to wait on
        deadline = time.monotonic() + _KEYBOARD_PATIENCE_SECONDS
        while time.monotonic() < deadline:
            status = self.qmp.monitor(f"i /b {_KEYBOARD_STATUS_PORT:#x}").split("=")[-1]
            if not int(status, 16) & _KEYBOARD_HAS_DATA:
                return
            time.sleep(_POLL_SECONDS)

    def press_on_terminal(self, *keys: str) -> None:
        """Sends what a terminal's keys send to the serial port of `board.serial_socket`, one key at a time: "a",
        "\\r", or "\\x1b[3~" for DEL."""
        with socket.socket(socket.AF_UNIX) as terminal:
            terminal.connect(str(self.board.serial_socket))
            for key in keys:
                terminal.sendall(key.encode())
                time.sleep(_INPUT_SECONDS)

    # Pointer

    def move_pointer(self, x: int, y: int) -> None:
        axes = (("x", (x + 0.5) / SCREEN_WIDTH), ("y", (y + 0.5) / self.board.screen_height))
        self._send(*(("abs", {"axis": axis, "value": round(share * _TABLET_RANGE)}) for axis, share in axes))

    def nudge_pointer(self, right: int, down: int) -> None:
        """Moves a mouse, which knows no positions."""
        self._send(("rel", {"axis": "x", "value": right}), ("rel", {"axis": "y", "value": down}))

    def set_button(self, down: bool, button: str = "left") -> None:
        self._send(("btn", {"down": down, "button": button}))

    def click(self, x: int, y: int, button: str = "left") -> None:
        """The button is "left", "right", "middle", "wheel-up" or "wheel-down"."""
        self.move_pointer(x, y)
        self.set_button(True, button)
        self.set_button(False, button)

    def drag(self, start: tuple[int, int], end: tuple[int, int], steps: int = 4) -> None:
        self.move_pointer(*start)
        self.set_button(True)
        for step in range(1, steps + 1):
            self.move_pointer(*(a + (b - a) * step // steps for a, b in zip(start, end)))
        self.set_button(False)

    def _send(self, *events: tuple[str, dict]) -> None:
        self.qmp.execute("input-send-event", events=[{"type": kind, "data": data} for kind, data in events])
        time.sleep(_INPUT_SECONDS)

    # Screen

    def screenshot(self, name: str | None = None) -> Image.Image:
        """With a name, the picture is also kept as NAME.png in the test's folder."""
        dump = self.folder / "screen.ppm"
        self.qmp.execute("screendump", filename=str(dump))
        with Image.open(dump) as file:
            picture = file.convert("RGB")
        dump.unlink()
        if name:
            picture.save(self.folder / f"{name}.png")
        return picture

    def find_console_text(self, text: str, screen: Image.Image | None = None) -> tuple[int, int] | None:
        """The pixel at which a line of text in the console font starts, on the screen now or on one taken before."""
        return _console_font().find(screen or self.screenshot(), text)

    def wait_for_console_text(self, text: str) -> tuple[int, int]:
        return self.wait_for(lambda: self.find_console_text(text), f"{text!r} on the screen")

    def console_lines(self) -> list[str]:
        return _console_font().read(self.screenshot())


def _read_log(path: Path) -> str:
    return path.read_bytes().decode("utf-8", "replace").replace("\r", "") if path.exists() else ""


@functools.cache
def _console_font() -> ConsoleFont:
    """Asks the firmware for its glyphs, once for each build."""
    folder = build.BUILD / "test-results/console-font"
    dump = build.BUILD / "firmware/console-font.log"
    with dump.open("a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not dump.stat().st_size or dump.stat().st_mtime < build.CODE.stat().st_mtime:
            machine = Machine(folder)
            machine.add_driver("font_dump")
            try:
                machine.start().wait_for_trace("^font: end")
            finally:
                machine.stop()
            dump.write_text(machine.trace)
        packages = dump.read_text().split("font: package\n")[1:]
    return ConsoleFont([bytes.fromhex("".join(re.findall(r"^font= (\w+)", text, re.MULTILINE))) for text in packages])
