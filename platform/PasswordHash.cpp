/*
 * Makes and checks password hashes with libsodium. Both directions first pass through SodiumReady,
 * and a failed start of the library ends in an empty hash or a refused password.
 */
#include "platform/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

namespace {

bool SodiumReady()
{
    // sodium_init returns 1 when the library was already initialised, so only a negative result is
    // a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

int PasswordHashMaxLength()
{
    // crypto_pwhash_STRBYTES includes the terminating zero, which a QString's length does not
    // count.
    return int(crypto_pwhash_STRBYTES) - 1;
}

QString HashPassword(const QString& password)
{
    if (!SodiumReady()) {
        return QString();
    }
    QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, plain.constData(), quint64(plain.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wiped before rc is examined, so the UTF-8 copy is cleared on failure as well.
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (rc != 0) {
        return QString();
    }
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) && stored.size() <= PasswordHashMaxLength();
}

bool VerifyPasswordHash(const QString& stored, const QString& password)
{
    if (!IsPasswordHash(stored) || !SodiumReady()) {
        return false;
    }
    const QByteArray hash = stored.toLatin1();
    QByteArray plain = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
    sodium_memzero(plain.data(), size_t(plain.size()));
    return ok;
}
