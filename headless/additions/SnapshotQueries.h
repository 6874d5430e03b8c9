#pragma once

// Queries over document records that only the command-line tools ask: story runs as a list, an
// object style by name, the pages a master reaches and path geometry through a transform. They
// take and return core types only and change nothing. (An appearance as a complete property set
// is the model's objectStyleFromObject.)

#include "core/Id.h"
#include "model/PageObject.h"
#include "model/story/StoryText.h"

#include <QList>
#include <QString>
#include <QTransform>

namespace qv::model {
class DocumentData;
class Story;
struct ObjectStyle;
} // namespace qv::model

namespace qv::headless {

/// The runs of [start, end) of `story` as `Story::forEachRun` visits them: clipped to the range,
/// neighbours with equal attributes merged; a negative end is the end of the story.
QList<qv::model::StoryRun> storyRuns(const qv::model::Story& story, int start, int end);

/// The first object style of the snapshot named exactly `name` (letter case counts); null when none.
const qv::model::ObjectStyle* findObjectStyleByName(const qv::model::DocumentData& snapshot, const QString& name);

/// The pages that show `master`: the document pages whose master it is, then the pages of the
/// masters based on it, in document and master order. With `throughBasedOn` the pages and masters
/// that reach it further down a based-on chain count too.
QList<qv::core::Id> pagesUsingMaster(
    const qv::model::DocumentData& snapshot, qv::core::Id master, bool throughBasedOn);

/// The subpaths with every point and both of its handles mapped through `transform`; closed and
/// smooth flags kept.
QList<qv::model::Subpath> transformPathData(const QList<qv::model::Subpath>& subpaths, const QTransform& transform);

} // namespace qv::headless
