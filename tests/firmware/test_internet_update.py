"""Updates over the network, on the platform's own IPv4 stack and against real servers."""

import contextlib
import time

import pytest
from scapy.layers.inet import TCP

from harness import update
from harness.network import Concentrator, RoughProxy, SilentNameServers
from harness.setup import Setup
from tools import capsule, update_site
from tools.local_network import GATEWAY, NETMASK, LocalNetwork

INDEX = update_site.index_path("NEVA K320M-CORE ARENA")
PAGE_REQUEST = ("EnterPlioUpdate", "96569704-FCF8-4D11-9972-95C0E1FF65B7")
UP_TO_DATE = "BIOS version is already up to date!"


@pytest.fixture
def network(machine):
    with contextlib.closing(LocalNetwork(machine.folder)) as network:
        machine.board.network = f"tap,fd={network.cable}"
        machine.qemu_files.append(network.cable)
        yield network


@pytest.fixture
def site(machine):
    (machine.folder / "site" / INDEX).parent.mkdir(parents=True)
    return machine.folder / "site"


def list_releases(site, *versions: str) -> None:
    entries = (f"<version> {version}\n<release-date> 05/11/2018\n<path> /{version}.zip\n" for version in versions)
    (site / INDEX).write_text("".join(entries))


def start_on_update_page(machine) -> Setup:
    machine.settings["Network.Enabled"] = 1
    machine.nvram.set(PAGE_REQUEST[0], b"\1", PAGE_REQUEST[1], attributes=3)
    machine.start()
    setup = Setup(machine)
    setup.wait_for("via Internet")
    machine.press("esc")
    return setup


def choose(setup: Setup, link: str) -> None:
    setup.click("Internet (Offline)")
    setup.click(link)
    setup.click("Next")


def dismiss(setup: Setup, message: str) -> None:
    setup.wait_for(message)
    setup.machine.press("enter")
    setup.wait_until_gone(message)


def download(setup: Setup) -> None:
    setup.wait_for("0411.zip")
    setup.machine.press("enter")
    setup.wait_until_gone("0411.zip")


def test_only_a_whole_signed_download_reflashes_the_machine(machine, network, site):
    good = update.signed_capsule()
    archive = update_site.make_archive("NEW.CAP", good)
    longer_file = bytes(len(good) + 5000)
    list_releases(site, "0411", "0315")
    machine.usb.write("NEW.CAP", longer_file)
    machine.usb.write("EFI/BOOT/BOOTX64.EFI", b"the loader")
    network.start_name_server()
    network.start_web_server(site, port=8080)
    machine.settings["Setup.NetworkRomPolicy"] = 5
    old_flash = machine.board.code.read_bytes()

    setup = Setup(machine).enter()
    setup.open("Tool", "Firmware Update")
    setup.click("via Internet")
    setup.click("Next")
    setup.wait_for("enables the network-related items")
    setup.click("Yes")
    machine.wait_for_reset()
    setup.wait_until_gone("enables the network-related items")
    setup.wait_for("via Internet")
    assert (machine.settings["Network.Enabled"], machine.settings["Setup.NetworkRomPolicy"]) == (1, 6)
    assert machine.nvram.get(*PAGE_REQUEST) == b"\0"
    machine.press("esc")

    with RoughProxy(network, 8080) as proxy:
        damaged = bytearray(update_site.make_archive("DAMAGED.CAP", b"firmware" * 100))
        damaged[14] ^= 1  # the CRC
        for content, proxy.cut_after in ((archive, 200_000), (damaged, None)):
            (site / "0411.zip").write_bytes(content)
            choose(setup, "DHCP")
            download(setup)
            dismiss(setup, "File not found!")
        assert "Check CRC32 error" in machine.trace

        altered = good[:-100] + bytes([good[-100] ^ 1]) + good[-99:]
        (site / "0411.zip").write_bytes(update_site.make_archive("EFI\\BOOT\\BOOTX64.EFI", altered))
        choose(setup, "DHCP")
        setup.wait_for("0411.zip")
        machine.screenshot("offer")
        download(setup)
        dismiss(setup, "Selected file is not a proper BIOS!")
        (site / "0411.zip").write_bytes(update_site.make_archive("NEW.CAP", altered))
        setup.click("Internet (Online)")
        download(setup)
        dismiss(setup, "Selected file is not a proper BIOS!")
        assert machine.board.code.read_bytes() == old_flash
        assert machine.usb.read("EFI/BOOT/BOOTX64.EFI") == b"the loader"
        assert machine.usb.read("NEW.CAP") == longer_file
        assert not [name for name in machine.usb.names() if "DAMAGED" in name]

        (site / "0411.zip").write_bytes(archive)
        setup.click("Internet (Online)")
        download(setup)
        machine.screenshot("progress")
        setup.wait_for("Ver. 0411   Date: 11/05/2018")
        machine.screenshot("confirmation")
        setup.click("Yes")
        machine.wait_for_reset()

    assert proxy.paths == [f"/{INDEX}", "/0411.zip"] * 5
    assert "is <CNAME>" in (machine.folder / "dnsmasq.log").read_text()
    assert machine.usb.read("NEW.CAP") == good
    assert machine.board.code.read_bytes() == capsule.code_of(good)


def pointer_is_drawn(machine) -> bool:
    """Whether the screen follows the pointer: the picture under it changes as it moves away."""
    machine.move_pointer(512, 160)
    time.sleep(0.5)
    before = machine.screenshot().crop((508, 156, 524, 180))
    machine.move_pointer(900, 160)
    time.sleep(0.5)
    return machine.screenshot().crop((508, 156, 524, 180)).tobytes() != before.tobytes()


def test_a_slow_server_can_be_left_and_types_nothing_ahead(machine, network, site):
    good = update.signed_capsule()
    list_releases(site, "0411")
    (site / "0411.zip").write_bytes(update_site.make_archive("NEW.CAP", good))
    machine.usb.write("NEW.CAP", b"the user's own copy")
    network.start_name_server()
    network.start_web_server(site, port=8080)
    setup = start_on_update_page(machine)

    with RoughProxy(network, 8080) as proxy:
        proxy.pace = 1  # the index would take minutes
        choose(setup, "DHCP")
        machine.wait_for(lambda: proxy.paths, "the request")
        assert pointer_is_drawn(machine)
        red, green, _ = machine.screenshot("connecting").getpixel((207, 354))[:3]
        assert green - red > 24, "the DHCP card keeps its look while connecting"
        machine.press("esc")
        setup.wait_until_gone("Connecting")
        setup.wait_for("Internet (Offline)")

        started = time.monotonic()
        choose(setup, "DHCP")
        dismiss(setup, "File not found!")  # the index has a time of its own, whatever each segment takes
        assert 30 < time.monotonic() - started < 60

        proxy.pace = 0.03
        choose(setup, "DHCP")
        setup.wait_for("Connecting")
        machine.press("enter", "right", "enter", "enter")  # while nothing is offered yet
        setup.wait_for("0411.zip")
        time.sleep(3)
        assert setup.find("Do you want to download")
        assert proxy.paths == [f"/{INDEX}"] * 3
        machine.screenshot("offer-after-keys")

        machine.press("enter")
        setup.wait_for("Downloading file from the internet")
        machine.screenshot("downloading")
        machine.press("esc")
        setup.wait_until_gone("Downloading file from the internet")
        setup.wait_for("Internet (Online)")
        assert not setup.find("Do you want to download")
        assert machine.usb.read("NEW.CAP") == b"the user's own copy"

        proxy.pace = None
        setup.click("Internet (Online)")
        download(setup)
        setup.wait_for("Version: 0411")
        setup.click("No")
        setup.wait_until_gone("Version: 0411")  # the file panel shows no capsule once the offer is over
        listed = setup.wait_for("NEW.CAP").text  # the download's copy, which the list showed as the user's before
        machine.screenshot("declined")
    assert machine.usb.read("NEW.CAP") == good and listed.split()[-2:] == [str(len(good)), "NEW.CAP"]


def test_a_fixed_address(machine, network, site):
    network.start_web_server(site)
    setup = start_on_update_page(machine)

    def connect() -> None:
        choose(setup, "Fixed IP")
        setup.wait_for("Primary DNS Server")
        for octet in f"10.0.9.7.{NETMASK}.{GATEWAY}.{GATEWAY}".split("."):
            machine.press(*octet.lstrip("0"), "tab")
        machine.screenshot("addresses")
        machine.press("enter")

    with SilentNameServers(network, GATEWAY, network.resolver) as servers:
        connect()
        dismiss(setup, "Connection Failed.")
    assert servers.asked == [GATEWAY, network.resolver, network.resolver]

    network.start_name_server()
    list_releases(site, "0409")
    connect()
    dismiss(setup, UP_TO_DATE)

    (site / INDEX).unlink()
    setup.click("Internet (Online)")
    setup.wait_for("File not found!")
    machine.screenshot("not-found")
    assert "GetResponseCode 2 code = 404" in machine.trace


def test_pppoe(machine, network, site):
    network.start_name_server()
    network.start_web_server(site, port=8080)
    setup = start_on_update_page(machine)

    with Concentrator(network) as provider, RoughProxy(network, 8080) as proxy:

        def connect(manner: str, password: str = provider.PASSWORD) -> None:
            provider.manner = manner
            choose(setup, "PPPoE")
            setup.wait_for("Account:")
            machine.press(*provider.ACCOUNT, "tab", *password)
            machine.screenshot("login")
            setup.click("OK")

        for manner, reason in (("silent", "PADI retries exceeded"), ("hang up", "PPPOEReceivePADT"), ("pap", "PAP_FAIL")):
            connect(manner, "x")
            machine.wait_for_trace(reason)
            dismiss(setup, "Connection Failed.")

        for manner in ("pap", "chap"):
            list_releases(site, *["0409"] * 200)  # so that it takes full-sized frames
            provider.datagrams.clear()
            connect(manner)
            dismiss(setup, UP_TO_DATE)
            assert {datagram.src for datagram in provider.datagrams} == {provider.CLIENT}
            assert any(INDEX.encode() in bytes(datagram) for datagram in provider.datagrams)
            assert {dict(d[TCP].options)["MSS"] for d in provider.datagrams if TCP in d and d[TCP].flags.S} == {1452}

            (site / INDEX).unlink()  # A failure ends the session.
            setup.click("Internet (Online)")
            dismiss(setup, "File not found!")

        list_releases(site, "0411")
        proxy.pace, asked = 0.1, len(proxy.paths)
        connect("pap")
        machine.wait_for(lambda: len(proxy.paths) > asked, "the request")
        provider.hang_up()  # in the middle of the index
        hung_up = time.monotonic()
        setup.wait_for("File not found!")
        assert time.monotonic() - hung_up < 5, "the wait ends with the link, not by the receive's own limit"
        dismiss(setup, "File not found!")

    assert provider.terminations == 3
    assert not provider.plain_frames
    password = provider.PASSWORD.encode()
    assert not any(form in machine.trace.lower() for form in (password.decode(), password.hex(), password[:4].hex(" ")))
