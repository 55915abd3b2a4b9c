#include "textio/Cp932.h"

#include "textio/UnencodableCharacter.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace kovra::textio {

namespace {

constexpr const char* codecName = "CP932";

// Characters that Unicode-first input produces but Windows maps to their full-width twins.
char32_t windowsVariant(char32_t character)
{
    switch (character) {
    case U'\u301C':
        return U'\uFF5E'; // wave dash
    case U'\u2212':
        return U'\uFF0D'; // minus sign
    case U'\u2016':
        return U'\u2225'; // double vertical line
    case U'\u00A2':
        return U'\uFFE0'; // cent sign
    case U'\u00A3':
        return U'\uFFE1'; // pound sign
    case U'\u00AC':
        return U'\uFFE2'; // not sign
    default:
        return character;
    }
}

// Stateless: a cut-off double-byte character at the end is an error, not state kept for a next call.
constexpr auto converterFlags = QStringConverter::Flag::Stateless;

void requireCodec(const QStringConverter& converter)
{
    if (!converter.isValid())
        throw Failure(QStringLiteral("文字コード CP932 がこの環境で使えません。"));
}

} // namespace

QByteArray encodeCp932(const QString& text)
{
    // One converter per thread: opening the codec costs more than encoding a short field.
    thread_local std::optional<QStringEncoder> encoder;
    if (!encoder)
        encoder.emplace(codecName, converterFlags);
    requireCodec(*encoder);
    QString mapped = text;
    for (QChar& unit : mapped)
        unit = QChar(char16_t(windowsVariant(unit.unicode())));
    const QByteArray bytes = encoder->encode(mapped);
    if (!encoder->hasError())
        return bytes;
    // The converter keeps its error flag, so the next call gets a fresh one.
    encoder.reset();
    // An unencodable character comes out as "fc fc" and only raises the error flag; going character
    // by character finds which one it was.
    QStringEncoder locating(codecName, converterFlags);
    qsizetype position = 0;
    for (const char32_t original : text.toUcs4()) {
        const char32_t character = windowsVariant(original);
        const QByteArray encoded = locating.encode(QString::fromUcs4(&character, 1)); // encodes lazily
        if (locating.hasError())
            throw UnencodableCharacter(original, position);
        ++position;
    }
    throw Failure(QStringLiteral("Shift_JIS で表せない文字があります。"));
}

QString decodeCp932(const QByteArray& bytes)
{
    QStringDecoder decoder(codecName, converterFlags);
    requireCodec(decoder);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw Failure(QStringLiteral("Shift_JIS として読めないバイト列があります。"));
    return text;
}

} // namespace kovra::textio
