/*
 * Masks PINs in traced text. Masquer hides a PIN only where it stands as a request field, and
 * Masquer_Commande also hides quoted hexadecimal requests that decode to text holding a PIN.
 * Commande_Ecrite keeps the plain and masked forms of the last secret command, and Masquer_Morceau
 * then walks incoming chunks through that echo one character at a time. Definir_Pins must run
 * first; until then nothing is masked.
 */
#include "modem/masque_pins.h"

#include "modem/ussd.h"

#include <algorithm>

namespace {

// Only a non-empty, even-length run of 0-9 and A-F is accepted: "0041" passes, while "004" and
// "00a1" do not.
bool Est_Hex_Majuscule(const QString &texte)
{
    if (texte.isEmpty() || texte.size() % 2 != 0)
        return false;
    for (QChar c : texte)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

} // namespace

void Masque_Pins::Definir_Pins(const QStringList &pins)
{
    // Empty and repeated PINs are dropped, so an unset PIN in the settings masks nothing.
    m_pins.clear();
    for (const QString &p : pins)
        if (!p.isEmpty() && !m_pins.contains(p))
            m_pins << p;
    // The longest first, so a PIN that holds another is hidden whole.
    std::sort(m_pins.begin(), m_pins.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

// With PIN 1234, "*100*1234#" becomes "*100*****#", but "Solde 1234 DA" is left alone because a
// space comes before the digits. The replacement keeps the same length, so every index in the text
// stays valid.
QString Masque_Pins::Masquer(const QString &texte) const
{
    QString resultat = texte;
    for (const QString &pin : m_pins) {
        int i = resultat.indexOf(pin);
        while (i >= 0) {
            const int fin = i + pin.size();
            const bool avant = i > 0 && (resultat.at(i - 1) == QLatin1Char('*') || resultat.at(i - 1) == QLatin1Char('"'));
            const bool apres = fin < resultat.size()
                && (resultat.at(fin) == QLatin1Char('#') || resultat.at(fin) == QLatin1Char('"'));
            if (avant && apres)
                resultat.replace(i, pin.size(), QString(pin.size(), QLatin1Char('*')));
            // After a replacement the PIN is gone at i, so the search moves on. Because longer
            // PINs run first, a shorter PIN inside a masked one no longer matches.
            i = resultat.indexOf(pin, i + 1);
        }
    }
    return resultat;
}

// Each quoted hex run is decoded and wrapped in quotes again so that the '"' field rule applies.
// If masking the decoded text changes anything, every hex digit of the run is replaced.
QString Masque_Pins::Masquer_Commande(const QString &commande) const
{
    QString resultat = Masquer(commande);
    // Without PINs there is nothing to find, so no decoding is done.
    if (m_pins.isEmpty())
        return resultat;
    int ouvrant = resultat.indexOf(QLatin1Char('"'));
    while (ouvrant >= 0) {
        const int fermant = resultat.indexOf(QLatin1Char('"'), ouvrant + 1);
        if (fermant < 0)
            break;
        const QString dedans = resultat.mid(ouvrant + 1, fermant - ouvrant - 1);
        if (Est_Hex_Majuscule(dedans)) {
            const QString clair = QLatin1Char('"') + Hex_GSM_Vers_Texte(dedans) + QLatin1Char('"');
            if (Masquer(clair) != clair)
                resultat.replace(ouvrant + 1, dedans.size(), QString(dedans.size(), QLatin1Char('*')));
        }
        // The search resumes after the closing quote, so quotes are paired in the order they
        // appear.
        ouvrant = resultat.indexOf(QLatin1Char('"'), fermant + 1);
    }
    return resultat;
}

void Masque_Pins::Commande_Ecrite(const QString &commande)
{
    const QString masque = Masquer_Commande(commande);
    if (masque == commande)
        return; // nothing secret: keep following an earlier echo still on its way
    // Both forms have the same length, because masking never changes a length, so one position
    // indexes both.
    m_echo_attendu = commande;
    m_echo_masque = masque;
    m_position = 0;
}

// On a mismatch, matching starts over at position 0, and the same character is then tested as a
// new start of the echo. After a full echo the position returns to 0, so a repeated echo is masked
// too. The position is a member, so an echo split as "...*12" and "34#" is still followed across
// chunks. Last, Masquer also catches PINs in the device's own reply fields.
QString Masque_Pins::Masquer_Morceau(const QString &morceau)
{
    QString resultat = morceau;
    if (!m_echo_attendu.isEmpty()) {
        for (int k = 0; k < resultat.size(); ++k) {
            const QChar c = morceau.at(k);
            if (c != m_echo_attendu.at(m_position))
                m_position = 0;
            if (c == m_echo_attendu.at(m_position)) {
                resultat[k] = m_echo_masque.at(m_position);
                if (++m_position == m_echo_attendu.size())
                    m_position = 0;
            }
        }
    }
    return Masquer(resultat);
}
