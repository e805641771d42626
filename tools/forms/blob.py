"""Writes the setup data: the variable list and the special stores, which the driver needs before it reads any form.

Its pages are stubs. They claim the form set as the board's own, and let the boot flow find a tab; their recorded
package size is 0, so the driver parses the real forms when setup starts.
"""

import struct
import uuid

from tools.common import align, guid_bytes, utf16z
from tools.forms.model import FormSet, Route, Store
from tools.forms.stores import FIXED_INDEXES

_SIGNATURE = b"Vorlan setup data 1"
_HEADER = struct.Struct("<20s16s4x7I")
_SCREEN_TEXTS_SIZE = 16
_PAGE = struct.Struct("<8xHH4xHH12x")  # GUID index, form id, own index, parent's index
_CONTROL = struct.Struct("<20xHHH2xI32x")  # type, page, destination, flags
_VARIABLE = struct.Struct("<16s80sIII12xH6x")  # GUID, name, attributes, store id, flags, size
_SPECIAL = struct.Struct("<16s80sB3xI")  # GUID, paths, flags, kind
_GUID_ENTRY = struct.Struct("<16sHH")
_ALIGNMENT = 8

_LABEL, _NO_PAGE, _CONTROL_IN_USE = 2, 0xFFFF, 0x01
_NO_WRITE, _CACHE_ONLY, _DIRECT = 0x02, 0x04, 0x1000
_BY_KIND, _STARTS_FILE, _STARTS_PATHS, _ASKS_OWNER = 0x01, 0x02, 0x04, 0x08
_BLOB_GUID_INDEX, _FORM_SET_GUID_INDEX = 0, 1
_ROOT_PAGE, _FIRST_FORM_PAGE = 0, 1


def encode(form_set: FormSet) -> bytes:
    own_guid = uuid.uuid5(uuid.UUID(form_set.guid), "setup data").bytes_le
    guids = [
        _GUID_ENTRY.pack(own_guid, 0, 0),
        _GUID_ENTRY.pack(guid_bytes(form_set.guid), form_set.form_class, form_set.subclass),
    ]
    tables = [
        lambda _: bytes(_SCREEN_TEXTS_SIZE),
        lambda offset: _list(_pages(form_set), base=offset),
        lambda _: _CONTROL.pack(_LABEL, _ROOT_PAGE, _NO_PAGE, _CONTROL_IN_USE),
        lambda _: _list(_variables(form_set, own_guid)),
        lambda _: struct.pack("<I", 0) * len(guids),  # the package sizes
        lambda _: _list([_special(store) for store in form_set.stores.values() if store.special]),
        lambda _: _list(guids),
    ]
    data = bytes(_HEADER.size)
    offsets = []
    for table in tables:
        data = data.ljust(align(len(data), _ALIGNMENT), b"\0")
        offsets.append(len(data))
        data += table(len(data))
    return _HEADER.pack(_SIGNATURE, own_guid, *offsets) + data[_HEADER.size :]


def _list(records: list[bytes], base: int = 0) -> bytes:
    """A count and the offsets of the records, which follow."""
    first = align(4 * (1 + len(records)), _ALIGNMENT)
    offsets = (base + first + position * len(record) for position, record in enumerate(records))
    return struct.pack(f"<{1 + len(records)}I", len(records), *offsets).ljust(first, b"\0") + b"".join(records)


def _pages(form_set: FormSet) -> list[bytes]:
    pages = [_PAGE.pack(_BLOB_GUID_INDEX, 0, _ROOT_PAGE, _ROOT_PAGE)]
    for form in form_set.ordered_forms:
        if form.depth <= 1:
            parent = _FIRST_FORM_PAGE if form.depth else _ROOT_PAGE
            pages.append(_PAGE.pack(_FORM_SET_GUID_INDEX, form.id, len(pages), parent))
    return pages


def _variables(form_set: FormSet, filler_guid: bytes) -> list[bytes]:
    """Every fixed index is filled, so that no other driver's store can land on one."""
    records = [
        _VARIABLE.pack(filler_guid, utf16z(f"Unused{index}"), 0, 0, _NO_WRITE | _CACHE_ONLY, 0)
        for index in FIXED_INDEXES
    ]
    for store in form_set.stores.values():
        flags = _DIRECT * (store.route == Route.DIRECT)
        flags |= _NO_WRITE * (store.read_only or store.cache_only or store.route == Route.MIRROR)
        flags |= _CACHE_ONLY * store.cache_only
        record = _VARIABLE.pack(
            guid_bytes(store.guid), utf16z(store.name), store.attributes, store.id, flags, store.size
        )
        if store.index is not None:
            records[store.index] = record
        elif store.route != Route.ROUTED:  # that one cannot be read before its owner's forms are parsed
            records.append(record)
    return records


def _special(store: Store) -> bytes:
    special = store.special
    flags = _BY_KIND * bool(special.kind) | _STARTS_FILE * special.starts_file
    flags |= _STARTS_PATHS * bool(special.paths) | _ASKS_OWNER * special.asks_owner
    return _SPECIAL.pack(guid_bytes(store.guid), utf16z(special.paths), flags, special.kind)
