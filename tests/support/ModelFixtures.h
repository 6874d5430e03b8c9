#pragma once

// Fixtures shared by the model tests: small documents, property sets and signal counters.

#include "model/CharProps.h"
#include "model/Document.h"
#include "model/NewDocument.h"

#include <QObject>
#include <QSizeF>

#include <memory>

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
