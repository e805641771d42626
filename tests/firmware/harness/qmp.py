"""A client of QEMU's machine protocol."""

import json
import socket


class QmpError(Exception):
    pass


class Qmp:
    def __init__(self, connection: socket.socket):
        self.events: list[dict] = []
        self._connection = connection
        self._stream = connection.makefile("rw", encoding="utf-8")
        self._receive()  # the greeting
        self.execute("qmp_capabilities")

    def execute(self, command: str, **arguments):
        """Runs a command. An underscore in an argument's name stands for a hyphen."""
        arguments = {name.replace("_", "-"): value for name, value in arguments.items()}
        self._stream.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
        self._stream.flush()
        while "event" in (reply := self._receive()):
            self.events.append(reply)
        if "error" in reply:
            raise QmpError(f"{command}: {reply['error']['desc']}")
        return reply["return"]

    def monitor(self, command_line: str) -> str:
        return self.execute("human-monitor-command", command_line=command_line)

    def close(self) -> None:
        self._connection.close()

    def _receive(self) -> dict:
        if not (line := self._stream.readline()):
            raise QmpError("QEMU has ended")
        return json.loads(line)
