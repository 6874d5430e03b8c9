#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace qv::core {

/// How text aligns on a tab stop.
enum class TabAlignment { left, center, right, decimal };

/// One tab stop of a paragraph.
struct TabStop
{
    double position = 0;      ///< in points
    TabAlignment align = TabAlignment::left;
    QChar alignOn = u'.';     ///< the character a decimal stop aligns on
    QString leader;           ///< repeated to fill the space before the tabbed text

    /// Exact comparison; a NaN position never compares equal.
    friend bool operator==(const TabStop& a, const TabStop& b)
    {
        return a.position == b.position && a.align == b.align && a.alignOn == b.alignOn
            && a.leader == b.leader;
    }
};

/// Tab stops of one paragraph. Two lists sharing storage are equal at once
/// (QList compares its data pointers first).
using TabStops = QList<TabStop>;

} // namespace qv::core
