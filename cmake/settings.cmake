# What a board maker sets at build time: cmake -B build -DVORLAN_NAME=value.

set(VORLAN_DRIVER_FILE_GUID 3F6A1C52-9B7E-4D08-A5C3-6E21D84B7F90 CACHE STRING "The driver's file in the firmware volume")
