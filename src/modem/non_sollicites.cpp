/*
 * Decides, byte by byte, whether a modem line is an unsolicited code. Peut_Etre judges the start
 * of a line as it grows and Est_Non_Sollicite judges the whole line, both using the same prefix
 * and line tables. Filtrer keeps the held line and two flags between calls, so one filter object
 * must see all of a port's bytes in order.
 */
#include "modem/non_sollicites.h"

namespace {

// Codes that end with the line: their prefix up to the colon.
const char *const Prefixes[] = {
    "+CMTI:", "+CMT:", "+CDSI:", "+CDS:", "+CBM:", "+CREG:", "+CGREG:", "+CEREG:", "+CRING:",
    "+CLIP:", "+CIEV:", "+CPIN:", "+CGEV:", "+STIN:", "+QIND:", "+CSQ:", "+CBC:",
};
// Codes that are the whole line.
const char *const Lignes[] = {"RING", "PB DONE", "SMS READY", "CALL READY"};
// A line longer than any code is surely not one.
constexpr int Longueur_Max = 160;

// Trimming and upper-casing make leading line ends, spaces and letter case irrelevant.
QByteArray Majuscules(QByteArray ligne)
{
    return ligne.trimmed().toUpper();
}

// Only +CSQ: and +CBC: can be expected replies, and only when the last command is exactly AT+CSQ
// or AT+CBC once trimmed and upper-cased.
bool Attendu(const QByteArray &prefixe, const QString &derniere_commande)
{
    const QString c = derniere_commande.trimmed().toUpper();
    if (prefixe == "+CSQ:")
        return c == QLatin1String("AT+CSQ");
    if (prefixe == "+CBC:")
        return c == QLatin1String("AT+CBC");
    return false;
}

// Whether the start of a line may still become a code once its line ends.
bool Peut_Etre(const QByteArray &debut, const QString &derniere_commande)
{
    // Anything longer than 160 bytes is released without checking further.
    if (debut.size() > Longueur_Max)
        return false;
    const QByteArray d = Majuscules(debut);
    // A start that is empty or only whitespace keeps being held, and a '^' start is always a code.
    if (d.isEmpty() || d.startsWith('^'))
        return true; // Huawei-style reports (^RSSI:, ^BOOT:, ^MODE:...)
    for (const char *p : Prefixes) {
        const QByteArray prefixe(p);
        // An expected prefix is skipped, so after AT+CSQ the start "+CS" matches no prefix and the
        // reply is released at once.
        if (Attendu(prefixe, derniere_commande))
            continue;
        // Both directions are tested: "+CM" is still a prefix of "+CMTI:", and "+CMTI: 3" already
        // starts with it.
        if (prefixe.startsWith(d) || d.startsWith(prefixe))
            return true;
    }
    // "RIN" is held as a possible RING, while "RINGX" is released.
    for (const char *l : Lignes)
        if (QByteArray(l).startsWith(d))
            return true;
    return false;
}

} // namespace

// A prefix code matches on the start of the line, and a code from Lignes must be the whole line.
bool Est_Non_Sollicite(const QByteArray &ligne, const QString &derniere_commande)
{
    const QByteArray d = Majuscules(ligne);
    if (d.isEmpty())
        return false;
    if (d.startsWith('^'))
        return true;
    for (const char *p : Prefixes) {
        const QByteArray prefixe(p);
        if (d.startsWith(prefixe))
            return !Attendu(prefixe, derniere_commande);
    }
    for (const char *l : Lignes)
        if (d == l)
            return true;
    return false;
}

// An empty line is never a code, so its line end always passes.
Filtre_Non_Sollicites::Sortie Filtre_Non_Sollicites::Filtrer(const QByteArray &octets,
                                                             const QString &derniere_commande)
{
    Sortie s;
    s.octets.reserve(octets.size());
    for (char c : octets) {
        if (c == '\r' || c == '\n') {
            // A code dropped at CR also takes the LF that follows it, even when that LF arrives in
            // the next chunk.
            if (m_fin_retiree && c == '\n') {
                m_fin_retiree = false;
                continue;
            }
            m_fin_retiree = false;
            // A line that was already released passes its line end as well; a held line is judged
            // only now, when it is whole.
            if (!m_libre && Est_Non_Sollicite(m_ligne, derniere_commande)) {
                s.non_sollicites << m_ligne.trimmed();
                // Only a CR leaves a following LF to swallow; a code that ends with LF alone has
                // nothing more to drop.
                m_fin_retiree = c == '\r';
            } else {
                s.octets += m_ligne;
                s.octets += c;
            }
            m_ligne.clear();
            m_libre = false;
            continue;
        }
        // Any other byte cancels the pending LF swallow.
        m_fin_retiree = false;
        if (m_libre) {
            s.octets += c;
            continue;
        }
        m_ligne += c;
        // Once a start can no longer become a code, the held bytes are released and the rest of
        // the line passes with no further test.
        if (!Peut_Etre(m_ligne, derniere_commande)) {
            s.octets += m_ligne;
            m_ligne.clear();
            m_libre = true;
        }
    }
    return s;
}
