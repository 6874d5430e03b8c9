// Loading and saving a large document: 1 000 pages, 10 000 objects and 1 000 000
// characters of text. The peak resident size (getrusage) is reported as a counter;
// it is the process's high-water mark, so run one benchmark at a time to read it per case.
// Then the largest table a document may hold, read, saved and read back within 1 GiB, and the
// memory its read takes per byte of the file: 3.3 at the peak (1.6 kept) when the file was parsed
// as one tree, 0.47 (0.31 kept) read value by value.

#include "PeakMemory.h"

#include "model/document/Document.h"
#include "model/format/DocumentEnvelope.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "model/TableLimits.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

using qv::core::Id;
using namespace qv::model;

constexpr int kPages = 1000;
constexpr int kObjects = 10000;
constexpr int kStories = 1000; ///< one text frame per story, the other objects are shapes
constexpr int kCharactersPerStory = 1000;

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

DocumentData makeLargeDocument()
{
    DocumentData data;
    Id next = 100;
    Layer layer;
    layer.id = next++;
    layer.name = QStringLiteral("Layer 1");
    data.layers.append(layer);
    for (int i = 0; i < kPages; ++i) {
        Page page;
        page.id = next++;
        data.pages.append(page);
    }
    for (int i = 0; i < kObjects; ++i) {
        auto object = std::make_shared<PageObject>();
        object->id = next++;
        object->page = data.pages.at(i % kPages).id;
        object->layer = layer.id;
        object->z = i;
        object->rect = QRectF(0, 0, 100 + i % 7, 50);
        object->transform = QTransform::fromTranslate(10 * (i % 40), 12 * (i % 50));
        if (i < kStories) {
            object->kind = ObjectKind::textFrame;
            auto story = std::make_shared<Story>();
            story->id = next++;
            story->frames = { object->id };
            object->story = story->id;
            QString text(kCharactersPerStory, Qt::Uninitialized);
            for (int c = 0; c < kCharactersPerStory; ++c)
                text[c] = (c % 80 == 79) ? QChar(0x2029) : QChar(char16_t(u'a' + c % 26));
            story->insert(0, makeStoryText(text, nullptr));
            data.stories.insert(story->id, story);
        }
        data.objects.insert(object->id, object);
    }
    data.nextId = next;
    return data;
}

void BM_SaveLargeDocument(benchmark::State& state)
{
    const DocumentData data = makeLargeDocument();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray written = writeDocument(data, QString()).bytes;
        bytes = written.size();
        benchmark::DoNotOptimize(written.constData());
    }
    state.counters["fileMB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peakRssMB"] = peakResidentMegabytes();
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond);

void BM_LoadLargeDocument(benchmark::State& state)
{
    const QByteArray bytes = writeDocument(makeLargeDocument(), QString()).bytes;
    for (auto _ : state) {
        DocumentData data;
        LoadReport report;
        bool ok = readDocument(bytes, data, &report, QString());
        benchmark::DoNotOptimize(ok);
    }
    state.counters["peakRssMB"] = peakResidentMegabytes();
}
BENCHMARK(BM_LoadLargeDocument)->Unit(benchmark::kMillisecond);

/// Columns of the table at the limit; its rows make up kMaxTableCells cells.
constexpr int kLimitTableColumns = 100;

/// Writes a document whose one text frame anchors a table of kMaxTableCells cells, each with its
/// own story, to `path`; false when it cannot.
bool writeTableAtTheLimit(const QString& path)
{
    Document doc;
    doc.reset(DocumentData(NewDocumentOptions {}));
    const Id page = doc.data()->pages.constFirst().id;
    const Id frame = doc.addObject(makeRectObject(ObjectKind::textFrame, QRectF(36, 36, 500, 700)), page, true);
    const Id story = doc.data()->object(frame)->story;
    const int rows = int(kMaxTableCells / kLimitTableColumns);
    if (doc.insertNewTable(story, 0, rows, kLimitTableColumns, 500) == qv::core::kNoId)
        return false;
    return doc.saveFile(path);
}

/// The file of the table at the limit in `dir`; empty, with the benchmark skipped, when it cannot be made.
QString tableAtTheLimitIn(const QTemporaryDir& dir, benchmark::State& state)
{
    const QString path = dir.filePath(QStringLiteral("table.qvlay"));
    if (writeTableAtTheLimit(path))
        return path;
    state.SkipWithError("the table could not be made");
    return {};
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest table a document may hold: it is read from its file, saved over it and read back.
// Reported: the file's size, the memory the three steps add at their peak, and the process's
// peak resident size, which must stay within 1 GiB.
void BM_TableAtTheLimitLoadSaveReload(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = tableAtTheLimitIn(dir, state);
    if (path.isEmpty())
        return;
    double added = 0;
    double saveAdded = 0;
    double peak = 0;
    for (auto _ : state) {
        const double baseline = qv::bench::resetPeakMemory();
        Document doc;
        bool ok = doc.load(readFile(path), nullptr, dir.path());
        peak = qv::bench::statusMiB("VmHWM");
        const double loaded = qv::bench::resetPeakMemory();
        ok = ok && doc.saveFile(path);
        saveAdded = qv::bench::peakAddedMiB(loaded);
        Document reloaded;
        ok = ok && reloaded.load(readFile(path), nullptr, dir.path());
        if (!ok)
            state.SkipWithError("the round trip failed");
        peak = std::max(peak, qv::bench::statusMiB("VmHWM"));
        added = peak - baseline;
    }
    state.counters["fileMB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peakAddedMB"] = added;
    state.counters["saveAddedMB"] = saveAdded;
    state.counters["peakRssMB"] = peak;
}
BENCHMARK(BM_TableAtTheLimitLoadSaveReload)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading the largest table's file, whose bytes are already in memory: what the read adds at its
// peak and what the snapshot it gives keeps, both per byte of the file. The read should cost
// little more than the snapshot itself.
void BM_TableAtTheLimitReadMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = tableAtTheLimitIn(dir, state);
    if (path.isEmpty())
        return;
    const QByteArray bytes = readFile(path);
    double added = 0;
    double kept = 0;
    for (auto _ : state) {
        const double baseline = qv::bench::resetPeakMemory();
        auto data = std::make_unique<DocumentData>();
        if (!readDocument(bytes, *data, nullptr, dir.path()))
            state.SkipWithError("the file could not be read");
        added = qv::bench::peakAddedMiB(baseline);
        malloc_trim(0);
        kept = qv::bench::statusMiB("VmRSS") - baseline;
    }
    const double fileMiB = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["fileMB"] = fileMiB;
    state.counters["peakAddedMB"] = added;
    state.counters["snapshotMB"] = kept;
    state.counters["peakBytesPerFileByte"] = added / fileMiB;
    state.counters["snapshotBytesPerFileByte"] = kept / fileMiB;
}
BENCHMARK(BM_TableAtTheLimitReadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
