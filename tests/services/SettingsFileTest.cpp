// The program's settings files: Qt's INI layout both ways (Qt's own INI reader and writer are the
// oracle), values of other types left out as unset, and a file too large refused.

#include "ServicesFixture.h"

#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "services/settings/SettingsFile.h"

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qv::services::readSettingsFile;
using qv::services::writeSettingsFile;

/// Settings the program writes, with every character the INI layout escapes or quotes.
QSettings::SettingsMap awkwardSettings()
{
    // Holds each of the 256 byte values once, so that zero, quotes, control characters and bytes
    // above 0x7f go through the writer's escaping. The counter is an int because an 8-bit char
    // could not reach 256.
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes.append(char(byte));
    // SettingsMap is a QMap, so entries are held by key and not in the order listed here. The
    // length 10 given with the byte array counts four escaped bytes and the six of " state";
    // without it the array would end at the first zero. Literals such as "\x01" "42" are split
    // because a hex escape would otherwise take in the digits after it.
    return {
        { QStringLiteral("plain"), QStringLiteral("text") },
        { QStringLiteral("appearance/theme"), QStringLiteral("light") },
        { QStringLiteral("a/b/c"), QStringLiteral("nested") },
        { QStringLiteral("General/x"), QStringLiteral("group named General") },
        { QStringLiteral("workspaceModified/My Work;space=1"), QByteArray("\0\0\0\xff state", 10) },
        { QStringLiteral("keys/Gr\u00fc\u00dfe \u4e2d"), QStringLiteral("key beyond ASCII") },
        { QStringLiteral("text/specials"), QStringLiteral("a;b,c=d \"quoted\" back\\slash\ttab\nline") },
        { QStringLiteral("text/blanks"), QStringLiteral("  padded  ") },
        { QStringLiteral("text/empty"), QString() },
        { QStringLiteral("text/at"), QStringLiteral("@Variant(not one)") },
        { QStringLiteral("text/nul"), QString(QStringLiteral("a") + QChar(QChar::Null) + QStringLiteral("1b")) },
        { QStringLiteral("text/unicode"), QStringLiteral("\u00e9t\u00e9 \U0001F600 \u00a0") },
        { QStringLiteral("text/digitsAfterControl"), QStringLiteral("\x01" "42 \x7f" "f") },
        { QStringLiteral("bytes/all"), allBytes },
        { QStringLiteral("bytes/empty"), QByteArray() },
        { QStringLiteral("numbers/int"), 42 },
        { QStringLiteral("numbers/double"), 0.1 },
        { QStringLiteral("numbers/bool"), true },
        { QStringLiteral("lists/files"), QStringList { QStringLiteral("/a, b"), QStringLiteral(" c "), QString() } },
        { QStringLiteral("lists/one"), QStringList { QStringLiteral("only") } },
        { QStringLiteral("lists/none"), QStringList() },
    };
}

/// `map` written by Qt's own INI writer.
QByteArray writtenByQt(const QSettings::SettingsMap& map)
{
    // The folder is deleted when the function returns, so the file must be read into the returned
    // bytes before that.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qt.ini"));
    {
        // QSettings keeps changes in memory and its destructor, at the end of this block, writes
        // them to disk. Without the block the file could be read before the values were in it.
        QSettings settings(path, QSettings::IniFormat);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
    }
    return qv::test::contentsOf(path);
}

/// What Qt's own INI reader reads from `text`.
QSettings::SettingsMap readByQt(const QByteArray& text)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qt.ini"));
    qv::test::putFile(path, text);
    // Declared after the folder, so it is destroyed before the folder is removed.
    QSettings settings(path, QSettings::IniFormat);
    QSettings::SettingsMap map;
    // allKeys gives full paths, groups included, such as "a/b/c", which is the key form the
    // program's reader is compared in.
    for (const QString& key : settings.allKeys())
        map.insert(key, settings.value(key));
    return map;
}

/// What the program's reader reads from `text`; fails the test when it refuses the text.
QSettings::SettingsMap readByProgram(const QByteArray& text)
{
    // QBuffer takes a non-const pointer to an array it does not own. Hence the copy, declared
    // first so that it outlives the buffer.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    // ASSERT_TRUE cannot stand here, as it returns without a value and this function returns a
    // map. After a refusal the test is marked failed but goes on with whatever the map holds.
    EXPECT_TRUE(readSettingsFile(buffer, map));
    return map;
}

/// `map` written by the program's writer.
QByteArray writtenByProgram(const QSettings::SettingsMap& map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeSettingsFile(buffer, map));
    return bytes;
}

/// Each value as the text form every reader of it compares: numbers and booleans come back as
/// text from any INI file, a one-item list as its item, an empty list as nothing.
QMap<QString, QVariant> comparable(const QSettings::SettingsMap& map)
{
    // For example 42 becomes "42", true becomes "true", the list holding "only" becomes the string
    // "only" and the empty list an invalid QVariant, while a list of three stays a list. Both
    // sides of a comparison have to pass through here, or a difference of type alone could fail
    // it.
    QMap<QString, QVariant> forms;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QVariant& value = it.value();
        const int type = value.metaType().id();
        // Byte arrays are kept as they are, because toString would decode them as text and could
        // make different bytes look alike. Invalid values are kept too, so that unset does not
        // turn into an empty string.
        if (type == QMetaType::QByteArray || !value.isValid())
            forms.insert(it.key(), value);
        else if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
            forms.insert(it.key(), value.toStringList().size() == 1 ? QVariant(value.toStringList().constFirst())
                                   : value.toStringList().isEmpty()  ? QVariant()
                                                                     : QVariant(value.toStringList()));
        else
            forms.insert(it.key(), value.toString());
    }
    return forms;
}

TEST(SettingsFile, ReadsWhatQtWritesAndWritesWhatQtReads)
{
    const QSettings::SettingsMap settings = awkwardSettings();
    // The expected forms come from the map in memory, and each side's text is then read by the
    // other side. A mistake shared by the program's reader and writer cannot cancel out, as it
    // could if the program read back its own text.
    const QMap<QString, QVariant> expected = comparable(settings);
    const QByteArray fromQt = writtenByQt(settings);
    EXPECT_EQ(comparable(readByProgram(fromQt)), expected) << fromQt.toStdString();
    const QByteArray fromProgram = writtenByProgram(settings);
    EXPECT_EQ(comparable(readByQt(fromProgram)), expected) << fromProgram.toStdString();
    // The text is Qt's to the byte: files pass between this program and any other Qt reader.
    EXPECT_EQ(fromProgram, fromQt);
}

TEST(SettingsFile, HandWrittenLinesReadAsQtReadsThem)
{
    // The compiler resolves one level of escapes, so the file holds \x41 and \101 for the INI
    // reader to decode. Two pairs are easy to mix up: keys under [General] belong to no group,
    // while [%General] is a group really named General, and the last line uses a backslash as key
    // separator, giving "a b/c/d".
    const QByteArray text = "\xef\xbb\xbf; a comment\n"
                            "top = 1 \n"
                            "[section]\n"
                            "quoted = \"a, b\" ; trailing comment\n"
                            "list = x , \"y \",z\n"
                            "continued = one\\\n two\n"
                            "escapes = \\x41\\101\\q\\u00e9\n"
                            "no equals sign\n"
                            "[%General]\n"
                            "g=1\n"
                            "[General]\n"
                            "root=2\n"
                            "[broken\n"
                            "k=v\n"
                            "[a%20b]\n"
                            "c\\d=3\n";
    // No values are spelled out: Qt's reading of the same bytes is the expectation, also for the
    // malformed lines.
    EXPECT_EQ(comparable(readByProgram(text)), comparable(readByQt(text)));
}

TEST(SettingsFile, AValueOfAnotherTypeIsLeftOutAsUnset)
{
    // Qt's own reader rebuilds the first through QDataStream: a list of 2^31 - 1 variants, 64 GiB.
    const QByteArray text = "[appearance]\n"
                            "theme=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                            "[other]\n"
                            "date=@DateTime(\\0\\0\\0\\x10\\0\\x80)\n"
                            "rect=@Rect(1 2 3 4)\n"
                            "size=@Size(1 2)\n"
                            "point=@Point(1 2)\n"
                            "list=a, @Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n"
                            "kept=@@Variant(text)\n"
                            "bytes=@ByteArray(\\0\\x1)\n"
                            "replaced=a\n"
                            "replaced=@Variant(\\0)\n"
                            "invalid=@Invalid()\n";
    const QSettings::SettingsMap map = readByProgram(text);
    // QMap returns its keys sorted, so the order is fixed. "other/list" is missing although its
    // first item is plain text, so one unreadable item drops the whole list. "other/replaced" is
    // missing although its first line was readable: the later line wins, even when it only unsets
    // the key.
    EXPECT_EQ(map.keys(), QStringList({ "other/bytes", "other/invalid", "other/kept" }));
    // A doubled at sign stands for a literal one, which is how a string that merely looks like a
    // typed value survives.
    EXPECT_EQ(map.value(QStringLiteral("other/kept")), QVariant(QStringLiteral("@Variant(text)")));
    EXPECT_EQ(map.value(QStringLiteral("other/bytes")), QVariant(QByteArray("\0\x01", 2)));
    // value() also gives an invalid QVariant for a missing key, so it is the key list above that
    // shows this key is present.
    EXPECT_FALSE(map.value(QStringLiteral("other/invalid")).isValid());
}

TEST(SettingsFile, TheStoreOfTheFoundFileReadsTheThemeAsUnsetAndTheRestAsWritten)
{
    const qv::test::SettingsFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // The file has to be in place before the store is opened. It mixes one value the reader leaves
    // out with one it accepts.
    qv::test::putFile(folder.path() + QStringLiteral("/settings.ini"),
        "[appearance]\ntheme=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n[units]\nhorizontal=pt\n");
    const std::unique_ptr<QSettings> settings = qv::services::AppPaths::settings();
    EXPECT_FALSE(settings->contains(QStringLiteral("appearance/theme")));
    // Leaving a value out does not count as a format error, so callers see a normal store.
    EXPECT_EQ(settings->status(), QSettings::NoError);
    const qv::services::Preferences preferences;
    // With the key unset, theme() falls back to "dark"; the units below come from the same file
    // and are still read.
    EXPECT_EQ(preferences.theme(), QStringLiteral("dark"));
    EXPECT_EQ(preferences.horizontalUnits(), qv::core::Unit::pt);
    // Writing keeps every readable key and drops the unreadable one.
    settings->setValue(QStringLiteral("units/vertical"), QStringLiteral("in"));
    // Writes the change to disk now, while the store is still open; otherwise the file read next
    // could be the old one.
    settings->sync();
    EXPECT_EQ(comparable(readByProgram(qv::test::contentsOf(folder.path() + QStringLiteral("/settings.ini")))),
        (QMap<QString, QVariant> { { QStringLiteral("units/horizontal"), QStringLiteral("pt") },
            { QStringLiteral("units/vertical"), QStringLiteral("in") } }));
}

TEST(SettingsFile, AFileLargerThanAnyTheProgramWritesIsNotRead)
{
    // The text is the limit plus the 14 bytes of these two lines. The semicolons form one long
    // comment, so the content is valid INI and size is the only ground for refusal.
    QByteArray text = "[a]\nkey=value\n";
    text += QByteArray(qv::services::kMaxSettingsFileBytes, ';');
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    EXPECT_FALSE(readSettingsFile(buffer, map));
    // The readable key at the front must not reach the map: a refused file yields nothing, not a
    // part.
    EXPECT_TRUE(map.isEmpty());
}

} // namespace
