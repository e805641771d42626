"""Reads the declaration of a store."""

from tools.forms.contract import Contracts, Struct
from tools.forms.model import Field, FormSet, Route, Special, Store
from tools.forms.syntax import Line
from tools.forms.values import U16, to_guid, to_number, width_range

NON_VOLATILE, BOOT_SERVICE_ACCESS, RUNTIME_ACCESS = 1, 2, 4

# The driver knows the first variables by their index, and reads these of them directly whatever their flags say.
FIXED_INDEXES = range(55)
DIRECT_INDEXES = frozenset((*range(1, 16), *range(22, 26), *range(47, 55)))
LONGEST_NAME = 39

_FIELD_SIZES = {"u8": 1, "u16": 2, "u32": 4, "u64": 8}


def read_store(line: Line, form_set: FormSet) -> Store:
    contracts = form_set.contracts
    identifier = line.word("the store's name")
    contract = line.value("contract")
    if contract and not isinstance(contracts.types.get(contract), Struct):
        raise line.error(f"no header in use declares {contract}")
    store_id, index = line.value("id"), line.value("index")
    store = Store(
        line.place,
        identifier,
        name=contracts.constants.get(f"{contract}.Name") or line.value("name") or identifier,
        guid=to_guid(line, contracts, f"{contract}.Guid" if contract else line.value("guid", required=True)),
        id=to_number(line, contracts, store_id, U16[1:]) if store_id else len(form_set.stores) + 1,
        attributes=BOOT_SERVICE_ACCESS
        | NON_VOLATILE * (not line.flag("volatile"))
        | RUNTIME_ACCESS * line.flag("runtime"),
        index=to_number(line, contracts, index, FIXED_INDEXES) if index else None,
        route=Route.ROUTED if line.flag("routed") else Route.MIRROR if line.flag("mirror") else Route.DIRECT,
        read_only=line.flag("read-only"),
        cache_only=line.flag("cache-only"),
        external=line.flag("external"),
        contract=contract,
    )
    if contract:
        _lay_out_contract(store, contracts)
    for child in line.take(*_FIELD_SIZES):
        size = _FIELD_SIZES[child.keyword]
        store.add_field(child.place, child.word("the field's name"), size, f"uint{8 * size}_t")
        child.finish()
    for child in line.take("special"):
        store.special = _read_special(child, contracts)
    for child in line.take("preset"):
        _read_preset(child, store, contracts)
    line.finish()
    _check(line, store, form_set)
    return store


def _lay_out_contract(store: Store, contracts: Contracts) -> None:
    struct = contracts.types[store.contract]
    store.defaults = bytearray(struct.size)
    store.members = [member for member in struct.members if not member.is_free]
    store.free = [range(member.offset, member.offset + member.size) for member in struct.members if member.is_free]
    for path, offset, size, choices in contracts.parts(struct):
        store.fields[path] = Field(store, path, offset, size, choices=dict(choices))


def _read_special(line: Line, contracts: Contracts) -> Special:
    kind = to_number(line, contracts, line.value("kind") or "0", U16)
    special = Special(kind, line.flag("starts-file"), line.value("paths") or "", line.flag("asks-owner"))
    line.finish()
    if len(special.paths) > LONGEST_NAME:
        raise line.error(f"the paths may have {LONGEST_NAME} characters in all")
    return special


def _read_preset(line: Line, store: Store, contracts: Contracts) -> None:
    """One number for the whole field, or one for each of its bytes."""
    name = line.word("a field")
    words = line.rest()
    line.finish()
    if not (field := store.fields.get(name)):
        raise line.error(f"{store.identifier} has no field {name}")
    if len(words) not in (1, field.size):
        raise line.error(f"{name} takes one value, or one for each of its {field.size} bytes")
    size = field.size // len(words)
    values = (to_number(line, contracts, str(field.choices.get(word, word)), width_range(size)) for word in words)
    store.set_default(field, b"".join(value.to_bytes(size, "little") for value in values))


def _check(line: Line, store: Store, form_set: FormSet) -> None:
    if not store.identifier.isidentifier() or not store.name.isascii() or len(store.name) > LONGEST_NAME:
        raise line.error(f"a store's name is one word of at most {LONGEST_NAME} ASCII characters")
    if store.route == Route.ROUTED and (store.index is not None or store.special):
        raise line.error("a routed store has no index and is not special")
    if store.route == Route.MIRROR and store.index not in DIRECT_INDEXES:
        raise line.error("a mirror needs an index that the driver reads directly")
    for other in form_set.stores.values():
        clashes = {
            "name": store.identifier == other.identifier or (store.name, store.guid) == (other.name, other.guid),
            "id": store.id == other.id,
            "index": store.index is not None and store.index == other.index,
            # The driver finds a special store by its GUID alone.
            "GUID, and both are special": store.guid == other.guid and store.special and other.special,
        }
        for what, clash in clashes.items():
            if clash:
                raise line.error(f"{other.identifier} at {other.place} has the same {what}")
