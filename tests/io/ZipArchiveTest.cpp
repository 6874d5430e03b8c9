/*
 * Checks ZipArchive in two ways: against archives produced by real tools, and against archives
 * assembled in memory with chosen faults. The fixture writes known files to a temporary folder,
 * has a shell command pack them into out.zip, then compares what the reader returns with the
 * original bytes. The other tests describe members and end records as plain structs, turn them
 * into bytes with buildZip and pass these straight to the reader. Failures are matched on exact
 * error text, so rewording a message in the reader means changing it here too. The tool-based
 * tests need /bin/sh, zip and python3 on the machine.
 */
#include "io/ZipArchive.h"
#include "io/Crc32.h"

#include "IoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <random>
#include <vector>

using namespace qv::io;

namespace {

// All ones in a 32-bit size or offset field tells a ZIP reader to take the real value from the
// ZIP64 data instead.
constexpr quint32 kSaturated32 = 0xFFFFFFFF;
// 128 MiB, half of the reader's default limit of 268435456 that MemberSizeCap checks.
constexpr qint64 kDocxMemberCap = 134217728;

// Appends the lowest bytes first, as ZIP fields require: 0x0102 written in 4 bytes gives 02 01 00
// 00. Higher bytes that do not fit are dropped silently, so 1 << 32 written in 4 bytes becomes
// zero.
void putLe(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

/// One member of a hand-made archive; the overrides forge damaged or unusual entries.
struct Entry
{
    // The tests fill these fields by position, as in { "b.txt", data, 8 } or { "secret.txt",
    // "abc", 0, 0x0001 }, so the order of name, data, method and flags must stay.
    QByteArray name;
    QByteArray data;
    // 8 makes buildZip deflate the data. With another value the data is written unchanged, so a
    // member can claim method 12 without being compressed that way.
    quint16 method = 0;
    quint16 flags = 0;
    std::optional<quint32> crc {};
    // Changes just the number in the headers. The stored bytes keep their true length, so a false
    // size here does not shift the members that follow.
    std::optional<quint64> compressedSize {};
    std::optional<quint64> uncompressedSize {};
    bool zip64Extra = false; // saturate the 32-bit fields and give the values in a ZIP64 block
    // At 16 the block holds both sizes but loses the offset, which comes last. Keep it at 24 or
    // below, because the three values supply no more bytes than that.
    int zip64ExtraBytes = 24; // size of that block's data
    bool dataDescriptor = false; // zeros in the local header, values after the data
};

/// Options for the end records of a hand-made archive.
struct Ending
{
    bool zip64 = false;
    // Has an effect only together with zip64, since the locator is written as part of the ZIP64
    // end records.
    bool locator = true;
    quint16 disk = 0;
    // Defaults to the total rather than to the real number of entries, so forging the total alone
    // keeps the two counts equal.
    std::optional<quint64> entriesOnDisk;
    std::optional<quint64> total;
    std::optional<quint64> directoryOffset;
    QByteArray comment;
};

/// Writes a ZIP archive byte by byte, so that every field can be set or forged.
QByteArray buildZip(const std::vector<Entry>& entries, const Ending& ending = {})
{
    // Local headers and data go straight to out, while the central directory grows beside it and
    // is appended after the last member. Each directory entry needs the offset of its local
    // header, which is the size of out just before that header is written.
    QByteArray out;
    QByteArray directory;
    for (const Entry& e : entries) {
        // A window size of -15 asks zlib for a raw deflate stream without the zlib header and
        // trailer, which is the form ZIP members use.
        const QByteArray stored = e.method == 8 ? qv::test::zlibCompress(e.data, 6, Z_DEFAULT_STRATEGY, -15) : e.data;
        // ZIP checksums cover the uncompressed data, so this is taken from e.data and not from the
        // stored bytes.
        const quint32 crc = e.crc.value_or(crc32(e.data));
        const quint64 compressed = e.compressedSize.value_or(quint64(stored.size()));
        const quint64 uncompressed = e.uncompressedSize.value_or(quint64(e.data.size()));
        const quint64 offset = quint64(out.size());
        // Bit 3 announces a data descriptor. It has to be set in the local header and in the
        // directory entry, so both use this combined value.
        const quint16 flags = e.flags | (e.dataDescriptor ? 0x0008 : 0);

        out += "PK\x03\x04";
        putLe(out, 20, 2);
        putLe(out, flags, 2);
        putLe(out, e.method, 2);
        putLe(out, 0, 4);
        putLe(out, e.dataDescriptor ? 0 : crc, 4);
        putLe(out, e.dataDescriptor ? 0 : compressed, 4);
        putLe(out, e.dataDescriptor ? 0 : uncompressed, 4);
        putLe(out, quint64(e.name.size()), 2);
        putLe(out, 0, 2);
        out += e.name;
        out += stored;
        if (e.dataDescriptor) {
            out += "PK\x07\x08";
            putLe(out, crc, 4);
            putLe(out, compressed, 4);
            putLe(out, uncompressed, 4);
        }

        // The ZIP64 block goes into the directory entry alone. The local header keeps an extra
        // length of zero and the low 32 bits of each size.
        QByteArray extra;
        if (e.zip64Extra) {
            QByteArray values;
            // The format fixes this order: uncompressed size, compressed size, then offset. The
            // size fields of the headers run the other way round, with the compressed size first.
            putLe(values, uncompressed, 8);
            putLe(values, compressed, 8);
            putLe(values, offset, 8);
            putLe(extra, 0x0001, 2);
            putLe(extra, quint64(e.zip64ExtraBytes), 2);
            extra += values.left(e.zip64ExtraBytes);
        }
        directory += "PK\x01\x02";
        putLe(directory, 20, 2);
        putLe(directory, 20, 2);
        putLe(directory, flags, 2);
        putLe(directory, e.method, 2);
        putLe(directory, 0, 4);
        putLe(directory, crc, 4);
        putLe(directory, e.zip64Extra ? kSaturated32 : compressed, 4);
        putLe(directory, e.zip64Extra ? kSaturated32 : uncompressed, 4);
        putLe(directory, quint64(e.name.size()), 2);
        putLe(directory, quint64(extra.size()), 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 8);
        putLe(directory, e.zip64Extra ? kSaturated32 : offset, 4);
        directory += e.name;
        directory += extra;
    }
    // Taken before the directory is appended, so by default it is the directory's true start. An
    // override changes the end record alone; the directory itself stays where it is.
    const quint64 directoryOffset = ending.directoryOffset.value_or(quint64(out.size()));
    out += directory;
    const quint64 total = ending.total.value_or(entries.size());
    const quint64 onDisk = ending.entriesOnDisk.value_or(total);
    if (ending.zip64) {
        const quint64 recordOffset = quint64(out.size());
        out += "PK\x06\x06";
        // The record size leaves out the signature and this field itself: 56 bytes in all, less
        // 12, gives 44.
        putLe(out, 44, 8);
        putLe(out, 45, 2);
        putLe(out, 45, 2);
        putLe(out, ending.disk, 4);
        putLe(out, 0, 4);
        putLe(out, onDisk, 8);
        putLe(out, total, 8);
        putLe(out, quint64(directory.size()), 8);
        putLe(out, directoryOffset, 8);
        if (ending.locator) {
            out += "PK\x06\x07";
            putLe(out, 0, 4);
            putLe(out, recordOffset, 8);
            putLe(out, 1, 4);
        }
    }
    out += "PK\x05\x06";
    // With ZIP64 the disk number stands in the ZIP64 record, and the counts, size and offset here
    // are saturated to send the reader there.
    putLe(out, ending.zip64 ? 0 : ending.disk, 2);
    putLe(out, 0, 2);
    // Clamped because putLe would wrap: 100000 entries cut to two bytes would read as 34464.
    putLe(out, ending.zip64 ? 0xFFFF : qMin<quint64>(onDisk, 0xFFFF), 2);
    putLe(out, ending.zip64 ? 0xFFFF : qMin<quint64>(total, 0xFFFF), 2);
    putLe(out, ending.zip64 ? kSaturated32 : quint64(directory.size()), 4);
    putLe(out, ending.zip64 ? kSaturated32 : directoryOffset, 4);
    putLe(out, quint64(qMin<qsizetype>(ending.comment.size(), 0xFFFF)), 2);
    out += ending.comment;
    return out;
}

// Makes repetitive text that deflates well. The loop may overshoot by part of a line, so the
// result is cut to exactly the requested size. A fixed seed keeps the data the same from run to
// run.
QByteArray sampleText(int size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out;
    while (out.size() < size)
        out += QByteArray("page ") + QByteArray::number(int(rng() % 997))
            + (rng() % 3 ? " frame\n" : " story\t");
    return out.left(size);
}

// Reads a member that must fail and returns the message for the caller to compare. ok starts as
// true, so the check passes only if read() clears it, and no partial data may come back with the
// error.
QString readError(const ZipArchive& zip, const QString& name)
{
    bool ok = true;
    QString error;
    const QByteArray data = zip.read(name, &ok, &error);
    EXPECT_FALSE(ok) << name.toStdString();
    EXPECT_TRUE(data.isEmpty());
    return error;
}

// Counterpart of readError: ok starts as false and error as "unset", so a read that leaves either
// one untouched fails the checks. Success therefore has to set the flag and clear the message.
QByteArray readOk(const ZipArchive& zip, const QString& name)
{
    bool ok = false;
    QString error = QStringLiteral("unset");
    const QByteArray data = zip.read(name, &ok, &error);
    EXPECT_TRUE(ok) << name.toStdString() << ": " << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    return data;
}

// ---------------------------------------------------------------------------------------------
// Archives made by the zip tool and by Python's zipfile.

class ZipFromTools : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so every test has its own folder. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Creates the missing parent folders as well. Without them the files under word/ could not
        // be opened for writing.
        QDir(m_dir.path()).mkpath(QStringLiteral("in/word/_rels"));
        // The set covers long compressible text, a short file, an empty one and random bytes that
        // deflate cannot shrink. Keep document.xml first, since the standard input test compares
        // with m_files[0].
        m_files = {
            { QStringLiteral("word/document.xml"), sampleText(200000, 1) },
            { QStringLiteral("word/_rels/document.xml.rels"), sampleText(700, 2) },
            { QStringLiteral("empty.txt"), QByteArray() },
            { QStringLiteral("noise.bin"), randomBytes(50000) },
        };
        for (const auto& [name, data] : m_files) {
            QFile f(m_dir.filePath(QStringLiteral("in/") + name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
    }

    static QByteArray randomBytes(int size)
    {
        std::mt19937 rng(5);
        QByteArray out(size, Qt::Uninitialized);
        for (char& c : out)
            c = char(rng());
        return out;
    }

    /// Runs a shell command in the input folder and returns the bytes of the archive it made.
    QByteArray run(const QString& command)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.filePath(QStringLiteral("in")));
        p.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command });
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one. After a failure the method carries on and returns whatever it
        // could read.
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << command.toStdString() << p.readAllStandardError().toStdString();
        QFile f(m_dir.filePath(QStringLiteral("out.zip")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The next command in the same test must start without an out.zip: zip would update an
        // existing archive, and a command that wrote nothing would appear to succeed with the old
        // bytes.
        f.remove();
        return bytes;
    }

    void expectAllMembers(const QByteArray& archive, const QString& how)
    {
        // Adds the variant to each failure message, since one test calls this several times with
        // different archives.
        SCOPED_TRACE(how.toStdString());
        const ZipArchive zip(archive);
        ASSERT_TRUE(zip.isOpen) << zip.errorString.toStdString();
        QStringList names;
        for (const ZipMember& m : zip.members())
            names += m.name;
        for (const auto& [name, data] : m_files) {
            // The lookup behind readOk also accepts names that differ in case, so the exact stored
            // name is checked separately. Additional members in the archive are not reported.
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
            EXPECT_EQ(readOk(zip, name), data) << name.toStdString();
        }
    }

    QTemporaryDir m_dir;
    std::vector<std::pair<QString, QByteArray>> m_files;
};

TEST_F(ZipFromTools, ZipToolStoredDeflatedAndStreamed)
{
    const QString files
        = QStringLiteral("word/document.xml word/_rels/document.xml.rels empty.txt noise.bin");
    expectAllMembers(run(QStringLiteral("zip -q -X ../out.zip ") + files), QStringLiteral("deflated"));
    expectAllMembers(run(QStringLiteral("zip -q -0 -X ../out.zip ") + files), QStringLiteral("stored"));
    expectAllMembers(run(QStringLiteral("zip -q -9 -X ../out.zip ") + files), QStringLiteral("best"));
    // Written to a pipe: data descriptors after every member.
    const QByteArray streamed
        = run(QStringLiteral("zip -q - ") + files + QStringLiteral(" | cat > ../out.zip"));
    expectAllMembers(streamed, QStringLiteral("streamed"));
    // Bit 3 proves that zip really wrote descriptors; otherwise the streamed case would just
    // repeat the deflated one.
    EXPECT_TRUE(ZipArchive(streamed).find(QStringLiteral("noise.bin"))->flags & 0x0008);

    // Standard input to a pipe: ZIP64 sizes in the local header and a ZIP64 data descriptor.
    const QByteArray fromStdin = run(QStringLiteral("zip -q - - < word/document.xml | cat > ../out.zip"));
    const ZipArchive zip(fromStdin);
    ASSERT_TRUE(zip.isOpen) << zip.errorString.toStdString();
    // zip gives the name "-" to a member it reads from standard input.
    EXPECT_EQ(readOk(zip, QStringLiteral("-")), m_files[0].second);
}

TEST_F(ZipFromTools, PythonZipfileWithAndWithoutDescriptors)
{
    const QString script = QStringLiteral(
        "import zipfile, sys, os\n"
        "class Pipe:\n"
        "    def __init__(self, f): self.f = f\n"
        "    def write(self, b): return self.f.write(b)\n"
        "    def flush(self): self.f.flush()\n"
        "names = ['word/document.xml', 'word/_rels/document.xml.rels', 'empty.txt', 'noise.bin']\n"
        "method = zipfile.ZIP_STORED if sys.argv[1] == 'stored' else zipfile.ZIP_DEFLATED\n"
        "raw = open('../out.zip', 'wb')\n"
        "target = Pipe(raw) if sys.argv[2] == 'pipe' else raw\n"
        "with zipfile.ZipFile(target, 'w', method) as z:\n"
        "    for n in names:\n"
        "        with open(n, 'rb') as f: data = f.read()\n"
        "        info = zipfile.ZipInfo(n)\n"
        "        info.compress_type = method\n"
        "        with z.open(info, 'w') as m: m.write(data)\n"
        "raw.close()\n");
    // Saved beside the in folder, which is why the commands call it ../make.py from there and why
    // it is not among the input files.
    QFile f(m_dir.filePath(QStringLiteral("make.py")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    // Closing flushes the script to disk. The object stays in scope during the loop, so python3
    // could otherwise find an incomplete file.
    f.close();
    for (const char* method : { "stored", "deflated" }) {
        for (const char* target : { "file", "pipe" }) {
            SCOPED_TRACE(::testing::Message() << method << " to a " << target);
            const QString how = QStringLiteral("python3 ../make.py %1 %2")
                                    .arg(QLatin1String(method), QLatin1String(target));
            const QByteArray archive = run(how);
            expectAllMembers(archive, how);
            // A target that cannot seek gets data descriptors.
            const ZipMember member = *ZipArchive(archive).find(QStringLiteral("noise.bin"));
            // zipfile keeps the method it was asked for even when deflating saves nothing, so the
            // random member is marked 8 too.
            EXPECT_EQ(member.method, qstrcmp(method, "stored") == 0 ? 0 : 8) << how.toStdString();
            EXPECT_EQ(bool(member.flags & 0x0008), qstrcmp(target, "pipe") == 0) << how.toStdString();
        }
    }
}

TEST_F(ZipFromTools, PythonZip64EndRecordsForManyMembers)
{
    // More than 65,535 members make zipfile write the ZIP64 end record and locator.
    const QByteArray archive
        = run(QStringLiteral("python3 -c \"import zipfile\n"
                             "with zipfile.ZipFile('../out.zip', 'w') as z:\n"
                             "    for i in range(70000): z.writestr('m%d' % i, b'x' * (i % 7))\""));
    const ZipArchive zip(archive);
    ASSERT_TRUE(zip.isOpen) << zip.errorString.toStdString();
    ASSERT_EQ(zip.members().size(), 70000);
    // Member i holds i % 7 bytes, so the last one has 69999 - 7 * 9999 = 6.
    EXPECT_EQ(readOk(zip, QStringLiteral("m69999")), QByteArray(69999 % 7, 'x'));
    EXPECT_EQ(zip.members().at(123).name, QStringLiteral("m123"));
}

// ---------------------------------------------------------------------------------------------
// Hand-made archives.

TEST(ZipArchive, SizeAndEndRecordSearch)
{
    // An end record without a comment takes 22 bytes, so 21 is the largest size that can be
    // refused on length alone.
    EXPECT_EQ(ZipArchive(QByteArray(21, 'P')).errorString, QStringLiteral("Not a ZIP archive (too small)"));
    EXPECT_EQ(ZipArchive(QByteArray(4000, 'P')).errorString,
        QStringLiteral("Not a ZIP archive (no end-of-directory record)"));

    const QByteArray empty = buildZip({});
    ASSERT_EQ(empty.size(), 22);
    const ZipArchive zip(empty);
    EXPECT_TRUE(zip.isOpen);
    EXPECT_TRUE(zip.members().isEmpty());
    EXPECT_TRUE(zip.errorString.isEmpty());

    const QByteArray withMember = buildZip({ { "a.txt", "alpha" } });
    // The end record may be followed by up to 65535 bytes, the longest comment its 16-bit length
    // can describe. The trailing bytes are accepted although the record declares no comment; one
    // byte more puts the record out of reach.
    EXPECT_TRUE(ZipArchive(withMember + QByteArray(65535, ' ')).isOpen);
    EXPECT_EQ(ZipArchive(withMember + QByteArray(65536, ' ')).errorString,
        QStringLiteral("Not a ZIP archive (no end-of-directory record)"));
    Ending commented;
    commented.comment = QByteArray(65535, 'c');
    const ZipArchive longComment(buildZip({ { "a.txt", "alpha" } }, commented));
    ASSERT_TRUE(longComment.isOpen);
    EXPECT_EQ(readOk(longComment, QStringLiteral("a.txt")), QByteArray("alpha"));
}

TEST(ZipArchive, MemberCountLimit)
{
    std::vector<Entry> entries(100000);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].name = "f" + QByteArray::number(qulonglong(i));
    // 100000 members do not fit the 16-bit counts of the plain end record, so the ZIP64 records
    // are needed to state the number.
    Ending zip64;
    zip64.zip64 = true;
    const ZipArchive full(buildZip(entries, zip64));
    ASSERT_TRUE(full.isOpen) << full.errorString.toStdString();
    EXPECT_EQ(full.members().size(), 100000);
    EXPECT_TRUE(full.find(QStringLiteral("f99999")).has_value());

    // The archive has no entries at all, so this message shows that the declared count is refused
    // before the directory is read.
    zip64.total = 100001;
    EXPECT_EQ(
        ZipArchive(buildZip({}, zip64)).errorString, QStringLiteral("The ZIP archive has too many members"));
}

TEST(ZipArchive, Zip64EndRecords)
{
    Ending zip64;
    zip64.zip64 = true;
    const std::vector<Entry> entries = { { "a.txt", "alpha" }, { "b.txt", sampleText(3000, 9), 8 } };
    const ZipArchive zip(buildZip(entries, zip64));
    ASSERT_TRUE(zip.isOpen) << zip.errorString.toStdString();
    EXPECT_EQ(readOk(zip, QStringLiteral("b.txt")), entries[1].data);

    Ending noLocator = zip64;
    noLocator.locator = false;
    EXPECT_EQ(ZipArchive(buildZip(entries, noLocator)).errorString,
        QStringLiteral("Damaged ZIP archive (ZIP64 locator missing)"));

    // Locator pointing past the file, and a ZIP64 end record cut short.
    QByteArray farLocator = buildZip(entries, zip64);
    // Counted back from the end: 22 bytes of end record, which has no comment here, and 20 bytes
    // of locator.
    const qsizetype locator = farLocator.size() - 22 - 20;
    // Bytes 8 to 15 of the locator hold the record's offset, lowest first, so byte 15 is the
    // highest. 0x7F makes the offset enormous yet still positive as a signed number.
    farLocator[locator + 15] = char(0x7F);
    EXPECT_EQ(
        ZipArchive(farLocator).errorString, QStringLiteral("Damaged ZIP archive (ZIP64 end record missing)"));
    QByteArray shortRecord = buildZip({}, zip64);
    // A forged record signature in the last four bytes of the real one leaves too little behind it.
    const qsizetype fake = shortRecord.size() - 22 - 20 - 4;
    shortRecord.replace(fake, 4, "PK\x06\x06");
    // The locator starts at fake + 4, and its offset field 8 bytes later. Setting the lowest byte
    // to 52 is enough, as the others are already zero.
    shortRecord[fake + 4 + 8] = char(fake);
    EXPECT_EQ(ZipArchive(shortRecord).errorString,
        QStringLiteral("Damaged ZIP archive (truncated ZIP64 end record)"));
}

TEST(ZipArchive, DirectoryDamage)
{
    const std::vector<Entry> entries = { { "a.txt", "alpha" }, { "b.txt", "beta" } };
    Ending multi;
    multi.disk = 1;
    EXPECT_EQ(ZipArchive(buildZip(entries, multi)).errorString,
        QStringLiteral("Multi-part ZIP archives are not supported"));
    Ending split;
    // One entry on this disk against a total of two implies that the rest lie on another disk.
    split.entriesOnDisk = 1;
    EXPECT_EQ(ZipArchive(buildZip(entries, split)).errorString,
        QStringLiteral("Multi-part ZIP archives are not supported"));

    Ending outside;
    outside.directoryOffset = 5000;
    EXPECT_EQ(ZipArchive(buildZip(entries, outside)).errorString,
        QStringLiteral("Damaged ZIP archive (directory outside the file)"));

    Ending tooMany;
    tooMany.total = 3; // the third entry would start at the end record
    const ZipArchive third(buildZip(entries, tooMany));
    EXPECT_FALSE(third.isOpen);
    EXPECT_EQ(third.errorString, QStringLiteral("Damaged ZIP archive (bad directory entry)"));
    EXPECT_EQ(third.members().size(), 2); // the entries before the fault stay

    // A comment length that runs past the end of the archive.
    QByteArray longComment = buildZip(entries);
    const qsizetype directory = longComment.indexOf("PK\x01\x02");
    // Bytes 32 and 33 of a directory entry are its comment length. Both at 0xFF declare 65535
    // bytes, far more than the archive holds.
    longComment[directory + 32] = char(0xFF);
    longComment[directory + 33] = char(0xFF);
    EXPECT_EQ(
        ZipArchive(longComment).errorString, QStringLiteral("Damaged ZIP archive (truncated directory)"));

    Entry shortZip64 { "big.bin", "data" };
    shortZip64.zip64Extra = true;
    shortZip64.zip64ExtraBytes = 16; // the offset is missing
    EXPECT_EQ(ZipArchive(buildZip({ shortZip64 })).errorString,
        QStringLiteral("Damaged ZIP archive (bad ZIP64 entry)"));
}

TEST(ZipArchive, Zip64ExtraFieldSuppliesSizesAndOffset)
{
    Entry big { "word/document.xml", sampleText(40000, 4), 8 };
    big.zip64Extra = true;
    // The small member in front takes 30 + 5 + 1 = 36 bytes, so the large one starts at a nonzero
    // offset that must come from the ZIP64 block.
    const ZipArchive zip(buildZip({ { "first", "1" }, big }));
    ASSERT_TRUE(zip.isOpen) << zip.errorString.toStdString();
    const ZipMember m = *zip.find(QStringLiteral("word/document.xml"));
    EXPECT_EQ(m.uncompressedSize, 40000);
    EXPECT_GT(m.localHeaderOffset, 0);
    EXPECT_EQ(readOk(zip, m.name), big.data);
}

TEST(ZipArchive, NamesAndLookup)
{
    // 0xE9 followed by a dot is not valid UTF-8 and no flag is set, so the name is read as
    // Latin-1. When editing these names, note that a \x escape swallows any hex digits that follow
    // it.
    Entry latin1 { "caf\xE9.txt", "latin" };
    // Flag 0x0800 declares the name to be UTF-8, so the bad bytes become replacement characters
    // instead of falling back to Latin-1.
    Entry flaggedUtf8 { "r\xE9sum\xE9.txt", "flagged", 0, 0x0800 };
    // No flag here, but the bytes are valid UTF-8 and are decoded as such.
    Entry utf8 { "na\xC3\xAFve.txt", "utf8" };
    const ZipArchive zip(buildZip({ { "word\\media\\image1.png", "png" }, latin1, flaggedUtf8, utf8,
        { "Dup.xml", "first" }, { "Dup.xml", "second" } }));
    ASSERT_TRUE(zip.isOpen);
    EXPECT_EQ(zip.members().at(0).name, QStringLiteral("word/media/image1.png"));
    EXPECT_EQ(readOk(zip, QStringLiteral("word/media/image1.png")), QByteArray("png"));
    EXPECT_EQ(zip.members().at(1).name, QStringLiteral("caf\u00E9.txt"));
    EXPECT_TRUE(zip.members().at(2).name.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(zip.members().at(3).name, QStringLiteral("na\u00EFve.txt"));
    // With duplicate names the first entry wins, for an exact match and for one that ignores case.
    EXPECT_EQ(readOk(zip, QStringLiteral("Dup.xml")), QByteArray("first"));
    EXPECT_EQ(readOk(zip, QStringLiteral("dUP.XML")), QByteArray("first"));
    EXPECT_EQ(
        zip.find(QStringLiteral("WORD/MEDIA/IMAGE1.PNG"))->name, QStringLiteral("word/media/image1.png"));
    EXPECT_FALSE(zip.find(QStringLiteral("missing.xml")).has_value());
    EXPECT_EQ(
        readError(zip, QStringLiteral("missing.xml")), QStringLiteral("missing.xml is not in the archive"));

    // Reads without out-arguments.
    EXPECT_EQ(zip.read(QStringLiteral("Dup.xml")), QByteArray("first"));
    EXPECT_TRUE(zip.read(QStringLiteral("missing.xml")).isEmpty());
}

TEST(ZipArchive, MemberFaults)
{
    const QByteArray text = sampleText(5000, 3);
    Entry sizeMismatch { "stored.txt", "abc" };
    sizeMismatch.uncompressedSize = 4;
    Entry badCrc { "crc.txt", "abc" };
    badCrc.crc = 0x12345678;
    Entry encrypted { "secret.txt", "abc", 0, 0x0001 };
    Entry method12 { "bzip2.txt", "abc", 12 };
    Entry declaredSmaller { "smaller.txt", text, 8 };
    declaredSmaller.uncompressedSize = 4999;
    Entry declaredLarger { "larger.txt", text, 8 };
    declaredLarger.uncompressedSize = 5001;
    // The declared compressed size is 0, although deflating nothing still yields a short stream.
    // The read must succeed with empty data rather than report a broken stream.
    Entry emptyDeflated { "empty.txt", "", 8 };
    emptyDeflated.compressedSize = 0;
    Entry compressedTooLarge { "huge.txt", "abc" };
    // 1 GiB is above the default member limit, so the size is refused before the position of the
    // data matters.
    compressedTooLarge.compressedSize = 1 << 30;
    Entry pastEnd { "past.txt", "abc" };
    Entry descriptor { "descriptor.txt", text, 8 };
    descriptor.dataDescriptor = true;

    // Captures by reference, so the second call sees the sizes set on pastEnd after the first.
    // Both calls give archives of equal length, because the overrides change only the values of
    // fixed-width fields.
    auto build = [&] {
        return buildZip({ sizeMismatch, badCrc, encrypted, method12, declaredSmaller, declaredLarger,
            emptyDeflated, compressedTooLarge, descriptor, pastEnd });
    };
    // Within the archive's size, but longer than what follows the member's header.
    pastEnd.compressedSize = pastEnd.uncompressedSize = quint64(build().size() - 10);
    const ZipArchive zip(build());
    ASSERT_TRUE(zip.isOpen) << zip.errorString.toStdString();

    const std::pair<const char*, const char*> faults[] = {
        { "stored.txt", "stored.txt: damaged archive (size mismatch)" },
        { "crc.txt", "crc.txt: damaged archive (checksum mismatch)" },
        { "secret.txt", "secret.txt: encrypted members are not supported" },
        { "bzip2.txt", "bzip2.txt: compression method 12 is not supported" },
        { "smaller.txt", "smaller.txt: output larger than allowed" },
        { "larger.txt", "larger.txt: damaged archive (size mismatch)" },
        { "huge.txt", "huge.txt: member is too large" },
        { "past.txt", "past.txt: damaged archive (data outside the file)" },
    };
    for (const auto& [name, error] : faults) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readError(zip, QString::fromLatin1(name)), QString::fromLatin1(error));
    }

    EXPECT_TRUE(readOk(zip, QStringLiteral("empty.txt")).isEmpty());
    // The local header holds zeros for checksum and sizes, so this read works only with the values
    // from the directory or the descriptor.
    EXPECT_EQ(readOk(zip, QStringLiteral("descriptor.txt")), text);

    ZipMember forged = *zip.find(QStringLiteral("descriptor.txt"));
    // One byte further on, the header begins with "K" instead of "PK", so its signature cannot
    // match.
    forged.localHeaderOffset += 1;
    bool ok = true;
    QString error;
    EXPECT_TRUE(zip.readMember(forged, &ok, &error).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("descriptor.txt: damaged archive (bad local header)"));
    forged.localHeaderOffset = -1; // huge when read unsigned
    zip.readMember(forged, &ok, &error);
    EXPECT_EQ(error, QStringLiteral("descriptor.txt: member is too large"));
}

TEST(ZipArchive, MemberSizeCap)
{
    // 128 MiB of zeros deflates to a small archive, but the source data and the result of the read
    // still take that much memory each.
    Entry atCap { "at.bin", QByteArray(kDocxMemberCap, '\0'), 8 };
    Entry overCap { "over.bin", "x", 8 };
    // One byte over the lowered limit. The real content is a single byte, so the error must come
    // from the declared size and not from unpacking.
    overCap.uncompressedSize = kDocxMemberCap + 1;
    ZipArchive zip(buildZip({ atCap, overCap }));
    ASSERT_TRUE(zip.isOpen);
    // Checks the default before the next line lowers it; under the default, over.bin would not
    // count as too large.
    EXPECT_EQ(zip.maxMemberSize, 268435456);
    zip.maxMemberSize = kDocxMemberCap;
    EXPECT_EQ(readOk(zip, QStringLiteral("at.bin")).size(), kDocxMemberCap);
    EXPECT_EQ(readError(zip, QStringLiteral("over.bin")), QStringLiteral("over.bin: member is too large"));

    // Under a raised cap a member may declare a petabyte: only what its data can expand to is reserved.
    Entry huge { "huge.bin", "x", 8 };
    huge.uncompressedSize = quint64(1) << 50;
    // A size of 1 << 50 cut to 32 bits would be 0, so the ZIP64 block is needed to carry it.
    huge.zip64Extra = true;
    ZipArchive large(buildZip({ huge }));
    ASSERT_TRUE(large.isOpen) << large.errorString.toStdString();
    // Has to exceed the declared 1 << 50, or the read would stop at the size limit. Past it, the
    // one byte unpacked disagrees with the declared size.
    large.maxMemberSize = qint64(1) << 60;
    EXPECT_EQ(readError(large, QStringLiteral("huge.bin")),
        QStringLiteral("huge.bin: damaged archive (size mismatch)"));
}

} // namespace
