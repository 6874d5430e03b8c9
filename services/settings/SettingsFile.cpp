#include "services/settings/SettingsFile.h"

#include <QFile>
#include <QIODevice>
#include <QMap>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <optional>
#include <utility>

namespace qv::services {

using namespace Qt::StringLiterals;

namespace {

/// The file suffix of the settings stores outside a settings folder: Qt's native one on Linux,
/// so that the store is the file it always was.
constexpr char kSettingsSuffix[] = "conf";

/// The prefixes of the values Qt writes for bytes, strings holding a NUL, and nothing.
constexpr QLatin1StringView kBytesForm = "@ByteArray("_L1;
constexpr QLatin1StringView kStringForm = "@String("_L1;
constexpr QLatin1StringView kInvalidForm = "@Invalid()"_L1;
/// The values Qt rebuilds as something else than text: serialized variants and dates (through
/// QDataStream, with its reservations), rectangles, sizes and points. None of them is a setting
/// of this program; each is left out as unset.
constexpr std::array kRefusedForms { "@Variant("_L1, "@DateTime("_L1, "@Rect("_L1, "@Size("_L1, "@Point("_L1 };
/// The sections Qt writes for keys without a group, and for a group named "general" in any case.
constexpr QLatin1StringView kGeneralSection = "general"_L1;
constexpr QLatin1StringView kEscapedGeneralSection = "%general"_L1;
constexpr QLatin1StringView kGeneralGroup = "General"_L1;

/// The backslash escapes of a value and the characters they stand for.
constexpr std::array<std::pair<char, char16_t>, 11> kValueEscapes { {
    { 'a', u'\a' },
    { 'b', u'\b' },
    { 'f', u'\f' },
    { 'n', u'\n' },
    { 'r', u'\r' },
    { 't', u'\t' },
    { 'v', u'\v' },
    { '"', u'"' },
    { '?', u'?' },
    { '\'', u'\'' },
    { '\\', u'\\' },
} };

// ---- Reading ----

/// The value of `c` as a digit of `base` (8 or 16); -1 when it is none.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

/// True for the blanks that separate lines and surround keys.
bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// One logical line: where it starts, how long it is, and where its first '=' outside quotes is
/// (-1 when none).
struct IniLine
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

/// The next logical line of `data` from `pos`, as Qt's INI reader cuts it: blank lines and lines
/// starting with ';' are passed over, a backslash carries the next character (a line end too), a
/// quoted part runs across line ends, and an unquoted ';' ends the line. Moves `pos` past it;
/// none at the end of the data.
std::optional<IniLine> nextLine(QByteArrayView data, qsizetype& pos)
{
    const qsizetype size = data.size();
    IniLine line;
    bool inQuotes = false;
    line.start = pos;
    while (line.start < size && isLineSpace(data[line.start]))
        ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == line.start + 1) {
                // A comment: the rest of the line, then the blanks after it.
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isLineSpace(data[i]))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.length = i - line.start;
    if (line.length <= 0)
        return std::nullopt;
    return line;
}

/// The key (or section) that `bytes` escape: "\\" stands for "/", "%XX" and "%UXXXX" for the
/// character of that code; anything else is taken as it is.
QString unescapeKey(QByteArrayView bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    QString key;
    key.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar c = decoded.at(i);
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            key += c;
            ++i;
            continue;
        }
        const bool wide = decoded.at(i + 1) == u'U';
        const qsizetype first = wide ? i + 2 : i + 1;
        const qsizetype digits = wide ? 4 : 2;
        char16_t code = 0;
        bool ok = first + digits <= decoded.size();
        for (qsizetype d = 0; ok && d < digits; ++d) {
            const QChar digit = decoded.at(first + d);
            const int value = digit.unicode() < 0x80 ? digitValue(char(digit.unicode()), 16) : -1;
            ok = value >= 0;
            code = char16_t(code * 16 + value);
        }
        if (!ok) {
            key += u'%';
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

/// Removes the blanks at the end of `text` from `limit` on: those typed or escaped before it stay.
void chopTrailingBlanks(QString& text, qsizetype limit)
{
    qsizetype n = text.size();
    while (n > limit && (text.at(n - 1) == u' ' || text.at(n - 1) == u'\t'))
        --n;
    text.truncate(n);
}

/// A value's text after the '=', unescaped: one string, or a list when an unquoted comma parts it.
struct ValueText
{
    QString text; ///< the value, or the list's last item
    QStringList items; ///< the list's items before the last
    bool isList = false;
};

/// Reads the numeric escape at `i` of `bytes` (digits of `base` as long as they come, on `code`)
/// and appends its character; true when it ran to the end of the bytes.
bool readNumericEscape(QByteArrayView bytes, qsizetype& i, char16_t code, int base, QString& text)
{
    while (i < bytes.size()) {
        const int digit = digitValue(bytes[i], base);
        if (digit < 0) {
            text += QChar(code);
            return false;
        }
        code = char16_t(code * base + digit);
        ++i;
    }
    text += QChar(code);
    return true;
}

/// The value `bytes` escape, as Qt's INI reader reads it: leading blanks and unquoted trailing ones
/// dropped, backslash escapes (named, "\\x" hexadecimal, octal, a line end carried over), quotes
/// that keep commas and blanks, and unquoted commas between the items of a list.
ValueText unescapeValue(QByteArrayView bytes)
{
    ValueText value;
    QString& text = value.text;
    // A value's first character may be U+FEFF: the decoder keeps it rather than taking it for a
    // byte-order mark (which the file's first bytes alone may be).
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype size = bytes.size();
    bool inQuotes = false;
    bool quoted = false;
    bool chopAtEnd = true;
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
        chopLimit = text.size();
    };
    skipBlanks();
    while (i < size) {
        const char c = bytes[i];
        if (c == '\\') {
            ++i;
            if (i >= size) {
                chopAtEnd = false;
                break;
            }
            const char escaped = bytes[i++];
            const auto named = std::find_if(kValueEscapes.begin(), kValueEscapes.end(),
                [escaped](const std::pair<char, char16_t>& entry) { return entry.first == escaped; });
            if (named != kValueEscapes.end()) {
                text += QChar(named->second);
            } else if (escaped == 'x') {
                if (i >= size) {
                    chopAtEnd = false;
                    break;
                }
                if (digitValue(bytes[i], 16) >= 0 && readNumericEscape(bytes, i, 0, 16, text)) {
                    chopAtEnd = false;
                    break;
                }
            } else if (const int octal = digitValue(escaped, 8); octal >= 0) {
                if (readNumericEscape(bytes, i, char16_t(octal), 8, text)) {
                    chopAtEnd = false;
                    break;
                }
            } else if (escaped == '\n' || escaped == '\r') {
                if (i < size && (bytes[i] == '\n' || bytes[i] == '\r') && bytes[i] != escaped)
                    ++i;
            }
            // Any other escaped character is dropped.
            chopLimit = text.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingBlanks(text, chopLimit);
            value.isList = true;
            value.items.append(std::exchange(text, QString()));
            quoted = false;
            ++i;
            skipBlanks();
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && bytes[end] != '\\' && bytes[end] != '"' && bytes[end] != ',')
            ++end;
        text += fromUtf8(bytes.sliced(i, end - i));
        i = end;
    }
    if (chopAtEnd && !quoted)
        chopTrailingBlanks(text, chopLimit);
    return value;
}

/// The setting one string stands for, as Qt reads it: bytes, a string holding a NUL, nothing
/// (invalid), or the string itself with a doubled leading '@' halved; none for a form of another
/// type, which is left out.
std::optional<QVariant> settingFromText(const QString& text)
{
    if (!text.startsWith(u'@'))
        return QVariant(text);
    if (text.endsWith(u')')) {
        if (text.startsWith(kBytesForm))
            return QVariant(QStringView(text).sliced(kBytesForm.size()).chopped(1).toLatin1());
        if (text.startsWith(kStringForm))
            return QVariant(text.sliced(kStringForm.size()).chopped(1));
        if (text == kInvalidForm)
            return QVariant();
        for (const QLatin1StringView form : kRefusedForms) {
            if (text.startsWith(form))
                return std::nullopt;
        }
    }
    if (text.startsWith("@@"_L1))
        return QVariant(text.sliced(1));
    return QVariant(text);
}

/// The setting a list stands for: a list of strings, with each doubled leading '@' halved; or, when
/// an item holds another form, a list of each item's setting; none when one is of a refused form.
std::optional<QVariant> settingFromList(const QStringList& items)
{
    const bool plain = std::none_of(items.begin(), items.end(),
        [](const QString& item) { return item.startsWith(u'@') && (item.size() < 2 || item.at(1) != u'@'); });
    if (plain) {
        QStringList strings = items;
        for (QString& item : strings) {
            if (item.startsWith(u'@'))
                item.remove(0, 1);
        }
        return QVariant(strings);
    }
    QVariantList values;
    values.reserve(items.size());
    for (const QString& item : items) {
        std::optional<QVariant> setting = settingFromText(item);
        if (!setting)
            return std::nullopt;
        values.append(std::move(*setting));
    }
    return QVariant(values);
}

/// The group prefix a section line names: empty for "[General]", "General/" for "[%General]" in
/// any case (Qt writes a group named "general" in any case so, and the program keeps such keys
/// under "General"), else the unescaped name and "/".
QString sectionPrefix(QByteArrayView line)
{
    qsizetype close = line.indexOf(']');
    if (close < 0)
        close = line.size();
    const QByteArrayView name = line.first(close).sliced(1).trimmed();
    if (name.compare(kGeneralSection, Qt::CaseInsensitive) == 0)
        return {};
    if (name.compare(kEscapedGeneralSection, Qt::CaseInsensitive) == 0)
        return kGeneralGroup + u'/';
    return unescapeKey(name) + u'/';
}

/// `key` as the settings store looks keys up: no empty group names, so no leading, trailing or
/// doubled "/". (A key written otherwise could never be read, and its "/" at the end would escape
/// the "=" after it when written again.)
QString normalizedKey(const QString& key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

/// Every setting of the INI text `data` into `map`; a later key of the same name wins.
void parseSettings(QByteArrayView data, QSettings::SettingsMap& map)
{
    if (data.startsWith("\xef\xbb\xbf"))
        data = data.sliced(3);
    QString prefix;
    qsizetype pos = 0;
    while (const std::optional<IniLine> found = nextLine(data, pos)) {
        const QByteArrayView line = data.sliced(found->start, found->length);
        if (line.startsWith('[')) {
            prefix = sectionPrefix(line);
            continue;
        }
        if (found->equals < 0)
            continue;
        const qsizetype equals = found->equals - found->start;
        const QString key = normalizedKey(prefix + unescapeKey(line.first(equals).trimmed()));
        if (key.isEmpty())
            continue;
        const ValueText text = unescapeValue(line.sliced(equals + 1));
        const std::optional<QVariant> setting
            = text.isList ? settingFromList(text.items + QStringList { text.text }) : settingFromText(text.text);
        if (setting)
            map.insert(key, *setting);
        else
            map.remove(key);
    }
}

// ---- Writing ----

/// True for the characters a key keeps as they are.
bool isPlainKeyCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'-' || c == u'.';
}

/// `key` escaped as Qt escapes keys and sections: "/" as "\\", other characters beyond letters,
/// digits, "_", "-" and "." as "%XX" (up to U+00FF) or "%UXXXX".
QByteArray escapeKey(const QString& key)
{
    QByteArray escaped;
    escaped.reserve(key.size());
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            escaped += '\\';
        else if (isPlainKeyCharacter(c))
            escaped += char(c);
        else if (c <= 0xFF)
            escaped += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            escaped += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return escaped;
}

/// True for the characters "\\x" escapes may not be followed by unescaped.
bool isHexCharacter(char16_t c)
{
    return c < 0x80 && digitValue(char(c), 16) >= 0;
}

/// `text` escaped as Qt escapes a value: control characters and quotes escaped with a backslash,
/// the rest in UTF-8 (bytes above 0x7E escaped too in the forms that hold bytes), and quoted when
/// it holds ';', ',' or '=' or starts or ends with a blank.
QByteArray escapeValue(const QString& text)
{
    const bool holdsBytes = text.startsWith(kBytesForm) || text.startsWith("@Variant("_L1);
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray escaped;
    escaped.reserve(text.size());
    bool needsQuotes = false;
    bool escapeNextHex = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        if (escapeNextHex && isHexCharacter(c)) {
            escaped += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextHex = false;
        switch (c) {
        case u'\0':
            escaped += "\\0";
            escapeNextHex = true;
            break;
        case u'\a':
            escaped += "\\a";
            break;
        case u'\b':
            escaped += "\\b";
            break;
        case u'\f':
            escaped += "\\f";
            break;
        case u'\n':
            escaped += "\\n";
            break;
        case u'\r':
            escaped += "\\r";
            break;
        case u'\t':
            escaped += "\\t";
            break;
        case u'\v':
            escaped += "\\v";
            break;
        case u'"':
        case u'\\':
            escaped += '\\';
            escaped += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && holdsBytes)) {
                escaped += "\\x" + QByteArray::number(c, 16);
                escapeNextHex = true;
            } else if (holdsBytes) {
                escaped += char(c);
            } else {
                escaped += toUtf8(QStringView(&qc, 1));
            }
        }
    }
    if (needsQuotes || (!escaped.isEmpty() && (escaped.front() == ' ' || escaped.back() == ' ')))
        return '"' + escaped + '"';
    return escaped;
}

/// The text Qt writes for one setting: bytes, nothing, and strings that start with '@' or hold a
/// NUL in their forms; numbers and booleans as their text, as every other value.
QString settingText(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::UnknownType)
        return kInvalidForm;
    if (type == QMetaType::QByteArray)
        return kBytesForm + QLatin1StringView(value.toByteArray()) + u')';
    QString text = value.toString();
    if (text.contains(QChar::Null))
        return kStringForm + text + u')';
    if (text.startsWith(u'@'))
        text.prepend(u'@');
    return text;
}

/// The escaped text of one setting: a list as its items' texts parted by ", " (an empty list as
/// "@Invalid()"), anything else as its own text.
QByteArray escapedSetting(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::QStringList && type != QMetaType::QVariantList)
        return escapeValue(settingText(value));
    const QVariantList items = value.toList();
    if (items.isEmpty())
        return kInvalidForm.toString().toLatin1();
    QByteArray escaped;
    for (const QVariant& item : items) {
        if (!escaped.isEmpty())
            escaped += ", ";
        escaped += escapeValue(settingText(item));
    }
    return escaped;
}

} // namespace

QSettings::Format settingsFileFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QLatin1String(kSettingsSuffix), readSettingsFile, writeSettingsFile);
    return format;
}

bool readSettingsFile(QIODevice& device, QSettings::SettingsMap& map)
{
    // A file says its size; a stream is read to one byte past the limit.
    const bool tooLarge = device.isSequential() ? false : device.size() - device.pos() > kMaxSettingsFileBytes;
    const QByteArray data = tooLarge ? QByteArray()
        : device.isSequential()      ? device.read(kMaxSettingsFileBytes + 1)
                                     : device.readAll();
    if (tooLarge || data.size() > kMaxSettingsFileBytes) {
        const auto* file = qobject_cast<const QFile*>(&device);
        qWarning("The settings file \"%s\" is larger than %lld bytes and is not read.",
            qUtf8Printable(file ? file->fileName() : QStringLiteral("?")), static_cast<long long>(kMaxSettingsFileBytes));
        return false;
    }
    parseSettings(data, map);
    return true;
}

bool writeSettingsFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    // The sections in name order (keys without a group first, under "[General]"), their keys in
    // name order.
    QMap<QString, QList<std::pair<QString, const QVariant*>>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        sections[section].append({ slash < 0 ? it.key() : it.key().mid(slash + 1), &it.value() });
    }
    QByteArray text;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        QByteArray name = escapeKey(section.key());
        if (name.isEmpty())
            name = "General";
        else if (name.compare(kGeneralSection, Qt::CaseInsensitive) == 0)
            name = "%General";
        if (!text.isEmpty())
            text += '\n';
        text += '[' + name + "]\n";
        for (const auto& [key, value] : section.value())
            text += escapeKey(key) + '=' + escapedSetting(*value) + '\n';
    }
    return device.write(text) == text.size();
}

} // namespace qv::services
