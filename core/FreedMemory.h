#pragma once

// Freed heap memory handed back to the system between the phases of a long piece of work (reading a
// document, exporting it). glibc keeps freed memory resident until the free space at the top of a
// heap passes its trim threshold, and the 16 MiB buffers Qt's PDF writer allocates for every page
// raise that threshold to 32 MiB for the rest of the process: what one phase frees, scattered between
// what lives on, would otherwise stay resident under the next phase's peak, and the threads that do
// the next phase allocate from heaps of their own, where they cannot reuse it.

namespace qv::core {

/// Hands the whole free pages of every heap back to the system; nothing where the C library offers
/// no way to. It takes a fraction of a millisecond.
void returnFreedMemory();

} // namespace qv::core
