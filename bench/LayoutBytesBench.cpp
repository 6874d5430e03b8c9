// Where the bytes of a laid-out book are: the export benchmarks' book of 200 and 1 000 pages laid
// out from nothing, the heap its document and its layout hold (and what stays once the layout is
// dropped: the shaping and hyphenation caches), and the layout's records taken apart, each in KiB a
// page: composed lines, their placed items, glyph ids, glyph points and run lists, composed
// paragraphs, paragraph records, the shaped entries kept beside them, and frames. What the walk
// does not reach (the frame table, the story plan, the caches) is the layout's heap less the parts.
// Blocks are counted as asked for, with Qt's list header: the C library adds about 8 to 16 bytes.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "text/compose/ComposerRecords.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutData.h"

#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <unordered_set>

namespace {

using qv::text::ComposedLine;
using qv::text::ComposedParagraph;
using qv::text::FrameLayout;
using qv::text::detail::ParaRecord;
using qv::text::detail::ShapedEntry;

/// Adds up the layout's parts, each shared block once.
class LayoutBytes
{
public:
    std::map<std::string, double> parts; ///< part name -> bytes

    /// A story's paragraph records and all they hold.
    void addRecords(const qv::text::detail::ParaRecordList& records)
    {
        // The room the list's chunks hold, filled or not.
        parts["paragraph_records"] += double(records.reservedRecords()) * double(sizeof(ParaRecord));
        for (const ParaRecord& record : records) {
            addComposed(record.composed);
            addShaped(record.shaped);
            addShaped(record.breakable);
        }
    }
    /// A frame's layout and its blocks' line references.
    void addFrame(const FrameLayout& frame)
    {
        double& bytes = parts["frames"];
        bytes += double(sizeof(FrameLayout)) + list(frame.columns) + list(frame.blocks) + list(frame.tables)
            + list(frame.footnoteAreas) + list(frame.anchored) + list(frame.paragraphRules) + list(frame.fills);
        for (const qv::text::TextBlock& block : frame.blocks)
            bytes += list(block.lines) + list(block.heldParagraphs);
    }

private:
    std::unordered_set<const void*> m_seen;

    /// Whether `block` is met for the first time.
    bool first(const void* block) { return block && m_seen.insert(block).second; }
    /// Bytes of a list's block the first time it is met.
    template<typename T> double list(const QList<T>& values)
    {
        if (values.capacity() == 0 || !first(values.constData()))
            return 0;
        return double(sizeof(QArrayData)) + double(values.capacity()) * double(sizeof(T));
    }
    /// Bytes of a compact list's blocks the first time they are met.
    template<typename T> double list(const qv::text::CompactList<T>& values)
    {
        return first(values.constData()) ? double(values.heapBytes()) : 0;
    }
    double text(const QString& value)
    {
        if (value.capacity() == 0 || !first(value.constData()))
            return 0;
        return double(sizeof(QArrayData)) + double(value.capacity() + 1) * double(sizeof(QChar));
    }

    void addComposed(const std::shared_ptr<const ComposedParagraph>& paragraph)
    {
        if (!paragraph || !first(paragraph.get()))
            return;
        parts["composed_paragraphs"] += double(sizeof(ComposedParagraph)) + list(paragraph->formats)
            + list(paragraph->objects) + list(paragraph->rules) + list(paragraph->faces);
        parts["lines"] += list(paragraph->lines);
        for (const ComposedLine& line : paragraph->lines) {
            parts["placed_items"] += double(line.items.heapBytes());
            // A line holds one run itself; more spill into a block of their own.
            if (line.runs.capacity() > 1)
                parts["glyph_runs"] += double(line.runs.capacity()) * double(sizeof(qv::text::GlyphRun));
            parts["glyph_runs"] += list(line.decorations);
            for (const qv::text::GlyphRun& run : line.runs) {
                parts["glyph_ids"] += double(run.glyphs.heapBytes());
                parts["glyph_points"] += double(run.positions.heapBytes());
            }
        }
    }
    void addShaped(const std::shared_ptr<const ShapedEntry>& entry)
    {
        if (!entry || !first(entry.get()))
            return;
        const qv::text::ShapedParagraph& shaped = entry->shaped;
        parts["shaped_entries"] += double(sizeof(ShapedEntry)) + text(entry->text) + text(entry->key)
            + list(entry->runAttrs) + list(entry->runStarts) + list(entry->anchors) + list(entry->formatRuns)
            + text(shaped.text) + list(shaped.formats) + list(shaped.variants) + list(shaped.items)
            + list(shaped.objects) + list(shaped.objectItems);
    }
};

void BM_BookLayoutBytes(benchmark::State& state)
{
    const int pages = int(state.range(0));
    constexpr double kKiB = 1024;
    for (auto _ : state) {
        const double start = qv::bench::heapBytesInUse();
        const auto document = qv::bench::exportBookDocument(pages);
        const auto data = document->data();
        const double built = qv::bench::heapBytesInUse();
        auto layout = std::make_unique<qv::text::DocumentLayout>();
        qv::text::LayoutSnapshot snapshot = layout->update(data, nullptr, {}).layout;
        const double laidOut = qv::bench::heapBytesInUse();
        LayoutBytes bytes;
        snapshot.data()->frames.forEachStored(
            [&](const qv::text::FrameKey&, const FrameLayout& frame) { bytes.addFrame(frame); });
        for (const auto& story : std::as_const(snapshot.data()->stories))
            bytes.addRecords(story->paragraphs);
        double walked = 0;
        for (const auto& [part, value] : bytes.parts) {
            state.counters[part + "_KiB/page"] = value / kKiB / pages;
            walked += value;
        }
        state.counters["not_walked_KiB/page"] = (laidOut - built - walked) / kKiB / pages;
        state.counters["document_KiB/page"] = (built - start) / kKiB / pages;
        state.counters["layout_KiB/page"] = (laidOut - built) / kKiB / pages;
        bytes = LayoutBytes();
        snapshot = {};
        layout.reset();
        state.counters["kept_after_layout_MiB"] = (qv::bench::heapBytesInUse() - built) / kKiB / kKiB;
    }
}
BENCHMARK(BM_BookLayoutBytes)
    ->Arg(qv::bench::kExportBookPages)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
