/*
 * Expands one LZW-compressed strip in a single pass, building the string table from the codes as
 * they arrive. The public function turns a failed allocation into `false`; `decode` keeps all its
 * state in locals, so nothing carries over from one strip to the next. `emit` and `firstByte`
 * follow the table's prefix links, while the main loop reads codes, adds entries and widens the
 * code size.
 */
#include "io/image/TiffLzw.h"

#include <array>
#include <new>

namespace qv::io {

namespace {

constexpr int kTableSize = 4096; // 12-bit codes
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 12;

// A string is kept as a shorter string plus one byte, so an entry stays small; `length` lets
// `emit` size the output before it walks the links backwards.
struct Entry
{
    quint16 prefix = 0;
    quint8 last = 0;
    quint16 length = 0;
};

bool decode(const char* data, qint64 length, QByteArray& out, qint64 expected)
{
    out.resize(0); // keeps the capacity, so a caller's strip buffer is reused
    if (!data || length <= 0)
        return expected <= 0;
    const qint64 limit = expected + kTiffLzwSlack;
    // Room for the whole output at once: `emit` then never reallocates.
    if (expected > 0)
        out.reserve(limit);

    std::array<Entry, kTableSize> table;
    for (int i = 0; i < 256; ++i)
        table[i] = {0, quint8(i), 1};

    const auto* in = reinterpret_cast<const uchar*>(data);
    qint64 pos = 0;
    quint32 bits = 0;
    int bitCount = 0;
    int width = kMinWidth;
    int nextCode = kFirstFreeCode;
    int previous = -1;

    // Writes the string of `code` at the end of `out`, back to front; false past the limit.
    auto emit = [&](int code) {
        const qint64 n = table[code].length;
        if (out.size() + n > limit)
            return false;
        const qint64 start = out.size();
        out.resize(start + n);
        auto* dst = reinterpret_cast<uchar*>(out.data()) + start;
        for (qint64 i = n - 1; i >= 0; --i) {
            dst[i] = table[code].last;
            code = table[code].prefix;
        }
        return true;
    };
    auto firstByte = [&](int code) {
        while (table[code].length > 1)
            code = table[code].prefix;
        return table[code].last;
    };

    for (;;) {
        while (bitCount < width && pos < length) {
            bits = (bits << 8) | in[pos++];
            bitCount += 8;
        }
        if (bitCount < width)
            return out.size() >= expected;
        bitCount -= width;
        const int code = int((bits >> bitCount) & ((1u << width) - 1));

        if (code == kClearCode) {
            nextCode = kFirstFreeCode;
            width = kMinWidth;
            previous = -1;
            continue;
        }
        if (code == kEndCode)
            return true;
        if (previous < 0) {
            if (code >= 256 || !emit(code))
                return false;
        } else if (code < nextCode) {
            if (!emit(code))
                return false;
            if (nextCode < kTableSize) {
                const auto first = quint8(out.at(out.size() - table[code].length));
                table[nextCode] = {quint16(previous), first, quint16(table[previous].length + 1)};
                ++nextCode;
            }
        } else if (code == nextCode && nextCode < kTableSize) {
            // This code names the entry that is only now being built: the previous string plus
            // that string's own first byte. After code 65, code 258 becomes "AA", and it must be
            // stored before `emit` can write it.
            table[nextCode] = {quint16(previous), firstByte(previous), quint16(table[previous].length + 1)};
            ++nextCode;
            if (!emit(code))
                return false;
        } else {
            return false;
        }
        previous = code;
        // The width grows one code early: once entry 510 is stored, `nextCode` is 511 and the next
        // code is read with 10 bits. At 12 bits the width stays, even when the table is full.
        if (nextCode >= (1 << width) - 1 && width < kMaxWidth)
            ++width;
    }
}

} // namespace

bool decodeTiffLzw(const char* data, qint64 length, QByteArray& out, qint64 expected)
{
    try {
        return decode(data, length, out, expected);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace qv::io
