#pragma once

#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/Syntax.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace qv::io::pdf {

/// Deepest nesting of arrays and dictionaries a value may have.
inline constexpr int kMaxValueNesting = 256;

/// A cursor that reads PDF syntax from a byte array it does not own.
class PdfParser
{
public:
    /// A cursor at the start of the data, which must outlive it and stay unchanged.
    explicit PdfParser(const QByteArray& data, qint64 position = 0);
    PdfParser(QByteArray&&, qint64 = 0) = delete; // would read a temporary after it is gone

    /// Moves past whitespace and comments.
    void skipWhitespace();
    /// Skips whitespace, then returns the run of regular bytes there (empty at a delimiter or the end).
    QByteArray readToken();
    /// With borrowing on, the numbers, keywords and escape-free names that parseValue reads point into
    /// the data instead of copying it: they stay valid only while the data lives unchanged.
    void setBorrowing(bool borrowing) { m_borrowing = borrowing; }
    /// Reads one value; on success the position is just past it. Fails on a closing delimiter where a
    /// value should begin, on an unterminated array, dictionary or hexadecimal string, on a dictionary
    /// key that is no name, and on nesting deeper than kMaxValueNesting.
    bool parseValue(Value& out);

    qint64 position() const { return m_position; }
    void setPosition(qint64 position) { m_position = position; }
    bool atEnd() const { return m_position >= m_data->size(); }
    /// The byte at the position; only valid when not at the end.
    char peek() const { return (*m_data)[m_position]; }
    const QByteArray& data() const { return *m_data; }

private:
    bool parseValueAt(Value& out, int depth);
    bool parseDictionary(Value& out, int depth);
    bool parseArray(Value& out, int depth);
    bool parseHexString(Value& out);
    void parseLiteralString(Value& out);
    void parseName(Value& out);
    bool parseWordOrNumber(Value& out);
    bool startsWith(const char* text) const;
    QByteArrayView scanToken();
    QByteArray bytesOf(QByteArrayView view) const;
    /// The items read so far of the array open at `depth`, and the entries of the dictionary.
    std::vector<Value>& openItems(int depth);
    std::vector<Value::Entry>& openEntries(int depth);
    /// Moves what was read of a closing container into its own vector, of exactly its size.
    template<typename Element> static void closeOpen(std::vector<Element>& open, std::vector<Element>& out);

    const QByteArray* m_data;
    qint64 m_position = 0;
    // Where a search for the '>' that ends a hexadecimal string last found none: no later search can
    // find one either, so damaged data with many '<' is not searched to its end each time.
    qint64 m_noHexCloseFrom = -1;
    bool m_borrowing = false;
    // What the arrays and dictionaries still open hold, by depth: each gets a vector of exactly its
    // size when it closes, so a parsed file holds no spare room in its many small containers (an
    // eighth of them otherwise) and each is allocated once. Indexed afresh after reading a nested
    // value, which may add depths.
    std::vector<std::vector<Value>> m_openItems;
    std::vector<std::vector<Value::Entry>> m_openEntries;
};

} // namespace qv::io::pdf
