/*
 * Converts file-name bytes to text and back without loss. FileNameText decodes each valid UTF-8
 * sequence and turns every other byte of 0x80 or more into a lone surrogate U+DC80..U+DCFF; bytes
 * below 0x80 are always plain ASCII. FileNameBytes reverses this by encoding each run of ordinary
 * text as UTF-8 and writing each lone mark back as its byte, and FileNameShown shows those marks
 * as \xNN.
 */
#include "platform/FileNameBytes.h"

namespace quillmar::platform {

namespace {

constexpr char16_t ByteMark = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], and its code point; 0 when there is
// none (a stray byte, a cut-off, overlong or surrogate sequence, or one beyond U+10FFFF).
int validSequence(const QByteArray& bytes, qsizetype at, char32_t* code)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    // low and high bound only the second byte; they are narrowed below so that overlong forms,
    // surrogates and code points beyond U+10FFFF never decode.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size check comes first, so a sequence cut off at the end of the name is never read past.
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    // Keeps the lead byte's payload bits: for E2 82 AC, 0xE2 & 0x0F = 2, then (2 << 6) | 0x02 =
    // 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(byte(at + i)))
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    *code = value;
    return length;
}

bool isByteMark(char16_t c)
{
    // Marks start at 0x80 because bytes below it are never marked.
    return c >= ByteMark + 0x80 && c <= ByteMark + 0xFF;
}

} // namespace

QString FileNameText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        char32_t code = 0;
        if (byte < 0x80) {
            text += QChar(byte);
            ++at;
        } else if (const int length = validSequence(bytes, at, &code)) {
            // A code point above U+FFFF becomes a surrogate pair here, whose low half may fall in
            // the mark range; the other two functions tell them apart by the preceding high
            // surrogate.
            text += QString::fromUcs4(&code, 1);
            at += length;
        } else {
            // In SP\xE9.TXT the 0xE9 leads a three-byte form but "." is no continuation, so it
            // becomes U+DCE9.
            text += QChar(static_cast<char16_t>(ByteMark + byte));
            ++at;
        }
    }
    return text;
}

QByteArray FileNameBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A low surrogate after a high one is half of a character; alone it is a byte.
        if (!isByteMark(c) || (i > 0 && text[i - 1].isHighSurrogate()))
            continue;
        // start marks the first character not yet written; the run before the mark is encoded as
        // UTF-8 in one go.
        bytes += QStringView(text).mid(start, i - start).toUtf8();
        bytes += static_cast<char>(c - ByteMark);
        start = i + 1;
    }
    bytes += QStringView(text).mid(start).toUtf8();
    return bytes;
}

QString FileNameShown(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isByteMark(c) && !(i > 0 && text[i - 1].isHighSurrogate()))
            shown
                += QStringLiteral("\\x%1").arg(static_cast<unsigned>(c - ByteMark), 2, 16, QLatin1Char('0'));
        else
            shown += text[i];
    }
    return shown;
}

} // namespace quillmar::platform
