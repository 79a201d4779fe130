#pragma once
// Password digests: argon2id strings from libsodium. The clear password never leaves the
// caller; only the digest is stored. Digests made by the old server password function
// ("*" + 40 hex digits) are recognised so a login can accept them once and replace them.

#include <QString>

enum class Cout_Hachage {
    Interactif, // a login: about 0.1 s here
    Minimal,    // tests only
};

QString Hacher_Mot_De_Passe(const QString &motDePasse, Cout_Hachage cout = Cout_Hachage::Interactif);
bool Verifier_Hachage(const QString &hachage, const QString &motDePasse);
bool Est_Hachage_Ancien(const QString &hachage);
// The old server function computed here ("*" + SHA1(SHA1(UTF-8 bytes)) in upper-case hex), so the
// typed password never travels inside a statement.
QString Hachage_Ancien(const QString &motDePasse);
bool Verifier_Hachage_Ancien(const QString &hachage, const QString &motDePasse);
