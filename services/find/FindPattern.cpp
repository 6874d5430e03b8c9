#include "services/find/FindPattern.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace qv::services {

namespace {

/// One code: the character after "^" or "~", and what it stands for.
struct FindCode
{
    char16_t code;
    char16_t character; ///< 0 when `pattern` holds a pattern of its own
    const char* pattern;
};

/// Caret codes of literal find text.
constexpr std::array<FindCode, 18> kCaretFindCodes { {
    { u'p', 0x2029, nullptr }, // end of paragraph
    { u'n', 0x2028, nullptr }, // forced line break
    { u't', 0, "\\t" },
    { u'?', 0, "[^\\x{2029}\\x{2028}\\x{fffc}]" }, // any character but breaks and object markers
    { u'9', 0, "\\d" },
    { u'$', 0, "\\p{L}" },
    { u'w', 0, "[\\t \\x{00a0}\\x{2002}-\\x{200a}\\x{202f}\\x{3000}]" }, // any white space
    { u'_', 0x2014, nullptr }, // em dash
    { u'm', 0x2014, nullptr }, // em dash
    { u'=', 0x2013, nullptr }, // en dash
    { u'>', 0x2002, nullptr }, // en space
    { u's', 0x00A0, nullptr }, // nonbreaking space
    { u'-', 0x00AD, nullptr }, // discretionary hyphen
    { u'~', 0x2011, nullptr }, // nonbreaking hyphen
    { u'#', 0xE010, nullptr }, // current page number
    { u'x', 0xE013, nullptr }, // section marker
    { u'a', 0xFFFC, nullptr }, // object marker
    { u'^', 0, "\\^" },
} };

/// Tilde codes of find patterns.
constexpr std::array<FindCode, 9> kTildeFindCodes { {
    { u'_', 0x2014, nullptr }, // em dash
    { u'=', 0x2013, nullptr }, // en dash
    { u'm', 0x2003, nullptr }, // em space
    { u'>', 0x2002, nullptr }, // en space
    { u'S', 0x00A0, nullptr }, // nonbreaking space
    { u'-', 0x00AD, nullptr }, // discretionary hyphen
    { u'~', 0x2011, nullptr }, // nonbreaking hyphen
    { u'#', 0xE010, nullptr }, // current page number
    { u'a', 0xFFFC, nullptr }, // object marker
} };

/// Caret codes of change text, each one character.
constexpr std::array<FindCode, 13> kCaretChangeCodes { {
    { u'p', 0x2029, nullptr },
    { u'n', 0x2028, nullptr },
    { u't', 0x0009, nullptr },
    { u'_', 0x2014, nullptr },
    { u'm', 0x2014, nullptr },
    { u'=', 0x2013, nullptr },
    { u'>', 0x2002, nullptr },
    { u's', 0x00A0, nullptr },
    { u'-', 0x00AD, nullptr },
    { u'~', 0x2011, nullptr },
    { u'#', 0xE010, nullptr },
    { u'x', 0xE013, nullptr },
    { u'^', u'^', nullptr },
} };

/// A paragraph end and a forced line break as find patterns write them ("\r", "\n").
constexpr char16_t kPatternParagraphEnd = 0x2029;
constexpr char16_t kPatternLineBreak = 0x2028;

template<size_t N>
const FindCode* findCode(const std::array<FindCode, N>& table, QChar code)
{
    const auto it = std::find_if(table.begin(), table.end(), [code](const FindCode& entry) {
        return entry.code == code.unicode();
    });
    return it == table.end() ? nullptr : &*it;
}

QString findCodePattern(const FindCode& code)
{
    return code.pattern ? QString::fromLatin1(code.pattern) : codePointPattern(code.character);
}

/// Literal text as a pattern, each character but ASCII letters, digits and "_" escaped. NUL is
/// written as a code point: the engine's own "\0" would take a digit after it into an octal number.
void appendLiteral(QString& pattern, QStringView literal)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i <= literal.size(); ++i) {
        if (i < literal.size() && literal.at(i) != QChar(u'\0'))
            continue;
        pattern += QRegularExpression::escape(literal.mid(from, i - from));
        if (i < literal.size())
            pattern += codePointPattern(0);
        from = i + 1;
    }
}

QString textModePattern(const QString& findText)
{
    QString pattern;
    QString literal;
    for (qsizetype i = 0; i < findText.size(); ++i) {
        const FindCode* code
            = findText.at(i) == u'^' && i + 1 < findText.size() ? findCode(kCaretFindCodes, findText.at(i + 1)) : nullptr;
        if (!code) {
            literal += findText.at(i);
            continue;
        }
        appendLiteral(pattern, literal);
        literal.clear();
        pattern += findCodePattern(*code);
        ++i;
    }
    appendLiteral(pattern, literal);
    return pattern;
}

QString grepModePattern(const QString& findText)
{
    QString pattern;
    for (qsizetype i = 0; i < findText.size(); ++i) {
        const QChar c = findText.at(i);
        const bool hasNext = i + 1 < findText.size();
        if (c == u'\\' && hasNext) {
            const QChar next = findText.at(i + 1);
            if (next == u'r')
                pattern += codePointPattern(kPatternParagraphEnd);
            else if (next == u'n')
                pattern += codePointPattern(kPatternLineBreak);
            else
                pattern += QStringView(findText).mid(i, 2);
            ++i;
        } else if (const FindCode* code = c == u'~' && hasNext ? findCode(kTildeFindCodes, findText.at(i + 1)) : nullptr) {
            pattern += findCodePattern(*code);
            ++i;
        } else {
            pattern += c;
        }
    }
    return pattern;
}

/// What every compiled pattern starts with: the step, depth and heap limits (start-of-pattern
/// settings can only lower the engine's own limits, so a pattern cannot raise them again), and
/// every Unicode line end, U+2029 and U+2028 included, as a line end for "^", "$" and ".".
/// Matches are never empty: an empty match is never a result, and skipping them inside the engine
/// spares a call per position.
QString limitPrefix(int matchLimit, int depthLimit)
{
    return QStringLiteral("(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%2)(*LIMIT_HEAP=%3)(*NOTEMPTY)")
        .arg(std::max(1, matchLimit))
        .arg(std::max(1, depthLimit))
        .arg(kFindHeapLimitKiB);
}

QString findPatternText(const char* text)
{
    return QCoreApplication::translate("qv::services::FindChange", text);
}

} // namespace

QString caretWildcard(QChar code)
{
    const FindCode* entry = findCode(kCaretFindCodes, code);
    return entry ? findCodePattern(*entry) : QString();
}

QString codePointPattern(char16_t c)
{
    return QStringLiteral("\\x{%1}").arg(uint(c), 4, 16, QChar(u'0'));
}

FindPattern buildFindPattern(
    const QString& findText, bool grep, bool matchCase, bool wholeWord, const FindLimits& limits, QString* error)
{
    QString body = grep ? grepModePattern(findText) : textModePattern(findText);
    if (wholeWord && !body.isEmpty())
        body = QStringLiteral("(?<![\\p{L}\\p{N}_])(?:%1)(?![\\p{L}\\p{N}_])").arg(body);
    FindPattern result;
    result.pattern = kAnyLineEnd + body;

    QRegularExpression::PatternOptions options
        = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    if (!matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    const QString windowedPrefix = limitPrefix(std::min(limits.matchLimit, kWindowMatchLimit), limits.depthLimit);
    result.windowed = QRegularExpression(windowedPrefix + result.pattern, options);
    result.anchored = QRegularExpression(limitPrefix(limits.matchLimit, limits.depthLimit) + result.pattern, options);
    if (!result.windowed.isValid() && error) {
        const qsizetype prefixLength = windowedPrefix.size() + kAnyLineEnd.size();
        *error = findPatternText("The search pattern is not valid: %1 (at position %2).")
                     .arg(result.windowed.errorString())
                     .arg(std::max<qsizetype>(0, result.windowed.patternErrorOffset() - prefixLength));
    }
    return result;
}

bool expandChangeText(
    const QString& changeText, bool grep, const QStringList& captures, qsizetype maxLength, QString* out)
{
    out->clear();
    for (qsizetype i = 0; i < changeText.size() && out->size() <= maxLength; ++i) {
        const QChar c = changeText.at(i);
        const bool hasNext = i + 1 < changeText.size();
        const QChar next = hasNext ? changeText.at(i + 1) : QChar();
        if (c == u'^' && hasNext) {
            if (const FindCode* code = findCode(kCaretChangeCodes, next)) {
                *out += QChar(code->character);
                ++i;
                continue;
            }
        } else if (grep && c == u'$' && hasNext && (next.isDigit() || next == u'$')) {
            if (next == u'$')
                *out += u'$';
            else
                *out += captures.value(next.digitValue());
            ++i;
            continue;
        } else if (grep && c == u'\\' && hasNext) {
            const char16_t escaped = next == u'$' ? u'$'
                : next == u'\\'                   ? u'\\'
                : next == u'n'                    ? kPatternLineBreak
                : next == u'r'                    ? kPatternParagraphEnd
                : next == u't'                    ? u'\t'
                                                  : 0;
            if (escaped) {
                *out += QChar(escaped);
                ++i;
                continue;
            }
        }
        *out += c;
    }
    return out->size() <= maxLength;
}

} // namespace qv::services
