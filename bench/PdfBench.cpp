// The PDF object layer on what export feeds it: a 200-page file of Qt's PDF writer parsed and
// written back (MB/s of the file), and a 10 MB content stream split into operations.

#include "GuiBenchmarkMain.h"

#include "io/pdf/objects/Document.h"
#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 200;
constexpr qsizetype kContentBytes = 10 * 1000 * 1000;

/// 200 A4 pages of text, shapes in CMYK and a small image each, as the paint device drives the writer.
const QByteArray& qtBook()
{
    static const QByteArray pdf = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        QPainter painter(&writer);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                writer.newPage();
            for (int line = 0; line < 60; ++line)
                painter.drawText(QPointF(50, 60 + 12 * line),
                    QStringLiteral("Page %1, line %2: threaded columns of justified text over the page.").arg(page).arg(line));
            for (int box = 0; box < 20; ++box)
                painter.fillRect(QRectF(40 + 25 * box, 800, 20, 20), QColor::fromCmykF(box / 20.0, 0.3, 0.1, 0.05));
            painter.drawImage(QRectF(400, 40, 100, 100), image);
        }
        painter.end();
        return buffer.data();
    }();
    return pdf;
}

/// Content like Qt's writer emits for text and shapes, repeated to 10 MB.
const QByteArray& bigContent()
{
    static const QByteArray content = [] {
        const QByteArray chunk = "q\n/CSpcmyk cs\n0.100007630 0.700007617 0.200000002 0.050003815 scn\n/GSa gs\n"
                                 "10 10 60 40 re\nf\nQ\nq\n1 0 0 -1 0 842 cm\nBT\n/F11 9 Tf 1 0 0 -1 0 0 Tm\n"
                                 "20 -100 Td <0001> Tj\n5.01562500 0 Td <0002> Tj\n[(ab) -20 (cd)] TJ\nET\nQ\n";
        QByteArray out;
        out.reserve(kContentBytes + chunk.size());
        while (out.size() < kContentBytes)
            out += chunk;
        return out;
    }();
    return content;
}

void BM_ParseQtBook(benchmark::State& state)
{
    const QByteArray& pdf = qtBook();
    for (auto _ : state) {
        qv::io::pdf::Document doc;
        QString error;
        if (!qv::io::pdf::readPdfFile(pdf, doc, &error, false))
            state.SkipWithError(error.toStdString());
        benchmark::DoNotOptimize(doc.objects.size());
    }
    state.SetBytesProcessed(state.iterations() * pdf.size());
    state.counters["pages"] = kPages;
    state.counters["file MB"] = double(pdf.size()) / 1e6;
}
BENCHMARK(BM_ParseQtBook)->Unit(benchmark::kMillisecond);

void BM_SerializeQtBook(benchmark::State& state)
{
    qv::io::pdf::Document doc;
    QString error;
    qv::io::pdf::readPdfFile(qtBook(), doc, &error, false);
    const qv::io::pdf::Value* info = doc.trailer.get("Info");
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = doc.write("1.6", info ? info->objectNumber : 0, QByteArray(16, 'a'), QByteArray(16, 'b'));
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SerializeQtBook)->Unit(benchmark::kMillisecond);

void tokenizeContent(benchmark::State& state, bool inPlace)
{
    const QByteArray content = bigContent().left(state.range(0) * 1000 * 1000);
    // The list is kept between runs, as a caller that tokenizes page after page keeps it: what is
    // timed is the reading, not the first touch of fresh memory.
    std::vector<qv::io::pdf::ContentOperation> ops;
    for (auto _ : state) {
        ops.clear();
        QString error;
        const bool ok = inPlace ? qv::io::pdf::ContentTokenizer::tokenizeInPlace(content, ops, &error)
                                : qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error);
        if (!ok)
            state.SkipWithError(error.toStdString());
        benchmark::DoNotOptimize(ops.data());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["operations"] = double(ops.size());
}

void BM_TokenizeContent(benchmark::State& state) { tokenizeContent(state, false); }
BENCHMARK(BM_TokenizeContent)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

/// The finisher's way: operators and operands point into the content.
void BM_TokenizeContentInPlace(benchmark::State& state) { tokenizeContent(state, true); }
BENCHMARK(BM_TokenizeContentInPlace)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

/// Fresh memory of the size a 10 MB content's operations take, touched once: the floor of a run
/// that tokenizes into a new list on this machine.
void BM_TouchFreshMemory(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<char> memory(size_t(state.range(0)) << 20);
        for (size_t i = 0; i < memory.size(); i += 4096)
            memory[i] = char(i);
        benchmark::DoNotOptimize(memory.data());
    }
}
BENCHMARK(BM_TouchFreshMemory)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return qv::bench::runWithGuiApplication(argc, argv); }
