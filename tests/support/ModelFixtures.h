#pragma once

// Fixtures shared by the model tests: small documents, property sets and signal counters.

#include "model/CharProps.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/snapshot/NewDocument.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <utility>

/// Page width of the fixture documents, in points.
inline constexpr double kFixturePageWidth = 400;
/// Page height of the fixture documents, in points; taller than wide so that the axes cannot be confused.
inline constexpr double kFixturePageHeight = 600;

/// A new document of `pages` pages of kFixturePageWidth x kFixturePageHeight showing the default master.
/// With facing pages, page 1 stands alone on the first spread and later pages pair up.
inline std::unique_ptr<qv::model::Document> makePagedDocument(
    int pages, bool facing = true, bool shuffle = true)
{
    qv::model::NewDocumentOptions options;
    options.settings.pageSize = QSizeF(kFixturePageWidth, kFixturePageHeight);
    options.settings.facingPages = facing;
    options.settings.allowShuffle = shuffle;
    options.pages = pages;
    return std::make_unique<qv::model::Document>(options);
}

/// The id of the page at `index` in document order. A page that does not exist stops the test
/// program with a message in every build: reading past the list would hand the test an id of
/// nothing and let it pass without its case.
inline qv::core::Id pageAt(const qv::model::Document& document, int index)
{
    const auto& pages = document.data()->pages;
    if (index < 0 || index >= pages.size())
        qFatal("pageAt: no page at index %d; the document has %d", index, int(pages.size()));
    return pages.at(index).id;
}

/// Adds a new main story of `text` and a text frame of `rect` showing it, on the first page
/// and layer; the frame and story ids.
inline std::pair<qv::core::Id, qv::core::Id> addTextFrameInDraft(
    qv::model::Draft& draft, const QString& text, const QRectF& rect)
{
    using namespace qv::model;
    Story* story = draft.addStory(StoryKind::main, 0);
    story->insert(0, makeStoryText(text, nullptr));
    PageObject frame = makeRectObject(ObjectKind::textFrame, rect);
    frame.id = draft.newId();
    frame.page = draft.data.pages.first().id;
    frame.layer = draft.data.layers.first().id;
    frame.story = story->id;
    story->frames = { frame.id };
    draft.addObject(frame);
    return { frame.id, story->id };
}

/// Character properties with only the size set.
inline qv::model::CharProps sized(double size)
{
    qv::model::CharProps props;
    props.size = size;
    return props;
}

/// Counts the `changed` signals of a document.
struct ChangeCounter
{
    /// Starts counting the signals of `document`, which must outlive the counter.
    explicit ChangeCounter(qv::model::Document& document)
    {
        QObject::connect(&document, &qv::model::Document::changed, [this] { ++count; });
    }
    int count = 0;
};

/// Adds a shape of `rect` (page coordinates) on the page at `pageIndex`, on `layer` (0: the
/// default one); its id, 0 with a failed expectation when the document refuses it.
inline qv::core::Id addRect(qv::model::Document& document, const QRectF& rect, int pageIndex = 0,
    qv::core::Id layer = 0)
{
    qv::model::PageObject object = qv::model::makeRectObject(qv::model::ObjectKind::shape, rect);
    object.layer = layer;
    const qv::core::Id id = document.addObject(object, pageAt(document, pageIndex), true);
    EXPECT_NE(id, 0) << document.lastError().toStdString();
    return id;
}

/// A character style record of that id and name, based on `basedOn` (0: none).
inline qv::model::CharacterStyle namedCharacterStyle(
    qv::core::Id id, const QString& name, qv::core::Id basedOn = 0)
{
    qv::model::CharacterStyle style;
    style.id = id;
    style.name = name;
    style.basedOn = basedOn;
    return style;
}
