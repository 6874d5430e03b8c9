/*
 * Checks the io library's DEFLATE and zlib decoders and its CRC-32 against zlib itself and against
 * streams built bit by bit. Sound input comes from mixedData, packed by zlibCompress, and must
 * decode to the same bytes and consume exactly the stream. Faulty input comes from BitWriter and
 * the block builders on top of it, or from flipping bits in a sound stream, and must give an exact
 * error text while keeping the output written before the fault. The expected error strings are
 * therefore part of the tested contract, and rewording one in the library breaks these tests.
 */
#include "io/Inflate.h"
#include "io/Crc32.h"

#include "IoTestSupport.h"

#include <random>
#include <vector>

using namespace qv::io;
using qv::test::zlibCompress;

namespace {

// A real bound of 2^40 bytes, far above any output here, so the limit check still runs but never
// triggers.
constexpr qint64 kNoLimit = qint64(1) << 40;

/// Deterministic data with text, noise, long runs and repeats far apart, so every block kind and
/// long distances appear.
QByteArray mixedData(qsizetype size, unsigned seed = 7)
{
    // The engine is seeded by the caller alone, so a failing case comes back unchanged on the next
    // run.
    std::mt19937 rng(seed);
    QByteArray out;
    out.reserve(size);
    const QByteArray words("the quick brown fox jumps over the lazy dog while layout flows text ");
    while (out.size() < size) {
        switch (rng() % 5) {
        case 0:
            out += words.mid(rng() % 20, 10 + rng() % 40);
            break;
        case 1:
            for (int i = 0, n = int(rng() % 300); i < n; ++i)
                out += char(rng());
            break;
        case 2:
            out += QByteArray(int(3 + rng() % 400), char(rng()));
            break;
        case 3:
            // Above 1000 bytes the start is at most size - 501, so 501 bytes or more remain and
            // the longest piece of 449 is never cut. Below that the case adds nothing and the loop
            // draws again.
            if (out.size() > 1000)
                out += out.mid(rng() % (out.size() - 500), 50 + rng() % 400);
            break;
        default:
            for (int i = 0, n = int(rng() % 200); i < n; ++i)
                out += char('a' + rng() % 6); // skewed alphabet: short dynamic codes
            break;
        }
    }
    // The last piece can overshoot the requested size, and callers rely on the exact length.
    out.truncate(size);
    return out;
}

/// zlib's own raw inflate: the bytes and whether the stream ended properly.
std::pair<bool, QByteArray> zlibRawInflate(const QByteArray& data, qsizetype maxOut)
{
    // Zeroing the struct leaves the allocator fields null, which makes zlib use its default
    // allocator.
    z_stream s {};
    // Negative window bits select raw DEFLATE, with no zlib header or checksum, and a 32 KB
    // window.
    inflateInit2(&s, -15);
    QByteArray out(maxOut, Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    // One call gets the whole input and all the output room, so anything but Z_STREAM_END means
    // the stream was damaged, cut short or larger than maxOut.
    const int rc = ::inflate(&s, Z_FINISH);
    // The bytes written before a failure are kept too, because the damaged-stream test compares
    // them as a prefix.
    out.truncate(qsizetype(s.total_out));
    inflateEnd(&s);
    return { rc == Z_STREAM_END, out };
}

InflateResult inflateBytes(const QByteArray& raw, qint64 maxOutput = kNoLimit)
{
    // The last argument is the reserve hint; 0 makes the output grow without any advance knowledge
    // of its size.
    return inflate(raw.constData(), raw.size(), maxOutput, 0);
}

/// Writes DEFLATE bit fields (least significant bit first) and Huffman codes (most significant first).
class BitWriter
{
public:
    void put(quint32 value, int bits)
    {
        // The lowest bit goes first: put(2, 2) sends 0, then 1, while putCode(2, 2) sends 1, then
        // 0. Swapping the two calls yields a different stream.
        for (int i = 0; i < bits; ++i)
            putBit((value >> i) & 1);
    }
    void putCode(quint32 code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            putBit((code >> i) & 1);
    }
    /// Pads to a byte boundary.
    void align()
    {
        // putBit sets m_count back to 0 on the eighth bit, which ends the loop; an already aligned
        // writer gets no padding.
        while (m_count != 0)
            putBit(0);
    }
    void putByte(int byte)
    {
        align();
        m_bytes += char(byte);
    }
    QByteArray bytes()
    {
        // Padding changes the writer, so this belongs after the last field: bits put later would
        // start in a new byte.
        align();
        return m_bytes;
    }

private:
    void putBit(int bit)
    {
        // Bits fill the byte from the lowest position up. The header 1, 1, 0 of a final fixed
        // block gives the value 3.
        m_current |= bit << m_count;
        if (++m_count == 8) {
            m_bytes += char(m_current);
            m_current = 0;
            m_count = 0;
        }
    }
    QByteArray m_bytes;
    int m_current = 0;
    // Number of pending bits in m_current, 0 to 7 between calls.
    int m_count = 0;
};

/// Canonical codes for a list of code lengths (RFC 1951, 3.2.2).
std::vector<quint32> canonicalCodes(const std::vector<int>& lengths)
{
    // Indexed by code length, so lengths must lie in 0..15.
    std::vector<int> count(16, 0);
    for (int len : lengths)
        ++count[len];
    // Length 0 means the symbol has no code; counting those symbols would shift every code that
    // follows.
    count[0] = 0;
    std::vector<quint32> next(16, 0);
    quint32 code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        // The first code of each length follows the last shorter one, extended by a zero bit. With
        // lengths 1, 2, 2 the first codes are 0 for one bit and (0 + 1) << 1 = 2 for two bits,
        // giving 0, 10 and 11.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<quint32> codes(lengths.size(), 0);
    // Symbols of equal length take consecutive codes in symbol order, so the order of the input
    // list matters.
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0)
            codes[s] = next[lengths[s]]++;
    }
    return codes;
}

/// Starts a final block of fixed codes.
BitWriter fixedBlock()
{
    BitWriter w;
    w.put(1, 1);
    // Block type 1, the fixed codes; as a field it goes out as 1, then 0.
    w.put(1, 2);
    return w;
}

/// Starts a final dynamic block with the counts as sent: HLIT, HDIST and HCLEN.
BitWriter dynamicBlock(quint32 hlit, quint32 hdist, quint32 hclen)
{
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    // The fields hold counts less a base: 257 for literal/length codes, 1 for distance codes and 4
    // for code-length codes. They are taken raw so that a test can send counts beyond the
    // permitted ones.
    w.put(hlit, 5);
    w.put(hdist, 5);
    w.put(hclen, 4);
    return w;
}

/// A final dynamic block header for the given literal/length and distance code lengths, sending
/// each length through a code-length code in which symbols 0..15 all have 4 bits.
BitWriter dynamicHeader(const std::vector<int>& litLen, const std::vector<int>& dist)
{
    // litLen needs 257 to 288 entries and dist 1 to 32, or the differences do not fit their
    // five-bit fields. The last argument announces all 19 code-length codes.
    BitWriter w = dynamicBlock(quint32(litLen.size() - 257), quint32(dist.size() - 1), 19 - 4);
    // The order in which DEFLATE sends the lengths of the code-length code, not a numeric one.
    static const int order[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
    // Sixteen codes of four bits fill the code space exactly, and canonical numbering gives symbol
    // s the code s. Each length can then be sent as its own value, and the repeat symbols 16 to 18
    // stay unused.
    for (int s : order)
        w.put(s < 16 ? 4 : 0, 3);
    for (int len : litLen)
        w.putCode(quint32(len), 4);
    for (int len : dist)
        w.putCode(quint32(len), 4);
    return w;
}

// Fixed code for literal/length symbols (RFC 1951, 3.2.6).
void putFixedSymbol(BitWriter& w, int symbol)
{
    // Each range continues from its own first code: 'a' (97) becomes 0x91 in 8 bits, 256 becomes 0
    // in 7 bits and 285 becomes 0xC5 in 8 bits.
    if (symbol < 144)
        w.putCode(0x30 + symbol, 8);
    else if (symbol < 256)
        w.putCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.putCode(symbol - 256, 7);
    else
        w.putCode(0xC0 + symbol - 280, 8);
}

QByteArray hex(const char* text)
{
    // fromHex skips characters that are not hex digits, so a space inside a literal does no harm.
    return QByteArray::fromHex(text);
}

// ---------------------------------------------------------------------------------------------

struct LevelStrategy
{
    int level;
    int strategy;
};

class InflateLevels : public ::testing::TestWithParam<LevelStrategy>
{
};

TEST_P(InflateLevels, MatchesZlibForEveryLevelAndStrategy)
{
    // Static, so the 300000 bytes are built once and shared by all parameter cases.
    static const QByteArray data = mixedData(300000);
    const auto [level, strategy] = GetParam();

    const QByteArray raw = zlibCompress(data, level, strategy, -15);
    // The limit equals the output size, so output that just fits must be accepted; the hint is
    // exact as well.
    const InflateResult r = inflate(raw.constData(), raw.size(), data.size(), data.size());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.data, data);
    EXPECT_EQ(r.consumed, raw.size());

    // The default window bits add the zlib wrapper, so consumed must also count the two header
    // bytes and the four checksum bytes.
    const QByteArray wrapped = zlibCompress(data, level, strategy);
    const InflateResult z = zlibDecompress(wrapped, kNoLimit);
    ASSERT_TRUE(z.ok) << z.error.toStdString();
    EXPECT_EQ(z.data, data);
    EXPECT_EQ(z.consumed, wrapped.size());
}

std::vector<LevelStrategy> allLevelsAndStrategies()
{
    // Ten levels by five strategies make 50 cases. Level 0 yields stored blocks, Z_FIXED avoids
    // dynamic codes, Z_HUFFMAN_ONLY has no copies and Z_RLE copies only from distance 1.
    std::vector<LevelStrategy> cases;
    for (int level = 0; level <= 9; ++level) {
        for (int strategy : { Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED })
            cases.push_back({ level, strategy });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Inflate, InflateLevels, ::testing::ValuesIn(allLevelsAndStrategies()), [](const auto& test) {
        // Test names must be unique and may hold only letters, digits and underscores, so both
        // numbers go in.
        return "level" + std::to_string(test.param.level) + "_strategy" + std::to_string(test.param.strategy);
    });

TEST(Inflate, SmallWindowsTinyInputsAndTrailingBytes)
{
    for (int windowBits : { 9, 12, 15 }) {
        SCOPED_TRACE(::testing::Message() << "window bits " << windowBits);
        const QByteArray data = mixedData(70000, unsigned(windowBits));
        // Memory level 1 gives zlib a small symbol buffer, so it ends blocks often and the decoder
        // crosses many block boundaries.
        const QByteArray raw = zlibCompress(data, 9, Z_DEFAULT_STRATEGY, -windowBits, 1);
        // Bytes after the final block are not consumed.
        const InflateResult r = inflateBytes(raw + QByteArray("trailing"));
        ASSERT_TRUE(r.ok) << windowBits;
        EXPECT_EQ(r.data, data);
        EXPECT_EQ(r.consumed, raw.size());
    }
    for (const QByteArray& tiny : { QByteArray(), QByteArray("x"), QByteArray("abababababab") }) {
        SCOPED_TRACE(::testing::Message() << "input of " << tiny.size() << " bytes");
        const InflateResult r = zlibDecompress(zlibCompress(tiny, 6, Z_DEFAULT_STRATEGY), kNoLimit);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.data, tiny);
    }
}

TEST(Inflate, EmptyInputAndEmptyStoredZlibStream)
{
    const char byte = 0;
    // A null pointer with a length and a valid pointer without one must both count as no input.
    for (const InflateResult& r : { inflate(nullptr, 10, 100, 0), inflate(&byte, 0, 100, 0) }) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("no compressed data"));
    }
    // Header 789c, a final stored block (01) with length 0000 and its complement ffff, then the
    // checksum 00000001 of empty data: 2 + 5 + 4 = 11 bytes.
    const InflateResult r = zlibDecompress(hex("789c010000ffff00000001"), 100);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.data.isEmpty());
    EXPECT_EQ(r.consumed, 11);
}

TEST(Inflate, OutputLimitIsCheckedBeforeEachWrite)
{
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred += char(i);
    // Stored, and fixed-code literals (no repeats in the data, so no copies).
    for (int level : { 0, 1 }) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        const QByteArray raw = zlibCompress(hundred, level, Z_FIXED, -15);
        // One byte short: the first 99 bytes must still be delivered with the error.
        const InflateResult r = inflateBytes(raw, 99);
        EXPECT_FALSE(r.ok) << level;
        EXPECT_EQ(r.error, QStringLiteral("output larger than allowed"));
        EXPECT_EQ(r.data, hundred.left(99));
        EXPECT_TRUE(inflateBytes(raw, 100).ok);
        // Neither zero nor a negative limit stands for "no limit".
        for (qint64 limit : { 0, -1 }) {
            SCOPED_TRACE(::testing::Message() << "limit " << limit);
            EXPECT_EQ(inflateBytes(raw, limit).error, QStringLiteral("output larger than allowed"));
        }
    }
    // A copy that would cross the limit writes nothing of itself.
    const QByteArray runs = zlibCompress(QByteArray(1000, 'z'), 9, Z_DEFAULT_STRATEGY, -15);
    const InflateResult r = inflateBytes(runs, 500);
    EXPECT_EQ(r.error, QStringLiteral("output larger than allowed"));
    // Only an upper bound is checked, since the output stops at the end of a whole copy and that
    // point depends on how zlib split the run.
    EXPECT_LE(r.data.size(), 500);
    EXPECT_EQ(r.data, QByteArray(r.data.size(), 'z'));
    // A reserve hint far above the limit reserves no more than the limit, nor more than the input
    // can expand to: a huge declared size allocates nothing huge.
    EXPECT_TRUE(inflate(runs.constData(), runs.size(), 1000, qint64(1) << 40).ok);
    // Limit and hint are equally huge here, so only the bound derived from the input size can keep
    // the reservation small.
    const InflateResult huge = inflate(runs.constData(), runs.size(), qint64(1) << 60, qint64(1) << 60);
    EXPECT_TRUE(huge.ok) << huge.error.toStdString();
    EXPECT_EQ(huge.data, QByteArray(1000, 'z'));
}

TEST(Inflate, OverlappingCopyRepeatsTheLastByte)
{
    BitWriter w = fixedBlock();
    putFixedSymbol(w, 'q');
    putFixedSymbol(w, 285); // length 258
    w.putCode(0, 5); // distance symbol 0: distance 1
    putFixedSymbol(w, 256);
    const InflateResult r = inflateBytes(w.bytes());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // One literal plus 258 copied bytes. Source and destination overlap in all but one byte, so a
    // copy that reads its whole source before writing would fail here.
    EXPECT_EQ(r.data, QByteArray(259, 'q'));
}

TEST(Inflate, DynamicBlockDistanceCodes)
{
    // Literal 'a' 1 bit, end of block and length symbol 257 (length 3) 2 bits each: complete.
    std::vector<int> litLen(258, 0);
    litLen['a'] = 1;
    litLen[256] = 2;
    litLen[257] = 2;
    // The codes come out as 0 for 'a', 10 for the end of block and 11 for symbol 257.
    const std::vector<quint32> litCodes = canonicalCodes(litLen);

    auto build = [&](const std::vector<int>& dist) {
        BitWriter w = dynamicHeader(litLen, dist);
        w.putCode(litCodes['a'], 1);
        w.putCode(litCodes[257], 2);
        // The first canonical code is all zeros whatever its length, so dist[0] only sets how many
        // bits to send.
        w.putCode(0, dist[0]); // distance symbol 0: distance 1
        w.putCode(litCodes[256], 2);
        return w.bytes();
    };
    // A single distance code of one bit is incomplete but allowed.
    const InflateResult single = inflateBytes(build({ 1 }));
    ASSERT_TRUE(single.ok) << single.error.toStdString();
    // One literal and a copy of length 3 make four bytes.
    EXPECT_EQ(single.data, QByteArray("aaaa"));
    // Two codes of two bits leave half the code space unused.
    EXPECT_EQ(inflateBytes(build({ 2, 2 })).error, QStringLiteral("invalid distance code"));
}

struct BrokenStream
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture; each stream is built
    // only when its test runs.
    QByteArray (*make)();
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const BrokenStream& c)
{
    // GoogleTest prints the parameter through this operator, so a report shows the case name and
    // not the raw bytes of the struct.
    return os << c.name;
}

class InflateErrors : public ::testing::TestWithParam<BrokenStream>
{
};

TEST_P(InflateErrors, ReportsTheFirstFault)
{
    // The limit is out of reach, so a size error cannot hide the fault under test.
    const InflateResult r = inflateBytes(GetParam().make());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QString::fromLatin1(GetParam().error));
}

std::vector<int> validLitLen()
{
    // Two one-bit codes form a complete set, which lets each broken case below spoil a single
    // property.
    std::vector<int> lengths(257, 0);
    lengths['a'] = 1;
    lengths[256] = 1;
    return lengths;
}

// The hex cases read as follows: 07 is the bits 1, 1, 1, a final block of type 3. In 0105000000
// the length 5 needs the complement fffa but gets 0. 010500faff6162 has the right complement but
// two of five bytes, and 0105 ends inside the length field.
const BrokenStream kBrokenStreams[] = {
    { "blockType3", [] { return hex("07"); }, "invalid block type" },
    { "storedNlen", [] { return hex("0105000000"); }, "stored block length mismatch" },
    { "storedCut", [] { return hex("010500faff6162"); }, "unexpected end of compressed data" },
    { "storedHeaderCut", [] { return hex("0105"); }, "unexpected end of compressed data" },
    { "deflateCut", [] { return zlibCompress(mixedData(5000), 6, Z_DEFAULT_STRATEGY, -15).left(300); },
        "unexpected end of compressed data" },
    { "tooManyLiteralCodes", [] { return dynamicBlock(30, 0, 0).bytes(); }, // 287 literal/length codes
        "too many codes" },
    { "tooManyDistanceCodes", [] { return dynamicBlock(0, 30, 0).bytes(); }, // 31 distance codes
        "too many codes" },
    { "incompleteCodeLengthCode",
        [] {
            // A last count of 0 sends four lengths, for symbols 16, 17, 18 and 0 in that order;
            // all other symbols get length 0.
            BitWriter w = dynamicBlock(0, 0, 0);
            w.put(1, 3); // symbol 16 alone, one bit: half the code space
            w.put(0, 3);
            w.put(0, 3);
            w.put(0, 3);
            return w.bytes();
        },
        "invalid code-length code" },
    { "repeatFirst",
        [] {
            BitWriter w = dynamicBlock(0, 0, 0);
            w.put(1, 3); // 16: one bit
            w.put(0, 3);
            w.put(0, 3);
            w.put(1, 3); // 0: one bit
            // Symbol 16 repeats the length before it, and as the first symbol sent it has none.
            w.putCode(1, 1); // canonical: symbol 0 gets code 0, symbol 16 code 1
            return w.bytes();
        },
        "repeat without a previous length" },
    { "repeatPastEnd",
        [] {
            BitWriter w = dynamicBlock(0, 0, 0); // 257 + 1 = 258 lengths
            w.put(0, 3); // 16
            w.put(0, 3); // 17
            w.put(1, 3); // 18: one bit
            w.put(1, 3); // 0: one bit
            w.putCode(1, 1); // 18: zeros
            // Symbol 18 stands for 11 zeros plus its seven extra bits: 11 + 127 = 138, which still
            // fits in 258. The second run is the one that overflows.
            w.put(127, 7); // 138
            w.putCode(1, 1);
            w.put(127, 7); // 276 > 258
            return w.bytes();
        },
        "too many code lengths" },
    { "noEndOfBlock",
        [] {
            std::vector<int> lengths = validLitLen();
            lengths[256] = 0;
            // 'b' takes over the code space of the removed symbol, so the set stays complete and
            // only the end of block is absent.
            lengths['b'] = 1;
            return dynamicHeader(lengths, { 1 }).bytes();
        },
        "no end-of-block code" },
    { "oversubscribedLiterals",
        [] {
            std::vector<int> lengths = validLitLen();
            // Three one-bit codes where only two exist.
            lengths['b'] = 1;
            return dynamicHeader(lengths, { 1 }).bytes();
        },
        "invalid literal/length code" },
    { "incompleteLiterals",
        [] {
            std::vector<int> lengths = validLitLen();
            // One code of two bits and one of one bit cover three quarters of the code space.
            lengths['a'] = 2;
            return dynamicHeader(lengths, { 1 }).bytes();
        },
        "invalid literal/length code" },
    { "oversubscribedDistances",
        [] { return dynamicHeader(validLitLen(), { 1, 1, 1 }).bytes(); }, "invalid distance code" },
    { "fixedDistance31",
        [] {
            BitWriter w = fixedBlock();
            putFixedSymbol(w, 'a');
            putFixedSymbol(w, 257);
            w.putCode(31, 5); // the fixed distance code has 30 symbols
            w.put(0, 16); // enough bits to rule out every longer code
            return w.bytes();
        },
        "invalid Huffman code" },
    { "fixedLength286",
        [] {
            BitWriter w = fixedBlock();
            // The fixed table does assign 286 a code (0xC6), so decoding succeeds and the symbol
            // itself must be refused, unlike the distance case above.
            putFixedSymbol(w, 286);
            return w.bytes();
        },
        "invalid length symbol" },
    { "distanceTooFar",
        [] {
            BitWriter w = fixedBlock();
            putFixedSymbol(w, 'a');
            putFixedSymbol(w, 257);
            w.putCode(1, 5); // distance 2, one byte written
            putFixedSymbol(w, 256);
            return w.bytes();
        },
        "distance too far back" },
    { "noCodeMatches",
        [] {
            // A lone literal code of two bits: "11" is no code.
            std::vector<int> lengths(257, 0);
            lengths[256] = 2;
            // The single distance length 0 declares that no distances are used. The header is
            // expected to pass, so that the fault appears only when a symbol is read.
            BitWriter w = dynamicHeader(lengths, { 0 });
            w.putCode(3, 2);
            // Together with the two bits above this sends 18 ones, more than the longest code of
            // 15 bits, so the input cannot run out before the mismatch is certain.
            w.putCode(3, 8);
            w.putCode(0xFF, 8);
            return w.bytes();
        },
        "invalid Huffman code" },
};

INSTANTIATE_TEST_SUITE_P(Inflate, InflateErrors, ::testing::ValuesIn(kBrokenStreams),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Inflate, ErrorKeepsTheOutputBeforeIt)
{
    BitWriter w;
    w.put(0, 1); // not final
    w.put(1, 2);
    putFixedSymbol(w, 'o');
    putFixedSymbol(w, 'k');
    putFixedSymbol(w, 256);
    // The next block header follows the end-of-block code directly; only stored blocks align to a
    // byte.
    w.put(1, 1);
    w.put(3, 2); // reserved block type
    const InflateResult r = inflateBytes(w.bytes());
    EXPECT_EQ(r.error, QStringLiteral("invalid block type"));
    EXPECT_EQ(r.data, QByteArray("ok"));
}

TEST(Inflate, DamagedStreamsNeverDecodeToOtherBytesThanZlib)
{
    // Wherever zlib decodes a damaged stream to its end, we must produce exactly its bytes.
    const QByteArray data = mixedData(20000, 3);
    std::mt19937 rng(11);
    // Counts the rounds in which the strict comparison ran; the final check on it keeps the test
    // from passing without any.
    int zlibAccepted = 0;
    for (int level : { 1, 6, 9 }) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        // Raw streams carry no checksum, so some damage still decodes to the end. Level 1 uses
        // fixed codes to have that block kind damaged as well.
        const QByteArray raw = zlibCompress(data, level, level == 1 ? Z_FIXED : Z_DEFAULT_STRATEGY, -15);
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = raw;
            // One to three flips; two may hit the same bit and cancel out, which merely leaves a
            // sound stream to compare.
            for (int flips = 1 + int(rng() % 3); flips > 0; --flips)
                damaged[qsizetype(rng() % damaged.size())] ^= char(1 << (rng() % 8));
            // Both decoders get ten times the room of the original data, as damage can make the
            // output longer.
            const auto [zlibOk, zlibBytes] = zlibRawInflate(damaged, 200000);
            const InflateResult ours = inflateBytes(damaged, 200000);
            if (zlibOk) {
                ++zlibAccepted;
                ASSERT_TRUE(ours.ok) << ours.error.toStdString();
                EXPECT_EQ(ours.data, zlibBytes);
            }
            // Up to where either stops, both decoders wrote the same bytes.
            const qsizetype common = qMin(ours.data.size(), zlibBytes.size());
            EXPECT_EQ(ours.data.left(common), zlibBytes.left(common));
        }
    }
    EXPECT_GT(zlibAccepted, 0);
}

TEST(ZlibDecompress, HeaderAndChecksum)
{
    const QByteArray data = mixedData(10000);
    const QByteArray stream = zlibCompress(data, 6, Z_DEFAULT_STRATEGY);

    // In order: a header check that is not a multiple of 31, a preset dictionary flag with a valid
    // check (0x78bb = 31 * 997), a compression method other than 8, and four bytes that cannot
    // hold both header and checksum.
    for (const QByteArray& bad : { hex("789d010000ffff00000001"), hex("78bb010000ffff00000001"),
             hex("79 9c010000ffff00000001"), hex("789c0100") }) {
        SCOPED_TRACE(bad.toHex().constData());
        const InflateResult r = zlibDecompress(bad, 100);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("not a zlib stream"));
    }

    // Removes exactly the four checksum bytes and leaves the compressed data whole.
    const InflateResult cut = zlibDecompress(stream.left(stream.size() - 4), kNoLimit);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, QStringLiteral("zlib checksum missing"));

    QByteArray flipped = stream;
    // Only the stored checksum changes, so the data must still come back in full along with the
    // error.
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x10);
    const InflateResult mismatch = zlibDecompress(flipped, kNoLimit);
    EXPECT_FALSE(mismatch.ok);
    EXPECT_EQ(mismatch.error, QStringLiteral("zlib checksum mismatch"));
    EXPECT_EQ(mismatch.data, data);
    EXPECT_EQ(mismatch.consumed, stream.size());

    // The inflater's own failure comes through as it stands.
    const InflateResult limited = zlibDecompress(stream, 10);
    EXPECT_EQ(limited.error, QStringLiteral("output larger than allowed"));
    EXPECT_EQ(limited.data.size(), 10);
}

TEST(ZlibDecompress, TheQuickAndTheStepwiseDecoderAnswerAlike)
{
    // Sound streams of every kind, in room that fits them and in room too small; then damaged ones,
    // which the stepwise decoder answers for: the same bytes, consumption and reason either way.
    std::vector<std::pair<QByteArray, qint64>> cases;
    const QByteArray prose = mixedData(300000, 5);
    for (const int strategy : { Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE }) {
        for (const int level : { 0, 1, 6, 9 }) {
            // The extra bytes make a wrong consumed count visible.
            const QByteArray stream = zlibCompress(prose, level, strategy) + "trailing";
            cases.emplace_back(stream, kNoLimit);
            cases.emplace_back(stream, prose.size());
            // One byte too little room, next to the exact fit above.
            cases.emplace_back(stream, prose.size() - 1);
        }
    }
    const QByteArray runs(2000000, 'x'); // shrinks far beyond the first room tried
    cases.emplace_back(zlibCompress(runs, 9, Z_DEFAULT_STRATEGY), kNoLimit);
    cases.emplace_back(zlibCompress(runs, 9, Z_DEFAULT_STRATEGY), runs.size() / 3);
    cases.emplace_back(zlibCompress(QByteArray(), 6, Z_DEFAULT_STRATEGY), kNoLimit);
    cases.emplace_back(zlibCompress(QByteArray("abc"), 6, Z_DEFAULT_STRATEGY), 0);
    std::mt19937 rng(3);
    const QByteArray sound = zlibCompress(mixedData(20000, 9), 6, Z_DEFAULT_STRATEGY);
    for (int round = 0; round < 200; ++round) {
        QByteArray damaged = sound;
        // A single flipped bit can land in the header, the compressed data or the checksum, so
        // each kind of failure may come up.
        damaged[qsizetype(rng() % damaged.size())] ^= char(1 << (rng() % 8));
        cases.emplace_back(damaged, kNoLimit);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        // The index identifies the case: 0 to 47 are the strategy and level streams in threes, 48
        // to 51 the special ones, and 52 onwards the damaged ones.
        SCOPED_TRACE(i);
        const auto& [stream, limit] = cases[i];
        const InflateResult quick = zlibDecompress(stream, limit);
        const InflateResult stepwise = zlibDecompressStepwise(stream, limit);
        EXPECT_EQ(quick.ok, stepwise.ok);
        EXPECT_EQ(quick.error, stepwise.error);
        EXPECT_EQ(quick.consumed, stepwise.consumed);
        EXPECT_TRUE(quick.data == stepwise.data);
    }
}

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(crc32(QByteArray()), 0u);
    // The standard check value of CRC-32.
    EXPECT_EQ(crc32(QByteArray("123456789")), 0xCBF43926u);
    const QByteArray data = mixedData(100000);
    // The QByteArray argument selects the library's crc32; zlib's own is named with a leading ::
    // for comparison.
    EXPECT_EQ(crc32(data),
        quint32(::crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))));
}

} // namespace
