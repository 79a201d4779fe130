/*
 * Plain string functions over the 14-character mask layout, where positions 2, 5, 8 and 11 are
 * spaces and the others hold digits. Position_Chiffre drives both the padding of a pending number
 * and the mobile check.
 */
#include "commun/numero_saisie.h"

namespace {
bool chiffre(const QString &t, int i)
{
    // Only ASCII digits count; other Unicode digits that isDigit accepts are refused. An index
    // past the end is false.
    return i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128;
}
} // namespace

QString Numero_Sans_Separateurs(const QString &texte)
{
    QString r;
    r.reserve(texte.size());
    for (const QChar c : texte)
        if (c != QLatin1Char(' ') && c != QLatin1Char('_') && c != QLatin1Char('-'))
            r += c;
    return r;
}

QString Numero_Par_Paires(const QString &chiffres)
{
    QString r;
    for (int i = 0; i < chiffres.size(); i += 2) {
        if (i > 0)
            r += QLatin1Char(' ');
        // An odd count leaves a single last digit: "061" gives "06 1".
        r += chiffres.mid(i, 2);
    }
    return r;
}

bool Numero_Complet(const QString &texte)
{
    return Numero_Sans_Separateurs(texte).size() == 10;
}

bool Position_Chiffre(int i)
{
    return i >= 0 && i < Longueur_Numero_Affiche && i % 3 != 2;
}

QString Numero_En_Attente(const QString &texte)
{
    // A text made only of separators also gives an empty text.
    if (texte.trimmed().isEmpty() || Numero_Sans_Separateurs(texte).isEmpty())
        return QString();
    // Longer text is cut to 14 characters.
    QString r = texte.left(Longueur_Numero_Affiche);
    r = r.leftJustified(Longueur_Numero_Affiche, QLatin1Char(' '));
    for (int i = 0; i < r.size(); ++i)
        if (Position_Chiffre(i) && r.at(i) == QLatin1Char(' '))
            r[i] = QLatin1Char('_');
    return r;
}

bool Numero_Telephone_Valide(const QString &chiffres)
{
    for (int i = 0; i < chiffres.size(); ++i)
        if (!chiffre(chiffres, i))
            return false;
    // An empty text passes the digit loop but fails here.
    if (!chiffres.startsWith(QLatin1Char('0')))
        return false;
    if (chiffres.size() == 10)
        return true;
    return chiffres.size() == 9 && chiffres.at(1) >= QLatin1Char('2') && chiffres.at(1) <= QLatin1Char('4');
}

bool Garde_A_Relancer(const QString &texte)
{
    // Example: "0" and "0 " restart the timer; "06" does not.
    return chiffre(texte, 0) && !chiffre(texte, 1);
}

QString Message_Garde_Saisie()
{
    return QStringLiteral("Numéro effacé: il est arrivé trop vite pour avoir été tapé à la main "
                          "(lecteur, collage). Tapez-le au clavier.");
}

bool Numero_Mobile_Complet(const QString &texte)
{
    if (!chiffre(texte, 0) || texte.size() < Longueur_Numero_Affiche)
        return false;
    const QChar second = texte.at(1);
    if (second != QLatin1Char('5') && second != QLatin1Char('6') && second != QLatin1Char('7'))
        return false;
    // Positions 0 and 1 are checked above and 2 is a separator, so the loop starts at 3.
    for (int i = 3; i < Longueur_Numero_Affiche; ++i)
        if (Position_Chiffre(i) && !chiffre(texte, i))
            return false;
    return true;
}
