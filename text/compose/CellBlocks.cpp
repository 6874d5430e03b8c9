#include "text/compose/CellBlocks.h"

#include "text/compose/BlockRecords.h"

#include <algorithm>

namespace qv::text::detail {

namespace {

/// What a cell without a block, or of a run without blocks, answers.
const std::shared_ptr<const BlockLayout>& noBlock()
{
    static const std::shared_ptr<const BlockLayout> none;
    return none;
}

} // namespace

const std::shared_ptr<const BlockLayout>& CellBlocks::at(qsizetype index) const
{
    const std::shared_ptr<Run>& run = m_runs.at(index / kRunLength);
    return run ? (*run)[size_t(index % kRunLength)] : noBlock();
}

void CellBlocks::resize(qsizetype count)
{
    count = std::max<qsizetype>(0, count);
    const qsizetype lastBefore = m_runs.size() - 1;
    m_runs.resize((count + kRunLength - 1) / kRunLength);
    m_size = count;
    // Only the run that ended the cells and the one that ends them now can be of another
    // length: each is cut or grown on a copy of its own.
    fitRun(lastBefore);
    fitRun(m_runs.size() - 1);
}

void CellBlocks::fitRun(qsizetype run)
{
    if (run < 0 || run >= m_runs.size() || !m_runs.at(run))
        return;
    const size_t length = size_t(std::min(kRunLength, m_size - run * kRunLength));
    if (m_runs.at(run)->size() == length)
        return;
    auto fitted = std::make_shared<Run>(*m_runs.at(run));
    fitted->resize(length);
    m_runs[run] = std::move(fitted);
}

void CellBlocks::set(qsizetype index, std::shared_ptr<const BlockLayout> block)
{
    std::shared_ptr<Run>& run = m_runs[index / kRunLength];
    const size_t length = size_t(std::min(kRunLength, m_size - index / kRunLength * kRunLength));
    if (!run)
        run = std::make_shared<Run>(length);
    else if (run.use_count() > 1) // another copy of the cells still holds it
        run = std::make_shared<Run>(*run);
    (*run)[size_t(index % kRunLength)] = std::move(block);
}

} // namespace qv::text::detail
