/*
 * Gives a SQLite connection the text order, pattern matching, conversions, operators and
 * formatting that the layer's SQL calls by jet_ names. A call arrives with SQLite's argument
 * values, which TextOf, ValueOf, NumberArg and IntArg turn into text or numbers; the result goes
 * back through the sqlite3_result functions. Failures leave as an SQLite error whose message is
 * "JET" and a number, written by Fail. JetTextCompare is the one order shared by the JETTEXT
 * collation and jet_strcomp. RegisterJetFunctions must run on a connection before a statement
 * using these names is prepared there.
 */
#include "platform/jet/JetFunctions.h"

#include "platform/Clock.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetValue.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QString>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Touches A to Z alone. The bytes of a multi-byte UTF-8 character are 0x80 or more, so folding a
// text byte by byte cannot damage one.
inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

inline char32_t FoldChar(char32_t c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Drops blanks (0x20) only; tabs and line ends stay and count in comparisons.
std::string_view TrimRight(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') {
        --n;
    }
    return s.substr(0, n);
}

// Sort key of a character: ASCII folded or not, then GBK codes, then the rest.
inline quint32 CharKey(char32_t c, bool fold)
{
    if (c < 0x80) {
        return fold ? FoldChar(c) : c;
    }
    // The three groups cannot overlap: ASCII stays below 0x80, two-byte GBK codes below 0x10000,
    // and a character without a code is moved above both. U+1F600 without a code, for example,
    // gets 0x10000 + 0x1F600 = 0x2F600.
    const int code = GbkCodeOf(c);
    return code > 0 ? quint32(code) : 0x10000u + quint32(c);
}

// Where two texts of n bytes first differ at or after from (n when they
// agree): eight, then four bytes at a time, as dates and codes are short.
size_t FirstDifference(const unsigned char* a, const unsigned char* b, size_t from, size_t n)
{
    // Turns the XOR of two words into the index of the first differing byte. On a little-endian
    // machine the byte at the lowest address is the least significant: if bytes 0 to 2 agree and
    // byte 3 differs, the lowest set bit is one of 24 to 31, and dividing by 8 gives 3. The
    // argument must not be zero, which the callers' x != y ensures.
    const auto at = [](auto differing) {
        if constexpr (std::endian::native == std::endian::little) {
            return size_t(std::countr_zero(differing)) / 8;
        } else {
            return size_t(std::countl_zero(differing)) / 8;
        }
    };
    size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        // Copied rather than read through a cast pointer, because the texts may begin at any
        // address.
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            return i + at(x ^ y);
        }
    }
    if (i + 4 <= n) {
        std::uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        if (x != y) {
            return i + at(x ^ y);
        }
        i += 4;
    }
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// The order JetTextCompare gives, on texts that match byte for byte up to
// a pair of differing non-blank ASCII characters or the end of one of them;
// anything else is left to the whole comparison: 2.
int PlainTextOrder(std::string_view a, std::string_view b, bool fold)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (;;) {
        i = FirstDifference(pa, pb, i, n);
        if (i == n) {
            break;
        }
        // A blank may begin what trimming drops: the whole comparison knows.
        const unsigned char ca = pa[i];
        const unsigned char cb = pb[i];
        // Bytes of 0x80 and up need the GBK key of the whole character, which a single byte cannot
        // give.
        if (ca >= 0x80 || cb >= 0x80 || ca == ' ' || cb == ' ') {
            return 2;
        }
        const unsigned char fa = fold ? FoldAscii(ca) : ca;
        const unsigned char fb = fold ? FoldAscii(cb) : cb;
        if (fa != fb) {
            return fa < fb ? -1 : 1;
        }
        // The two letters differ only in case, so they count as equal and the search goes on
        // behind them.
        ++i;
    }
    // One text begins the other: what the longer adds counts unless blank.
    const std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
    // "abc" against "abc  " gives 0, while "abc" against "abc d" gives -1, as the d makes the
    // second text the longer one even after trimming.
    for (const char c : rest) {
        if (c != ' ') {
            return a.size() > n ? 1 : -1;
        }
    }
    return 0;
}

} // namespace

// Compares in two stages. PlainTextOrder settles the common case without trimming or decoding; its
// answer 2 sends the pair through the full comparison below, which must agree with it wherever
// both can decide. A change to the order therefore has to be made in both, or the result would
// depend on which stage happened to answer.
int JetTextCompare(std::string_view a, std::string_view b, bool fold)
{
    if (const int order = PlainTextOrder(a, b, fold); order != 2) {
        return order;
    }
    a = TrimRight(a);
    b = TrimRight(b);
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = pa[i];
        const unsigned char cb = pb[i];
        if (ca == cb) {
            continue;
        }
        if (ca < 0x80 && cb < 0x80) {
            const unsigned char fa = fold ? FoldAscii(ca) : ca;
            const unsigned char fb = fold ? FoldAscii(cb) : cb;
            if (fa == fb) {
                continue;
            }
            return fa < fb ? -1 : 1;
        }
        // The texts agree up to here, so both sit inside (or at the start of)
        // characters that begin at the same offset.
        size_t s = i;
        // Goes back over UTF-8 continuation bytes (10xxxxxx) to the character's first byte. U+4E2D
        // (E4 B8 AD) and U+4E01 (E4 B8 81) differ only in their third byte, so s moves from 2 to 0
        // before both are decoded. Looking at one text is enough, since the other has the same
        // bytes before i.
        while (s > 0 && (pa[s] & 0xC0) == 0x80) {
            --s;
        }
        char32_t xa, xb;
        Utf8Decode(a, qsizetype(s), xa);
        Utf8Decode(b, qsizetype(s), xb);
        const quint32 ka = CharKey(xa, fold);
        const quint32 kb = CharKey(xb, fold);
        if (ka != kb) {
            return ka < kb ? -1 : 1;
        }
        // Two characters with the same key are still told apart by their code points, so different
        // characters do not compare as equal.
        return xa < xb ? -1 : (xa > xb ? 1 : 0);
    }
    // The common length matched, apart from case when folding, so only the trimmed lengths are
    // left to decide: the shorter text comes first.
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

namespace {

// Matches one pattern element (not '*') at p[pi] against the character ch.
// Returns the element's byte length, or 0 when it does not match.
size_t MatchElement(std::string_view p, size_t pi, char32_t ch)
{
    const char c = p[pi];
    if (c == '?') {
        return 1;
    }
    // Stands for one ASCII digit; digits of other scripts do not match.
    if (c == '#') {
        return (ch >= '0' && ch <= '9') ? 1 : 0;
    }
    if (c == '[') {
        // A set such as [a-c] or [!0-9]. The search starts behind the bracket, so the first ]
        // closes the set and cannot be a member of it.
        const size_t close = p.find(']', pi + 1);
        if (close != std::string_view::npos) {
            size_t i = pi + 1;
            bool negate = false;
            if (i < close && p[i] == '!') {
                negate = true;
                ++i;
            }
            bool hit = false;
            const char32_t fc = FoldChar(ch);
            while (i < close) {
                char32_t lo;
                i += size_t(Utf8Decode(p, qsizetype(i), lo));
                char32_t hi = lo;
                // A hyphen makes a range only if something follows it inside the brackets. In
                // "[a-]" it stands right before the close, so the next round takes it as an
                // ordinary member.
                if (i + 1 < close && p[i] == '-') {
                    i += 1 + size_t(Utf8Decode(p, qsizetype(i + 1), hi));
                }
                // Both ends are folded like the character, so [A-C] matches b. Ranges go by code
                // point, not by the GBK order of JetTextCompare.
                const char32_t flo = FoldChar(lo);
                const char32_t fhi = FoldChar(hi);
                if (fc >= flo && fc <= fhi) {
                    hit = true;
                }
            }
            // The length covers both brackets: for "[a-c]" at 0 the close is at 4, giving 5. A
            // negated set succeeds when no member was hit.
            return hit != negate ? close - pi + 1 : 0;
        }
        // An unclosed bracket is an ordinary character.
    }
    char32_t pc;
    const int len = Utf8Decode(p, qsizetype(pi), pc);
    return FoldChar(pc) == FoldChar(ch) ? size_t(len) : 0;
}

} // namespace

// Matches from left to right and, on a mismatch, returns to the latest star and lets it take one
// character more. For "abcbd" against "a*bd", the star first takes nothing, b matches but c is not
// d; it then takes "b" and "bc", after which "bd" matches the rest. Earlier stars need no second
// try, because each was left at its shortest match. Trailing blanks of both texts are ignored.
bool JetLike(std::string_view value, std::string_view pattern)
{
    const std::string_view s = TrimRight(value);
    const std::string_view p = TrimRight(pattern);
    size_t si = 0;
    size_t pi = 0;
    size_t starP = std::string_view::npos;
    size_t starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            if (p[pi] == '*') {
                // Remembers the pattern behind the star and the place in the value from which the
                // star's share may grow.
                starP = ++pi;
                starS = si;
                continue;
            }
            if (p[pi] == '[' && pi + 1 < p.size() && p[pi + 1] == ']') {
                pi += 2; // "[]" matches the empty text
                continue;
            }
            char32_t ch;
            const int clen = Utf8Decode(s, qsizetype(si), ch);
            const size_t plen = MatchElement(p, pi, ch);
            if (plen > 0) {
                pi += plen;
                si += size_t(clen);
                continue;
            }
        }
        // Reached on a mismatch and also when the pattern is used up while value text remains.
        // Without a star to stretch, neither can be mended.
        if (starP == std::string_view::npos) {
            return false;
        }
        char32_t ch;
        // The star grows by a whole decoded character, so matching never resumes in the middle of
        // a UTF-8 sequence.
        starS += size_t(Utf8Decode(s, qsizetype(starS), ch));
        si = starS;
        pi = starP;
    }
    // The value is used up, so only elements that can match nothing may remain: stars and "[]".
    while (pi < p.size() && (p[pi] == '*' || (p[pi] == '[' && pi + 1 < p.size() && p[pi + 1] == ']'))) {
        pi += p[pi] == '*' ? 1 : 2;
    }
    return pi == p.size();
}

namespace {

// ---- argument access -------------------------------------------------------

struct Text {
    bool null = false;
    // Holds the digits made for a number; view points into it. QByteArray keeps its bytes on the
    // heap, so the view stays good when a Text is returned by value. For text and blobs owned
    // stays empty and view points into SQLite's own buffer, good only during the call.
    QByteArray owned;
    std::string_view view;
};

Text TextOf(sqlite3_value* v)
{
    Text t;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        t.null = true;
        break;
    case SQLITE_INTEGER:
        t.owned = NumberText(qint64(sqlite3_value_int64(v)));
        t.view = std::string_view(t.owned.constData(), size_t(t.owned.size()));
        break;
    case SQLITE_FLOAT:
        t.owned = NumberText(sqlite3_value_double(v));
        t.view = std::string_view(t.owned.constData(), size_t(t.owned.size()));
        break;
    case SQLITE_BLOB: {
        const void* data = sqlite3_value_blob(v);
        t.view = std::string_view(static_cast<const char*>(data), size_t(sqlite3_value_bytes(v)));
        break;
    }
    default: {
        // The text is asked for before its byte count, since asking may convert the value to UTF-8
        // and change its size.
        const unsigned char* data = sqlite3_value_text(v);
        t.view = std::string_view(reinterpret_cast<const char*>(data), size_t(sqlite3_value_bytes(v)));
        break;
    }
    }
    return t;
}

JetValue ValueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return JetValue::MakeInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return JetValue::MakeReal(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return JetValue::MakeBlob(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return JetValue::MakeText(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

// Number 13, for instance, leaves as the message "JET13". The callers return straight after it, so
// that no ordinary result follows the error.
void Fail(sqlite3_context* ctx, int number)
{
    const std::string text = "JET" + std::to_string(number);
    sqlite3_result_error(ctx, text.c_str(), -1);
}

void ResultText(sqlite3_context* ctx, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. It is needed because the view often
    // points into a local Text, string or byte array that is gone when the function returns.
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void ResultValue(sqlite3_context* ctx, const JetValue& v)
{
    switch (v.kind) {
    case JetValue::Null:
        sqlite3_result_null(ctx);
        break;
    case JetValue::Int:
        sqlite3_result_int64(ctx, v.i);
        break;
    case JetValue::Real:
        sqlite3_result_double(ctx, v.d);
        break;
    case JetValue::Text:
        sqlite3_result_text(ctx, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case JetValue::Blob:
        sqlite3_result_blob(ctx, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
}

// A number argument: numbers as they are, numeric texts parsed.
bool NumberArg(sqlite3_context* ctx, sqlite3_value* v, double& out, int mismatch = 13)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    case SQLITE_NULL:
        // Functions that answer null for a null operand test for it before calling here, as
        // FnArith and FnConvert do. The start and count arguments of FnLeftRight, FnMid and
        // FnInStr are not tested first, so a null there is error 94.
        Fail(ctx, 94);
        return false;
    default: {
        const Text t = TextOf(v);
        if (ParseNumericText(t.view, out)) {
            return true;
        }
        // The operators pass 3464 here; the other callers leave it at 13.
        Fail(ctx, mismatch);
        return false;
    }
    }
}

// A number argument as a 32-bit whole number. The value is rounded before the range is tested, and
// the test is written as a negation so that NaN, which fails every comparison, also ends in error
// 6 instead of an undefined conversion.
bool IntArg(sqlite3_context* ctx, sqlite3_value* v, qint64& out)
{
    double d = 0;
    if (!NumberArg(ctx, v, d)) {
        return false;
    }
    d = RoundHalfEven(d);
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) {
        Fail(ctx, 6);
        return false;
    }
    out = qint64(d);
    return true;
}

// ---- text functions --------------------------------------------------------

void FnTrim(sqlite3_context* ctx, int, sqlite3_value** argv, bool left, bool right)
{
    const Text t = TextOf(argv[0]);
    if (t.null) {
        sqlite3_result_null(ctx);
        return;
    }
    size_t b = 0;
    size_t e = t.view.size();
    if (left) {
        while (b < e && t.view[b] == ' ') {
            ++b;
        }
    }
    if (right) {
        // Stops at b, not at 0: after the left pass over a text of blanks b equals e, and the
        // result is the empty text.
        while (e > b && t.view[e - 1] == ' ') {
            --e;
        }
    }
    ResultText(ctx, t.view.substr(b, e - b));
}

void FnRTrim(sqlite3_context* c, int n, sqlite3_value** a) { FnTrim(c, n, a, false, true); }
void FnLTrim(sqlite3_context* c, int n, sqlite3_value** a) { FnTrim(c, n, a, true, false); }
void FnBothTrim(sqlite3_context* c, int n, sqlite3_value** a) { FnTrim(c, n, a, true, true); }

void FnLeftRight(sqlite3_context* ctx, sqlite3_value** argv, bool left)
{
    const Text t = TextOf(argv[0]);
    qint64 n = 0;
    // The count is checked before the text's null, so a null text with a count of -1 gives error 5
    // rather than null.
    if (!IntArg(ctx, argv[1], n)) {
        return;
    }
    if (n < 0) {
        Fail(ctx, 5);
        return;
    }
    if (t.null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (left) {
        ResultText(ctx, t.view.substr(0, size_t(Utf8Offset(t.view, n))));
        return;
    }
    // Counts run in characters, not bytes. The last 2 of a five-character text skip 5 - 2 = 3
    // characters and take the rest; a count of the whole length or more skips none.
    const int total = Utf8Chars(t.view);
    const qsizetype skip = n >= total ? 0 : total - n;
    ResultText(ctx, t.view.substr(size_t(Utf8Offset(t.view, skip))));
}

void FnLeft(sqlite3_context* c, int, sqlite3_value** a) { FnLeftRight(c, a, true); }
void FnRight(sqlite3_context* c, int, sqlite3_value** a) { FnLeftRight(c, a, false); }

void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const Text t = TextOf(argv[0]);
    qint64 start = 0;
    if (!IntArg(ctx, argv[1], start)) {
        return;
    }
    // Stays -1 when no length is given; the tests on argc keep that from being reported as a
    // negative length.
    qint64 len = -1;
    if (argc > 2 && !IntArg(ctx, argv[2], len)) {
        return;
    }
    if (start < 1 || (argc > 2 && len < 0)) {
        Fail(ctx, 5);
        return;
    }
    if (t.null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Positions count from 1. For "abcdef", start 3 and length 2, two characters are skipped,
    // leaving "cdef", and the first two of those are "cd".
    const qsizetype b = Utf8Offset(t.view, start - 1);
    std::string_view rest = t.view.substr(size_t(b));
    if (argc > 2) {
        rest = rest.substr(0, size_t(Utf8Offset(rest, len)));
    }
    ResultText(ctx, rest);
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Text t = TextOf(argv[0]);
    if (t.null) {
        sqlite3_result_null(ctx);
        return;
    }
    // For pure ASCII the byte count is the length, which spares the conversion to a QString. Other
    // texts are measured by GbkLength, not by the character count that FnLeftRight uses.
    bool ascii = true;
    for (char c : t.view) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    sqlite3_result_int64(ctx, ascii ? qint64(t.view.size())
                                    : GbkLength(QString::fromUtf8(t.view.data(), qsizetype(t.view.size()))));
}

// With two arguments these are the searched and the sought text; with three or four a start
// position comes first, and the fourth chooses the comparison: 0 for exact bytes, another number
// for ASCII letters without regard to case.
void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 start = 1;
    int first = 0;
    bool binary = false;
    if (argc >= 3) {
        if (!IntArg(ctx, argv[0], start)) {
            return;
        }
        first = 1;
        if (argc == 4) {
            if (sqlite3_value_type(argv[3]) == SQLITE_NULL) {
                Fail(ctx, 94);
                return;
            }
            binary = sqlite3_value_int(argv[3]) == 0;
        }
    }
    if (start < 1) {
        Fail(ctx, 5);
        return;
    }
    const Text s1 = TextOf(argv[first]);
    const Text s2 = TextOf(argv[first + 1]);
    if (s1.null || s2.null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Tested before the sought text: searching an empty text gives 0 even for an empty sought
    // text, which otherwise is found at the start position.
    if (s1.view.empty()) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    if (s2.view.empty()) {
        sqlite3_result_int64(ctx, start);
        return;
    }
    // i counts bytes and pos counts characters, and both advance together. Looking for "abc"
    // behind two three-byte characters, i goes 0, 3, 6 while pos goes 1, 2, 3, so the answer is 3.
    const qsizetype from = Utf8Offset(s1.view, start - 1);
    qint64 pos = start;
    for (qsizetype i = from; i < qsizetype(s1.view.size());) {
        // Ends the search once the sought text no longer fits, which also keeps the inner loop
        // within the searched text.
        if (size_t(i) + s2.view.size() > s1.view.size()) {
            break;
        }
        bool hit = true;
        for (size_t k = 0; k < s2.view.size(); ++k) {
            const unsigned char a = uchar(s1.view[size_t(i) + k]);
            const unsigned char b = uchar(s2.view[k]);
            if (a != b && (binary || FoldAscii(a) != FoldAscii(b))) {
                hit = false;
                break;
            }
        }
        if (hit) {
            sqlite3_result_int64(ctx, pos);
            return;
        }
        char32_t ch;
        // Moving by whole characters means a match cannot begin inside a multi-byte one.
        i += Utf8Decode(s1.view, i, ch);
        ++pos;
    }
    sqlite3_result_int64(ctx, 0);
}

void FnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    bool binary = false;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
            Fail(ctx, 94);
            return;
        }
        binary = sqlite3_value_int(argv[2]) == 0;
    }
    const Text a = TextOf(argv[0]);
    const Text b = TextOf(argv[1]);
    if (a.null || b.null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Binary only switches off case folding; trailing blanks are still ignored and characters
    // still rank by their GBK codes.
    const int r = JetTextCompare(a.view, b.view, !binary);
    sqlite3_result_int(ctx, r < 0 ? -1 : (r > 0 ? 1 : 0));
}

void FnLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Text v = TextOf(argv[0]);
    const Text p = TextOf(argv[1]);
    if (v.null || p.null) {
        sqlite3_result_null(ctx);
        return;
    }
    // True is 1 here, whereas FnIsNull and the CBool conversion give -1; SQL that needs -1 has to
    // convert it.
    sqlite3_result_int(ctx, JetLike(v.view, p.view) ? 1 : 0);
}

void FnCase(sqlite3_context* ctx, sqlite3_value** argv, bool upper)
{
    const Text t = TextOf(argv[0]);
    if (t.null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Uses Qt's Unicode case mapping, so accented and other non-ASCII letters change too, unlike
    // in the comparisons, which fold ASCII only.
    const QString s = QString::fromUtf8(t.view.data(), qsizetype(t.view.size()));
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    ResultText(ctx, std::string_view(out.constData(), size_t(out.size())));
}

void FnUCase(sqlite3_context* c, int, sqlite3_value** a) { FnCase(c, a, true); }
void FnLCase(sqlite3_context* c, int, sqlite3_value** a) { FnCase(c, a, false); }

// ---- numbers and conversions -------------------------------------------------

void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_double(ctx, double(sqlite3_value_int64(argv[0])));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    default:
        // The Text is a temporary, but it lives to the end of the whole expression, so the view is
        // good while VbaVal reads it.
        sqlite3_result_double(ctx, VbaVal(TextOf(argv[0]).view));
    }
}

// Leaves out the zero before the point and gives non-negative numbers a leading blank in the
// sign's place: "0.5" becomes " .5", "-0.5" becomes "-.5" and "12" becomes " 12".
QByteArray StrText(double v)
{
    QByteArray s = NumberText(v);
    if (s.startsWith("0.")) {
        s.remove(0, 1);
    } else if (s.startsWith("-0.")) {
        s.remove(1, 1);
    }
    if (v >= 0) {
        s.prepend(' ');
    }
    return s;
}

void FnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double d = 0;
    if (!NumberArg(ctx, argv[0], d)) {
        return;
    }
    const QByteArray s = StrText(d);
    ResultText(ctx, std::string_view(s.constData(), size_t(s.size())));
}

void FnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Text t = TextOf(argv[0]);
    if (t.null) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, t.view);
}

// Conversions: kind 0 CDbl, 1 CLng, 2 CInt, 3 CSng, 4 CByte, 5 CBool, 6 CCur.
void FnConvert(sqlite3_context* ctx, sqlite3_value** argv, int kind)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // CBool accepts the words true and false in any case and with blanks around them. Other texts
    // go on to be parsed as numbers, and fail with 13 if they are none.
    if (kind == 5 && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const Text t = TextOf(argv[0]);
        const QByteArray word = QByteArray(t.view.data(), qsizetype(t.view.size())).trimmed().toLower();
        if (word == "true" || word == "false") {
            sqlite3_result_int(ctx, word == "true" ? -1 : 0);
            return;
        }
    }
    double d = 0;
    if (!NumberArg(ctx, argv[0], d)) {
        return;
    }
    switch (kind) {
    case 0:
        sqlite3_result_double(ctx, d);
        return;
    case 3:
        if (std::fabs(d) > 3.402823466e38) {
            Fail(ctx, 6);
            return;
        }
        // The trip through float drops the digits a Single cannot hold: 0.1 comes back as about
        // 0.100000001490116.
        sqlite3_result_double(ctx, double(float(d)));
        return;
    case 5:
        sqlite3_result_int(ctx, d != 0 ? -1 : 0);
        return;
    case 6:
        // Keeps four decimals: 1.23456 becomes 12345.6, is rounded to 12346 and returns as 1.2346.
        sqlite3_result_double(ctx, RoundHalfEven(d * 10000.0) / 10000.0);
        return;
    default:
        break;
    }
    // Only kinds 1, 2 and 4 get this far. Rounding comes before the range test, so 255.4 still
    // fits a byte as 255, while 256 is error 6.
    const double lo = kind == 1 ? -2147483648.0 : (kind == 2 ? -32768.0 : 0.0);
    const double hi = kind == 1 ? 2147483647.0 : (kind == 2 ? 32767.0 : 255.0);
    d = RoundHalfEven(d);
    if (!(d >= lo && d <= hi)) {
        Fail(ctx, 6);
        return;
    }
    sqlite3_result_int64(ctx, qint64(d));
}

void FnCDbl(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 0); }
void FnCLng(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 1); }
void FnCInt(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 2); }
void FnCSng(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 3); }
void FnCByte(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 4); }
void FnCBool(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 5); }
void FnCCur(sqlite3_context* c, int, sqlite3_value** a) { FnConvert(c, a, 6); }

// kind 0 Int (floor), 1 Fix (toward zero), 2 Sgn.
void FnIntFix(sqlite3_context* ctx, sqlite3_value** argv, int kind)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integers are answered without going through double, which could not hold those beyond 2^53
    // exactly.
    if (type == SQLITE_INTEGER) {
        const qint64 v = sqlite3_value_int64(argv[0]);
        sqlite3_result_int64(ctx, kind == 2 ? (v > 0) - (v < 0) : v);
        return;
    }
    double d = 0;
    if (!NumberArg(ctx, argv[0], d)) {
        return;
    }
    if (kind == 2) {
        sqlite3_result_int(ctx, (d > 0) - (d < 0));
    } else {
        // For -2.5 Int gives -3 and Fix gives -2.
        sqlite3_result_double(ctx, kind == 0 ? std::floor(d) : std::trunc(d));
    }
}

void FnInt(sqlite3_context* c, int, sqlite3_value** a) { FnIntFix(c, a, 0); }
void FnFix(sqlite3_context* c, int, sqlite3_value** a) { FnIntFix(c, a, 1); }
void FnSgn(sqlite3_context* c, int, sqlite3_value** a) { FnIntFix(c, a, 2); }

void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        // Hands on the argument itself, so its type is kept.
        sqlite3_result_value(ctx, argv[0]);
    } else if (argc > 1) {
        sqlite3_result_value(ctx, argv[1]);
    } else {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    }
}

void FnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

// ---- operators -----------------------------------------------------------------

void FnAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB;
    const bool textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textA && textB) {
        const Text a = TextOf(argv[0]);
        const Text b = TextOf(argv[1]);
        std::string joined;
        joined.reserve(a.view.size() + b.view.size());
        joined.append(a.view);
        joined.append(b.view);
        ResultText(ctx, joined);
        return;
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]);
        const qint64 b = sqlite3_value_int64(argv[1]);
        qint64 r;
        // A sum beyond 64 bits is given as a double instead of wrapping round.
        if (!__builtin_add_overflow(a, b, &r)) {
            sqlite3_result_int64(ctx, r);
        } else {
            sqlite3_result_double(ctx, double(a) + double(b));
        }
        return;
    }
    double a = 0, b = 0;
    if (!NumberArg(ctx, argv[0], a, 3464) || !NumberArg(ctx, argv[1], b, 3464)) {
        return;
    }
    if (textA || textB) {
        // A numeric text and a number add up like two numbers.
        if (a == std::trunc(a) && b == std::trunc(b) && std::fabs(a + b) < 9e15) {
            sqlite3_result_int64(ctx, qint64(a + b));
            return;
        }
    }
    sqlite3_result_double(ctx, a + b);
}

void FnConcat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Text a = TextOf(argv[0]);
    const Text b = TextOf(argv[1]);
    // Only two nulls give null. A single null has an empty view and adds nothing, so null joined
    // with "a" is "a".
    if (a.null && b.null) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string joined;
    joined.append(a.view);
    joined.append(b.view);
    ResultText(ctx, joined);
}

// kind 0 '/', 1 '\', 2 Mod, 3 '^'.
void FnArith(sqlite3_context* ctx, sqlite3_value** argv, int kind)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double a = 0, b = 0;
    if (!NumberArg(ctx, argv[0], a, 3464) || !NumberArg(ctx, argv[1], b, 3464)) {
        return;
    }
    switch (kind) {
    case 0:
        if (b == 0) {
            Fail(ctx, 11);
            return;
        }
        sqlite3_result_double(ctx, a / b);
        return;
    case 3:
        sqlite3_result_double(ctx, std::pow(a, b));
        return;
    default:
        break;
    }
    a = RoundHalfEven(a);
    b = RoundHalfEven(b);
    if (b == 0) {
        Fail(ctx, 11);
        return;
    }
    if (std::fabs(a) > 2147483647.0 || std::fabs(b) > 2147483647.0) {
        Fail(ctx, 6);
        return;
    }
    const qint64 ia = qint64(a);
    const qint64 ib = qint64(b);
    sqlite3_result_int64(ctx, kind == 1 ? ia / ib : ia % ib);
}

void FnDiv(sqlite3_context* c, int, sqlite3_value** a) { FnArith(c, a, 0); }
void FnIDiv(sqlite3_context* c, int, sqlite3_value** a) { FnArith(c, a, 1); }
void FnMod(sqlite3_context* c, int, sqlite3_value** a) { FnArith(c, a, 2); }
void FnPow(sqlite3_context* c, int, sqlite3_value** a) { FnArith(c, a, 3); }

// jet_store(value, field type, size): the value as a column of that type stores it.
void FnStore(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The common cases first, without building a value: a bulk insert runs
    // this for every column of every row.
    const int type = sqlite3_value_int(argv[1]);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        if (type == dbLong) {
            const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
            // A Long column holds 32 bits while SQLite would store the full 64, so the range has
            // to be enforced here.
            if (v < -2147483648LL || v > 2147483647LL) {
                Fail(ctx, 3349);
            } else {
                sqlite3_result_int64(ctx, v);
            }
            return;
        }
        if (type == dbDouble) {
            // Turned into a real, so that a Double column does not hold integers and reals side by
            // side.
            sqlite3_result_double(ctx, double(sqlite3_value_int64(argv[0])));
            return;
        }
        break;
    case SQLITE_FLOAT:
        if (type == dbDouble) {
            sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
            return;
        }
        break;
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        // StoredTextLength answers with how many of the text's first bytes to store as they stand;
        // a negative n means that this shortcut does not apply and the general conversion below
        // must run.
        int n = -1;
        // The exception is caught here and below because SQLite called this function from C code,
        // through which a C++ exception must not pass. Its error code travels on in the message
        // written by Fail.
        try {
            n = StoredTextLength(p, sqlite3_value_bytes(argv[0]), type, sqlite3_value_int(argv[2]));
        } catch (const CDaoException& e) {
            Fail(ctx, e.ErrorCode());
            return;
        }
        if (n >= 0) {
            sqlite3_result_text(ctx, p, n, SQLITE_TRANSIENT);
            return;
        }
        break;
    }
    default:
        break;
    }
    // The general way, for pairs of value and type not settled above, such as a real for a Long
    // column.
    try {
        ResultValue(ctx, CoerceToColumn(ValueOf(argv[0]), sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])));
    } catch (const CDaoException& e) {
        Fail(ctx, e.ErrorCode());
    }
}

// ---- dates and Format -------------------------------------------------------------

double NowNumber(bool withTime)
{
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight.
    const QDateTime now = ClockNow();
    const QDate d = now.date();
    const QTime t = now.time();
    return withTime ? OleDateFromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
                    : OleDateFromParts(d.year(), d.month(), d.day());
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, NowNumber(true)); }
void FnDate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, NowNumber(false)); }

// Expects bare digits without a sign. A comma follows a digit when the number of digits still to
// come is a multiple of three: in "1234567" six remain after the 1 and three after the 4, giving
// "1,234,567".
QByteArray GroupThousands(const QByteArray& digits)
{
    QByteArray out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += digits[i];
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0) {
            out += ',';
        }
    }
    return out;
}

// One section of a numeric format ("#,##0.00", "0%", "000").
QByteArray FormatNumberSection(double v, const QByteArray& section, bool withSign)
{
    // The first pass only counts placeholders and notes point, grouping and percent, passing over
    // quoted and escaped characters. The digits can then be made in full before the second pass
    // sets them among the section's literal text.
    int intZeros = 0;
    int fracZeros = 0;
    int fracHashes = 0;
    bool point = false;
    bool grouping = false;
    bool percent = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            inQuote = !inQuote;
        } else if (inQuote) {
            continue;
        } else if (c == '\\') {
            ++i;
        } else if (c == '0') {
            (point ? fracZeros : intZeros)++;
        } else if (c == '#') {
            if (point) {
                ++fracHashes;
            }
        } else if (c == '.') {
            point = true;
        } else if (c == ',' && !point) {
            grouping = true;
        } else if (c == '%') {
            percent = true;
        }
    }
    double x = std::fabs(v) * (percent ? 100.0 : 1.0);
    const int decimals = fracZeros + fracHashes;
    const double scale = std::pow(10.0, decimals);
    // Rounds halves up on the absolute value, with a small push for decimals that binary holds
    // slightly too low: 1.005 * 100 is 100.49999999999999, and adding 0.5 and 1e-9 lifts it past
    // 101, so two decimals show 1.01.
    x = std::floor(x * scale + 0.5 + 1e-9) / scale;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    QByteArray text(buf);
    QByteArray intPart = text;
    QByteArray fracPart;
    const qsizetype dot = text.indexOf('.');
    if (dot >= 0) {
        intPart = text.left(dot);
        fracPart = text.mid(dot + 1);
    }
    // Decimals asked for by # vanish when they are trailing zeros, those asked for by 0 stay: 1.5
    // in "0.0##" is first "1.500" and then "1.5".
    while (fracPart.size() > fracZeros && fracPart.endsWith('0')) {
        fracPart.chop(1);
    }
    // Without a 0 before the point a zero whole part is left out: 0.5 in "#.00" shows as ".50".
    if (intPart == "0" && intZeros == 0) {
        intPart.clear();
    }
    // Padding must come before grouping, so that commas are placed among the added zeros too: 5 in
    // "0,000" becomes "0005" and then "0,005".
    while (intPart.size() < intZeros) {
        intPart.prepend('0');
    }
    if (grouping) {
        intPart = GroupThousands(intPart);
    }
    QByteArray out;
    // The whole number is written at the first placeholder; the later ones are swallowed, while
    // literal characters keep their places. The percent sign counts as a literal here: 0.256 in
    // "0.0%" gives "25.6" and then "%".
    bool numberDone = false;
    inQuote = false;
    point = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) {
            out += c;
            continue;
        }
        if (c == '\\' && i + 1 < section.size()) {
            out += section[++i];
            continue;
        }
        if (c == '0' || c == '#' || (c == ',' && !point) || c == '.') {
            if (!numberDone) {
                // x is the rounded value, so -0.001 in "0.00" shows as "0.00" without a minus
                // sign.
                if (withSign && v < 0 && x != 0) {
                    out += '-';
                }
                out += intPart;
                if (!fracPart.isEmpty()) {
                    out += '.';
                    out += fracPart;
                }
                numberDone = true;
            }
            if (c == '.') {
                point = true;
            }
            continue;
        }
        out += c;
    }
    return out;
}

QByteArray FormatDate(double ole, const QByteArray& fmt)
{
    // Day 0 of the date numbers. The whole part counts days from here and the fraction is the time
    // of day: 2.25 is 1 January 1900, 06:00:00.
    static const QDate base(1899, 12, 30);
    const double dayPart = std::floor(ole);
    const QDate date = base.addDays(qint64(dayPart));
    int secs = int(std::lround((ole - dayPart) * 86400.0));
    // A fraction that rounds up to a full day is held at 23:59:59, since the date has already been
    // fixed and hour 24 would be wrong.
    if (secs >= 86400) {
        secs = 86399;
    }
    const int hh = secs / 3600, nn = secs / 60 % 60, ss = secs % 60;
    QByteArray out;
    // Pattern letters are recognised in this lowered copy, while literal characters are taken from
    // fmt at the same index, so both must keep the same length.
    const QByteArray lower = fmt.toLower();
    bool afterHour = false;
    for (qsizetype i = 0; i < lower.size();) {
        // Length of the run of one letter from i on; it chooses between the short and the padded
        // form, as in "d" and "dd".
        auto run = [&](char c) {
            qsizetype j = i;
            while (j < lower.size() && lower[j] == c) {
                ++j;
            }
            return int(j - i);
        };
        const char c = lower[i];
        char buf[16];
        if (c == 'y') {
            const int n = run('y');
            std::snprintf(buf, sizeof buf, n >= 3 ? "%04d" : "%02d", n >= 3 ? date.year() : date.year() % 100);
            out += buf;
            i += n;
        } else if (c == 'm') {
            const int n = run('m');
            // An m means minutes straight after an hour, or when an s follows later but no d or y.
            // So it is minutes in "hh:mm" and "mm:ss", and the month in "yyyy-mm-dd".
            const bool minutes = afterHour || (lower.indexOf('s', i) >= 0 && lower.indexOf('d', i) < 0 && lower.indexOf('y', i) < 0);
            const int value = minutes ? nn : date.month();
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", value);
            out += buf;
            i += n;
        } else if (c == 'd') {
            const int n = run('d');
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", date.day());
            out += buf;
            i += n;
        } else if (c == 'h') {
            const int n = run('h');
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", hh);
            out += buf;
            i += n;
            afterHour = true;
            continue;
        } else if (c == 'n') {
            const int n = run('n');
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", nn);
            out += buf;
            i += n;
        } else if (c == 's') {
            const int n = run('s');
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", ss);
            out += buf;
            i += n;
        } else if (c == '\\' && i + 1 < lower.size()) {
            out += fmt[i + 1];
            i += 2;
        } else {
            out += fmt[i];
            ++i;
        }
        // Colons and blanks may stand between the hour and its minutes; anything else ends the
        // link, so a later m is judged anew.
        if (c != 'h' && c != ':' && c != ' ') {
            afterHour = false;
        }
    }
    return out;
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const Text value = TextOf(argv[0]);
    QByteArray fmt;
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        const Text f = TextOf(argv[1]);
        fmt = QByteArray(f.view.data(), qsizetype(f.view.size()));
    }
    double number = 0;
    const bool numeric = ValueNumber(ValueOf(argv[0]), number);
    const QByteArray named = fmt.toLower();
    auto done = [&](const QByteArray& s) { ResultText(ctx, std::string_view(s.constData(), size_t(s.size()))); };
    // Also the way of a call with one argument or a null format: the value's plain text.
    if (fmt.isEmpty() || named == "general number") {
        done(QByteArray(value.view.data(), qsizetype(value.view.size())));
        return;
    }
    static const std::pair<const char*, const char*> aliases[] = {
        {"fixed", "0.00"}, {"standard", "#,##0.00"}, {"currency", "#,##0.00"}, {"percent", "0.00%"},
        {"short date", "yyyy-mm-dd"}, {"medium date", "yyyy-mm-dd"}, {"long date", "yyyy-mm-dd"},
        {"general date", "yyyy-mm-dd hh:nn:ss"}, {"long time", "hh:nn:ss"}, {"medium time", "hh:nn"},
        {"short time", "hh:nn"},
    };
    // Named formats are swapped for patterns in fmt, while named keeps the original word for the
    // yes/no tests that follow.
    for (const auto& [name, pattern] : aliases) {
        if (named == name) {
            fmt = pattern;
            break;
        }
    }
    if (named == "yes/no" || named == "true/false" || named == "on/off") {
        const bool on = numeric && number != 0;
        const char* words[3][2] = {{"No", "Yes"}, {"False", "True"}, {"Off", "On"}};
        const int k = named == "yes/no" ? 0 : (named == "true/false" ? 1 : 2);
        done(words[k][on]);
        return;
    }
    // A 0 or # outside quotes marks a number format; without one the pattern is treated as a date
    // format.
    bool hasDigits = false;
    bool inQuote = false;
    for (char c : fmt) {
        if (c == '"') {
            inQuote = !inQuote;
        } else if (!inQuote && (c == '0' || c == '#')) {
            hasDigits = true;
        }
    }
    if (hasDigits) {
        if (!numeric) {
            done(QByteArray(value.view.data(), qsizetype(value.view.size())));
            return;
        }
        // Sections stand for positive, negative and zero values; a missing or empty one falls back
        // to the first. The negative section writes no minus sign of its own accord: -5 in
        // "0.00;(0.00)" gives "(5.00)".
        const QList<QByteArray> sections = fmt.split(';');
        if (number < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
            done(FormatNumberSection(number, sections[1], false));
        } else if (number == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
            done(FormatNumberSection(number, sections[2], false));
        } else {
            done(FormatNumberSection(number, sections[0], true));
        }
        return;
    }
    double date = 0;
    // A number is taken as a date number as it stands; a text must parse as a date, or it is
    // returned unchanged.
    if (numeric) {
        date = number;
    } else if (!ParseDateText(value.view, date)) {
        done(QByteArray(value.view.data(), qsizetype(value.view.size())));
        return;
    }
    done(FormatDate(date, fmt));
}

// SQLite passes lengths and unterminated bytes. It also sorts indexes by this order, so a change
// in JetTextCompare would leave existing JETTEXT indexes out of order until they are rebuilt.
int Collate(void*, int na, const void* a, int nb, const void* b)
{
    return JetTextCompare(std::string_view(static_cast<const char*>(a), size_t(na)),
                          std::string_view(static_cast<const char*>(b), size_t(nb)));
}

struct Function {
    const char* name;
    // SQLite checks calls against this count, and the functions index argv relying on it without
    // testing again.
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Lets SQLite reuse a result for equal arguments. It must stay false for jet_now and jet_date,
    // whose answers change with the clock.
    bool deterministic;
};

// A name stands once for each argument count it accepts, as SQLite registers every count
// separately; a call with another count is refused when the statement is prepared.
const Function kFunctions[] = {
    {"jet_like", 2, FnLike, true},
    {"jet_strcomp", 2, FnStrComp, true},
    {"jet_strcomp", 3, FnStrComp, true},
    {"jet_trim", 1, FnBothTrim, true},
    {"jet_ltrim", 1, FnLTrim, true},
    {"jet_rtrim", 1, FnRTrim, true},
    {"jet_left", 2, FnLeft, true},
    {"jet_right", 2, FnRight, true},
    {"jet_mid", 2, FnMid, true},
    {"jet_mid", 3, FnMid, true},
    {"jet_len", 1, FnLen, true},
    {"jet_instr", 2, FnInStr, true},
    {"jet_instr", 3, FnInStr, true},
    {"jet_instr", 4, FnInStr, true},
    {"jet_val", 1, FnVal, true},
    {"jet_str", 1, FnStr, true},
    {"jet_cstr", 1, FnCStr, true},
    {"jet_cdbl", 1, FnCDbl, true},
    {"jet_clng", 1, FnCLng, true},
    {"jet_cint", 1, FnCInt, true},
    {"jet_csng", 1, FnCSng, true},
    {"jet_cbyte", 1, FnCByte, true},
    {"jet_cbool", 1, FnCBool, true},
    {"jet_ccur", 1, FnCCur, true},
    {"jet_int", 1, FnInt, true},
    {"jet_fix", 1, FnFix, true},
    {"jet_sgn", 1, FnSgn, true},
    {"jet_nz", 1, FnNz, true},
    {"jet_nz", 2, FnNz, true},
    {"jet_isnull", 1, FnIsNull, true},
    {"jet_ucase", 1, FnUCase, true},
    {"jet_lcase", 1, FnLCase, true},
    {"jet_format", 1, FnFormat, true},
    {"jet_format", 2, FnFormat, true},
    {"jet_now", 0, FnNow, false},
    {"jet_date", 0, FnDate, false},
    {"jet_add", 2, FnAdd, true},
    {"jet_concat", 2, FnConcat, true},
    {"jet_div", 2, FnDiv, true},
    {"jet_idiv", 2, FnIDiv, true},
    {"jet_mod", 2, FnMod, true},
    {"jet_pow", 2, FnPow, true},
    {"jet_store", 3, FnStore, true},
};

} // namespace

// Applies to this connection alone. Returns SQLITE_OK or the code of the first registration that
// failed; the loop stops there, and what was registered before it stays in place.
int RegisterJetFunctions(sqlite3* db)
{
    int rc = sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, Collate, nullptr);
    for (const Function& f : kFunctions) {
        if (rc != SQLITE_OK) {
            break;
        }
        rc = sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                        nullptr, f.fn, nullptr, nullptr, nullptr);
    }
    return rc;
}
