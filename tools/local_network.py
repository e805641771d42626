"""A private network with an update server on it, for `./dev run --serve` and for the tests.

It lives in a network namespace of its own, so it needs no privileges and can reach nothing outside.
"""

import fcntl
import os
import re
import socket
import struct
import subprocess
import sys
import time
from pathlib import Path

from tools.common import ToolError

ROOT = Path(__file__).resolve().parents[1]

CABLE = "cable"  # the interface that the machine is plugged into
GATEWAY, NETMASK = "10.0.9.1", "255.255.255.0"
LEASES = ("10.0.9.100", "10.0.9.199")
WEB_SERVER = "198.51.100.80"  # like the resolver, it lies beyond the gateway

_WEB_SERVER_NAME = "web.vorlan.test"
_IDLE_SECONDS = 1
_START_SECONDS = 60
_TUNSETIFF, _IFF_TUN, _IFF_TAP, _IFF_NO_PI = 0x400454CA, 0x0001, 0x0002, 0x1000
_DIE_WITH_US = ["setpriv", "--pdeathsig", "KILL"]


def build_setting(name: str) -> str:
    return re.search(rf"^{name}:\w+=(.*)$", (ROOT / "build/CMakeCache.txt").read_text(), re.MULTILINE)[1]


class LocalNetwork:
    """`cable` is the tap device's descriptor, for QEMU. Logs go into the folder."""

    def __init__(self, folder: Path):
        self.folder = folder.resolve()
        self.resolver = build_setting("VORLAN_RESOLVER")
        self._channel, theirs = socket.socketpair(type=socket.SOCK_SEQPACKET)
        self._channel.set_inheritable(True)
        unshare = ["unshare", "--user", "--map-root-user", "--net"]
        with theirs:
            keeper = [*unshare, *_DIE_WITH_US, sys.executable, "-m", "tools.local_network"]
            self._processes = [subprocess.Popen(keeper, stdin=theirs, cwd=ROOT)]
        self.cable = self.open_interface(CABLE, ethernet=True)
        os.set_inheritable(self.cable, True)
        self.ip(
            "link set lo up",
            f"address add {self.resolver} dev lo",
            f"address add {WEB_SERVER} dev lo",
            f"address add {GATEWAY}/{NETMASK} dev {CABLE}",
            f"link set {CABLE} up",
        )

    def close(self) -> None:
        for process in self._processes:
            process.kill()
            process.wait()
        self._channel.close()
        os.close(self.cable)

    # What is opened here belongs to the namespace, wherever it is used.

    def open_interface(self, name: str, ethernet: bool) -> int:
        return self._open(f"interface {name} {_IFF_TAP if ethernet else _IFF_TUN}")

    def open_socket(self, family: int = socket.AF_INET, kind: int = socket.SOCK_STREAM) -> socket.socket:
        return socket.socket(family, kind, 0, self._open(f"socket {int(family)} {int(kind)}"))

    def _open(self, request: str) -> int:
        try:
            self._channel.send(request.encode())
            return socket.recv_fds(self._channel, 1, 1)[1][0]
        except (OSError, IndexError):
            raise ToolError("network", "this needs user namespaces and /dev/net/tun") from None

    def _inside(self, *command: str) -> list[str]:
        enter = ["nsenter", f"--target={self._processes[0].pid}", "--user", "--net", "--preserve-credentials"]
        return [*enter, "env", "PATH=/usr/sbin:/usr/bin", *_DIE_WITH_US, *command]

    def ip(self, *commands: str) -> None:
        subprocess.run(self._inside("ip", "-batch", "-"), input="\n".join(commands), text=True, check=True)

    # Servers

    def start_name_server(self) -> None:
        """DHCP too. The update hosts are aliases, as they often are behind a real resolver."""
        hosts = ",".join(build_setting(name) for name in ("VORLAN_UPDATE_HOST", "VORLAN_ALTERNATE_UPDATE_HOST"))
        options = (
            "no-daemon conf-file=/dev/null no-resolv no-hosts no-ping leasefile-ro log-queries bind-interfaces "
            f"listen-address={GATEWAY},{self.resolver} dhcp-range={','.join(LEASES)} "
            f"host-record={_WEB_SERVER_NAME},{WEB_SERVER} cname={hosts},{_WEB_SERVER_NAME}"
        )
        self._start_server(["dnsmasq", *(f"--{option}" for option in options.split())], (GATEWAY, 53))

    def start_web_server(self, site: Path, port: int = 80) -> None:
        configuration = self.folder / "lighttpd.conf"
        configuration.write_text(
            f'server.document-root = "{site.resolve()}"\n'
            f"server.port = {port}\n"
            f"server.max-keep-alive-idle = {_IDLE_SECONDS}\n"
            'server.stat-cache-engine = "disable"\n'
        )
        self._start_server(["lighttpd", "-D", "-f", str(configuration)], (WEB_SERVER, port))

    def _start_server(self, command: list[str], address: tuple[str, int]) -> None:
        log = self.folder / f"{command[0]}.log"
        with log.open("w") as output:
            server = subprocess.Popen(self._inside(*command), stdin=subprocess.DEVNULL, stdout=output, stderr=output)
        self._processes.append(server)
        deadline = time.monotonic() + _START_SECONDS
        while server.poll() is None and time.monotonic() < deadline:
            with self.open_socket() as probe:
                if probe.connect_ex(address) == 0:
                    return
            time.sleep(0.05)
        raise ToolError(log, f"{command[0]} did not start")


def _keep_namespace() -> None:
    """Runs inside the namespace, and opens there what it is asked for."""
    channel = socket.socket(fileno=sys.stdin.fileno())
    while request := channel.recv(256).split():
        what, first, second = request
        if what == b"socket":
            opened = socket.socket(int(first), int(second)).detach()
        else:
            opened = os.open("/dev/net/tun", os.O_RDWR)
            fcntl.ioctl(opened, _TUNSETIFF, struct.pack("16sH22x", first, int(second) | _IFF_NO_PI))
        socket.send_fds(channel, [b"."], [opened])
        os.close(opened)


if __name__ == "__main__":
    _keep_namespace()
