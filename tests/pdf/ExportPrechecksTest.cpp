/*
 * Checks which CMYK profile resolveOutputProfile settles on, what message it leaves when it
 * settles on none, which warnings pdfExportWarnings lists, and what pdfProducer makes of the
 * application version. The profile tests hand a profile in by different routes (the options, a
 * name, a file path, the document's engine) and compare the one that comes back. A default-built
 * ColorEngine stands for a document without a CMYK profile, so a result can then come only from
 * the options. Where a test changes the working folder or the application version, which belong to
 * the whole process, it puts the old value back.
 */
#include "io/pdf/export/ExportPrechecks.h"

#include "../color/ColorTestSupport.h"

#include "model/snapshot/DocumentData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv::io;
using qv::color::ColorEngine;
using qv::color::Profile;

using qv::test::engineWithCmyk;

namespace {

/// The test CMYK profile claiming ICC version 4 in its header.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    // write returns the number of bytes taken, or -1 on an error, so the comparison catches a
    // short write as well as a failed one. The file is closed when it goes out of scope, so the
    // bytes are on disk when the caller uses the path.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The pages have ids 100 and 101 but are named by position in a page range: "1" names a page here
// and "9" does not.
std::shared_ptr<const qv::model::DocumentData> twoPages()
{
    auto data = std::make_shared<qv::model::DocumentData>();
    for (int i = 0; i < 2; ++i) {
        qv::model::Page page;
        page.id = qv::core::Id(100 + i);
        data->pages.append(page);
    }
    return data;
}

} // namespace

TEST(OutputProfileTest, ChoosesTheGivenNamedOrDocumentProfile)
{
    const Profile documentCmyk = qv::test::testCmykProfile();
    const ColorEngine engine = engineWithCmyk(documentCmyk);
    const Profile other = Profile::fromData(qv::test::testCmykProfileBytes("Other CMYK"));
    QString error;

    PdfExportOptions options;
    // A name of nothing but spaces counts as no name, so the choice falls to the document's
    // profile.
    options.destinationProfile = QStringLiteral("   ");
    EXPECT_EQ(resolveOutputProfile(options, engine, &error), documentCmyk);
    options.destinationProfile = QStringLiteral("test cmyk");
    EXPECT_EQ(resolveOutputProfile(options, engine, &error), documentCmyk);
    // The name from the step before is still set, so this also shows that a profile given outright
    // wins over a name.
    options.outputProfile = other;
    EXPECT_EQ(resolveOutputProfile(options, engine, &error), other);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.icc"));
    ASSERT_TRUE(writeFile(path, other.data()));
    // The reset drops outputProfile, which would win over the path, and the default engine offers
    // no CMYK profile: only the file can supply the result.
    options = {};
    options.destinationProfile = path;
    EXPECT_EQ(resolveOutputProfile(options, ColorEngine(), &error), other);

    // A relative name is a description or file name, never a file of the working folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    options.destinationProfile = QStringLiteral("other.icc");
    const Profile relative = resolveOutputProfile(options, ColorEngine(), &error);
    // The folder is put back before the checks and before the temporary folder is removed, so
    // later tests do not run in a folder that is gone.
    QDir::setCurrent(previous);
    EXPECT_TRUE(relative.isNull());
    EXPECT_EQ(error, QStringLiteral("The color profile \"other.icc\" is not installed."));
}

TEST(OutputProfileTest, UnusableProfilesSayWhy)
{
    QTemporaryDir dir;
    const QString rgbPath = dir.filePath(QStringLiteral("rgb.icc"));
    // sRGB is a readable and valid profile, so the refusal below is about its colour space and not
    // about reading it.
    ASSERT_TRUE(writeFile(rgbPath, Profile::sRGB().data()));
    const QString fifo = dir.filePath(QStringLiteral("fifo.icc"));
    // Mode 0600 lets the owner read the FIFO, so a refusal cannot come from missing permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    PdfExportOptions options;
    QString error;
    EXPECT_TRUE(resolveOutputProfile(options, ColorEngine(), &error).isNull());
    EXPECT_EQ(
        error, QStringLiteral("No CMYK profile is available: the document has none and none was chosen."));

    options.destinationProfile = rgbPath;
    EXPECT_TRUE(resolveOutputProfile(options, ColorEngine(), &error).isNull());
    EXPECT_EQ(error, QStringLiteral("The profile \"sRGB IEC61966-2.1\" is not a CMYK profile."));

    options.destinationProfile = QStringLiteral("No Such Profile 7");
    EXPECT_TRUE(resolveOutputProfile(options, ColorEngine(), &error).isNull());
    EXPECT_EQ(error, QStringLiteral("The color profile \"No Such Profile 7\" is not installed."));

    // Neither a FIFO (no writer: the read would wait) nor a device without end is read.
    for (const QString& path : { fifo, QStringLiteral("/dev/zero") }) {
        options.destinationProfile = path;
        EXPECT_TRUE(resolveOutputProfile(options, ColorEngine(), &error).isNull());
        // Only the start is compared, since the reason after the colon differs with the kind of
        // file. The path in it keeps a message left from the turn before from passing.
        EXPECT_TRUE(error.startsWith(QStringLiteral("The profile %1 cannot be read: ").arg(path)))
            << qPrintable(error);
    }
}

TEST(OutputProfileTest, Version4ProfilesAreRefusedForPdfX1aOnly)
{
    const Profile v4 = Profile::fromData(qv::test::version4CmykProfileBytes());
    // The rest proves nothing unless the profile really reports version 4, so the test stops here
    // otherwise.
    ASSERT_EQ(v4.majorVersion(), 4);
    const ColorEngine engine = engineWithCmyk(v4);
    for (const PdfStandard standard : { PdfStandard::None, PdfStandard::PdfX4 }) {
        PdfExportOptions options;
        options.standard = standard;
        EXPECT_EQ(resolveOutputProfile(options, engine, nullptr), v4) << int(standard);
    }
    for (const PdfStandard standard : { PdfStandard::PdfX1a2001, PdfStandard::PdfX1a2003 }) {
        PdfExportOptions options;
        options.standard = standard;
        // The profile is given outright with an empty engine: an explicit choice is refused as
        // well.
        options.outputProfile = v4;
        QString error;
        EXPECT_TRUE(resolveOutputProfile(options, ColorEngine(), &error).isNull());
        EXPECT_EQ(error,
            QStringLiteral(
                "The CMYK profile \"Test CMYK v4\" is an ICC version 4 profile, which a %1 file cannot "
                "carry. Choose a version 2 CMYK profile, or export PDF/X-4.")
                .arg(pdfStandardName(int(standard))));
    }
}

TEST(ExportWarningsTest, ListsRangeProfileLinkAndFlatteningTexts)
{
    EXPECT_EQ(pdfExportWarnings(nullptr, ColorEngine(), {}),
        QStringList { QStringLiteral("There is no document.") });
    // Default options ask for no standard and no conversion, so even an engine without a CMYK
    // profile is nothing to warn about.
    EXPECT_TRUE(pdfExportWarnings(twoPages(), ColorEngine(), {}).isEmpty());

    PdfExportOptions options;
    options.pageRange = QStringLiteral("1, 9");
    options.standard = PdfStandard::PdfX1a2003;
    options.hyperlinks = true;
    options.flattenResolution = 300.5;
    // The order counts too: page range, profile, hyperlinks, then flattening. The resolution keeps
    // its fraction, 300.5, while a whole one further down is printed as 300.
    EXPECT_EQ(pdfExportWarnings(twoPages(), ColorEngine(), options),
        (QStringList { QStringLiteral("\"9\" does not name a page of this document."),
            QStringLiteral("No CMYK profile is available: the document has none and none was chosen."),
            QStringLiteral("PDF/X-1a:2003 does not allow hyperlinks: they will be left out."),
            QStringLiteral("Areas that use transparency become CMYK images at 300.5 ppi.") }));

    // A conversion asks for a profile even without a standard; with one there is nothing to say.
    options = {};
    options.conversion = ColorConversion::ToDestination;
    EXPECT_EQ(pdfExportWarnings(twoPages(), ColorEngine(), options).size(), 1);
    EXPECT_TRUE(
        pdfExportWarnings(twoPages(), engineWithCmyk(qv::test::testCmykProfile()), options).isEmpty());

    options = {};
    options.standard = PdfStandard::PdfX1a2001;
    // The reset put the flattening resolution back to its default, which the text shows as 300.
    EXPECT_EQ(pdfExportWarnings(twoPages(), engineWithCmyk(qv::test::testCmykProfile()), options),
        QStringList { QStringLiteral("Areas that use transparency become CMYK images at 300 ppi.") });
}

TEST(ExportWarningsTest, ProducerNamesTheVersion)
{
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    EXPECT_EQ(pdfProducer(), QStringLiteral("Quorvane Sellevon 1.0.0"));
    QCoreApplication::setApplicationVersion(QString());
    // Without a version the name stands alone, with no space left behind it.
    EXPECT_EQ(pdfProducer(), QStringLiteral("Quorvane Sellevon"));
    QCoreApplication::setApplicationVersion(previous);
}
