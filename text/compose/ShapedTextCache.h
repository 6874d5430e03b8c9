#pragma once

// The shaped form of one paragraph, kept in its paragraph record and reused by the next
// layout while nothing shaping depends on has changed.

#include "core/ParaFormat.h"
#include "model/story/StoryText.h"
#include "model/story/TextAttributes.h"
#include "text/results/ComposedParagraph.h"
#include "text/shaping/ShapedParagraph.h"

#include <QList>
#include <QString>

#include <memory>

namespace qv::model {
class DocumentData;
class Story;
}

namespace qv::text::detail {

/// A resolved paragraph format, shared by the entries of paragraphs formatted alike: a long
/// story's paragraphs mostly are, and a format is large. Reads as the format it holds.
class SharedParaFormat
{
public:
    /// The default format.
    SharedParaFormat();
    /// `format`, held alone until shared.
    SharedParaFormat(qv::core::ParaFormat format);

    /// The format.
    const qv::core::ParaFormat& operator*() const { return *m_format; }
    /// The format's members.
    const qv::core::ParaFormat* operator->() const { return m_format.get(); }
    /// The format.
    operator const qv::core::ParaFormat&() const { return *m_format; }
    /// The format to change, copied first when it is shared.
    qv::core::ParaFormat& edit();
    /// Holds `other`'s format when the two are equal; whether they were.
    bool shareWith(const SharedParaFormat& other);

    /// Equal formats, shared or not.
    friend bool operator==(const SharedParaFormat& a, const SharedParaFormat& b)
    {
        return a.m_format == b.m_format || *a.m_format == *b.m_format;
    }

private:
    std::shared_ptr<const qv::core::ParaFormat> m_format;
};

/// A paragraph's characters told apart by two 64-bit hashes under seeds drawn once for the
/// process: what an entry kept beside its lines compares in place of holding a copy of the text
/// (a long story's text over again). Two different texts print alike one time in 2^128.
struct TextPrint
{
    quint64 first = 0; ///< hash under the first seed
    quint64 second = 0; ///< hash under the second seed

    /// Both hashes equal.
    friend bool operator==(const TextPrint&, const TextPrint&) = default;
};

/// The print of `text`.
TextPrint textPrint(QStringView text);

/// One shaped paragraph with what it was shaped from; immutable once returned.
struct ShapedEntry
{
    /// The paragraph's characters; let go with the items (see itemsReleased) unless they hold a
    /// marker, whose text is read again where the lines land.
    QString text;
    TextPrint print; ///< print of the characters, kept when the text is let go
    int textLength = 0; ///< number of characters
    int wordCount = 0; ///< words of the text
    bool hasObjects = false; ///< the text holds an object replacement character
    bool hasIndentHere = false; ///< the text holds an indent-here character
    bool hasMarkers = false; ///< the text holds a marker character
    bool tableOnly = false; ///< the text is nothing but table anchors
    /// The shaped items and glyphs were let go once the paragraph's lines were broken, and the
    /// text of plain paragraphs: the entry still says what it was shaped from and holds the
    /// formats and variants its readers read, and breaking it again takes a fresh shaping of the
    /// same source.
    bool itemsReleased = false;
    QList<qv::model::CharAttrPtr> runAttrs; ///< attribute of each run, in order
    qv::model::CharAttrPtr startAttr; ///< attribute in force at the paragraph start
    QList<int> runStarts; ///< start of each run, relative to the paragraph
    qv::model::ParaAttrPtr paraAttr; ///< the paragraph's attribute
    QString key; ///< what shaping depends on beyond the text and attributes
    /// The paragraph's anchors, relative positions; only with U+FFFC.
    CompactList<qv::model::TextAnchor> anchors;
    SharedParaFormat format; ///< the resolved paragraph format
    ShapedParagraph shaped; ///< the shaping result
    QList<int> formatRuns; ///< per shaped format, the first run using it; -1 none
};

/// `entry` without its shaped items and glyphs, which only line breaking reads, and without its
/// text unless it holds a marker: an entry kept beside its composed lines mostly only says what
/// it was shaped from.
std::shared_ptr<const ShapedEntry> withItemsReleased(const ShapedEntry& entry);

/// The room the inline object anchored at paragraph offset `position` needs on its line:
/// width from x = 0 of its mapped space, ascent and descent about its anchor offset. All 0
/// without such an object; of several anchors there, the last counts.
AnchorMetrics anchorMetrics(
    const qv::model::DocumentData& document, const QList<qv::model::TextAnchor>& anchors, int position);

/// Paragraph `paragraph` of `story` shaped as the composer shapes one without a list label or a
/// first-line style, from any thread; null when its text holds a marker or an object, whose
/// shaping depends on where the paragraph lands.
std::shared_ptr<ShapedEntry> shapeAhead(
    const qv::model::DocumentData& document, const qv::model::Story& story, int paragraph);

} // namespace qv::text::detail
