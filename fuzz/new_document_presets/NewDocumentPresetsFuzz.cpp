// The New Document presets as the settings store holds them, written by any program: any text
// read as the last settings or the list of presets gives settings whose counts lie in
// the ranges a document takes, so that nothing loops over a count from outside. Never a crash.

#include "ui/dialogs/document/NewDocumentPresets.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

void checkSpec(const qv::services::NewDocumentSpec& spec)
{
    if (spec.pages < 1 || spec.pages > qv::ui::kMaxPresetPages || spec.columns < 1
        || spec.columns > qv::ui::kMaxPresetColumns || spec.startPageNumber < 1
        || spec.startPageNumber > qv::ui::kMaxPresetStartPage)
        std::abort();
    // The checks themselves take any value.
    (void)spec.validate();
    (void)qv::ui::specToJson(spec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.size() > qv::ui::kMaxPresetTextBytes)
        return 0;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        checkSpec(qv::ui::specFromJson(document.object()));
    for (const QJsonValue& element : document.array())
        checkSpec(qv::ui::specFromJson(element.toObject()));
    return 0;
}
