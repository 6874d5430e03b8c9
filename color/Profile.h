#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QImage;

namespace qv::color {

/// One ICC profile: the bytes as read, checked by Little CMS, identified by the MD5 of the
/// bytes. Immutable and cheap to copy; copies share the data, so profiles cross threads freely.
/// A default-constructed profile is null.
class Profile
{
public:
    /// Data colour space of a profile.
    enum class Space { unknown, rgb, cmyk, gray, lab };
    /// ICC device class of a profile.
    enum class DeviceClass { unknown, input, display, output, link, abstract, colorSpace, namedColor };

    /// What a profile holds; never changed after creation.
    struct Data
    {
        QByteArray bytes;        ///< the ICC profile exactly as read or built
        QString id;              ///< lower-case hexadecimal MD5 of `bytes`
        QString description;     ///< the profile description, else the file's base name
        QString path;            ///< absolute path of the file read; empty for bytes
        Space colorSpace = Space::unknown;               ///< data colour space
        DeviceClass deviceClass = DeviceClass::unknown;  ///< ICC device class
        double version = 0;      ///< ICC version as Little CMS reports it (2.1, 4.3)
    };

    /// Data of fewer bytes than the ICC header is never a profile.
    static constexpr qsizetype kMinSize = 128;
    /// Largest profile file read (64 MiB); real profiles are far smaller.
    static constexpr qint64 kMaxFileSize = 67108864;
    /// Description of the built-in sRGB profile.
    static constexpr const char* kSrgbDescription = "sRGB IEC61966-2.1";
    /// Description of the built-in gray profile.
    static constexpr const char* kGrayDescription = "Generic Gray Gamma 2.2";

    /// A null profile.
    Profile() = default;

    /// Builds a profile from ICC bytes; a null profile and a message in `error` on failure.
    static Profile fromData(const QByteArray& bytes, QString* error = nullptr);
    /// Reads a regular file of at most kMaxFileSize bytes and builds a profile that records the path.
    static Profile fromFile(const QString& path, QString* error = nullptr);
    /// The profile of the image's colour space; null for a null image or an invalid colour space.
    static Profile fromImage(const QImage& image);
    /// The built-in sRGB profile, made once per process.
    static Profile sRGB();
    /// The built-in gray profile (gamma 2.2, D50), made once per process.
    static Profile gray();

    /// The ICC bytes; empty when null.
    QByteArray data() const;
    /// Lower-case hexadecimal MD5 of the bytes; empty when null.
    QString id() const;
    /// The description; empty when null.
    QString description() const;
    /// Absolute path of the file read; empty for profiles made from bytes.
    QString path() const;
    /// Data colour space; unknown when null.
    Space colorSpace() const;
    /// Device class; unknown when null.
    DeviceClass deviceClass() const;
    /// ICC version; 0 when null.
    double version() const;
    /// The major ICC version (2 or 4); 0 when null.
    int majorVersion() const;
    /// File name part of the recorded path; empty when there is no path.
    QString fileName() const;
    /// True for a profile without data.
    bool isNull() const { return !m_data; }

    /// Equal when the ids are equal; two null profiles are equal.
    friend bool operator==(const Profile& a, const Profile& b) { return a.id() == b.id(); }

private:
    explicit Profile(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

} // namespace qv::color
