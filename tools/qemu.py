"""The reference board as a QEMU command line, for `./dev run` and for the tests alike."""

from dataclasses import dataclass, field
from pathlib import Path

QEMU = "qemu-system-x86_64"
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768
DEBUG_PORT = 0x402
USB_DRIVE_ID = "usb-drive"
NVME_FIRST_SLOT = 0x10  # one controller a disk, from this PCI slot on, each with namespace 1 and no EUI-64


def escaped(path: Path) -> str:
    """A path as part of a QEMU option list."""
    return str(path).replace(",", ",,")


@dataclass
class Board:
    code: Path  # the code flash; it is writable, so that an update really reprograms it
    variables: Path
    trace: Path  # receives the debug port's output
    serial: Path  # receives the serial port's, which includes CPU exceptions
    usb_drive: Path | None = None
    usb_drive_boot_index: int | None = None  # what QEMU tells the firmware of the order; the board does not ask
    disks: list[Path] = field(default_factory=list)  # raw or, by their suffix, qcow2
    nvme_disks: list[Path] = field(default_factory=list)  # raw
    virtio_disks: list[Path] = field(default_factory=list)  # raw
    usb_cd: Path | None = None  # an ISO image, in a USB CD drive
    network: str | None = "user,restrict=on"  # a -netdev backend, without its id
    pointer: str | None = "usb-tablet"
    usb_keyboard: bool = False
    ps2_controller: bool = True  # without it, a USB keyboard is the only one
    code_protected: bool = False  # as with a write-protect jumper
    screen_height: int = SCREEN_HEIGHT  # 600 gives the smaller screen of netbook boards
    screen_width: int = SCREEN_WIDTH  # with the height, the display's preferred mode
    display: bool = True  # without it, the board has no graphics device at all
    serial_socket: Path | None = None  # a terminal's way in; what it is sent still reaches `serial`
    memory_mib: int = 1024
    nic_rom: bool = False  # the network adapter's own option ROM, QEMU's default for it

    def command(self) -> list[str]:
        protection = "on" if self.code_protected else "off"
        options = [
            ("-machine", "q35,accel=tcg" + ("" if self.ps2_controller else ",i8042=off")),
            ("-cpu", "max"),
            ("-m", str(self.memory_mib)),
            ("-global", "ICH9-LPC.disable_s3=1"),
            ("-drive", f"if=pflash,format=raw,unit=0,readonly={protection},file={escaped(self.code)}"),
            ("-drive", f"if=pflash,format=raw,unit=1,file={escaped(self.variables)}"),
            *([("-device", f"VGA,xres={self.screen_width},yres={self.screen_height}")] if self.display else []),
            ("-device", "qemu-xhci,id=xhci"),
            ("-device", "virtio-rng-pci"),
            ("-chardev", f"file,id=trace,append=on,path={escaped(self.trace)}"),
            ("-device", f"isa-debugcon,iobase={DEBUG_PORT:#x},chardev=trace"),
        ]
        if self.serial_socket:
            socket = f"socket,id=serial,path={escaped(self.serial_socket)},server=on,wait=off"
            options.append(("-chardev", f"{socket},logfile={escaped(self.serial)},logappend=on"))
            options.append(("-serial", "chardev:serial"))
        else:
            options.append(("-serial", f"file:{self.serial}"))
        if self.pointer:
            options.append(("-device", f"{self.pointer},bus=xhci.0,port=1"))
        if self.usb_drive:
            options.append(("-drive", f"if=none,id=usb,format=raw,file.locking=off,file={escaped(self.usb_drive)}"))
            index = "" if self.usb_drive_boot_index is None else f",bootindex={self.usb_drive_boot_index}"
            options.append(("-device", f"usb-storage,id={USB_DRIVE_ID},bus=xhci.0,port=2,drive=usb,removable=on{index}"))
        if self.usb_keyboard:
            options.append(("-device", "usb-kbd,bus=xhci.0,port=3"))
        if self.usb_cd:
            options.append(("-drive", f"if=none,id=cd,media=cdrom,format=raw,readonly=on,file={escaped(self.usb_cd)}"))
            options.append(("-device", "usb-bot,id=cd-drive,bus=xhci.0,port=4"))
            options.append(("-device", "scsi-cd,bus=cd-drive.0,drive=cd"))
        for port, disk in enumerate(self.disks):
            disk_format = "qcow2" if disk.suffix == ".qcow2" else "raw"
            options.append(("-drive", f"if=none,id=disk{port},format={disk_format},file={escaped(disk)}"))
            options.append(("-device", f"ide-hd,bus=ide.{port},drive=disk{port}"))
        for number, disk in enumerate(self.nvme_disks):
            options.append(("-drive", f"if=none,id=nvme{number},format=raw,file={escaped(disk)}"))
            controller = f"nvme,id=nvme-ctrl{number},serial=nv{number + 1},addr={NVME_FIRST_SLOT + number:#x}"
            options.append(("-device", controller))
            options.append(("-device", f"nvme-ns,drive=nvme{number},bus=nvme-ctrl{number},nsid=1"))
        for number, disk in enumerate(self.virtio_disks):
            options.append(("-drive", f"if=none,id=virtio{number},format=raw,file={escaped(disk)}"))
            options.append(("-device", f"virtio-blk-pci,drive=virtio{number}"))
        if self.network:
            options.append(("-netdev", f"{self.network},id=net"))
            rom = "" if self.nic_rom else ",romfile="
            options.append(("-device", f"virtio-net-pci,netdev=net{rom}"))
        return [QEMU, "-nodefaults", *(word for option in options for word in option)]
