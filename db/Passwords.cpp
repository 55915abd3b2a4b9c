/*
 * Hashes passwords with libsodium and checks entered ones against stored values. isHash() decides
 * by the prefix whether matches() verifies a hash or compares plain text, and whether forStorage()
 * still has to hash. Both functions that call into the library's password hashing go through
 * ensureSodium() first.
 */
#include "db/Passwords.h"

#include "base/Failure.h"

#include <sodium.h>

namespace kovra::db::passwords {

namespace {
void ensureSodium()
{
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Failure(QStringLiteral("暗号ライブラリを初期化できません。"));
}
} // namespace

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Failure(QStringLiteral("パスワードを保存できません（メモリ不足）。"));
    return QString::fromLatin1(out);
}

QString forStorage(const QString& brought)
{
    // A hash must not be hashed again: the password would no longer match it.
    return brought.isEmpty() || isHash(brought) ? brought : hash(brought);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QStringLiteral("$argon2"));
}

bool matches(const QString& stored, const QString& entered)
{
    // An empty stored value opens nothing: the "system" row, for one, carries only permission flags.
    if (stored.isEmpty())
        return false;
    if (!isHash(stored))
        return stored == entered;
    ensureSodium();
    const QByteArray hashText = stored.toLatin1();
    const QByteArray utf8 = entered.toUtf8();
    // Salt and cost limits are read from the stored text, so hashes made with other limits still
    // verify.
    return crypto_pwhash_str_verify(hashText.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace kovra::db::passwords
