#include "io/Inflate.h"

#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace qv::io {

namespace {

constexpr int kMaxCodeBits = 15; // longest DEFLATE Huffman code
constexpr int kMaxLitLenCodes = 286; // HLIT tops out at 29 + 257
constexpr int kMaxDistCodes = 30; // HDIST tops out at 29 + 1
constexpr int kFixedLitLenCodes = 288; // the fixed code also defines the unused symbols 286 and 287
constexpr int kFixedDistCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kEndOfBlock = 256;
constexpr int kLengthSymbols = 29; // length symbols 257..285
// Codes up to this many bits are decoded through one table lookup; longer ones (and the bit
// sequences that are no code) go through the bit-by-bit canonical decoder.
constexpr int kFastBits = 9;
constexpr qint64 kMinGrowth = 64 * 1024; // smallest output growth step, to keep reallocations rare
constexpr quint32 kAdlerModulus = 65521;
constexpr qint64 kAdlerBlock = 5552; // most bytes before the 32-bit Adler sums could overflow

constexpr std::array<quint16, kLengthSymbols> kLengthBase = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23,
    27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
constexpr std::array<quint8, kLengthSymbols> kLengthExtra
    = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
constexpr std::array<quint16, kMaxDistCodes> kDistBase = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97,
    129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
constexpr std::array<quint8, kMaxDistCodes> kDistExtra
    = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };
constexpr std::array<quint8, kCodeLengthCodes> kCodeLengthOrder
    = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };

const char* const kErrNoData = "no compressed data";
const char* const kErrTruncated = "unexpected end of compressed data";
const char* const kErrBlockType = "invalid block type";
const char* const kErrStoredLength = "stored block length mismatch";
const char* const kErrTooManyCodes = "too many codes";
const char* const kErrCodeLengthCode = "invalid code-length code";
const char* const kErrRepeatFirst = "repeat without a previous length";
const char* const kErrTooManyLengths = "too many code lengths";
const char* const kErrNoEndOfBlock = "no end-of-block code";
const char* const kErrLitLenCode = "invalid literal/length code";
const char* const kErrDistCode = "invalid distance code";
const char* const kErrHuffman = "invalid Huffman code";
const char* const kErrLengthSymbol = "invalid length symbol";
const char* const kErrDistSymbol = "invalid distance symbol";
const char* const kErrTooFar = "distance too far back";
const char* const kErrOutputLimit = "output larger than allowed";

/// A canonical Huffman code: symbols counted per code length and listed in code order, plus a
/// lookup table for the short codes (entry = symbol << 4 | length, 0 where no short code starts).
struct HuffmanCode
{
    std::array<quint16, kMaxCodeBits + 1> count {};
    std::array<quint16, kFixedLitLenCodes> symbol {};
    std::array<quint16, 1 << kFastBits> fast {};
    int codes = 0; // symbols with a code

    /// Builds the code from `n` code lengths. Returns 0 for a complete code, > 0 for an incomplete
    /// one and < 0 for an over-subscribed one (which is then unusable).
    int build(const quint8* lengths, int n)
    {
        count.fill(0);
        for (int i = 0; i < n; ++i)
            ++count[lengths[i]];
        codes = n - count[0];
        int left = 1;
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            left <<= 1;
            left -= count[len];
            if (left < 0)
                return left;
        }
        std::array<int, kMaxCodeBits + 1> offset {};
        for (int len = 1; len < kMaxCodeBits; ++len)
            offset[len + 1] = offset[len] + count[len];
        for (int s = 0; s < n; ++s) {
            if (lengths[s] != 0)
                symbol[offset[lengths[s]]++] = quint16(s);
        }
        buildFastTable();
        return left;
    }

private:
    void buildFastTable()
    {
        fast.fill(0);
        int code = 0; // first canonical code of the current length
        int index = 0; // position in `symbol` of that code's symbol
        for (int len = 1; len <= kFastBits; ++len) {
            for (int k = 0; k < count[len]; ++k) {
                // Codes are sent most significant bit first but read from the low end of the bit buffer.
                int reversed = 0;
                for (int b = 0; b < len; ++b)
                    reversed |= ((code >> b) & 1) << (len - 1 - b);
                const quint16 entry = quint16(symbol[index] << 4 | len);
                for (int fill = reversed; fill < (1 << kFastBits); fill += 1 << len)
                    fast[fill] = entry;
                ++code;
                ++index;
            }
            code <<= 1;
        }
    }
};

struct FixedCodes
{
    HuffmanCode litLen;
    HuffmanCode dist;
};

const FixedCodes& fixedCodes()
{
    // Built once; function-local statics are initialised thread-safely and only read afterwards.
    static const FixedCodes codes = [] {
        FixedCodes c;
        std::array<quint8, kFixedLitLenCodes> lengths {};
        for (int s = 0; s < kFixedLitLenCodes; ++s)
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        c.litLen.build(lengths.data(), kFixedLitLenCodes);
        std::array<quint8, kFixedDistCodes> distLengths {};
        distLengths.fill(5);
        c.dist.build(distLengths.data(), kFixedDistCodes);
        return c;
    }();
    return codes;
}

/// One decoding run over a byte range; keeps the first error and stops at it.
class Inflater
{
public:
    Inflater(const uchar* in, qint64 length, qint64 limit)
        : m_in(in)
        , m_length(length)
        , m_limit(limit)
    { }

    /// Reserves output up front, never more than the input can expand to. Only a hint: when it cannot
    /// be had, decoding goes on and grows the output as it needs.
    void reserve(qint64 bytes)
    {
        const qint64 reachable = m_length > m_limit / kMaxInflateRatio ? m_limit : m_length * kMaxInflateRatio;
        if (!grow(std::min(bytes, reachable)))
            m_error = nullptr;
    }

    void run()
    {
        bool last = false;
        do {
            last = bits(1) != 0;
            const quint32 type = bits(2);
            if (m_error)
                return;
            switch (type) {
            case 0:
                storedBlock();
                break;
            case 1:
                codes(fixedCodes().litLen, fixedCodes().dist);
                break;
            case 2:
                dynamicBlock();
                break;
            default:
                fail(kErrBlockType);
                break;
            }
        } while (!last && !m_error);
    }

    InflateResult result()
    {
        InflateResult r;
        r.ok = m_error == nullptr;
        r.consumed = m_pos - m_bitCount / 8; // whole bytes still in the bit buffer were not used
        m_out.resize(m_size);
        if (m_out.capacity() > 2 * m_size + kMinGrowth) {
            try {
                m_out.squeeze(); // a reserve hint far above the real output
            } catch (const std::bad_alloc&) {
                // Keeping the larger buffer is harmless.
            }
        }
        r.data = std::move(m_out);
        if (m_error)
            r.error = QString::fromLatin1(m_error);
        return r;
    }

private:
    void fail(const char* message)
    {
        if (!m_error)
            m_error = message;
    }

    void refill()
    {
        if (m_length - m_pos >= 8) {
            // Whole bytes that fit go in at once; bits above the new count must stay zero.
            const quint64 word = qFromLittleEndian<quint64>(m_in + m_pos);
            const int bytes = (63 - m_bitCount) >> 3;
            m_bitBuffer |= word << m_bitCount;
            m_pos += bytes;
            m_bitCount += bytes * 8;
            m_bitBuffer &= (quint64(1) << m_bitCount) - 1;
            return;
        }
        while (m_bitCount <= 56 && m_pos < m_length) {
            m_bitBuffer |= quint64(m_in[m_pos++]) << m_bitCount;
            m_bitCount += 8;
        }
    }

    void drop(int n)
    {
        m_bitBuffer >>= n;
        m_bitCount -= n;
    }

    /// The next `n` bits (n <= 32), least significant first; 0 and an error when the input runs out.
    quint32 bits(int n)
    {
        if (m_bitCount < n) {
            refill();
            if (m_bitCount < n) {
                fail(kErrTruncated);
                return 0;
            }
        }
        const auto value = quint32(m_bitBuffer & ((quint64(1) << n) - 1));
        drop(n);
        return value;
    }

    /// The next symbol of `code`, or -1 after an error.
    int decode(const HuffmanCode& code)
    {
        if (m_bitCount < kMaxCodeBits)
            refill();
        // Bits above the count are zero, so a short code found in the table is valid whenever
        // all of its bits are present.
        const quint16 entry = code.fast[m_bitBuffer & ((1u << kFastBits) - 1)];
        if (entry != 0 && (entry & 15) <= m_bitCount) {
            drop(entry & 15);
            return entry >> 4;
        }
        int value = 0; // bits read so far, most significant first
        int first = 0; // first code of the current length
        int index = 0; // position in `symbol` of the first code of the current length
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            value |= int(bits(1));
            if (m_error)
                return -1;
            const int count = code.count[len];
            if (value - count < first)
                return code.symbol[index + (value - first)];
            index += count;
            first += count;
            first <<= 1;
            value <<= 1;
        }
        fail(kErrHuffman);
        return -1;
    }

    /// Room for `needed` output bytes; false, with the error set, when memory runs out.
    bool grow(qint64 needed)
    {
        if (needed <= m_capacity)
            return true;
        // Doubling keeps reallocations rare; when the doubled size cannot be had, the exact one may.
        const qint64 doubled = std::max(needed, std::min(std::max({ m_capacity * 2, kMinGrowth }), m_limit));
        for (const qint64 size : { doubled, needed }) {
            try {
                m_out.resizeForOverwrite(size);
            } catch (const std::bad_alloc&) {
                continue; // the buffer is left as it was
            }
            m_capacity = size;
            m_buffer = m_out.data();
            return true;
        }
        fail(kInflateNoMemory);
        return false;
    }

    void storedBlock()
    {
        // Stored data starts at the next byte boundary: drop the partial byte and hand back the
        // whole bytes the bit buffer fetched ahead.
        m_pos -= m_bitCount / 8;
        m_bitBuffer = 0;
        m_bitCount = 0;
        if (m_length - m_pos < 4)
            return fail(kErrTruncated);
        const quint32 len = m_in[m_pos] | quint32(m_in[m_pos + 1]) << 8;
        const quint32 nlen = m_in[m_pos + 2] | quint32(m_in[m_pos + 3]) << 8;
        m_pos += 4;
        if (len != (~nlen & 0xFFFF))
            return fail(kErrStoredLength);
        if (m_length - m_pos < len)
            return fail(kErrTruncated);
        // Stored bytes are literals: as many as fit under the limit are written.
        const qint64 fits = std::min<qint64>(len, m_limit - m_size);
        if (!grow(m_size + fits))
            return;
        if (fits > 0)
            std::memcpy(m_buffer + m_size, m_in + m_pos, size_t(fits));
        m_size += fits;
        m_pos += fits;
        if (fits < len)
            fail(kErrOutputLimit);
    }

    void dynamicBlock()
    {
        const int nlen = int(bits(5)) + 257;
        const int ndist = int(bits(5)) + 1;
        const int ncode = int(bits(4)) + 4;
        if (m_error)
            return;
        if (nlen > kMaxLitLenCodes || ndist > kMaxDistCodes)
            return fail(kErrTooManyCodes);

        std::array<quint8, kMaxLitLenCodes + kMaxDistCodes> lengths {};
        for (int i = 0; i < ncode; ++i)
            lengths[kCodeLengthOrder[i]] = quint8(bits(3));
        if (m_error)
            return;
        HuffmanCode litLen;
        if (litLen.build(lengths.data(), kCodeLengthCodes) != 0)
            return fail(kErrCodeLengthCode);

        int index = 0;
        while (index < nlen + ndist) {
            int symbol = decode(litLen);
            if (symbol < 0)
                return;
            if (symbol < 16) {
                lengths[index++] = quint8(symbol);
                continue;
            }
            quint8 len = 0;
            int repeat = 0;
            if (symbol == 16) {
                if (index == 0)
                    return fail(kErrRepeatFirst);
                len = lengths[index - 1];
                repeat = 3 + int(bits(2));
            } else if (symbol == 17) {
                repeat = 3 + int(bits(3));
            } else {
                repeat = 11 + int(bits(7));
            }
            if (m_error)
                return;
            if (index + repeat > nlen + ndist)
                return fail(kErrTooManyLengths);
            while (repeat-- > 0)
                lengths[index++] = len;
        }
        if (lengths[kEndOfBlock] == 0)
            return fail(kErrNoEndOfBlock);

        // An incomplete code is allowed only when it holds a single code (or, for distances, none).
        int left = litLen.build(lengths.data(), nlen);
        if (left < 0 || (left > 0 && litLen.codes != 1))
            return fail(kErrLitLenCode);
        HuffmanCode dist;
        left = dist.build(lengths.data() + nlen, ndist);
        if (left < 0 || (left > 0 && dist.codes > 1))
            return fail(kErrDistCode);
        codes(litLen, dist);
    }

    void codes(const HuffmanCode& litLen, const HuffmanCode& dist)
    {
        for (;;) {
            int symbol = decode(litLen);
            if (symbol < 0)
                return;
            if (symbol < kEndOfBlock) {
                if (m_size >= m_limit)
                    return fail(kErrOutputLimit);
                if (m_size >= m_capacity && !grow(m_size + 1))
                    return;
                m_buffer[m_size++] = char(symbol);
                continue;
            }
            if (symbol == kEndOfBlock)
                return;
            symbol -= kEndOfBlock + 1;
            if (symbol >= kLengthSymbols)
                return fail(kErrLengthSymbol);
            const qint64 len = kLengthBase[symbol] + bits(kLengthExtra[symbol]);
            const int distSymbol = decode(dist);
            if (distSymbol < 0)
                return;
            if (distSymbol >= kMaxDistCodes)
                return fail(kErrDistSymbol);
            const qint64 distance = kDistBase[distSymbol] + bits(kDistExtra[distSymbol]);
            if (m_error)
                return;
            if (distance > m_size)
                return fail(kErrTooFar);
            if (len > m_limit - m_size)
                return fail(kErrOutputLimit);
            if (!grow(m_size + len))
                return;
            char* to = m_buffer + m_size;
            const char* from = to - distance;
            if (distance >= len) {
                std::memcpy(to, from, size_t(len));
            } else {
                // Overlapping copy: each byte may be one this copy has just written.
                for (qint64 i = 0; i < len; ++i)
                    to[i] = from[i];
            }
            m_size += len;
        }
    }

    const uchar* m_in;
    qint64 m_length;
    qint64 m_pos = 0;
    quint64 m_bitBuffer = 0;
    int m_bitCount = 0;
    qint64 m_limit;
    QByteArray m_out;
    char* m_buffer = nullptr;
    qint64 m_capacity = 0;
    qint64 m_size = 0;
    const char* m_error = nullptr;
};

quint32 adler32(const QByteArray& data)
{
    quint32 a = 1;
    quint32 b = 0;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    qint64 left = data.size();
    while (left > 0) {
        const qint64 block = std::min(left, kAdlerBlock);
        for (qint64 i = 0; i < block; ++i) {
            a += p[i];
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
        p += block;
        left -= block;
    }
    return b << 16 | a;
}

} // namespace

InflateResult inflate(const char* data, qint64 length, qint64 maxOutput, qint64 reserveHint)
{
    if (!data || length <= 0) {
        InflateResult r;
        r.error = QString::fromLatin1(kErrNoData);
        return r;
    }
    Inflater inflater(reinterpret_cast<const uchar*>(data), length, std::max<qint64>(maxOutput, 0));
    if (reserveHint > 0)
        inflater.reserve(reserveHint);
    inflater.run();
    return inflater.result();
}

namespace {

/// Output room the quick decoder tries first, as a multiple of the input: content streams and
/// text shrink to a fifth or a quarter; a stream that needs more is tried again in twice the room.
constexpr qint64 kFirstRoomPerInput = 8;
/// Output room the quick decoder tries first at least.
constexpr qint64 kLeastFirstRoom = 64 * 1024;

/// A libdeflate decompressor kept by each thread for the zlib streams it decodes.
class ThreadDecompressor
{
public:
    ThreadDecompressor() : m_decompressor(libdeflate_alloc_decompressor()) { }
    ~ThreadDecompressor()
    {
        if (m_decompressor)
            libdeflate_free_decompressor(m_decompressor);
    }
    ThreadDecompressor(const ThreadDecompressor&) = delete;
    ThreadDecompressor& operator=(const ThreadDecompressor&) = delete;

    /// The whole stream decoded, in output room growing up to `maxOutput`; none when it is not
    /// decoded whole within that room (damaged, too large, no memory), for the stepwise decoder
    /// to tell why.
    std::optional<InflateResult> decode(const QByteArray& data, qint64 maxOutput)
    {
        if (!m_decompressor || maxOutput <= 0)
            return std::nullopt;
        qint64 room = std::min(maxOutput, std::max(kLeastFirstRoom, data.size() * kFirstRoomPerInput));
        for (;;) {
            QByteArray out;
            try {
                out = QByteArray(qsizetype(room), Qt::Uninitialized);
            } catch (const std::bad_alloc&) {
                return std::nullopt;
            }
            size_t consumed = 0;
            size_t produced = 0;
            const libdeflate_result result = libdeflate_zlib_decompress_ex(m_decompressor, data.constData(),
                size_t(data.size()), out.data(), size_t(room), &consumed, &produced);
            if (result == LIBDEFLATE_SUCCESS) {
                out.truncate(qsizetype(produced));
                if (out.capacity() - out.size() > out.size() / 4)
                    out.squeeze(); // the room left beyond a quarter is given back
                InflateResult r;
                r.ok = true;
                r.data = std::move(out);
                r.consumed = qint64(consumed);
                return r;
            }
            if (result != LIBDEFLATE_INSUFFICIENT_SPACE || room >= maxOutput)
                return std::nullopt;
            room = room > maxOutput / 2 ? maxOutput : room * 2;
        }
    }

private:
    libdeflate_decompressor* m_decompressor = nullptr;
};

} // namespace

InflateResult zlibDecompress(const QByteArray& data, qint64 maxOutput)
{
    // A sound stream is decoded whole by libdeflate, several times as fast; what it does not decode
    // whole, the stepwise decoder decodes as far as it goes and says why it stops.
    thread_local ThreadDecompressor quick;
    if (std::optional<InflateResult> decoded = quick.decode(data, maxOutput))
        return std::move(*decoded);
    return zlibDecompressStepwise(data, maxOutput);
}

InflateResult zlibDecompressStepwise(const QByteArray& data, qint64 maxOutput)
{
    constexpr qint64 kHeaderSize = 2;
    constexpr qint64 kChecksumSize = 4;
    constexpr int kDeflateMethod = 8;
    constexpr int kPresetDictionaryFlag = 0x20;
    constexpr int kHeaderCheckDivisor = 31;

    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    if (data.size() < kHeaderSize + kChecksumSize || (p[0] & 0x0F) != kDeflateMethod
        || (p[0] * 256 + p[1]) % kHeaderCheckDivisor != 0 || (p[1] & kPresetDictionaryFlag) != 0) {
        InflateResult r;
        r.error = QStringLiteral("not a zlib stream");
        return r;
    }
    InflateResult r = inflate(data.constData() + kHeaderSize, data.size() - kHeaderSize, maxOutput, 0);
    if (!r.ok)
        return r;
    const qint64 checksumAt = kHeaderSize + r.consumed;
    if (data.size() - checksumAt < kChecksumSize) {
        r.ok = false;
        r.consumed = checksumAt;
        r.error = QStringLiteral("zlib checksum missing");
        return r;
    }
    const quint32 stored = qFromBigEndian<quint32>(p + checksumAt);
    r.consumed = checksumAt + kChecksumSize;
    if (adler32(r.data) != stored) {
        r.ok = false;
        r.error = QStringLiteral("zlib checksum mismatch");
    }
    return r;
}

} // namespace qv::io
