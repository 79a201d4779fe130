/*
 * Builds the manual console's AT+CUSD command and turns each device notification into a log line
 * and screen text. Recevoir reads the bytes once. A control byte ends a line and, if the raw text
 * since the command holds ERROR or a finished +CUSD: report, marks the reply complete. A quote
 * byte toggles the quoted state, and bytes inside quotes are added, through Caractere_Console, to
 * the current screen line. Commande_Ecrite must come before each command, so its echo is masked
 * and the reply state starts afresh.
 */
#include "modem/console_ussd.h"

#include "modem/windows_1252.h"

QString Commande_Console_USSD(const QString &code)
{
    return QStringLiteral("AT+CUSD=1,\"") + code + QStringLiteral("\",15");
}

QChar Caractere_Console(quint8 octet)
{
    // Byte 63 ('?') shows as 'E'. The other listed bytes each show as a fixed accented capital,
    // and any other byte as its Windows-1252 character.
    switch (octet) {
    case 63:
        return QLatin1Char('E');
    case 130:
    case 233:
        return QChar(0x00C9);
    case 133:
    case 224:
        return QChar(0x00C0);
    case 234:
        return QChar(0x00CA);
    case 231:
    case 128:
        return QChar(0x00C7);
    default:
        return Caractere_Windows_1252(octet);
    }
}

void Console_USSD::Commande_Ecrite(const QString &commande)
{
    m_masque.Commande_Ecrite(commande);
    m_guillemet_ferme = false;
    m_complete = false;
    m_session = true;
    m_brut.clear();
}

QString Console_USSD::Recevoir(const QByteArray &octets)
{
    QString brut;
    for (const char c : octets) {
        const auto octet = static_cast<quint8>(c);
        brut += Caractere_Windows_1252(octet);
        // Each control byte starts a new screen line, so each report's text sits on its own line;
        // Texte drops the empty ones.
        if (octet < 32) {
            m_lignes.append(QString());
            const int rapport = m_brut.lastIndexOf(QLatin1String("+CUSD:"), -1, Qt::CaseInsensitive);
            // ERROR anywhere since the command ends both the reply and the session.
            if (m_brut.contains(QLatin1String("ERROR"), Qt::CaseInsensitive)) {
                m_complete = true;
                m_session = false;
                m_brut.clear();
            } else if (rapport >= 0 && (m_guillemet_ferme || !m_brut.mid(rapport).contains(QLatin1Char('"')))) {
                // A report ended; its first figure tells whether the network waits for an answer.
                m_complete = true;
                // Example: "+CUSD: 1,"Menu"" keeps the session open, while "+CUSD: 0,..." or
                // "+CUSD: 2" closes it.
                m_session = m_brut.mid(rapport + 6).trimmed().startsWith(QLatin1Char('1'));
                m_brut.clear();
                m_guillemet_ferme = false;
            }
            continue;
        }
        // Control bytes never reach m_brut; they are handled only in the check above.
        m_brut += Caractere_Windows_1252(octet);
        if (octet == '"') {
            m_entre_guillemets = !m_entre_guillemets;
            // The echo of the command holds quotes too: only a report's closing quote counts.
            if (!m_entre_guillemets && m_brut.contains(QLatin1String("+CUSD:"), Qt::CaseInsensitive))
                m_guillemet_ferme = true;
            continue;
        }
        if (m_entre_guillemets) {
            if (m_lignes.isEmpty())
                m_lignes.append(QString());
            // The quotes themselves are never shown; only the bytes between them are.
            m_lignes.last() += Caractere_Console(octet);
        }
    }
    // The log line is the whole chunk passed through the PIN mask, upper-cased, with control
    // characters turned to spaces. simplified() then trims it and collapses runs of spaces, so a
    // chunk of control bytes alone returns empty.
    QString ligne = m_masque.Masquer(m_masque.Masquer_Morceau(brut)).toUpper();
    for (QChar &c : ligne)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    return ligne.simplified();
}

QString Console_USSD::Texte() const
{
    QStringList pleines;
    for (const QString &l : m_lignes)
        if (!l.isEmpty())
            pleines.append(l);
    QString texte = pleines.join(QLatin1Char('\n'));
    for (QChar &c : texte)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return texte;
}
