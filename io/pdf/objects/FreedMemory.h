#pragma once

// Freed heap memory handed back to the system between the phases of an export. glibc keeps freed
// memory resident until the free space at the top of a heap passes its trim threshold, and the
// 16 MiB buffers Qt's PDF writer allocates for every page raise that threshold to 32 MiB for the
// rest of the process: what one phase frees, scattered between what lives on, would otherwise stay
// resident under the next phase's peak.

namespace qv::io::pdf {

/// Hands the whole free pages of every heap back to the system; nothing where the C library offers
/// no way to. It takes a fraction of a millisecond.
void returnFreedMemory();

} // namespace qv::io::pdf
