// The free helpers that operations use on drafts.

#include "model/document/DraftHelpers.h"

#include "model/document/Draft.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/ObjectProps.h"

#include <QRegularExpression>

namespace qv::model {

using qv::core::Id;

// Changes nothing unless the frame is a linked graphic frame with auto-fit on and a mode other
// than none and frameToContent. `fitting` refers into `frame.image`, so its mode and alignment are
// read as arguments before the assignment replaces the image.
void applyAutoFit(PageObject& frame)
{
    const FrameFitting& fitting = frame.image.fitting;
    if (frame.kind != ObjectKind::graphicFrame || frame.image.link.isEmpty() || !fitting.autoFit
        || fitting.mode == FittingMode::none || fitting.mode == FittingMode::frameToContent)
        return;
    frame.image = fitImage(frame.image, objectBounds(frame), fitting.mode, fitting.align);
}

void overlayObjectProps(Draft& draft, Id objectId, const ObjectProps& props)
{
    // The record is read from `draft.data` first, and `draft.object` is called only once the
    // merged overrides are known to differ. A missing object or empty `props` ends here.
    const auto record = draft.data.objects.value(objectId);
    if (!record || props.isEmpty())
        return;
    ObjectProps merged = record->props;
    merged.overlay(props);
    if (merged == record->props)
        return;
    draft.object(objectId)->props = merged;
}

// "Frame 7" gives "Frame 8" and "Frame" gives "Frame 2"; "Frame7" has no space before its digits,
// so it gives "Frame7 2".
QString nextNumberedName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*?)(?: (\\d+))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(name);
    const QString stem = match.captured(1);
    int number = 1;
    if (match.hasCaptured(2)) {
        bool ok = false;
        number = match.captured(2).toInt(&ok);
        // Digits too large for an int restart the count, so the name then ends in 1.
        if (!ok)
            number = 0;
    }
    // Widened before the addition, so 2147483647 becomes 2147483648 instead of overflowing.
    return QStringLiteral("%1 %2").arg(stem).arg(static_cast<qint64>(number) + 1);
}

// Each taken name is fed back into nextNumberedName, so "Layer" tries "Layer 2", then "Layer 3".
// An empty `exists` accepts `base` unchanged.
QString uniqueName(const QString& base, const std::function<bool(const QString&)>& exists)
{
    QString name = base;
    while (exists && exists(name))
        name = nextNumberedName(name);
    return name;
}

} // namespace qv::model
