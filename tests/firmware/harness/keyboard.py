"""The keys of a US keyboard, by QEMU's names."""

_ALIASES = {"enter": "ret", "del": "delete", "escape": "esc", "space": "spc", "pageup": "pgup", "pagedown": "pgdn"}
_PUNCTUATION = {
    " ": "spc", "\n": "ret", "\t": "tab", "-": "minus", "=": "equal", "[": "bracket_left", "]": "bracket_right",
    ";": "semicolon", "'": "apostrophe", "`": "grave_accent", "\\": "backslash", ",": "comma", ".": "dot", "/": "slash",
}  # fmt: skip
_SHIFTED = dict(zip('~!@#$%^&*()_+{}|:"<>?', "`1234567890-=[]\\;',./"))


def chord(key: str) -> list[str]:
    """What to hold down for a character ("A", "+"), a named key ("down", "f10") or a combination ("ctrl+f2")."""
    if len(key) > 1:
        return [_ALIASES.get(name, name) for name in key.lower().split("+")]
    if key.isupper() or key in _SHIFTED:
        return ["shift", *chord(_SHIFTED.get(key, key.lower()))]
    return [_PUNCTUATION.get(key, key)]
