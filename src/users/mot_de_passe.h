#pragma once
// Password digests: argon2id strings from libsodium. The clear password never leaves the
// caller; only the digest is stored. Digests made by the old server password function
// ("*" + 40 hex digits) are recognised so a login can accept them once and replace them.

#include <QString>

enum class Cout_Hachage {
    Interactif, // a login: about 0.1 s here
    Minimal,    // tests only
};

// A new password (first administrator, new user, change) has at least this many characters;
// passwords stored before keep working.
inline constexpr int Longueur_Min_Mot_De_Passe = 8;
inline bool Mot_De_Passe_Trop_Court(const QString &motDePasse) { return motDePasse.size() < Longueur_Min_Mot_De_Passe; }
inline QString Message_Mot_De_Passe_Trop_Court()
{
    return QStringLiteral("Le mot de passe doit contenir au moins %1 caractères!").arg(Longueur_Min_Mot_De_Passe);
}

QString Hacher_Mot_De_Passe(const QString &motDePasse, Cout_Hachage cout = Cout_Hachage::Interactif);
bool Verifier_Hachage(const QString &hachage, const QString &motDePasse);
bool Est_Hachage_Ancien(const QString &hachage);
// The old server function computed here ("*" + SHA1(SHA1(UTF-8 bytes)) in upper-case hex), so the
// typed password never travels inside a statement.
QString Hachage_Ancien(const QString &motDePasse);
bool Verifier_Hachage_Ancien(const QString &hachage, const QString &motDePasse);
