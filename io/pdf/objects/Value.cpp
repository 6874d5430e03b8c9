/*
 * Builds, edits, reads and tears down the values a PDF is made of, and spells numbers as PDF text.
 * The factories settle the bytes in `text` at construction, so code that handles a Number later
 * deals with its spelling and not with a double. Dictionary access is a linear search that acts on
 * the first entry with the key. Teardown works through an explicit list instead of recursion.
 */
#include "io/pdf/objects/Value.h"

#include <cmath>

namespace qv::io::pdf {

namespace {

constexpr double kIntegerTolerance = 1e-9; // closer than this to an integer is written as the integer
constexpr int kNumberDecimals = 6;
constexpr char16_t kFirstPlainUnit = 32; // text strings stay Latin-1 for printable ASCII only
constexpr char16_t kLastPlainUnit = 126;

Value valueWithText(Value::Kind kind, const QByteArray& text)
{
    Value v;
    v.kind = kind;
    v.text = text;
    return v;
}

/// Moves the arrays and dictionaries among a value's items and entries onto `pending`.
void moveNestedOut(Value& value, std::vector<Value>& pending)
{
    // Flat items stay behind: their own destructor returns at its first test, so destroying them
    // goes no deeper.
    for (Value& item : value.items) {
        if (!item.items.empty() || !item.entries.empty())
            pending.push_back(std::move(item));
    }
    for (Value::Entry& entry : value.entries) {
        if (!entry.second.items.empty() || !entry.second.entries.empty())
            pending.push_back(std::move(entry.second));
    }
}

} // namespace

Value::~Value()
{
    if (items.empty() && entries.empty())
        return;
    std::vector<Value> pending;
    moveNestedOut(*this, pending);
    while (!pending.empty()) {
        // Taken off the list before its children are pushed, since a push may reallocate `pending`
        // and leave a reference into it dangling.
        Value next = std::move(pending.back());
        pending.pop_back();
        moveNestedOut(next, pending); // `next` then holds only flat values
    }
}

Value Value::boolean(bool value) { return valueWithText(Bool, value ? "true" : "false"); }

Value Value::integer(qint64 value) { return valueWithText(Number, QByteArray::number(value)); }

Value Value::number(double value) { return valueWithText(Number, formatNumber(value)); }

Value Value::name(const QByteArray& bytes) { return valueWithText(Name, bytes); }

Value Value::string(const QByteArray& bytes, bool hex)
{
    Value v = valueWithText(String, bytes);
    v.hex = hex;
    return v;
}

Value Value::textString(const QString& text)
{
    bool plain = true;
    // One unit outside the range switches the whole string to UTF-16: a lone é (U+00E9) becomes FE
    // FF 00 E9.
    for (const QChar c : text)
        plain = plain && c.unicode() >= kFirstPlainUnit && c.unicode() <= kLastPlainUnit;
    if (plain)
        return string(text.toLatin1(), false);
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.append('\xFE').append('\xFF');
    for (const QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return string(bytes, true);
}

Value Value::array(std::vector<Value> items)
{
    Value v;
    v.kind = Array;
    v.items = std::move(items);
    return v;
}

Value Value::dictionary()
{
    Value v;
    v.kind = Dictionary;
    return v;
}

Value Value::reference(int number)
{
    Value v;
    v.kind = Reference;
    v.objectNumber = number;
    return v;
}

const Value* Value::get(const QByteArray& key) const
{
    for (const auto& entry : entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

Value* Value::get(const QByteArray& key) { return const_cast<Value*>(std::as_const(*this).get(key)); }

void Value::set(const QByteArray& key, Value value)
{
    // Appending may move the entries, so pointers from an earlier get must not be used after a
    // set.
    if (Value* existing = get(key))
        *existing = std::move(value);
    else
        entries.emplace_back(key, std::move(value));
}

void Value::remove(const QByteArray& key)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == key) {
            entries.erase(it);
            // The iterator is invalid after the erase. A later duplicate of the key stays, and get
            // then finds that one.
            return;
        }
    }
}

bool Value::isNumberArray(size_t n) const
{
    if (items.size() != n)
        return false;
    for (const Value& item : items) {
        if (item.kind != Number)
            return false;
    }
    return true;
}

QString Value::toText() const
{
    if (kind != String)
        return {};
    if (text.size() >= 2 && uchar(text[0]) == 0xFE && uchar(text[1]) == 0xFF) {
        QString result;
        result.reserve((text.size() - 2) / 2);
        // Takes whole pairs only, so an odd last byte is dropped: FE FF 00 41 42 reads as A.
        for (qsizetype i = 2; i + 1 < text.size(); i += 2)
            result.append(QChar(char16_t((uchar(text[i]) << 8) | uchar(text[i + 1]))));
        return result;
    }
    return QString::fromLatin1(text);
}

QByteArray formatNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    const double nearest = std::round(value);
    // The zero test keeps the sign off: -1e-10 rounds to negative zero, which would print as -0.
    if (std::abs(value - nearest) < kIntegerTolerance)
        return nearest == 0 ? QByteArray("0") : QByteArray::number(nearest, 'f', 0);
    return fixedDecimals(value, kNumberDecimals);
}

QByteArray fixedDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return "0";
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Only a text with a point loses zeros, so 100 with no decimals stays 100, while 1.500000
    // becomes 1.5 and 2.000000 ends as 2.
    while (text.contains('.') && text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative value ends here: -0.0000001 at six decimals is cut from -0.000000 to -0.
    return text == "-0" ? QByteArray("0") : text;
}

} // namespace qv::io::pdf
