// PDF files: read strictly and with repair, copied and in place; what reads is walked, decoded,
// written and read back.

#include "io/pdf/objects/Document.h"
#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kDecodeLimit = 1 << 20; // keeps memory modest; the limit itself is what is tried

void walk(const qv::io::pdf::Document& doc)
{
    for (const int page : doc.pages()) {
        for (const int number : doc.pageContents(page)) {
            const qv::io::pdf::IndirectObject* obj = doc.object(number);
            QByteArray content;
            if (!obj || !doc.decodedStream(*obj, content, kDecodeLimit))
                continue;
            if (content.size() > kDecodeLimit)
                std::abort();
            std::vector<qv::io::pdf::ContentOperation> ops;
            qv::io::pdf::ContentTokenizer::tokenize(content, ops, nullptr);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool repair : { false, true }) {
        qv::io::pdf::Document doc;
        QString error;
        const bool ok = qv::io::pdf::readPdfFile(bytes, doc, &error, repair);
        if (ok == !error.isEmpty())
            std::abort();
        if (!ok)
            continue;
        walk(doc);
        // What was read writes back as a file that reads strictly, with the same pages; without a
        // catalog nothing is written.
        const QByteArray written = doc.write(doc.version, 0, QByteArray(), QByteArray());
        if (written.isEmpty() != (doc.rootNumber() == 0))
            std::abort();
        if (written.isEmpty())
            continue;
        // Read in place, its streams and values pointing into the bytes, it writes the same file,
        // also when each object is freed as soon as it is written.
        qv::io::pdf::Document inPlace;
        if (!qv::io::pdf::readPdfFileInPlace(bytes, inPlace, &error, repair)
            || inPlace.writeFreeingObjects(inPlace.version, 0, QByteArray(), QByteArray()) != written
            || !inPlace.objects.empty())
            std::abort();
        qv::io::pdf::Document back;
        if (!qv::io::pdf::readPdfFile(written, back, &error, false)
            || back.pages().size() != doc.pages().size())
            std::abort();
    }
    return 0;
}
