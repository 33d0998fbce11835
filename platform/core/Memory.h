#pragma once

namespace Core {

// Hands the allocator's free pages back to the system. What a torn-down screen and a loading burst
// free (tens of megabytes after sign-in: the old scene, the item art's file buffers) otherwise stays
// resident, interleaved with what lives on.
void ReleaseFreeMemory();

}  // namespace Core
