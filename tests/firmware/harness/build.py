"""Where the build leaves what the tests run."""

from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
BUILD = ROOT / "build"
CODE = BUILD / "firmware/CODE.fd"
BLANK_VARIABLES = BUILD / "firmware/VARS.fd"
MANIFEST = BUILD / "firmware/manifest.json"
STORE_LAYOUTS = BUILD / "generated/board/forms/stores.json"


def efi(name: str) -> Path:
    """A built driver or application, such as one of apps/NAME.cpp or drivers/NAME.cpp."""
    return BUILD / f"efi/{name}.efi"
