// Stories composed into one box of fixed width: table cells and footnotes.

#include "text/compose/BlockRecords.h"
#include "text/compose/ComposerRecords.h"

namespace qv::text::detail {

std::shared_ptr<const BlockLayout> Composer::composeBlock(qv::core::Id, double, int, int, int, bool)
{
    return nullptr;
}

} // namespace qv::text::detail
