// Typed page lists: the first byte picks the page count and whether the pages begin with a roman
// section; the rest is the typed text.

#include "model/PageRecords.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelSelection.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace {

const qv::model::DocumentData& documentOf(int pages, bool roman)
{
    static std::unique_ptr<qv::model::DocumentData> documents[2][16];
    std::unique_ptr<qv::model::DocumentData>& data = documents[roman][pages];
    if (!data) {
        qv::model::NewDocumentOptions options;
        options.pages = pages;
        data = std::make_unique<qv::model::DocumentData>(options);
        // Before any query: the page caches are built on first use.
        if (roman) {
            qv::model::Section section;
            section.style = qv::core::NumberStyle::lowerRoman;
            data->pages[0].section = section;
        }
    }
    return *data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int pages = 1 + data[0] % 15;
    const bool roman = data[0] & 0x80;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString error;
    const QList<int> indices = qv::ui::parsePageRange(documentOf(pages, roman), text, &error);
    for (const int index : indices) {
        if (index < 0 || index >= pages)
            __builtin_trap();
    }
    (void)qv::ui::pageIndexFromText(documentOf(pages, roman), text);
    return 0;
}
