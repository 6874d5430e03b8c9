#pragma once

// Fixtures shared by the model tests: small documents, property sets and signal counters.

#include "model/CharProps.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/snapshot/NewDocument.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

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

/// The id of the page at `index` in document order.
inline qv::core::Id pageAt(const qv::model::Document& document, int index)
{
    return document.data()->pages.at(index).id;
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
