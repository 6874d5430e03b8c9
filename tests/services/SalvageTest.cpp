/*
 * Checks how a damaged JSON document is brought back: first the scan that picks commas where the
 * text can be cut and closed again, then the whole salvage. The scan tests use hand-counted byte
 * positions and need no files. The salvage tests go through one fixture helper, which first lets
 * the bytes fail a real load, then passes that failure's report on with the bytes. What they check
 * is the number of pages had back and the notes, whose order is part of what is tested.
 */
#include "SessionFixture.h"

#include "model/LoadReport.h"
#include "model/format/DocumentEnvelope.h"
#include "services/session/Salvage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace qv::services;
using qv::model::Document;
using qv::model::DocumentData;
using qv::model::LoadReport;

/// The report of reading `bytes` as a document, which must fail.
LoadReport failedRead(const QByteArray& bytes)
{
    // A sample that loads after all marks the test as failed here but does not stop it, so the
    // report is returned either way.
    Document probe;
    LoadReport report;
    EXPECT_FALSE(probe.load(bytes, &report, QString()));
    return report;
}

QList<qsizetype> positionsOf(const QList<SalvageCutPoint>& cuts)
{
    QList<qsizetype> positions;
    for (const SalvageCutPoint& cut : cuts)
        positions.append(cut.position);
    return positions;
}

TEST(SalvageCutPoints, IgnoreStringsAndCloseEveryOpenBracket)
{
    //                          0         1         2         3         4         5
    //                          0123456789012345678901234567890123456789012345678901234
    const QByteArray text = R"({"format":"qvlay","s":"a,b\",{[","p":[1,{"q":2}],"t":[[)";
    // The commas at 24 and 28 lie inside the string value, and the quote at 27 is escaped, so it
    // does not end that string. Neither comma may appear, nor may the brackets at 29 and 30 count
    // as open.
    const QList<SalvageCutPoint> cuts = salvageCutPoints(text, text.size());
    // Last comma first: after "p"'s array, inside it, after "s", after "format".
    ASSERT_EQ(positionsOf(cuts), (QList<qsizetype> { 48, 39, 32, 17 }));
    // Closers are for the brackets open at the cut itself, innermost first. At 48 the array of "p"
    // is already closed, so "}" is enough; at 39 it is still open, hence "]}".
    EXPECT_EQ(cuts[0].closers, QByteArray("}"));
    EXPECT_EQ(cuts[1].closers, QByteArray("]}"));
    EXPECT_EQ(cuts[2].closers, QByteArray("}"));
    // Only what stands before the scan's end counts.
    EXPECT_EQ(positionsOf(salvageCutPoints(text, 40)), (QList<qsizetype> { 39, 32, 17 }));
    EXPECT_TRUE(salvageCutPoints(text, 0).isEmpty());
    EXPECT_TRUE(salvageCutPoints(text, -1).isEmpty());
    // A comma outside every bracket is no cut point.
    EXPECT_TRUE(salvageCutPoints("1,2,3", 5).isEmpty());
}

TEST(SalvageCutPoints, TryAtMostSixtyStepsGrowingAfterTwentyOne)
{
    struct Case
    {
        int commas;
        // Compared with tries 0, 1, 20, 21, 22 and the last one. With 1000 commas, tries 0 to 20
        // go back one comma at a time, from 999 to 979; the 39 tries left go back 25 each, and 979
        // - 39 * 25 = 4.
        QList<qsizetype> expectedIndices; ///< the first tries, then the last
        int tries;
    };
    // "[0,0,...": comma i stands at byte 2 + 2 i.
    const Case cases[] = {
        { 1000, { 999, 998, 979, 954, 929, 4 }, 60 },
        { 30, { 29, 28, 9, 8, 7, 0 }, 30 },
        { 1, { 0, 0, 0, 0, 0, 0 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commas);
        QByteArray text = "[0";
        for (int i = 0; i < c.commas; ++i)
            text += ",0";
        const QList<SalvageCutPoint> cuts = salvageCutPoints(text, text.size());
        ASSERT_EQ(cuts.size(), c.tries);
        const auto indexOf = [&](int at) { return (cuts.at(at).position - 2) / 2; };
        // Try 22 exists only with 23 cuts or more; the one-comma case is checked by its last index
        // alone.
        if (c.tries >= 23) {
            EXPECT_EQ(indexOf(0), c.expectedIndices[0]);
            EXPECT_EQ(indexOf(1), c.expectedIndices[1]);
            EXPECT_EQ(indexOf(20), c.expectedIndices[2]);
            EXPECT_EQ(indexOf(21), c.expectedIndices[3]);
            EXPECT_EQ(indexOf(22), c.expectedIndices[4]);
        }
        EXPECT_EQ(indexOf(c.tries - 1), c.expectedIndices[5]);
        EXPECT_EQ(cuts.constFirst().closers, QByteArray("]"));
    }
}

TEST(SalvageCutPoints, StopWhereQtStopsParsing)
{
    // The limit is Qt's own: one level more and its parser refuses the text.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_FALSE(QJsonDocument::fromJson(nested(kJsonNestingLimit)).isNull());
    EXPECT_TRUE(QJsonDocument::fromJson(nested(kJsonNestingLimit + 1)).isNull());

    // The comma sits at the deepest level still allowed, so it counts and needs one closer for
    // each open bracket.
    const QByteArray atLimit = QByteArray(kJsonNestingLimit, '[') + "0,0";
    const QList<SalvageCutPoint> cuts = salvageCutPoints(atLimit, atLimit.size());
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].closers, QByteArray(kJsonNestingLimit, ']'));
    // The leading bracket makes the inner run one level too deep. The commas at 2 and 4 come
    // before that and stay usable, while the innermost one is not offered.
    const QByteArray deeper = "[0,0," + QByteArray(kJsonNestingLimit, '[') + "0,0";
    EXPECT_EQ(positionsOf(salvageCutPoints(deeper, deeper.size())), (QList<qsizetype> { 4, 2 }));
}

// The bytes are handed over directly; the path serves to name the damaged file and to match it
// with autosaves.
class SalvageTest : public qv::test::SessionTest
{
protected:
    /// Salvages `bytes` as the file `name`; false when nothing could be had.
    bool salvage(const QByteArray& bytes, const QList<RecoveryEntry>& recoverable = {})
    {
        // Tests read notes by index, so those of an earlier call must not stay in front.
        notes.clear();
        return salvageDocument(
            salvaged, filePath(QStringLiteral("bad.qvlay")), bytes, failedRead(bytes), recoverable, &notes);
    }

    DocumentData salvaged;
    QStringList notes;
};

TEST_F(SalvageTest, KeepsThePagesBeforeTheDamageAndSaysHowMuch)
{
    const QByteArray whole = qv::test::contentsOf(writeDocumentFile(QStringLiteral("whole.qvlay"), 6));
    // The document's own pages (a master's pages come before them).
    const qsizetype pages = whole.indexOf("\n    \"pages\"");
    ASSERT_GT(pages, 0);
    // Cut off just inside the third page.
    qsizetype cut = pages;
    // Exactly eight spaces after the line break: objects nested deeper are indented further and do
    // not match.
    const QByteArray pageStart = "\n        {";
    for (int i = 0; i < 3; ++i)
        cut = whole.indexOf(pageStart, cut + 1);
    // The third page is left with its opening brace only, so the last comma before the damage is
    // the one after page two.
    const QByteArray damaged = whole.left(cut + pageStart.size());
    ASSERT_TRUE(salvage(damaged));
    EXPECT_EQ(salvaged.pages.size(), 2);
    // The expected position and message come from a fresh failed load, so the test does not fix
    // the parser's wording.
    const LoadReport failed = failedRead(damaged);
    EXPECT_EQ(notes.value(0),
        QStringLiteral("The file is damaged at line %1, column %2 (%3).")
            .arg(failed.errorLine)
            .arg(failed.errorColumn)
            .arg(failed.message));
    EXPECT_TRUE(notes.value(1).startsWith(QStringLiteral("Recovered: the first ")))
        << notes.value(1).toStdString();
    EXPECT_TRUE(notes.value(1).endsWith(
        QStringLiteral(" of %1 bytes). Everything after that point is lost.").arg(damaged.size())));
}

TEST_F(SalvageTest, PutsALostVersionBackAndSaysSoFirst)
{
    // The version stands behind the damage and is lost with the tail, while format and pages stand
    // before it.
    const QByteArray damaged = R"({"format":"qvlay","pages":[{"id":10}],"title":"T", @@ ,"version":1})";
    ASSERT_TRUE(salvage(damaged));
    EXPECT_EQ(salvaged.pages.size(), 1);
    ASSERT_GE(notes.size(), 3);
    EXPECT_EQ(notes[2], QStringLiteral("The file's version number was lost; the current format is assumed."));
    // Cut at the last comma before the damage: 49 of 67 bytes.
    EXPECT_EQ(notes[1],
        QStringLiteral(
            "Recovered: the first 73 % of the file (49 of 67 bytes). Everything after that point is lost."));
}

TEST_F(SalvageTest, RefusesWhatIsNoDocumentOfThisFormat)
{
    // In the first case the only comma stands before "format", so a cut there drops that key. The
    // third has format and version but no page, and the last has nothing before the damage to cut.
    const QByteArray cases[] = {
        R"({"pages":[{"id":1}],"format":"qvlay" @@)", // the format came after the damage
        R"({"format":"other","version":1,"pages":[{"id":1}], @@)",
        R"({"format":"qvlay","version":1,"pages":[], @@)",
        R"(@@{"format":"qvlay","version":1,"pages":[{"id":1}]})", // damaged at byte 0
    };
    for (const QByteArray& damaged : cases) {
        SCOPED_TRACE(damaged.constData());
        EXPECT_FALSE(salvage(damaged));
    }
}

TEST_F(SalvageTest, PrefersTheNewestAutosaveOfTheSameFile)
{
    const QString older = writeDocumentFile(QStringLiteral("older.qvlay"), 2);
    const QString newer = writeDocumentFile(QStringLiteral("newer.qvlay"), 3);
    const QString other = writeDocumentFile(QStringLiteral("other.qvlay"), 4);
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = filePath(QStringLiteral("bad.qvlay"));
    // The entry for another path is the newest of all, and the older match is listed before the
    // newer one. Neither the latest time alone nor the first matching path gives the right answer;
    // the page counts 2, 3 and 4 tell which file was taken.
    const QList<RecoveryEntry> recoverable {
        { newRecoveryId(), filePath(QStringLiteral("elsewhere.qvlay")), QStringLiteral("x"), other,
            now.addSecs(60) },
        { newRecoveryId(), path, QStringLiteral("bad"), older, now.addSecs(-60) },
        { newRecoveryId(), path, QStringLiteral("bad"), newer, now },
    };
    // These bytes hold no comma and so no cut point, which leaves an autosave as the only source.
    ASSERT_TRUE(salvage("@@", recoverable));
    EXPECT_EQ(salvaged.pages.size(), 3);
    const LoadReport failed = failedRead("@@");
    EXPECT_EQ(notes.value(0),
        QStringLiteral("The file is damaged at line 1, column %1 (%2).")
            .arg(failed.errorColumn)
            .arg(failed.message));
    EXPECT_EQ(notes.value(1),
        QStringLiteral("Shown instead: the autosave of %1.")
            .arg(QLocale().toString(now, QLocale::ShortFormat)));
}

} // namespace
