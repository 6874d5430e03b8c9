#pragma once

// Document edits that only the command-line tools make. Each is one ordinary transaction of the
// document: refused on a read-only document ("The document is read-only."), false with the message
// in `Document::lastError` when refused, otherwise one undo step under its name (or part of the
// caller's macro).

#include "core/Id.h"

#include <QList>

namespace qv::model {
class Document;
} // namespace qv::model

namespace qv::headless {

/// Removes the table-of-contents definition `toc` from the settings; the text it generated stays
/// in its story as ordinary text. Undo step "Delete Table of Contents"; "No such table of
/// contents." for an unknown id.
bool deleteTableOfContents(qv::model::Document& document, qv::core::Id toc);

/// Moves the outermost groups of `objects` onto `page` (a document or master page), keeping their
/// place relative to the page; frame contents, anchored objects and objects already on the page
/// stay; a moved override of a master item becomes an ordinary object. Undo step "Move to Page";
/// "No such page." for an unknown page.
bool moveObjectsToPage(qv::model::Document& document, const QList<qv::core::Id>& objects, qv::core::Id page);

/// Takes the text off the object's path: the story and what is anchored in it are deleted and the
/// path text options go back to their defaults. Undo step "Delete Type From Path"; "The object has
/// no text on its path." for an object without any.
bool deleteTypeFromPath(qv::model::Document& document, qv::core::Id object);

} // namespace qv::headless
