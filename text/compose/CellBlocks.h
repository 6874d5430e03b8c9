#pragma once

// The composed blocks of a table's cells, shared a run of cells at a time.

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

namespace qv::text::detail {

struct BlockLayout;

/// A table's composed cells, row-major, each null or a shared block. The cells are held in
/// runs shared between copies, and setting a cell copies no more than its run: a keystroke in
/// one cell of a long table would otherwise copy, and count one more owner of, every block.
class CellBlocks
{
public:
    /// Cells a run holds: a copied run costs about as much as a row of a narrow table.
    static constexpr qsizetype kRunLength = 256;

    /// The number of cells.
    qsizetype size() const { return m_size; }
    /// No cells.
    bool isEmpty() const { return m_size == 0; }
    /// The block of cell `index` (which must be below size()); null when it has none.
    const std::shared_ptr<const BlockLayout>& at(qsizetype index) const;
    /// `count` cells, those added without blocks.
    void resize(qsizetype count);
    /// Gives cell `index` (below size()) `block`, copying its run first when it is shared.
    void set(qsizetype index, std::shared_ptr<const BlockLayout> block);
    /// Calls `differs(index)` for each cell whose block is not the very one of the same cell of
    /// `other`, in order; runs the two share are passed over. Both must have the same size.
    template<typename F>
    void forEachDiffering(const CellBlocks& other, F&& differs) const
    {
        for (qsizetype r = 0; r < m_runs.size(); ++r) {
            if (m_runs.at(r) == other.m_runs.at(r))
                continue;
            const qsizetype end = std::min(m_size, (r + 1) * kRunLength);
            for (qsizetype i = r * kRunLength; i < end; ++i) {
                if (at(i) != other.at(i))
                    differs(i);
            }
        }
    }

private:
    using Run = std::vector<std::shared_ptr<const BlockLayout>>;

    /// Gives run `run`, when it exists and holds blocks, the length its place asks.
    void fitRun(qsizetype run);

    QList<std::shared_ptr<Run>> m_runs; ///< null: a run of cells without blocks
    qsizetype m_size = 0;
};

} // namespace qv::text::detail
