// Tables anchored in text: cells composed, row heights settled, slices across columns.

#include "text/compose/TableComposer.h"

#include "core/ParaFormat.h"

namespace qv::text::detail {

TableLayout Composer::composeTable(qv::core::Id, int, int)
{
    return {};
}

std::shared_ptr<const TablePlacement> Composer::placeTable(
    qv::core::Id, const qv::core::ParaFormat&, Cursor&, int, QList<FootnotePlacement>*)
{
    return nullptr;
}

} // namespace qv::text::detail
