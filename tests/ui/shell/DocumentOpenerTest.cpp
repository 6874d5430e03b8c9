// The window's reader of document files: reads run on threads of their own, held there by the
// test, and come back in the order they were asked for.

#include "ReadGate.h"
#include "ShellFixture.h"

#include "ui/shell/window/DocumentOpener.h"

#include <QSignalSpy>

namespace {

using qv::services::DocumentOpenRead;
using qv::ui::DocumentOpener;

class DocumentOpenerTest : public ::testing::Test
{
protected:
    DocumentOpenerTest()
    {
        QObject::connect(&opener, &DocumentOpener::readyToOpen, &opener,
            [this](const DocumentOpenRead& read) { handed.append(QFileInfo(read.path).fileName()); });
    }
    ~DocumentOpenerTest() override { gate.releaseAll(); }

    /// A one-page document file named `name`; its path.
    QString document(const QString& name) const
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(qv::model::saveDocumentFile(qv::model::DocumentData(qv::model::NewDocumentOptions()), path));
        return path;
    }
    /// Asks for `path`, its read held until released.
    void openHeld(const QString& path)
    {
        gate.hold(path);
        ASSERT_TRUE(opener.open(path, gate.hook()));
    }
    /// Waits until the read of `path` has begun on its thread.
    bool waitEntered(const QString& path) const
    {
        return QTest::qWaitFor([&] { return gate.entered(path); }, qv::test::kShellWaitMs);
    }
    /// Keeps events flowing until the opener has handed back `count` reads.
    bool waitHanded(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return handed.size() >= count; }, qv::test::kShellWaitMs);
    }

    QTemporaryDir files;
    qv::test::ReadGate gate;
    DocumentOpener opener;
    QStringList handed;
};

TEST_F(DocumentOpenerTest, ReadsComeBackInTheOrderAskedWhateverOrderTheyEnd)
{
    static_assert(DocumentOpener::kReadingThreads == 2, "the test fills both reading threads");
    const QString a = document(QStringLiteral("a.qvlay"));
    const QString b = document(QStringLiteral("b.qvlay"));
    const QString c = document(QStringLiteral("c.qvlay"));
    QSignalSpy idle(&opener, &DocumentOpener::idle);

    openHeld(a);
    ASSERT_TRUE(opener.open(b, gate.hook()));
    EXPECT_FALSE(opener.open(a, gate.hook())) << "a file being read is read once";
    openHeld(c);
    // c has a thread only once b's read ended and was posted back.
    ASSERT_TRUE(waitEntered(c));
    QCoreApplication::processEvents();
    EXPECT_TRUE(handed.isEmpty()) << "b waits for a, asked before it";
    EXPECT_TRUE(opener.isOpening());

    gate.release(a);
    ASSERT_TRUE(waitHanded(2));
    EXPECT_EQ(handed, QStringList({ QStringLiteral("a.qvlay"), QStringLiteral("b.qvlay") }));
    EXPECT_TRUE(opener.isOpening(c));
    EXPECT_EQ(idle.count(), 0);
    gate.release(c);
    ASSERT_TRUE(waitHanded(3));
    EXPECT_EQ(handed.constLast(), QStringLiteral("c.qvlay"));
    EXPECT_FALSE(opener.isOpening());
    EXPECT_EQ(idle.count(), 1);
}

TEST_F(DocumentOpenerTest, ADroppedReadNeverComesBackNorHoldsUpTheNext)
{
    const QString a = document(QStringLiteral("a.qvlay"));
    const QString b = document(QStringLiteral("b.qvlay"));
    openHeld(a);
    ASSERT_TRUE(opener.open(b, gate.hook()));
    ASSERT_TRUE(waitEntered(a));
    opener.cancel(a);
    EXPECT_FALSE(opener.isOpening(a));
    ASSERT_TRUE(waitHanded(1));
    EXPECT_EQ(handed, QStringList { QStringLiteral("b.qvlay") });
    EXPECT_FALSE(opener.isOpening());

    // Both threads busy with later files: the dropped read has ended and was posted back.
    gate.release(a);
    const QString c = document(QStringLiteral("c.qvlay"));
    const QString d = document(QStringLiteral("d.qvlay"));
    openHeld(c);
    openHeld(d);
    ASSERT_TRUE(waitEntered(c) && waitEntered(d));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, QStringList { QStringLiteral("b.qvlay") });
    gate.releaseAll();
    ASSERT_TRUE(waitHanded(3));
    EXPECT_EQ(handed, QStringList({ QStringLiteral("b.qvlay"), QStringLiteral("c.qvlay"), QStringLiteral("d.qvlay") }));
}

} // namespace
