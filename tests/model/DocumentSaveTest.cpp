// Saving streams the document out record by record: the bytes are those of the whole-tree writer
// the format was pinned with, and a save that fails leaves the old file as it was.

#include "MappedBytes.h"
#include "model/document/Document.h"
#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentFile.h"
#include "model/format/RecordJson.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace {

using qv::core::Id;
using namespace qv::model;

/// The writer as it was before saves streamed: the whole body as one JSON tree through the
/// envelope writer. The format is pinned to its bytes.
QByteArray wholeTreeDocument(const DocumentData& data)
{
    QJsonObject body;
    body.insert(QLatin1String("app"), QStringLiteral("Quorvane Sellevon"));
    body.insert(QLatin1String("nextId"), idToJ(std::min(data.nextId, qv::core::kMaxExactId)));
    body.insert(QLatin1String("settings"), toJ(data.settings));
    body.insert(QLatin1String("pages"), toJ(data.pages));
    body.insert(QLatin1String("masters"), toJ(data.masters));
    body.insert(QLatin1String("layers"), toJ(data.layers));
    body.insert(QLatin1String("guides"), toJ(data.guides));
    body.insert(QLatin1String("swatches"), toJ(data.swatches));
    body.insert(QLatin1String("paragraphStyles"), toJ(data.paragraphStyles));
    body.insert(QLatin1String("characterStyles"), toJ(data.characterStyles));
    body.insert(QLatin1String("objectStyles"), toJ(data.objectStyles));
    QJsonArray objects;
    for (const Id id : data.objects.sortedKeys())
        objects.append(toJ(*data.objects.value(id)));
    body.insert(QLatin1String("objects"), objects);
    QJsonArray stories;
    for (const Id id : data.stories.sortedKeys())
        stories.append(toJ(*data.stories.value(id)));
    body.insert(QLatin1String("stories"), stories);
    QJsonArray tables;
    for (const Id id : data.tables.sortedKeys())
        tables.append(toJ(*data.tables.value(id)));
    body.insert(QLatin1String("tables"), tables);
    body.insert(QLatin1String("embedded"), toJ(data.embedded));
    return writeEnvelope(body, kDocumentFormatName);
}

DocumentData savedFixture()
{
    QFile file(qv::test::sourcePath(QStringLiteral("tests/model/fixtures/document.qvlay")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    DocumentData data;
    EXPECT_TRUE(readDocument(file.readAll(), data, nullptr, QString()));
    return data;
}

/// Values the text and number writers treat apart: escapes, characters outside the BMP, a lone
/// surrogate, numbers without an exact short form, negative zero, a number that is not finite,
/// empty lists and a table without rows or cells.
DocumentData awkwardDocument()
{
    DocumentData data { NewDocumentOptions {} };
    data.layers[0].name = QStringLiteral("quote \" back \\ tab \t nul %1 bell \a del \x7f é 😀 lone ")
                              .arg(QChar(0))
        + QChar(0xD800);
    Page page = data.pages.constFirst();
    page.size = QSizeF(0.1 + 0.2, 1e21);
    page.margins.left = -0.0;
    page.margins.top = 123456789.125;
    page.margins.right = std::numeric_limits<double>::quiet_NaN();
    data.pages.append(page);
    data.pages.last().id = 9000;

    auto story = std::make_shared<Story>();
    story->id = 9001;
    story->insert(0, makeStoryText(QStringLiteral("line\u2028one\u2029two \U0001F600 \\ \"end\""), nullptr));
    data.stories.insert(story->id, story);
    auto empty = std::make_shared<Table>();
    empty->id = 9002;
    empty->rows.clear();
    empty->columnWidths.clear();
    empty->cells.clear();
    data.tables.insert(empty->id, empty);
    data.embedded.insert(9003, EmbeddedFile { QStringLiteral("a\nb.bin"), QByteArray("\0\1\2\xff", 4) });
    data.nextId = 9004;
    return data;
}

TEST(DocumentSaveTest, StreamedBytesAreThoseOfTheWholeTreeWriter)
{
    DocumentData emptyLists;
    const struct
    {
        const char* what;
        DocumentData data;
    } cases[] = {
        { "the rich fixture", savedFixture() },
        { "awkward values", awkwardDocument() },
        { "a snapshot with every list empty", emptyLists },
        { "a new document", DocumentData(NewDocumentOptions {}) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray expected = wholeTreeDocument(c.data);
        EXPECT_EQ(writeDocument(c.data, QString()).bytes, expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.qvlay"));
        QString error;
        ASSERT_TRUE(saveDocumentFile(c.data, path, &error)) << error.toStdString();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), expected);
    }
}

/// A device that takes `room` bytes and then refuses every write, as a full disk does, or, when
/// `throws`, throws as a buffer does that cannot grow.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room, bool throws = false)
        : m_room(room)
        , m_throws(throws)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > m_room) {
            if (m_throws)
                throw std::bad_alloc();
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= length;
        return length;
    }

private:
    qint64 m_room;
    bool m_throws;
};

TEST(DocumentSaveTest, FailedSavesSayWhyAndLeaveTheOldFile)
{
    const DocumentData data = savedFixture();
    FullDevice full(1000);
    QString error;
    EXPECT_FALSE(writeDocument(full, data, QString(), &error));
    EXPECT_EQ(error, QStringLiteral("The file could not be written: No space left on device"));
    FullDevice exhausted(1000, true);
    EXPECT_FALSE(writeDocument(exhausted, data, QString(), &error));
    EXPECT_EQ(error, QStringLiteral("There is not enough memory to save the document."));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qvlay"));
    ASSERT_TRUE(saveDocumentFile(DocumentData(NewDocumentOptions {}), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    DocumentData inexact = data;
    PageObject object = *inexact.objects.value(inexact.objects.sortedKeys().constFirst());
    object.id = qv::core::kMaxExactId + 1;
    inexact.objects.insert(object.id, std::make_shared<const PageObject>(object));
    EXPECT_FALSE(saveDocumentFile(inexact, path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The document holds id"))) << error.toStdString();

    // A folder that stands where the file's folder would go cannot be made: nothing is written.
    Document doc;
    doc.reset(data);
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(doc.saveFile(dir.filePath(QStringLiteral("blocked/doc.qvlay"))));
    EXPECT_TRUE(doc.lastError().startsWith(QStringLiteral("The file could not be written: ")))
        << doc.lastError().toStdString();
    // A name holding a NUL character would write the file the name is cut to.
    EXPECT_FALSE(
        doc.saveFile(dir.filePath(QStringLiteral("doc.qvlay")) + QChar(u'\0') + QStringLiteral(".x")));
    EXPECT_EQ(doc.lastError(),
        QStringLiteral("The file could not be written: the file name holds a NUL character."));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
        (QStringList { QStringLiteral("blocked"), QStringLiteral("doc.qvlay") }));
}

TEST(DocumentSaveTest, TheMissingFoldersOfThePathAreMadeFirst)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("new/folders/doc.qvlay"));
    QString error;
    EXPECT_TRUE(saveDocumentFile(savedFixture(), nested, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(nested).isFile());
}


TEST(DocumentSaveTest, RunningOutOfMemoryFailsEveryWriteAndKeepsTheOldFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops the process when memory runs out";
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qvlay"));
    Document doc;
    doc.reset(DocumentData(NewDocumentOptions {}));
    ASSERT_TRUE(doc.saveFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    // An embedded file whose Base64 text alone needs more than the room left.
    constexpr qint64 kFileBytes = 48 * 1024 * 1024;
    constexpr qint64 kRoom = 24 * 1024 * 1024;
    DocumentData big = *doc.data();
    big.embedded.insert(big.nextId, EmbeddedFile { QStringLiteral("big.bin"), QByteArray(kFileBytes, 'x') });
    doc.reset(big);

    // The limit holds in a child process only, so the test program keeps its memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qv::test::limitAddressSpaceTo(kRoom);
        // The in-memory writers fail as the save does, where they took the process down before.
        const QString message = QStringLiteral("There is not enough memory to save the document.");
        const bool saved = doc.saveFile(path);
        const bool said = doc.lastError() == message;
        const DocumentBytes json = doc.toJson(dir.path());
        const DocumentBytes written = writeDocument(*doc.data(), QString());
        const bool inMemory = !json.ok && json.bytes.isEmpty() && json.error == message && !written.ok
            && written.bytes.isEmpty() && written.error == message;
        _exit(!saved && said && inMemory ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("doc.qvlay") });
#endif
}

} // namespace
