// sellevon-cli: the document core without a window.

#include "cli/Entry.h"
#include "core/MemoryReserve.h"

int main(int argc, char** argv)
{
    // Memory that runs out then fails the call or the layout it happened in, not the process.
    qv::core::MemoryReserve::arm();
    return qv::cli::cliMain(argc, argv);
}
