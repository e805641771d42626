"""The board's settings in NVRAM, by the names that its forms give them."""

import json

from harness.build import STORE_LAYOUTS
from harness.nvram import NV, Nvram


def question_id(name: str) -> int:
    """The id of the first question that edits the setting "Store.Field"."""
    store_name, field_name = name.split(".", 1)
    return json.loads(STORE_LAYOUTS.read_text())[store_name]["questions"][field_name]


class Settings:
    """`settings["Setup.StartInEasyMode"] = 1` presets a value before the start; reading gives what is stored now."""

    def __init__(self, nvram: Nvram):
        self._nvram = nvram

    def __getitem__(self, name: str) -> int:
        _, data, field = self._locate(name)
        return int.from_bytes(data[field], "little")

    def __setitem__(self, name: str, value: int) -> None:
        store, data, field = self._locate(name)
        data[field] = int(value).to_bytes(field.stop - field.start, "little")
        self._nvram.set(store["name"], bytes(data), store["guid"], store["attributes"] | NV)

    def _locate(self, name: str) -> tuple[dict, bytearray, slice]:
        store_name, field_name = name.split(".", 1)
        store = json.loads(STORE_LAYOUTS.read_text())[store_name]
        offset, size = store["fields"][field_name]
        data = self._nvram.get(store["name"], store["guid"]) or bytes.fromhex(store["defaults"])
        return store, bytearray(data), slice(offset, offset + size)
