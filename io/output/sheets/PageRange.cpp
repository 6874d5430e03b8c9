/*
 * Resolves page-range text to page indexes by marking pages in a table with one flag per document
 * page. parsePageRange splits the text into items, addItem marks the page or span of an item, and
 * resolvePageReference decides which kind of reference a piece of text is. Reading the flags back
 * in page order sorts the result and drops duplicates, so "3, 1-3" gives 0, 1, 2.
 */
#include "io/output/sheets/PageRange.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"

#include <QRegularExpression>

#include <vector>

namespace qv::io {

namespace {

constexpr QChar kEnDash = QChar(0x2013);
const QString kSectionPrefix = QStringLiteral("sec");
constexpr qsizetype kFirstSectionColon = 4; // "sec", at least one character, then ":"

int pageWithLabel(const model::DocumentData& document, const QString& label)
{
    // Where several pages share a label, the first one wins; the later ones can still be reached
    // with "+N" or a section reference.
    for (int i = 0; i < document.pages.size(); ++i) {
        if (document.pageLabelAt(i).compare(label, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

/// The index of the page that starts the n-th numbering section (from 1); -1 when there are fewer.
int sectionStart(const model::DocumentData& document, int n)
{
    int count = 0;
    for (int i = 0; i < document.pages.size(); ++i) {
        // The count goes up only on pages that start their own section, because && skips the
        // increment on the others.
        if (document.sectionStartIndex(i) == i && ++count == n)
            return i;
    }
    return -1;
}

/// The page of a label within the section starting at `start`: by full label first, then by the
/// number alone in the section's style.
int pageInSection(const model::DocumentData& document, int start, const QString& label)
{
    int end = start;
    while (end < document.pages.size() && document.sectionStartIndex(end) == start)
        ++end;
    // Full labels are tried on the whole section before bare numbers, so an exact label on a later
    // page beats a number match on an earlier one.
    for (int i = start; i < end; ++i) {
        if (document.pageLabelAt(i).compare(label, Qt::CaseInsensitive) == 0)
            return i;
    }
    const core::NumberStyle style = document.sectionAt(start).style;
    for (int i = start; i < end; ++i) {
        if (model::formatStyledNumber(document.pageNumber(i), style).compare(label, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int resolveAbsolute(const model::DocumentData& document, const QString& text)
{
    bool ok = false;
    const int n = text.mid(1).trimmed().toInt(&ok, 10);
    // "+12" gives index 11; "+0", a number past the last page and text that is no number give -1.
    return ok && n >= 1 && n <= document.pages.size() ? n - 1 : -1;
}

/// Adds the pages of one item; false when the item names no page.
bool addItem(const model::DocumentData& document, const QString& item, std::vector<bool>& named)
{
    // The whole item is tried first, so a label that contains a dash, such as "A-1", is not taken
    // for a range.
    const int page = resolvePageReference(document, item);
    if (page >= 0) {
        named[size_t(page)] = true;
        return true;
    }
    // A dash at the first or last position never splits.
    for (qsizetype p = 1; p + 1 < item.size(); ++p) {
        if (item.at(p) != u'-' && item.at(p) != kEnDash)
            continue;
        // Each dash is tried until both halves name a page: "A-1-A-3" fails at the first dash,
        // where "1-A-3" names nothing, and splits at the second into "A-1" and "A-3".
        const int from = resolvePageReference(document, item.left(p));
        const int to = resolvePageReference(document, item.mid(p + 1));
        if (from < 0 || to < 0)
            continue;
        // Both ends are included, and a reversed range such as "5-2" marks the same pages as
        // "2-5".
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            named[size_t(i)] = true;
        return true;
    }
    return false;
}

} // namespace

int resolvePageReference(const model::DocumentData& document, const QString& reference)
{
    const QString text = reference.trimmed();
    if (text.isEmpty())
        return -1;
    if (text.startsWith(u'+'))
        return resolveAbsolute(document, text);
    if (text.startsWith(kSectionPrefix, Qt::CaseInsensitive)) {
        const qsizetype colon = text.indexOf(u':');
        bool ok = false;
        // In "sec2:3" the colon is at 4 and the number is "2". In "sec:3" it is at 3, so n stays 0
        // and the text is looked up as an ordinary label, as is any label that merely begins with
        // "sec".
        const int n = colon >= kFirstSectionColon
            ? text.mid(kSectionPrefix.size(), colon - kSectionPrefix.size()).toInt(&ok, 10)
            : 0;
        if (ok && n >= 1) {
            const int start = sectionStart(document, n);
            // Once the section number is valid the answer is final: a missing section or label
            // gives -1 without trying the text as a page label.
            return start < 0 ? -1 : pageInSection(document, start, text.mid(colon + 1).trimmed());
        }
    }
    return pageWithLabel(document, text);
}

bool parsePageRange(
    const model::DocumentData& document, const QString& text, QList<int>* pages, QString* error)
{
    const qsizetype count = document.pages.size();
    std::vector<bool> named(size_t(count), false);
    const QString whole = text.trimmed();
    if (whole.isEmpty() || whole.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        named.assign(size_t(count), true);
    } else {
        static const QRegularExpression separators(QStringLiteral("[,;]"));
        for (const QString& part : whole.split(separators, Qt::SkipEmptyParts)) {
            const QString item = part.trimmed();
            if (item.isEmpty() || addItem(document, item, named))
                continue;
            if (error)
                *error = QStringLiteral("\"%1\" does not name a page of this document.").arg(item);
            return false;
        }
    }
    QList<int> result;
    for (qsizetype i = 0; i < count; ++i) {
        if (named[size_t(i)])
            result.append(int(i));
    }
    // Reached by text holding nothing but separators, such as ",", and by a document without
    // pages, even for "all".
    if (result.isEmpty()) {
        if (error)
            *error = QStringLiteral("The page range is empty.");
        return false;
    }
    if (pages)
        *pages = result;
    return true;
}

} // namespace qv::io
