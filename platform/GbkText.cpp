#include "platform/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <vector>

int GbkCharBytes(const QString& text, qsizetype pos)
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
    const long long end = count < 0 ? (long long)GbkLength(text) : (long long)start + count;
    long long n = 0;
    qsizetype first = -1;
    qsizetype last = size;
    qsizetype i = 0;
    while (i < size) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate();
        const int w = GbkCharBytes(text, i);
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

namespace {
qsizetype GbkCharUnits(const QString& text, qsizetype pos)
{
    return text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate() ? 2 : 1;
}
} // namespace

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
                if (text.size() == 1 && text[0] != QChar::ReplacementCharacter && codes[text[0].unicode()] == 0) {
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
    if (!bytes.isEmpty()) {
        memcpy(out.data(), bytes.data(), size_t(bytes.size()));
    }
}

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

GbkConverter::GbkConverter() : m_encoder("GBK"), m_decoder("GBK") {}

bool GbkConverter::Encode(QStringView text, QByteArray& out)
{
    m_encoder.resetState();
    out = m_encoder.encode(text);
    return !m_encoder.hasError();
}

bool GbkConverter::EncodeUtf8(QByteArrayView utf8, QByteArray& out)
{
    if (IsAscii(utf8)) {
        CopyInto(utf8, out);
        return true;
    }
    m_text = QString::fromUtf8(utf8);
    return Encode(m_text, out);
}

QString GbkConverter::Decode(QByteArrayView gbk)
{
    if (IsAscii(gbk)) {
        return QString::fromLatin1(gbk);
    }
    m_decoder.resetState();
    return m_decoder.decode(gbk);
}

void GbkConverter::DecodeToUtf8(QByteArrayView gbk, QByteArray& out)
{
    if (IsAscii(gbk)) {
        CopyInto(gbk, out);
        return;
    }
    m_decoder.resetState();
    m_text = m_decoder.decode(gbk);
    out = m_text.toUtf8();
}
