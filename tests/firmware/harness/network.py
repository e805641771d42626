"""Peers on the machine's network that the real servers cannot play: a rough web proxy and a PPPoE concentrator."""

import contextlib
import hashlib
import os
import re
import select
import socket
import threading
import time
from collections.abc import Callable

from scapy.layers import ppp
from scapy.layers.inet import IP
from scapy.layers.l2 import Ether

from tools.local_network import CABLE, WEB_SERVER, LocalNetwork

_ALL_PROTOCOLS = 3


class Peer:
    """Serves in a thread until the `with` block ends. What goes wrong there is raised then."""

    def __init__(self, handlers: dict[object, Callable[[], None]]):
        self._handlers = handlers  # by the file that has become readable
        self._running = True
        self._error: Exception | None = None
        self._thread = threading.Thread(target=self._serve, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_) -> None:
        self._running = False
        self._thread.join()
        for file in self._handlers:
            file.close()
        if self._error:
            raise self._error

    def _serve(self) -> None:
        try:
            while self._running:
                for file in select.select(list(self._handlers), [], [], 0.1)[0]:
                    self._handlers[file]()
        except Exception as error:
            self._error = error


class RoughProxy(Peer):
    """Stands before the web server. It sends headers in lower case and in pieces, and closes after each response.
    With a pace it trickles the whole response, a byte at a time."""

    def __init__(self, network: LocalNetwork, server_port: int):
        self.cut_after: int | None = None  # bytes of a body
        self.pace: float | None = None  # seconds between two bytes
        self.paths: list[str] = []
        self._network, self._server_port = network, server_port
        self._listener = network.open_socket()
        self._listener.bind((WEB_SERVER, 80))
        self._listener.listen()
        super().__init__({self._listener: self._relay})

    def _relay(self) -> None:
        client, _ = self._listener.accept()
        with client, self._network.open_socket() as server, contextlib.suppress(ConnectionError, TimeoutError):
            client.settimeout(60)
            client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            request = client.recv(4096)
            self.paths.append(request.split()[1].decode())
            server.connect((WEB_SERVER, self._server_port))
            server.sendall(request.replace(b"Keep-Alive", b"close"))
            header, body = server.makefile("rb").read().split(b"\r\n\r\n", 1)
            status, fields = header.split(b"\r\n", 1)
            head = status + b"\r\n" + fields.lower() + b"\r\n\r\n"
            if self.pace:
                return self._trickle(client, head + body[: self.cut_after])
            for piece in re.split(rb"(?<=content-le)|(?<=\r\n\r)", head):
                client.sendall(piece)
                time.sleep(0.1)
            client.sendall(body[: self.cut_after])

    def _trickle(self, client: socket.socket, response: bytes) -> None:
        """Until the client gives up, the pace changes or the test ends."""
        pace = self.pace
        for index in range(len(response)):
            if not self._running or self.pace != pace:
                return
            client.sendall(response[index : index + 1])
            time.sleep(pace)


class SilentNameServers(Peer):
    """Notes which address each query went to, and answers none."""

    def __init__(self, network: LocalNetwork, *addresses: str):
        self.asked: list[str] = []
        ports = [network.open_socket(kind=socket.SOCK_DGRAM) for _ in addresses]
        for port, address in zip(ports, addresses):
            port.bind((address, 53))
        super().__init__({port: lambda port=port: self._note(port) for port in ports})

    def _note(self, port: socket.socket) -> None:
        port.recv(512)
        self.asked.append(port.getsockname()[0])


class Concentrator(Peer):
    """A provider's end of PPPoE. Scapy takes every frame apart; IP goes on to the namespace's real stack."""

    ACCOUNT, PASSWORD = "ada", "tr0ub4dor"
    CLIENT, OWN_ADDRESS = "100.64.0.7", "100.64.0.1"

    _COOKIE, _CHALLENGE = b"a cookie", bytes(range(24))
    _SERVICE_NAME, _AC_NAME, _HOST_UNIQ, _AC_COOKIE = 0x0101, 0x0102, 0x0103, 0x0104
    _PADO, _PADI, _PADR, _PADS, _PADT = 0x07, 0x09, 0x19, 0x65, 0xA7
    _IP, _IPCP, _LCP, _PAP, _CHAP = 0x0021, 0x8021, 0xC021, 0xC023, 0xC223
    _REQUEST, _ACK, _NAK, _REJECT = 1, 2, 3, 4
    _ADDRESS, _PRIMARY_DNS, _SECONDARY_DNS = 3, 129, 131

    def __init__(self, network: LocalNetwork):
        self.manner = "silent"  # or "pap", "chap", "hang up"
        self.datagrams: list[IP] = []  # that came inside the session
        self.plain_frames: list[Ether] = []  # IPv4 and ARP that came outside it
        self.terminations = 0
        self._resolver, self._session, self._client_mac = network.resolver, 0x1233, None
        self._wire = network.open_socket(socket.AF_PACKET, socket.SOCK_RAW)
        self._wire.bind((CABLE, _ALL_PROTOCOLS))
        self._mac = "02:00:00:00:00:ac"
        self._tunnel = os.fdopen(network.open_interface("ppp", ethernet=False), "r+b", buffering=0)
        network.ip(f"address add {self.OWN_ADDRESS} peer {self.CLIENT} dev ppp", "link set ppp up")
        super().__init__({self._wire: self._on_frame, self._tunnel: self._on_datagram})

    def hang_up(self) -> None:
        """Ends the session, as a provider does when the line drops."""
        self._send_discovery(self._PADT, self._session, {})

    def _send(self, packet) -> None:
        self._wire.send(bytes(Ether(src=self._mac, dst=self._client_mac) / packet).ljust(60, b"\0"))

    def _send_discovery(self, code: int, session: int, tags: dict[int, bytes]) -> None:
        listed = [ppp.PPPoETag(tag_type=kind, tag_value=value) for kind, value in tags.items()]
        self._send(ppp.PPPoED(code=code, sessionid=session) / ppp.PPPoED_Tags(tag_list=listed))

    def _send_ppp(self, protocol: int, packet) -> None:
        self._send(ppp.PPPoE(sessionid=self._session) / (protocol.to_bytes(2, "big") + bytes(packet)))

    def _on_datagram(self) -> None:
        datagram = self._tunnel.read(2048)
        if datagram[0] >> 4 == 4:
            self._send_ppp(self._IP, datagram)

    def _on_frame(self) -> None:
        data, (_, _, direction, *_) = self._wire.recvfrom(2048)
        if direction == socket.PACKET_OUTGOING or self.manner == "silent":
            return
        frame = Ether(data)
        if frame.type == 0x8863:
            self._client_mac = frame.src
            self._on_discovery(frame[ppp.PPPoED])
        elif frame.type == 0x8864 and frame.sessionid == self._session:
            assert frame.dst == self._mac
            self._on_session(frame[ppp.PPP].proto, frame[ppp.PPP].payload)
        elif frame.type in (0x0800, 0x0806):
            self.plain_frames.append(frame)

    def _on_discovery(self, packet) -> None:
        if packet.code == self._PADT:
            self.terminations += packet.sessionid == self._session
            return
        tags = {tag.tag_type: tag.tag_value for tag in packet[ppp.PPPoED_Tags].tag_list}
        assert tags[self._SERVICE_NAME] == b"BIOS"
        if packet.code == self._PADI:
            self._send_discovery(self._PADO, 0, {**tags, self._AC_NAME: b"lab", self._AC_COOKIE: self._COOKIE})
        elif packet.code == self._PADR:
            assert tags.pop(self._AC_COOKIE) == self._COOKIE
            self._session += 1
            self._send_discovery(self._PADS, self._session, tags)
            login = {"auth_protocol": self._CHAP, "algorithm": 5} if self.manner == "chap" else {}
            options = [ppp.PPP_LCP_Auth_Protocol_Option(**login), ppp.PPP_LCP_Magic_Number_Option(magic_number=7)]
            self._send_ppp(self._LCP, ppp.PPP_LCP_Configure(id=1, options=options))

    def _on_session(self, protocol: int, packet) -> None:
        if protocol == self._IP:
            self.datagrams.append(packet)
            self._tunnel.write(bytes(packet))
        elif protocol == self._LCP and packet.code == self._REQUEST:
            self._on_link_request(packet)
        elif protocol == self._PAP:
            good = (packet.username, packet.password) == (self.ACCOUNT.encode(), self.PASSWORD.encode())
            self._end_login(self._PAP, ppp.PPP_PAP_Response(code=2 if good else 3, id=packet.id), good)
        elif protocol == self._CHAP:
            digest = hashlib.md5(bytes([packet.id]) + self.PASSWORD.encode() + self._CHALLENGE).digest()
            good = (packet.optional_name, packet.value) == (self.ACCOUNT.encode(), digest)
            self._end_login(self._CHAP, ppp.PPP_CHAP(code=3 if good else 4, id=packet.id), good)
        elif protocol == self._IPCP and packet.code == self._REQUEST:
            self._on_address_request(packet)

    def _on_link_request(self, request) -> None:
        if self.manner == "hang up":
            return self._send_discovery(self._PADT, self._session, {})
        assert request[ppp.PPP_LCP_MRU_Option].max_recv_unit == 1492
        self._send_ppp(self._LCP, ppp.PPP_LCP_Configure(code=self._ACK, id=request.id, options=request.options))
        if self.manner == "chap":
            challenge = ppp.PPP_CHAP_ChallengeResponse(code=1, id=42, value=self._CHALLENGE, optional_name=b"lab")
            self._send_ppp(self._CHAP, challenge)

    def _end_login(self, protocol: int, verdict, good: bool) -> None:
        request = bytes(ppp.PPP_IPCP(id=1, options=[ppp.PPP_IPCP_Option_IPAddress(data=self.OWN_ADDRESS)]))
        self._send_ppp(protocol, verdict)
        if good:
            self._send_ppp(self._IPCP, request)

    def _on_address_request(self, request) -> None:
        offers = {self._ADDRESS: self.CLIENT, self._PRIMARY_DNS: self._resolver}
        if self.manner == "pap":
            offers[self._SECONDARY_DNS] = self._resolver
        unknown = [option for option in request.options if option.type not in offers]
        wrong = [type(o)(data=offers[o.type]) for o in request.options if offers.get(o.type, o.data) != o.data]
        code = self._REJECT if unknown else self._NAK if wrong else self._ACK
        self._send_ppp(self._IPCP, ppp.PPP_IPCP(code=code, id=request.id, options=unknown or wrong or request.options))
