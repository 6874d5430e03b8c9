// sellevon-cli: the document core without a window.

#include "cli/Entry.h"

int main(int argc, char** argv)
{
    return qv::cli::cliMain(argc, argv);
}
