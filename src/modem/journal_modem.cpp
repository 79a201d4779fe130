/*
 * Writes each link's day log. Nom_Fichier_Journal builds the name and Chemin puts it under "Log
 * Gros". Ajouter opens the file lazily, reopens it when the clock's date changes, masks the line
 * and appends and flushes it.
 */
#include "modem/journal_modem.h"

#include "modem/masque_pins.h"

#include <QDir>

QString Nom_Fichier_Journal(const QString &operateur, const QDate &date)
{
    return operateur + QStringLiteral("_'") + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

Journal_Modem::Journal_Modem(const QString &operateur, const QString &dossier_programme, const Masque_Pins *masque)
    : m_operateur(operateur)
    , m_dossier(dossier_programme)
    , m_masque(masque)
    , m_horloge([] { return QDateTime::currentDateTime(); })
{
}

QString Journal_Modem::Chemin(const QDate &date) const
{
    return QDir(m_dossier).filePath(QStringLiteral("Log Gros/") + Nom_Fichier_Journal(m_operateur, date));
}

void Journal_Modem::Ajouter(const QString &ligne)
{
    const QDate aujourdhui = m_horloge().date();
    // The file is reopened when it is closed or the day has changed. After a failed open the file
    // stays closed, so the next line retries.
    if (!m_fichier.isOpen() || aujourdhui != m_date_fichier) {
        m_fichier.close();
        QDir(m_dossier).mkpath(QStringLiteral("Log Gros"));
        m_fichier.setFileName(Chemin(aujourdhui));
        m_date_fichier = aujourdhui;
        // A log that cannot be written must not stop the link: the line is lost, nothing else.
        if (!m_fichier.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    const QString texte = m_masque ? m_masque->Masquer(ligne) : ligne;
    m_fichier.write(texte.toUtf8() + '\n');
    m_fichier.flush();
}
