/*
 * Checks and encodes activation SMS text for GSM text mode. Position looks each character up in a
 * 128-entry table of the default alphabet, where a zero entry marks a position that cannot be
 * typed. Refus_Texte_SMS refuses the first such character, then any text over 160 characters.
 * Octets_SMS writes each position as one byte, and Commande_Mode_SMS supplies the mode line to
 * send before them.
 */
#include "modem/texte_sms.h"

#include <QRegularExpression>

namespace {

// The GSM 03.38 default alphabet by position; 0 marks a position that cannot be written in
// text entry (see the header).
const char16_t Alphabet[128] = {
    0, 0x00A3, u'$', 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,
    0x00F2, 0x00C7, 0, 0x00D8, 0x00F8, 0, 0x00C5, 0x00E5,
    0x0394, u'_', 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,
    0x03A3, 0x0398, 0, 0, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
    u' ', u'!', u'"', u'#', 0x00A4, u'%', u'&', u'\'',
    u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
    u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    0x00A1, u'A', u'B', u'C', u'D', u'E', u'F', u'G',
    u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W',
    u'X', u'Y', u'Z', 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
    0x00BF, u'a', u'b', u'c', u'd', u'e', u'f', u'g',
    u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w',
    u'x', u'y', u'z', 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
};

// Position of a character, -1 when it cannot be written.
int Position(QChar c)
{
    // A NUL would otherwise match the zero entries, so it is refused before the search.
    if (c.unicode() == 0)
        return -1;
    for (int p = 0; p < 128; ++p)
        if (Alphabet[p] == c.unicode())
            return p;
    return -1;
}

constexpr int Longueur_SMS = 160;

} // namespace

QString Commande_Mode_SMS()
{
    return QStringLiteral("AT+CMGF=1;+CSCS=\"GSM\"");
}

QString Refus_Texte_SMS(const QString &texte)
{
    // The character check runs before the length check, so a long text with a bad character
    // reports the character.
    for (QChar c : texte)
        if (Position(c) < 0)
            return QStringLiteral("Le caractère \"%1\" ne peut pas être envoyé par SMS: corrigez le texte!").arg(c);
    if (texte.size() > Longueur_SMS)
        return QStringLiteral("Le message fait %1 caractères, plus qu'un SMS (%2): raccourcissez les champs!")
            .arg(texte.size())
            .arg(Longueur_SMS);
    return QString();
}

QByteArray Octets_SMS(const QString &texte)
{
    QByteArray octets;
    octets.reserve(texte.size());
    for (QChar c : texte) {
        const int p = Position(c);
        octets.append(p < 0 ? '?' : char(p));
    }
    return octets;
}

QString Rapport_Erreur_SMS(const QString &reponse)
{
    // Matches "+CMS ERROR: 500", "+CME ERROR: 10", or a bare ERROR not directly after a capital
    // letter; captured(0) is empty when nothing matches.
    static const QRegularExpression erreur(QStringLiteral("(?:\\+CMS |\\+CME |(?<![A-Z]))ERROR(?:: *\\d+)?"));
    return erreur.match(reponse).captured(0);
}
