// An export with a fixed time and fixed identifiers is the same file whatever the process: nothing
// that differs from run to run, as the seed of Qt's hash containers does, reaches the bytes.

#include "io/pdf/export/PdfExport.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutSnapshot.h"

#include "../color/ColorTestSupport.h"
#include "../support/DocumentBuilder.h"
#include "PdfTestSupport.h"

#include <QCoreApplication>
#include <QHashSeed>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

/// Set in the child process: the file its export goes to.
constexpr const char* kBytesToVariable = "QV_REPRODUCIBLE_EXPORT_TO";
constexpr int kExportsInProcess = 8; // each under a fresh hash seed: two fonts come in either order

/// Two stories in two fonts, exported with a fixed time and fixed identifiers.
QByteArray twoFontExport()
{
    qv::model::NewDocumentOptions o;
    o.settings.pageSize = QSizeF(300, 200);
    o.pages = 1;
    qv::model::Document doc(o);
    DocumentBuilder builder(doc);
    const QString text = QStringLiteral("Serif text\u2029Sans text");
    const int split = int(text.indexOf(u'\u2029'));
    const qv::core::Id story = builder.addStory(text);
    qv::model::CharProps serif;
    serif.fontFamily = QStringLiteral("DejaVu Serif");
    qv::model::CharProps sans;
    sans.fontFamily = QStringLiteral("DejaVu Sans");
    const qv::core::Id frame = builder.addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(20, 20, 260, 160)));
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Story& s = *draft.story(story);
        s.mapCharAttrs(0, split, [&](const qv::model::CharAttrPtr&) {
            return qv::model::makeCharAttr(qv::model::CharAttr { 0, serif });
        });
        s.mapCharAttrs(split, s.length(), [&](const qv::model::CharAttrPtr&) {
            return qv::model::makeCharAttr(qv::model::CharAttr { 0, sans });
        });
        s.frames.append(frame);
        draft.object(frame)->story = story;
    });
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult laidOut = layout.update(doc.data(), nullptr, {});
    EXPECT_TRUE(laidOut.complete);

    qv::io::PdfExportOptions options;
    options.creationTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::UTC);
    options.documentId = QUuid::fromString(QLatin1String("{0b8e7a52-54b1-4c4f-9d7e-3f1b2a6c9d01}"));
    options.instanceId = QUuid::fromString(QLatin1String("{5d0c1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e2f}"));
    QByteArray pdf;
    const qv::io::PdfExportResult result = qv::io::exportPdfToBytes(doc.data(), laidOut.layout,
        qv::test::engineWithCmyk(qv::test::testCmykProfile()), nullptr, options, &pdf);
    EXPECT_TRUE(result.ok) << qPrintable(result.message);
    return pdf;
}

} // namespace

TEST(ReproducibleExportTest, EqualInputGivesEqualBytesInEveryProcess)
{
    if (const QString target = qEnvironmentVariable(kBytesToVariable); !target.isEmpty()) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twoFontExport());
        return;
    }
    const QByteArray first = twoFontExport();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(qv::test::keepInOutputFolder(QStringLiteral("reproducible-two-fonts.pdf"), first));
    for (int i = 1; i < kExportsInProcess; ++i) {
        QHashSeed::resetRandomGlobalSeed();
        EXPECT_TRUE(twoFontExport() == first) << "export " << i << " in this process";
    }

    // A process of its own, with the fixed seed.
    qv::test::PdfToolFolder folder;
    const QString target = folder.path(QStringLiteral("child.pdf"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kBytesToVariable), target);
    environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ReproducibleExportTest.EqualInputGivesEqualBytesInEveryProcess") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().constData();
    EXPECT_TRUE(folder.read(QStringLiteral("child.pdf")) == first) << "the export of another process";
}
