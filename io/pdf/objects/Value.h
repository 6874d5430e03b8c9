#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace qv::io::pdf {

/// One PDF value. Numbers, names and keywords keep the bytes that spell them; references carry no
/// generation (every reference means generation 0).
struct Value
{
    /// The kinds of value; the numbers are stable.
    enum Kind : quint8 {
        Null = 0, ///< also what a default-constructed value is
        Bool = 1, ///< `text` is "true" or "false"
        Number = 2, ///< `text` holds the number as written
        String = 3, ///< `text` holds the bytes, escapes resolved; `hex` tells the written form
        Name = 4, ///< `text` holds the name's bytes without the slash, #xx escapes resolved
        Array = 5, ///< `items`
        Dictionary = 6, ///< `entries`
        Reference = 7, ///< `objectNumber`
        Keyword = 8, ///< `text` holds a bare word other than true, false and null (content operators, obj)
    };

    struct Entry;

    // The small members first, packed together: a parsed file holds tens of thousands of values.
    Kind kind = Null;
    bool hex = false; ///< a String written in hexadecimal form
    qint32 objectNumber = 0; ///< the object a Reference names
    QByteArray text; ///< the bytes of a Bool, Number, String, Name or Keyword
    std::vector<Value> items; ///< an Array's items in order
    std::vector<Entry> entries; ///< a Dictionary's key and value pairs in insertion order

    Value() = default;
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    /// Takes nested values apart one level at a time, so no nesting depth can exhaust the stack.
    ~Value();

    /// A Bool.
    static Value boolean(bool value);
    /// A Number whose text is the decimal integer.
    static Value integer(qint64 value);
    /// A Number whose text is formatNumber of the value.
    static Value number(double value);
    /// A Name of the given bytes.
    static Value name(const QByteArray& bytes);
    /// A String of the given bytes.
    static Value string(const QByteArray& bytes, bool hex = false);
    /// A text string (named apart from the `text` bytes): Latin-1 when every code unit lies in 32..126, otherwise UTF-16BE with a byte order
    /// mark, written in hexadecimal form.
    static Value textString(const QString& text);
    /// An Array taking the items.
    static Value array(std::vector<Value> items);
    /// An empty Dictionary.
    static Value dictionary();
    /// A Reference to an object number.
    static Value reference(int number);

    /// The value of the first entry with the key; null when there is none or this is no Dictionary.
    const Value* get(const QByteArray& key) const;
    Value* get(const QByteArray& key);
    /// Replaces the first entry with the key, or appends one at the end.
    void set(const QByteArray& key, Value value);
    /// Removes the first entry with the key, keeping the order of the others.
    void remove(const QByteArray& key);
    /// True for an Array of exactly n Numbers.
    bool isNumberArray(size_t n) const;
    /// A String read as text: UTF-16BE after a byte order mark, else Latin-1; empty for other kinds.
    QString toText() const;

    bool isNull() const { return kind == Null; }
    bool isName(const char* name) const { return kind == Name && text == name; }
};

/// One key and value of a dictionary; the key is the name without its slash.
struct Value::Entry
{
    Entry() = default;
    Entry(QByteArray key, Value value)
        : first(std::move(key))
        , second(std::move(value))
    {
    }

    QByteArray first;
    Value second;
};

/// Hands every reference inside the value to `visit`, in the order they are written; nested values
/// are walked on a list of their own, so any depth is taken. `ValueType` is Value, or const Value.
template<typename ValueType, typename Visit> void forEachReference(ValueType& value, Visit&& visit)
{
    std::vector<ValueType*> pending { &value };
    while (!pending.empty()) {
        ValueType* v = pending.back();
        pending.pop_back();
        if (v->kind == Value::Reference)
            visit(*v);
        for (auto it = v->items.rbegin(); it != v->items.rend(); ++it)
            pending.push_back(&*it);
        for (auto it = v->entries.rbegin(); it != v->entries.rend(); ++it)
            pending.push_back(&it->second);
    }
}

/// The text of a real number as the PDF layer writes it: integers when within 1e-9, otherwise at most
/// six decimals without trailing zeros; NaN and infinities give "0".
QByteArray formatNumber(double value);
/// The value with `decimals` decimals, rounded, without trailing zeros and never with an exponent;
/// NaN and infinities give "0".
QByteArray fixedDecimals(double value, int decimals);

} // namespace qv::io::pdf
