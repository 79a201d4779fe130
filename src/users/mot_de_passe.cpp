/*
 * Makes and checks password digests. New digests are argon2id strings from libsodium. Old digests
 * are "*" plus the upper-case hex of SHA-1 applied twice to the UTF-8 password. Each libsodium
 * path calls initSodium first and gives an empty string or false if the library cannot start.
 */
#include "users/mot_de_passe.h"

#include <sodium.h>

#include <QByteArray>
#include <QCryptographicHash>

namespace {
bool initSodium()
{
    // A function-local static, so sodium_init runs only once and every later call reuses its
    // result.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString Hacher_Mot_De_Passe(const QString &motDePasse, Cout_Hachage cout)
{
    if (!initSodium())
        return QString();
    const QByteArray clair = motDePasse.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimal = cout == Cout_Hachage::Minimal;
    // Minimal selects libsodium's lowest limits and any other cost the interactive ones; any
    // failure returns an empty string.
    if (crypto_pwhash_str_alg(out, clair.constData(), static_cast<unsigned long long>(clair.size()),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool Verifier_Hachage(const QString &hachage, const QString &motDePasse)
{
    // Old "*" digests and empty strings fail the prefix test and are refused before libsodium
    // parses them.
    if (!initSodium() || !hachage.startsWith(QLatin1String("$argon2")))
        return false;
    const QByteArray h = hachage.toLatin1();
    const QByteArray clair = motDePasse.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), clair.constData(),
                                    static_cast<unsigned long long>(clair.size())) == 0;
}

bool Est_Hachage_Ancien(const QString &hachage)
{
    // 41 characters: the "*" followed by 40 hex digits, the 20 bytes of a SHA-1 digest written in
    // hex.
    if (hachage.size() != 41 || !hachage.startsWith(QLatin1Char('*')))
        return false;
    for (int i = 1; i < hachage.size(); ++i)
        if (!isxdigit(hachage.at(i).toLatin1()))
            return false;
    return true;
}

QString Hachage_Ancien(const QString &motDePasse)
{
    const QByteArray une = QCryptographicHash::hash(motDePasse.toUtf8(), QCryptographicHash::Sha1);
    const QByteArray deux = QCryptographicHash::hash(une, QCryptographicHash::Sha1);
    return QLatin1Char('*') + QString::fromLatin1(deux.toHex()).toUpper();
}

bool Verifier_Hachage_Ancien(const QString &hachage, const QString &motDePasse)
{
    // The comparison ignores case, so a stored digest in lower-case hex still matches the
    // upper-case one computed here.
    return Est_Hachage_Ancien(hachage) && hachage.compare(Hachage_Ancien(motDePasse), Qt::CaseInsensitive) == 0;
}
