#include "engine/requetes.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"

#include <cmath>

namespace {

// Masking scheme. A masked number 0 K d2 .. d9 (K = 2, 3 or 4) becomes 0 P t u v1 .. v6
// (P = 5, 6 or 7):
//   t = (d[p1] + s1) mod 10 and u = (d[p2] + s2) mod 10 are the third and fourth digits;
//   the six other digits d2..d9 (p1 and p2 left out, in increasing position) are each shifted
//   by shift(u, k) = (m*u + q*k + c) mod 10, k = 0..5 being their rank;
//   they then follow in the order order(t, j): rank (j + t) mod 6 for an even t, and
//   (5j + t) mod 6 for an odd t, j = 0..5 being the place in the result.
// Every step is invertible, so Masquer_Numero gives back the masked form of any dialable
// number. Each prefix has its own positions and constants.
struct Schema
{
    char masque;
    char prefixe;
    int p1, p2;
    int s1, s2;
    int m, q, c;
};

constexpr Schema schemas[] = {
    {'2', '5', 5, 8, 3, 7, 3, 7, 1},
    {'3', '6', 2, 6, 9, 4, 7, 3, 5},
    {'4', '7', 9, 3, 6, 1, 9, 1, 8},
};

int decalage(const Schema &s, int u, int k)
{
    return (s.m * u + s.q * k + s.c) % 10;
}

int ordre(int t, int j)
{
    return t % 2 == 0 ? (j + t) % 6 : (5 * j + t) % 6;
}

void positions_restantes(const Schema &s, int out[6])
{
    int n = 0;
    for (int i = 2; i < 10; ++i)
        if (i != s.p1 && i != s.p2)
            out[n++] = i;
}

bool chiffres(const QString &numero)
{
    if (numero.size() != 10)
        return false;
    for (const QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int val(const QString &s, int i)
{
    return s.at(i).unicode() - '0';
}

QChar car(int v)
{
    return QChar(char16_t('0' + v));
}

const Schema *schema_masque(const QString &numero)
{
    for (const Schema &s : schemas)
        if (numero.at(1) == QLatin1Char(s.masque))
            return &s;
    return nullptr;
}

const Schema *schema_prefixe(const QString &numero)
{
    for (const Schema &s : schemas)
        if (numero.at(1) == QLatin1Char(s.prefixe))
            return &s;
    return nullptr;
}

} // namespace

QString Demasquer_Numero(const QString &numero)
{
    if (!chiffres(numero))
        return numero;
    const Schema *s = schema_masque(numero);
    if (!s)
        return numero;
    const int t = (val(numero, s->p1) + s->s1) % 10;
    const int u = (val(numero, s->p2) + s->s2) % 10;
    int reste[6];
    positions_restantes(*s, reste);
    int decales[6];
    for (int k = 0; k < 6; ++k)
        decales[k] = (val(numero, reste[k]) + decalage(*s, u, k)) % 10;
    QString out;
    out.reserve(10);
    out.append(numero.at(0));
    out.append(QLatin1Char(s->prefixe));
    out.append(car(t));
    out.append(car(u));
    for (int j = 0; j < 6; ++j)
        out.append(car(decales[ordre(t, j)]));
    return out;
}

QString Masquer_Numero(const QString &numero)
{
    if (!chiffres(numero))
        return numero;
    const Schema *s = schema_prefixe(numero);
    if (!s)
        return numero;
    const int t = val(numero, 2);
    const int u = val(numero, 3);
    int decales[6];
    for (int j = 0; j < 6; ++j)
        decales[ordre(t, j)] = val(numero, 4 + j);
    int reste[6];
    positions_restantes(*s, reste);
    QString out(10, QLatin1Char('0'));
    out[0] = numero.at(0);
    out[1] = QLatin1Char(s->masque);
    out[s->p1] = car((t - s->s1 + 10) % 10);
    out[s->p2] = car((u - s->s2 + 10) % 10);
    for (int k = 0; k < 6; ++k)
        out[reste[k]] = car((decales[k] - decalage(*s, u, k) + 10) % 10);
    return out;
}

QString Montant_Requete(double montant)
{
    if (montant == std::floor(montant) && std::fabs(montant) < 1e15)
        return QString::number(qint64(montant));
    QString texte = QString::number(montant, 'f', 2);
    while (texte.endsWith(QLatin1Char('0')))
        texte.chop(1);
    if (texte.endsWith(QLatin1Char('.')))
        texte.chop(1);
    return texte;
}

QString Construire_Requete_Transfert(Operateur op, Mode_Operation mode, const QString &numero, double montant,
                                     int reponse, const QString &pin,
                                     const QString &code_distributeur)
{
    QString n = Demasquer_Numero(numero);
    const QString m = Montant_Requete(montant);
    const QString etoile = QStringLiteral("*");
    const QString fin = QStringLiteral("#");
    switch (op) {
    case Djezzy:
        switch (mode) {
        case Mode_Operation::Transfert: return QStringLiteral("*760*") + n + etoile + m + etoile + pin + fin;
        case Mode_Operation::Bonus: return QStringLiteral("*764*") + n + etoile + m + etoile + pin + fin;
        case Mode_Operation::Transfert_Sans_Montant: return QStringLiteral("*760*") + n + etoile + pin + fin;
        default: return n + etoile + m + etoile + pin + fin;
        }
    case Ooredoo:
        switch (mode) {
        case Mode_Operation::Transfert: return QStringLiteral("*588*") + n + etoile + m + etoile + pin + fin;
        case Mode_Operation::Transfert_Numero_01:
            if (n.size() >= 2)
                n[1] = QLatin1Char('1');
            return QStringLiteral("*588*") + n + etoile + m + etoile + pin + fin;
        case Mode_Operation::Bonus: return QStringLiteral("*581*") + n + etoile + m + etoile + pin + fin;
        case Mode_Operation::Offre: return QStringLiteral("*585*") + n + etoile + QString::number(reponse) + etoile + pin + fin;
        default: return QString();
        }
    case Mobilis:
        if (mode == Mode_Operation::Transfert)
            return QStringLiteral("*631*") + n + etoile + code_distributeur + etoile + m + etoile + pin + fin;
        return QString();
    default:
        return QString();
    }
}

Annulation_USSD Requete_Annulation(Operateur op, const QString &requete_credit_ooredoo)
{
    switch (op) {
    case Djezzy: return {1, QStringLiteral("2")};
    case Ooredoo: return {0, requete_credit_ooredoo};
    default: return {1, QStringLiteral("0")};
    }
}

QString Commande_CUSD(const QString &texte_code, int type)
{
    return QStringLiteral("AT+CUSD=") + QString::number(type) + QStringLiteral(",\"") + texte_code
        + QStringLiteral("\",15");
}

QString Lire_Code_Distributeur_Mobilis(const QString &dossier)
{
    const IniFile ini(dossier, Fichiers_Ini::Structure_Gros);
    // A value edited by hand may carry blanks around the code.
    return ini.readString(QStringLiteral("Parametres"), QStringLiteral("Code_Distributeur_Gros_Mobilis"),
                          QStringLiteral("00")).trimmed();
}

QString Get_Additionnel_Cod_Mobilis(const QString &dossier)
{
    const QString code = Lire_Code_Distributeur_Mobilis(dossier);
    for (const char *valide : {"01", "02", "03", "04", "05"})
        if (code == QLatin1String(valide))
            return code;
    return QString();
}
