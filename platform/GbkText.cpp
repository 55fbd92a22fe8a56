/*
 * Measures, cuts and converts texts in terms of GBK bytes. The measuring and cutting functions go
 * by a fixed rule, one byte for ASCII and two for anything else, and never ask the converter
 * whether GBK has the character. GbkConverter works through shared lookup tables and, at the first
 * character they cannot answer, starts the whole text again with Qt's converter. The tables are
 * built at first use and only read afterwards.
 */
#include "platform/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <memory>
#include <vector>

// pos must be at the start of a character. A caller that steps by one unit through a surrogate
// pair would count it twice, so loops advance by two units there.
int GbkCharBytes(QStringView text, qsizetype pos)
{
    const char16_t c = text.at(pos).unicode();
    return c < 0x80 ? 1 : 2;
}

int GbkLength(const QString& text)
{
    int n = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            ++n;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            n += 2;
            ++i;
        } else {
            // A surrogate without its partner also counts 2, in agreement with GbkCharBytes.
            n += 2;
        }
    }
    return n;
}

QString GbkLeft(const QString& text, int maxBytes)
{
    int n = 0;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate();
        const int w = GbkCharBytes(text, i);
        // For "中a文" and maxBytes 4, 中 and a make 3 and 文 would make 5, so "中a" is returned. A
        // maxBytes of zero or less gives an empty text.
        if (n + w > maxBytes) {
            break;
        }
        n += w;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString GbkMid(const QString& text, int start, int count)
{
    const qsizetype size = text.size();
    // Added as long long, because start + count can exceed an int when a caller passes a very
    // large count.
    const long long end = count < 0 ? (long long)GbkLength(text) : (long long)start + count;
    long long n = 0;
    qsizetype first = -1;
    qsizetype last = size;
    qsizetype i = 0;
    while (i < size) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate();
        const int w = GbkCharBytes(text, i);
        // A start inside a double-byte character moves on to the next one. For "中a文" with start 1
        // and count 3, end is 4: a begins at byte 2 and is taken, 文 would end at 5 and is not, so
        // the result is "a".
        if (first < 0 && n >= start) {
            first = i;
        }
        if (first >= 0 && n + w > end) {
            last = i;
            break;
        }
        n += w;
        i += pair ? 2 : 1;
    }
    // The text is empty, or start lies past the beginning of its last character.
    if (first < 0) {
        return QString();
    }
    return text.mid(first, last - first);
}

QString GbkRight(const QString& text, int maxBytes)
{
    int n = 0;
    qsizetype i = text.size();
    while (i > 0) {
        // Going backwards the low half of a pair is met first, so both halves are checked here and
        // taken in one step.
        const bool pair = i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate();
        const qsizetype from = pair ? i - 2 : i - 1;
        const int w = GbkCharBytes(text, from);
        if (n + w > maxBytes) {
            break;
        }
        n += w;
        i = from;
    }
    return text.mid(i);
}

QByteArray ToGbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString FromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray ToGbk(const QString& text, char replacement)
{
    QStringEncoder encoder("GBK");
    QByteArray whole = encoder.encode(text);
    if (!encoder.hasError()) {
        return whole;
    }
    // Only a text with a character GBK lacks takes the slow way, one character at a time.
    QByteArray out;
    out.reserve(whole.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // The error state of an encoder persists, so one shared by the whole loop would turn the
        // good characters after a bad one into replacements too.
        QStringEncoder one("GBK");
        const QByteArray bytes = one.encode(QStringView(text).mid(i, n));
        if (one.hasError()) {
            out.append(replacement);
        } else {
            out.append(bytes);
        }
        i += n;
    }
    return out;
}

qsizetype GbkCharUnits(QStringView text, qsizetype pos)
{
    return text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate() ? 2 : 1;
}

int GbkByteOffset(const QString& text, qsizetype index)
{
    return GbkLength(text.left(index));
}

qsizetype GbkIndexAtByte(const QString& text, int bytePos)
{
    if (bytePos < 0) {
        return 0;
    }
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const int w = GbkCharBytes(text, i);
        // In "中a" bytes 0 and 1 give index 0 and byte 2 gives index 1; byte 3 matches nothing and
        // falls through to the text's size, 2.
        if (bytePos < n + w) {
            return i;
        }
        n += w;
        i += GbkCharUnits(text, i);
    }
    return text.size();
}

int GbkCodeOf(char32_t ch)
{
    if (ch < 0x80) {
        return int(ch);
    }
    // The table has one slot for each 16-bit value, so larger code points must be turned away
    // before the lookup.
    if (ch > 0xFFFF) {
        return 0;
    }
    // Built once by decoding every double-byte code; the first code of a character wins.
    static const std::vector<quint16> table = [] {
        std::vector<quint16> codes(0x10000, 0);
        QStringDecoder decoder("GBK");
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) {
                    continue;
                }
                const char pair[2] = {char(lead), char(trail)};
                const QString text = decoder.decode(QByteArrayView(pair, 2));
                // Codes are visited in ascending order, so a character with several codes keeps
                // its lowest. Tables() differs here: it keeps the code that the converter writes.
                if (text.size() == 1 && text[0] != QChar::ReplacementCharacter && codes[text[0].unicode()] == 0) {
                    // 中 has the bytes D6 D0 and is stored as 214 * 256 + 208 = 54992.
                    codes[text[0].unicode()] = quint16(lead * 256 + trail);
                }
            }
        }
        return codes;
    }();
    return table[ch];
}

namespace {
void CopyInto(QByteArrayView bytes, QByteArray& out)
{
    out.resize(bytes.size());
    // memcpy is skipped for an empty view, whose data pointer may be null.
    if (!bytes.isEmpty()) {
        memcpy(out.data(), bytes.data(), size_t(bytes.size()));
    }
}

// Bytes below 0x80 mean the same in GBK, UTF-8 and Latin-1, which is why callers may copy such a
// run unchanged.
bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80) {
            return false;
        }
    }
    return true;
}
} // namespace

namespace {

// Tables of the two-byte codes, built once from the converter itself, so
// that the table ways give exactly what it gives; anything else (single
// bytes above 0x7F, malformed pairs, characters without a two-byte code)
// goes the converter's way.
struct GbkTables {
    // 126 rows of 192 slots; a slot is 0 where the pair does not decode to a single character.
    std::vector<char16_t> decode; // (lead - 0x81) * 192 + (trail - 0x40)
    std::vector<quint16> encode;  // by character: lead * 256 + trail, 0 for none
};

// The static is initialised once even when several threads arrive together, and later calls just
// return it.
const GbkTables& Tables()
{
    static const GbkTables tables = [] {
        GbkTables t;
        // A converter that has met an error keeps reporting one, so a fresh
        // one is taken after each error; opening one per code would cost a
        // tenth of a second at the first use.
        t.decode.assign(126 * 192, 0);
        auto decoder = std::make_unique<QStringDecoder>("GBK");
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QString text = decoder->decode(QByteArrayView(pair, 2));
                if (decoder->hasError()) {
                    decoder = std::make_unique<QStringDecoder>("GBK");
                } else if (text.size() == 1 && text[0] != QChar::ReplacementCharacter) {
                    t.decode[size_t((lead - 0x81) * 192 + (trail - 0x40))] = text[0].unicode();
                }
            }
        }
        // The characters that some code decodes to, as the converter encodes
        // them; any other character takes the converter's own way.
        t.encode.assign(0x10000, 0);
        auto encoder = std::make_unique<QStringEncoder>("GBK");
        for (const char16_t c : t.decode) {
            // Unused slots hold 0 and are passed over by the first test; the second saves encoding
            // a character again when several codes decode to it.
            if (c < 0x80 || t.encode[c] != 0) {
                continue;
            }
            const QChar ch{c};
            const QByteArray bytes = encoder->encode(QStringView(&ch, 1));
            if (encoder->hasError()) {
                encoder = std::make_unique<QStringEncoder>("GBK");
            } else if (bytes.size() == 2) {
                t.encode[c] = quint16(uchar(bytes[0]) * 256 + uchar(bytes[1]));
            }
        }
        return t;
    }();
    return tables;
}

// The character of a two-byte code, 0 when the bytes are none.
char16_t DecodePair(const GbkTables& t, uchar lead, uchar trail)
{
    // The range check keeps the index inside the table. Trail bytes reach column 190 at most, so a
    // pair cannot spill into the next row.
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) {
        return 0;
    }
    // For the bytes D6 D0 the slot is 85 * 192 + 144 = 16464, which holds 中.
    return t.decode[size_t((lead - 0x81) * 192 + (trail - 0x40))];
}

// Moves o past what it writes; the caller must have left room for three bytes. 中, U+4E2D, becomes
// E4 B8 AD.
void PutUtf8(char*& o, char16_t c)
{
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
}

// Encodes the text from its beginning and replaces out, so whatever a table loop had already
// written there is dropped.
bool SlowEncode(QStringView text, QByteArray& out)
{
    QStringEncoder encoder("GBK");
    out = encoder.encode(text);
    return !encoder.hasError();
}

QString SlowDecode(QByteArrayView gbk)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(gbk);
}

} // namespace

GbkConverter::GbkConverter()
{
    // Builds the tables now, so that their cost does not fall on the first conversion.
    Tables();
}

bool GbkConverter::Encode(QStringView text, QByteArray& out)
{
    const GbkTables& t = Tables();
    // Two bytes for each UTF-16 unit is the upper bound, so the loop writes without checking; the
    // resize at the end trims the rest.
    out.resize(text.size() * 2);
    char* o = out.data();
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        const quint16 code = t.encode[c];
        if (code == 0) {
            return SlowEncode(text, out);
        }
        *o++ = char(code >> 8);
        *o++ = char(code & 0xFF);
    }
    out.resize(o - out.data());
    return true;
}

bool GbkConverter::EncodeUtf8(QByteArrayView utf8, QByteArray& out)
{
    if (IsAscii(utf8)) {
        CopyInto(utf8, out);
        return true;
    }
    // Characters of two and three UTF-8 bytes go by the table; anything else
    // by way of a QString.
    const GbkTables& t = Tables();
    // The UTF-8 length is room enough: ASCII keeps its one byte, and sequences of two or three
    // bytes shrink or stay at two.
    out.resize(utf8.size());
    char* o = out.data();
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        // Stays 0 for four-byte, broken and overlong sequences. The code below is then 0 too, and
        // the fallback takes the whole text.
        char32_t c = 0;
        if (b < 0x80) {
            *o++ = char(b);
            ++i;
            continue;
        }
        // Lead bytes C0 and C1 are left out because they could only begin overlong forms.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            c = char32_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            // E4 B8 AD gives 0x4000 | 0x0E00 | 0x2D = 0x4E2D, which is 中.
            c = char32_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            c = c < 0x800 ? 0 : c; // an overlong form
            i += 3;
        }
        const quint16 code = c >= 0x80 ? t.encode[c] : 0;
        if (code == 0) {
            // This writes to a member, so two threads must not call EncodeUtf8 on the same
            // converter at once.
            m_text = QString::fromUtf8(utf8);
            return SlowEncode(m_text, out);
        }
        *o++ = char(code >> 8);
        *o++ = char(code & 0xFF);
    }
    out.resize(o - out.data());
    return true;
}

QString GbkConverter::Decode(QByteArrayView gbk)
{
    if (IsAscii(gbk)) {
        return QString::fromLatin1(gbk);
    }
    const GbkTables& t = Tables();
    // A character comes from at least one byte, so there cannot be more units than bytes. The
    // buffer starts uninitialised; the final resize cuts off the part not written.
    QString text(gbk.size(), Qt::Uninitialized);
    QChar* o = text.data();
    const auto* p = reinterpret_cast<const uchar*>(gbk.data());
    const qsizetype n = gbk.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            *o++ = QChar(p[i++]);
            continue;
        }
        // A lead byte at the very end has no trail byte; it counts as 0 and goes to SlowDecode
        // like any other pair the table lacks.
        const char16_t c = i + 1 < n ? DecodePair(t, p[i], p[i + 1]) : 0;
        if (c == 0) {
            return SlowDecode(gbk);
        }
        *o++ = QChar(c);
        i += 2;
    }
    text.resize(o - text.data());
    return text;
}

void GbkConverter::DecodeToUtf8(QByteArrayView gbk, QByteArray& out)
{
    if (IsAscii(gbk)) {
        CopyInto(gbk, out);
        return;
    }
    const GbkTables& t = Tables();
    // The greatest growth is from two GBK bytes to three in UTF-8. Five bytes holding two hanzi
    // and one ASCII character need 7, and 5 * 3 / 2 + 1 gives 8.
    out.resize(gbk.size() * 3 / 2 + 1);
    char* o = out.data();
    const auto* p = reinterpret_cast<const uchar*>(gbk.data());
    const qsizetype n = gbk.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            *o++ = char(p[i++]);
            continue;
        }
        const char16_t c = i + 1 < n ? DecodePair(t, p[i], p[i + 1]) : 0;
        if (c == 0) {
            out = SlowDecode(gbk).toUtf8();
            return;
        }
        PutUtf8(o, c);
        i += 2;
    }
    out.resize(o - out.data());
}
