/*
 * Checks how a Profile is made from built-in definitions, bytes, images and files, and what it
 * answers about itself. Most inputs are made with Little CMS: a handle is created, its tags are
 * changed, detail::profileBytes() takes the bytes and the handle is closed before Profile reads
 * them. Other inputs are the built-in sRGB bytes, cut, patched or padded. The failure tests also
 * compare the error text, since the caller learns the reason only from there.
 */
#include "ColorTestSupport.h"

#include "color/Profile.h"
#include "color/Profile_p.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qv::color {
namespace {

using namespace Qt::StringLiterals;

// True only when the file opened and took all the bytes. It is closed on return, so a profile can
// be read from the path right after.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A version-2 sRGB profile whose description tag holds these raw text bytes.
QByteArray profileWithRawDescription(const QByteArray& text)
{
    // textDescriptionType: signature, reserved, ASCII count and text (with its terminator), then
    // an empty Unicode part, an empty ScriptCode part and its fixed 67-byte field.
    QByteArray tag("desc\0\0\0\0", 8);
    // The count includes the terminator and is stored with its highest byte first. The 12 bytes of
    // the Latin-1 test text give 13, written as 00 00 00 0D.
    const quint32 count = quint32(text.size() + 1);
    for (int shift = 24; shift >= 0; shift -= 8)
        tag.append(char((count >> shift) & 0xFF));
    tag.append(text).append('\0');
    // Zeros for the Unicode language code and count, the ScriptCode code and count, and the fixed
    // field: 78 bytes in all.
    tag.append(QByteArray(4 + 4 + 2 + 1 + 67, '\0'));
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    // The built-in description goes first: Little CMS would free the raw bytes as its own text.
    cmsWriteTag(h, cmsSigProfileDescriptionTag, nullptr);
    // Written raw, so the library does not convert the text and bytes above 127 reach the reader
    // as they are.
    cmsWriteRawTag(h, cmsSigProfileDescriptionTag, tag.constData(), cmsUInt32Number(tag.size()));
    const QByteArray bytes = detail::profileBytes(h);
    cmsCloseProfile(h);
    return bytes;
}

TEST(Profile, BuiltInProfilesAreFixedAndDescribed)
{
    const Profile srgb = Profile::sRGB();
    ASSERT_FALSE(srgb.isNull());
    EXPECT_EQ(srgb.description(), u"sRGB IEC61966-2.1");
    EXPECT_EQ(srgb.colorSpace(), Profile::Space::rgb);
    EXPECT_EQ(srgb.deviceClass(), Profile::DeviceClass::display);
    EXPECT_EQ(srgb.majorVersion(), 2);
    // An MD5 hash of 16 bytes, written as 32 hexadecimal digits.
    EXPECT_EQ(srgb.id().size(), 32);
    EXPECT_TRUE(srgb.path().isEmpty());
    EXPECT_TRUE(srgb.fileName().isEmpty());
    // The creation date and profile ID are fixed, so building it again gives the same bytes.
    cmsHPROFILE again = cmsCreate_sRGBProfile();
    detail::setProfileDescription(again, "sRGB IEC61966-2.1");
    EXPECT_EQ(detail::profileBytes(again), srgb.data());
    cmsCloseProfile(again);
    // Header bytes 24 to 35 hold the creation time as six 16-bit numbers, from year to second. A
    // clock value there would make the bytes differ from one run to the next.
    EXPECT_EQ(srgb.data().mid(24, 12), QByteArray::fromHex("07ea00010001000000000000"));

    const Profile gray = Profile::gray();
    ASSERT_FALSE(gray.isNull());
    EXPECT_EQ(gray.description(), u"Generic Gray Gamma 2.2");
    EXPECT_EQ(gray.colorSpace(), Profile::Space::gray);
    EXPECT_NE(gray, srgb);
    EXPECT_EQ(Profile::sRGB(), srgb);
}

// A default-constructed profile can be asked anything: it answers with unknown, zero or empty
// values, and equals any other one made that way, as the last check shows.
TEST(Profile, NullProfileAnswersEmpty)
{
    const Profile null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.colorSpace(), Profile::Space::unknown);
    EXPECT_EQ(null.deviceClass(), Profile::DeviceClass::unknown);
    EXPECT_EQ(null.version(), 0);
    EXPECT_EQ(null.majorVersion(), 0);
    EXPECT_TRUE(null.id().isEmpty());
    EXPECT_TRUE(null.description().isEmpty());
    EXPECT_TRUE(null.data().isEmpty());
    EXPECT_EQ(null, Profile());
}

// An ICC header is 128 bytes long, so 127 bytes fail the length check while 128 pass it and fail
// on reading. The cut profile has a whole header, but its tags lie past the 200 bytes kept.
TEST(Profile, FromDataRefusesShortAndUnreadableBytes)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "The data is too short to be an ICC profile."},
        {"127 bytes", QByteArray(127, 'x'), "The data is too short to be an ICC profile."},
        {"128 bytes not ICC", QByteArray(128, 'x'), "The data is not a readable ICC profile."},
        {"cut profile", Profile::sRGB().data().left(200), "The data is not a readable ICC profile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with text in it, to show that a failure replaces the message and, further down,
        // that a success clears it.
        QString error = QStringLiteral("stale");
        EXPECT_TRUE(Profile::fromData(c.bytes, &error).isNull());
        EXPECT_EQ(error, QString::fromLatin1(c.message));
    }
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(Profile::fromData(Profile::sRGB().data(), &error).isNull());
    EXPECT_TRUE(error.isEmpty());
}

TEST(Profile, FromDataReadsTheHeader)
{
    const Profile cmyk = Profile::fromData(test::testCmykProfileBytes());
    ASSERT_FALSE(cmyk.isNull());
    EXPECT_EQ(cmyk.colorSpace(), Profile::Space::cmyk);
    EXPECT_EQ(cmyk.deviceClass(), Profile::DeviceClass::output);
    EXPECT_EQ(cmyk.description(), u"Test CMYK");
    EXPECT_DOUBLE_EQ(cmyk.version(), 2.1);
    // The ID is the hash of the complete data, so profiles with the same bytes have the same ID
    // wherever they came from.
    EXPECT_EQ(cmyk.id(), QString::fromLatin1(QCryptographicHash::hash(cmyk.data(), QCryptographicHash::Md5).toHex()));

    // The null argument selects the D50 white point. The bytes are taken before the handle is
    // closed, so the profile does not depend on it.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const Profile labProfile = Profile::fromData(detail::profileBytes(lab));
    cmsCloseProfile(lab);
    EXPECT_EQ(labProfile.colorSpace(), Profile::Space::lab);
    EXPECT_EQ(labProfile.deviceClass(), Profile::DeviceClass::abstract);
}

TEST(Profile, UnknownColorSpaceSignatures)
{
    // The colour space at byte 16 may hold any 32 bits that Little CMS still opens.
    const QByteArray signatures[] = {QByteArray(4, char(0xFF)), QByteArray("YCbr")};
    for (const QByteArray& signature : signatures) {
        SCOPED_TRACE(signature.toHex().toStdString());
        QByteArray bytes = Profile::sRGB().data();
        // Bytes 16 to 19, replaced at equal length so that the tags stay where the header says.
        // Such a profile still loads, and only its colour space becomes unknown; the device class
        // is read as before.
        bytes.replace(16, 4, signature);
        const Profile p = Profile::fromData(bytes);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.colorSpace(), Profile::Space::unknown);
        EXPECT_EQ(p.deviceClass(), Profile::DeviceClass::display);
    }
}

TEST(Profile, VersionTwoDescriptionsKeepLatinOneLetters)
{
    // E9 and E8 are é and è in Latin-1 but no valid UTF-8 here, so decoding them as UTF-8 would
    // lose the letters. The two spaces at the end must be trimmed.
    const Profile p = Profile::fromData(profileWithRawDescription("Caf\xE9 cr\xE8me  "));
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.description(), QString::fromUtf8("Café crème"));
}

// An image without a colour space, like a null image, gives a null profile. Otherwise the profile
// holds exactly the bytes that Qt writes for the colour space.
TEST(Profile, FromImageTakesTheColorSpace)
{
    QImage image(2, 2, QImage::Format_RGB32);
    EXPECT_TRUE(Profile::fromImage(image).isNull());
    image.setColorSpace(QColorSpace::SRgb);
    const Profile p = Profile::fromImage(image);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.colorSpace(), Profile::Space::rgb);
    EXPECT_EQ(p.data(), image.colorSpace().iccProfile());
    EXPECT_TRUE(Profile::fromImage(QImage()).isNull());
}

class ProfileFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ProfileFileTest, ReadsFileWithPathAndBaseNameDescription)
{
    // A profile without description tag: the file's complete base name describes it.
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    // Writing a null pointer deletes the tag.
    cmsWriteTag(h, cmsSigProfileDescriptionTag, nullptr);
    const QByteArray bytes = detail::profileBytes(h);
    cmsCloseProfile(h);
    ASSERT_TRUE(writeFile(path("Foo.v2.icc"), bytes));
    QString error = QStringLiteral("stale");
    const Profile p = Profile::fromFile(path("Foo.v2.icc"), &error);
    ASSERT_FALSE(p.isNull()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // Only the last suffix is dropped, so the "v2" stays.
    EXPECT_EQ(p.description(), u"Foo.v2");
    EXPECT_EQ(p.path(), path("Foo.v2.icc"));
    EXPECT_EQ(p.fileName(), u"Foo.v2.icc");
    // Equality leaves the path and the description taken from it aside: the profile made from
    // bytes has neither.
    EXPECT_EQ(p, Profile::fromData(bytes));

    ASSERT_TRUE(writeFile(path("named.icc"), test::testCmykProfileBytes()));
    EXPECT_EQ(Profile::fromFile(path("named.icc")).description(), u"Test CMYK");
}

TEST_F(ProfileFileTest, SizeLimitIsSixtyFourMebibytes)
{
    // Padding after the tags is never read, so a real profile grown to the limit still opens.
    QByteArray bytes = Profile::sRGB().data();
    // Fills up to exactly kMaxFileSize, which is still accepted; the single byte appended below is
    // what goes over the limit.
    bytes.append(QByteArray(Profile::kMaxFileSize - bytes.size(), '\0'));
    ASSERT_TRUE(writeFile(path("limit.icc"), bytes));
    QString error;
    EXPECT_FALSE(Profile::fromFile(path("limit.icc"), &error).isNull()) << error.toStdString();

    bytes.append('\0');
    ASSERT_TRUE(writeFile(path("over.icc"), bytes));
    EXPECT_TRUE(Profile::fromFile(path("over.icc"), &error).isNull());
    EXPECT_EQ(error, QStringLiteral("\"%1\" is too large to be an ICC profile.").arg(path("over.icc")));
}

TEST_F(ProfileFileTest, RefusesWhatIsNotARegularFile)
{
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open would hang
    // the test here. "/dev/zero" is in the list because reading it never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.icc")).constData(), 0600), 0);
    const QString prefix = QStringLiteral("The profile \"%1\" could not be opened: ");
    const QString cases[] = {path("missing.icc"), path("pipe.icc"), dir.path(), QStringLiteral("/dev/zero")};
    for (const QString& p : cases) {
        SCOPED_TRACE(p.toStdString());
        QString error;
        EXPECT_TRUE(Profile::fromFile(p, &error).isNull());
        EXPECT_TRUE(error.startsWith(prefix.arg(p))) << error.toStdString();
        // Some reason must follow the prefix; its wording is left open.
        EXPECT_GT(error.size(), prefix.arg(p).size());
    }
    // A file that is a profile's bytes cut short reports the data message.
    ASSERT_TRUE(writeFile(path("short.icc"), QByteArray(100, 'x')));
    QString error;
    EXPECT_TRUE(Profile::fromFile(path("short.icc"), &error).isNull());
    EXPECT_EQ(error, u"The data is too short to be an ICC profile.");
}

} // namespace
} // namespace qv::color
