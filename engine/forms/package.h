// The door through which all IFR comes in. Behind it, opcodes are walked and read without further checks.
#pragma once

#include "engine/forms/tables.h"

// The package starts with a form set whose scope closes inside it, every opcode up to there is long enough for its
// fields, and forms do not nest.
bool IsWellFormedFormsPackage(ByteSpan Package);

// The first forms package of an exported package list; empty when there is none.
ByteSpan FindFormsPackage(ByteSpan PackageList);

// The rest take a well-formed package.
EFI_IFR_OP_HEADER* GetFormSetOpcode(const Bytes& Package);
GUID_LIST_ENTRY ReadFormSetClass(const Bytes& Package);
bool IsFormOpcode(const EFI_IFR_OP_HEADER* Opcode);
bool HoldsForm(const Bytes& Package, uint16_t FormId);
