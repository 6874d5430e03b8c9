#include "color/Profile.h"
#include "color/Profile_p.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::color {

namespace {

QString trProfile(const char* text)
{
    return QCoreApplication::translate("qv::color::Profile", text);
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

/// One header signature and the value it stands for.
template<typename Value>
struct SignatureName
{
    cmsUInt32Number signature;
    Value value;
};

/// The value a header signature stands for; `fallback` for signatures not in the table. The
/// signature comes as a plain number: a header may hold any 32 bits, which Little CMS's
/// signature enums cannot all represent.
template<typename Value, std::size_t N>
Value lookUp(const SignatureName<Value> (&table)[N], cmsUInt32Number signature, Value fallback)
{
    for (const auto& entry : table) {
        if (entry.signature == signature)
            return entry.value;
    }
    return fallback;
}

constexpr SignatureName<Profile::Space> kSpaces[] = {
    {cmsSigRgbData, Profile::Space::rgb},
    {cmsSigCmykData, Profile::Space::cmyk},
    {cmsSigGrayData, Profile::Space::gray},
    {cmsSigLabData, Profile::Space::lab},
};

constexpr SignatureName<Profile::DeviceClass> kClasses[] = {
    {cmsSigInputClass, Profile::DeviceClass::input},
    {cmsSigDisplayClass, Profile::DeviceClass::display},
    {cmsSigOutputClass, Profile::DeviceClass::output},
    {cmsSigLinkClass, Profile::DeviceClass::link},
    {cmsSigAbstractClass, Profile::DeviceClass::abstract},
    {cmsSigColorSpaceClass, Profile::DeviceClass::colorSpace},
    {cmsSigNamedColorClass, Profile::DeviceClass::namedColor},
};

/// Closes a file descriptor when it goes.
struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Reads a regular file of at most Profile::kMaxFileSize bytes. Opening does not block (a FIFO
/// would wait for a writer), and the read stops past the limit, so a device, a FIFO or a file
/// that grows while it is read cannot hang or exhaust memory.
bool readProfileFile(const QString& path, QByteArray* bytes, QString* error)
{
    const auto openError = [&](const QString& reason) {
        setError(error, trProfile("The profile \"%1\" could not be opened: %2").arg(path, reason));
        return false;
    };
    const auto tooLarge = [&] {
        setError(error, trProfile("\"%1\" is too large to be an ICC profile.").arg(path));
        return false;
    };
    FileDescriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        return openError(qt_error_string(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return openError(qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return openError(trProfile("It is not a regular file."));
    if (info.st_size > Profile::kMaxFileSize)
        return tooLarge();
    bytes->resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    while (filled < bytes->size()) {
        const ssize_t n = ::read(file.fd, bytes->data() + filled, size_t(bytes->size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return openError(qt_error_string(errno));
        if (n == 0)
            break;
        filled += n;
        // The file grew since it was measured: read on only while it stays within the limit.
        if (filled == bytes->size() && filled <= Profile::kMaxFileSize)
            bytes->resize(qMin<qsizetype>(filled * 2, Profile::kMaxFileSize + 1));
    }
    if (filled > Profile::kMaxFileSize)
        return tooLarge();
    bytes->truncate(filled);
    return true;
}

/// A built-in profile's bytes wrapped as a profile; null when Little CMS could not make it.
Profile builtIn(cmsHPROFILE handle, const char* description)
{
    detail::ProfileHandle owner(handle);
    if (!handle)
        return {};
    detail::setProfileDescription(handle, description);
    return Profile::fromData(detail::profileBytes(handle));
}

} // namespace

namespace detail {

ProfileHandle openProfile(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return ProfileHandle(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

QString profileDescription(cmsHPROFILE handle)
{
    const cmsUInt32Number size = cmsGetProfileInfo(handle, cmsInfoDescription, "en", "US", nullptr, 0);
    if (size < sizeof(wchar_t))
        return {};
    // Room for the text plus a terminator in whole wide characters, whatever their width.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, 0);
    cmsGetProfileInfo(handle, cmsInfoDescription, "en", "US", buffer.data(),
        cmsUInt32Number((buffer.size() - 1) * sizeof(wchar_t)));
    QString text;
    for (const wchar_t unit : buffer) {
        if (unit == 0)
            break;
        auto code = char32_t(unit);
        // Version-2 descriptions are widened from plain char, so Latin-1 letters arrive sign
        // extended (0xE9 as 0xFFFFFFE9).
        if (code >= 0xFFFFFF80u)
            code &= 0xFFu;
        if (code > 0x10FFFF)
            code = QChar::ReplacementCharacter;
        // Code units below 0x10000 go in as they are, so UTF-16 surrogate pairs stay pairs.
        if (code < 0x10000)
            text.append(QChar(char16_t(code)));
        else
            text.append(QChar::fromUcs4(code));
    }
    return text.trimmed();
}

QByteArray profileBytes(cmsHPROFILE handle)
{
    // 1 January 2026, 00:00:00 as an ICC dateTimeNumber.
    static constexpr unsigned char kFixedDate[12] = {0x07, 0xEA, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    static constexpr int kDateOffset = 24;
    static constexpr int kProfileIdOffset = 84;
    static constexpr int kProfileIdSize = 16;
    cmsSetProfileVersion(handle, 2.1);
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(handle, nullptr, &size) || size < Profile::kMinSize)
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    if (!cmsSaveProfileToMem(handle, bytes.data(), &size))
        return {};
    std::memcpy(bytes.data() + kDateOffset, kFixedDate, sizeof kFixedDate);
    std::memset(bytes.data() + kProfileIdOffset, 0, kProfileIdSize);
    return bytes;
}

bool setProfileDescription(cmsHPROFILE handle, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    if (!mlu)
        return false;
    const bool ok = cmsMLUsetASCII(mlu, "en", "US", text)
        && cmsWriteTag(handle, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return ok;
}

} // namespace detail

Profile Profile::fromData(const QByteArray& bytes, QString* error)
{
    setError(error, {});
    if (bytes.size() < kMinSize) {
        setError(error, trProfile("The data is too short to be an ICC profile."));
        return {};
    }
    const detail::ProfileHandle handle = detail::openProfile(bytes);
    if (!handle) {
        setError(error, trProfile("The data is not a readable ICC profile."));
        return {};
    }
    auto data = std::make_shared<Data>();
    data->bytes = bytes;
    data->id = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    data->description = detail::profileDescription(handle.get());
    data->colorSpace = lookUp(kSpaces, cmsUInt32Number(cmsGetColorSpace(handle.get())), Space::unknown);
    data->deviceClass = lookUp(kClasses, cmsUInt32Number(cmsGetDeviceClass(handle.get())), DeviceClass::unknown);
    data->version = cmsGetProfileVersion(handle.get());
    return Profile(std::move(data));
}

Profile Profile::fromFile(const QString& path, QString* error)
{
    setError(error, {});
    QByteArray bytes;
    if (!readProfileFile(path, &bytes, error))
        return {};
    const Profile read = fromData(bytes, error);
    if (read.isNull())
        return {};
    auto data = std::make_shared<Data>(*read.m_data);
    const QFileInfo info(path);
    data->path = info.absoluteFilePath();
    if (data->description.isEmpty())
        data->description = info.completeBaseName();
    return Profile(std::move(data));
}

Profile Profile::fromImage(const QImage& image)
{
    if (image.isNull() || !image.colorSpace().isValid())
        return {};
    return fromData(image.colorSpace().iccProfile());
}

Profile Profile::sRGB()
{
    static const Profile profile = builtIn(cmsCreate_sRGBProfile(), kSrgbDescription);
    return profile;
}

Profile Profile::gray()
{
    static const Profile profile = [] {
        static constexpr double kGamma = 2.2;
        cmsToneCurve* curve = cmsBuildGamma(nullptr, kGamma);
        if (!curve)
            return Profile();
        cmsHPROFILE handle = cmsCreateGrayProfile(cmsD50_xyY(), curve);
        cmsFreeToneCurve(curve);
        return builtIn(handle, kGrayDescription);
    }();
    return profile;
}

QByteArray Profile::data() const
{
    return m_data ? m_data->bytes : QByteArray();
}

QString Profile::id() const
{
    return m_data ? m_data->id : QString();
}

QString Profile::description() const
{
    return m_data ? m_data->description : QString();
}

QString Profile::path() const
{
    return m_data ? m_data->path : QString();
}

Profile::Space Profile::colorSpace() const
{
    return m_data ? m_data->colorSpace : Space::unknown;
}

Profile::DeviceClass Profile::deviceClass() const
{
    return m_data ? m_data->deviceClass : DeviceClass::unknown;
}

double Profile::version() const
{
    return m_data ? m_data->version : 0.0;
}

int Profile::majorVersion() const
{
    // The small nudge keeps 4.0 reported as 3.9999999 from becoming 3.
    static constexpr double kRoundingNudge = 0.000001;
    return m_data ? int(m_data->version + kRoundingNudge) : 0;
}

QString Profile::fileName() const
{
    return m_data && !m_data->path.isEmpty() ? QFileInfo(m_data->path).fileName() : QString();
}

} // namespace qv::color
