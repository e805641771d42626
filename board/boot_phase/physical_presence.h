// Requests of the operating system or of setup to change the TPM, which only someone at the machine may confirm.
#pragma once

namespace Board {

// Carries out a pending request before POST: asks for the user's word when the request needs it, runs the TPM's
// command, records the response for the requester and resets the machine when the TPM changed.
void ProcessPhysicalPresenceRequest();

}  // namespace Board
