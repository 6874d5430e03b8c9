// Clipboard payload readers: any bytes must read or fail with a message, never crash; what
// reads must write, read again and paste into a document without breaking it. The same bytes
// then come as another application's clipboard data (an objects payload, a text payload beside
// plain text, plain text alone) and are pasted into table cells, into text and onto a page.

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/format/ClipboardPayload.h"
#include "model/geometry/ObjectFactory.h"
#include "services/clipboard/Clipboard.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

using namespace qv::model;
namespace clipboard = qv::services::clipboard;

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

/// A document with a text frame whose story holds a 3 × 3 table after some text, and a graphic frame.
struct ClipboardTarget
{
    ClipboardTarget()
    {
        selection.setDocument(&document);
        page = document.data()->pages.constFirst().id;
        const qv::core::Id frame
            = document.addObject(makeRectObject(ObjectKind::textFrame, QRectF(10, 10, 200, 200)), page, true);
        story = document.data()->object(frame)->story;
        document.insertText(story, 0, QStringLiteral("some text"), false, std::nullopt);
        table = document.insertNewTable(story, 4, 3, 3, 150);
        graphic = document.addObject(
            makeRectObject(ObjectKind::graphicFrame, QRectF(10, 300, 50, 50)), page, true);
    }

    Document document;
    Selection selection;
    qv::core::Id page = 0;
    qv::core::Id story = 0;
    qv::core::Id table = 0;
    qv::core::Id graphic = 0;
};

/// Pastes `data` into a cell, over a text range and onto the page of fresh documents, and hands
/// its objects to Paste Into, writing each document afterwards.
void pasteClipboard(const QMimeData& data)
{
    using qv::services::PasteMode;
    const std::function<void(ClipboardTarget&)> selections[] = {
        [](ClipboardTarget& t) { t.selection.setCells(t.table, 1, 1, 1, 1); },
        [](ClipboardTarget& t) { t.selection.setText(t.story, 1, 3); },
        [](ClipboardTarget& t) { t.selection.setActivePage(t.page); },
    };
    const PasteMode modes[] = { PasteMode::Normal, PasteMode::WithoutFormatting, PasteMode::InPlace };
    for (int i = 0; i < 3; ++i) {
        ClipboardTarget target;
        selections[i](target);
        clipboard::paste(target.document, target.selection, &data, modes[i], { 0, QPointF(30, 40), 0 });
        (void)target.document.toJson(QString()).ok;
    }
    ObjectsFragment objects;
    QString error;
    if (clipboard::readObjects(&data, objects, error)) {
        ClipboardTarget target;
        target.document.pasteInto(target.graphic, objects);
        (void)target.document.toJson(QString()).ok;
    }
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

    QMimeData asObjects;
    asObjects.setData(QString::fromLatin1(kObjectsPayloadMimeType), bytes);
    pasteClipboard(asObjects);
    QMimeData asText;
    asText.setData(QString::fromLatin1(kTextPayloadMimeType), bytes);
    asText.setText(QString::fromUtf8(bytes));
    pasteClipboard(asText);
    QMimeData asPlainText;
    asPlainText.setText(QString::fromUtf8(bytes));
    pasteClipboard(asPlainText);
    return 0;
}
