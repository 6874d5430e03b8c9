#pragma once

// Which stories of a document a search covers, and in what order: reading order of their hosts'
// pages, each story followed by the stories that hang off it.

#include "core/Id.h"

#include <QList>

namespace qv::model {
class DocumentData;
}

namespace qv::services {

/// What the scope of a search takes in besides the stories of document pages.
struct StoryScopeOptions
{
    bool includeMasterPages = false;
    bool includeFootnotes = true;
    bool includeLocked = false;
};

/// The stories to search in one document: main and path stories by the page of their host
/// (document pages in order, then master pages, then the pasteboard), each followed depth first
/// by its table cells, the stories of its inline frames and its footnotes. Stories of anchored
/// hosts are reached through their anchors only.
QList<qv::core::Id> storiesToSearch(const qv::model::DocumentData& data, const StoryScopeOptions& options);

/// The object whose lock keeps a story's text from being changed: for a cell or footnote story
/// that of its main story; the path of a path story, else the first frame; 0 when none.
qv::core::Id storyHost(const qv::model::DocumentData& data, qv::core::Id story);

} // namespace qv::services
