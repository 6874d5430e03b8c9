// Clipboard text of copied fragments, and the facts of fragments that copy and paste decide by.

#include "services/clipboard/Clipboard_p.h"

#include "core/SpecialCharacters.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectGeometry.h"

#include <QCoreApplication>
#include <QStringList>

namespace qv::services::clipboard {

namespace {

constexpr char16_t kClipboardLineBreak = 0x2028;

// Tested only after plainText() has turned breaks into line feeds, so a break is kept whatever
// this says of it.
bool isDroppedFromPlainText(char16_t c)
{
    return c == qv::core::kObjectReplacement || c == qv::core::kSoftHyphen
        || qv::core::isPrivateUse(QChar(c));
}

} // namespace

QString translated(const char* text)
{
    return QCoreApplication::translate("qv::services::Clipboard", text);
}

// Each input character yields at most one output character, so the reserved size is enough. "A",
// soft hyphen, "B", paragraph separator, "C" becomes "AB", a line feed, "C".
QString plainText(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kClipboardLineBreak || u == qv::core::kParagraphSeparator)
            plain.append(u'\n');
        else if (!isDroppedFromPlainText(u))
            plain.append(c);
    }
    return plain;
}

QString tablePlainText(const qv::model::TableFragment& table)
{
    const qsizetype rows = table.table.rows.size();
    const qsizetype columns = table.table.columnWidths.size();
    QStringList lines;
    lines.reserve(rows);
    for (qsizetype row = 0; row < rows; ++row) {
        QStringList fields;
        fields.reserve(columns);
        for (qsizetype column = 0; column < columns; ++column) {
            // Cells lie row after row: with 3 columns, row 1, column 2 is index 5. A cell list
            // shorter than the grid gives empty fields, which keep later columns in place.
            const qsizetype index = columns * row + column;
            QString field = index < table.cells.size() ? plainText(table.cells.at(index).text) : QString();
            // A paste splits this text at tabs and line feeds again, so one left inside a cell
            // would shift the cells after it.
            field.replace(u'\n', u' ');
            field.replace(u'\t', u' ');
            fields.append(field);
        }
        lines.append(fields.join(u'\t'));
    }
    return lines.join(u'\n');
}

QString objectsPlainText(const qv::model::ObjectsFragment& objects)
{
    QStringList texts;
    for (const qv::model::ObjectsFragment::StoryEntry& story : objects.stories) {
        const QString text = plainText(story.content.text);
        // A story holding only anchors comes out empty here and would otherwise add a blank line.
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(u'\n');
}

bool isSingleTable(const qv::model::StoryFragment& fragment)
{
    // Both tests are needed: the same character can anchor an inline object, and callers take the
    // first table unchecked.
    return fragment.tables.size() == 1 && fragment.text == QString(QChar(qv::core::kObjectReplacement));
}

// Paste centres objects on a point by this rectangle; it stays null when no object counts.
QRectF fragmentBounds(const qv::model::ObjectsFragment& objects)
{
    QRectF bounds;
    for (const qv::model::PageObject& object : objects.objects) {
        if (object.kind == qv::model::ObjectKind::group || object.anchorStory != qv::core::kNoId)
            continue;
        const QRectF rect = qv::model::objectBoundsInPage(object);
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    return bounds;
}

} // namespace qv::services::clipboard
