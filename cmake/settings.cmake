# What a board maker sets at build time: cmake -B build -DVORLAN_NAME=value.

set(VORLAN_DRIVER_FILE_GUID 3F6A1C52-9B7E-4D08-A5C3-6E21D84B7F90 CACHE STRING "The driver's file in the firmware volume")

set(VORLAN_MODEL "NEVA K320M-CORE ARENA" CACHE STRING "The mainboard's name; a capsule for another model is refused")
set(VORLAN_VERSION 0409 CACHE STRING "The firmware's version, four digits")
set(VORLAN_DATE 08/24/2018 CACHE STRING "The firmware's release date")

set(VORLAN_SIGNING_KEY "" CACHE FILEPATH "The P-256 private key (PEM) that signs capsules; empty: a development key")
set(VORLAN_PUBLIC_KEY "" CACHE FILEPATH "The public key (PEM) that the flash driver trusts; empty: the signing key's")
set(VORLAN_INPUT_LOCK_PASSWORD VorlanFlash CACHE STRING "Locks the console's input during an update; 11 letters")
# Some 0.2 s on the emulated board; set it for the real processor before the first release, as stored setup passwords
# do not survive a change of it.
set(VORLAN_PASSWORD_HASH_ITERATIONS 60000 CACHE STRING "The PBKDF2 rounds of a stored setup password")

# Setup marks a secure-boot key variable that holds one of these as a test key. Each is the sha256sum of a DER
# certificate. The first is that of Debian's "snakeoil" key, whose private half is public.
set(VORLAN_FLAGGED_CERTIFICATE_1 282e8130b7070f107aaecc25d3992ca4440270860b09088792a5075fab0d13f8 CACHE STRING "A fingerprint")
set(VORLAN_FLAGGED_CERTIFICATE_2 "" CACHE STRING "A fingerprint")

set(VORLAN_UPDATE_HOST update.vorlan.test CACHE STRING "The server of internet updates")
set(VORLAN_ALTERNATE_UPDATE_HOST mirror.vorlan.test CACHE STRING "The one that the variable FTMActiveFlag can choose instead")
set(VORLAN_RESOLVER 192.0.2.53 CACHE STRING "A public name server: used with DHCP, and when the link's own stays silent")
