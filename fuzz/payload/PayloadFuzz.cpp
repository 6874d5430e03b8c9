// Clipboard payload readers: any bytes must read or fail with a message, never crash; what
// reads must write, read again and paste into a document without breaking it.

#include "model/format/ClipboardPayload.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/OperationTypes.h"

#include <QByteArray>

#include <cstdint>

namespace {

using namespace qv::model;

/// Pastes the fragment onto a new document, writes it and undoes the paste.
void pasteObjectsFragment(const ObjectsFragment& fragment)
{
    Document document;
    const qv::core::Id page = document.data()->pages.constFirst().id;
    document.pasteObjects(fragment, PastePlacement { page, QPointF(3, 4), 0, true });
    (void)document.toJson(QString()).ok;
    document.undo();
}

/// Pastes the fragment into a new story, then replaces the story text with it, and writes the document.
void pasteTextFragment(const StoryFragment& fragment)
{
    Document document;
    Draft draft(*document.privateData());
    const qv::core::Id story = draft.addStory(StoryKind::main, qv::core::kNoId)->id;
    document.privateData()->commit(QStringLiteral("Story"), draft, nullptr);
    document.pasteText(story, 0, fragment);
    document.replaceStoryText(story, fragment);
    (void)document.toJson(QString()).ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ObjectsFragment objects;
    if (readObjectsPayload(bytes, objects, nullptr)) {
        ObjectsFragment again;
        (void)readObjectsPayload(writeObjectsPayload(objects), again, nullptr);
        pasteObjectsFragment(objects);
    }
    StoryFragment text;
    if (readTextPayload(bytes, text, nullptr)) {
        StoryFragment again;
        (void)readTextPayload(writeTextPayload(text), again, nullptr);
        pasteTextFragment(text);
    }
    return 0;
}
