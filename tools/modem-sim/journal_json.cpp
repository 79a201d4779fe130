/*
 * Writes one compact JSON object per line to a file truncated at opening, flushing after each so a
 * test reading the file sees it at once.
 */
#include "journal_json.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

bool Journal_Json::Ouvrir(const QString &chemin)
{
    m_fichier.setFileName(chemin);
    return m_fichier.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void Journal_Json::Ecrire(const QString &appareil, const QString &sens, const QString &texte,
                          const QString &destination, const QByteArray &octets)
{
    // Without an open file each entry is dropped silently; an empty destination or octets is left
    // out of the object.
    if (!m_fichier.isOpen())
        return;
    QJsonObject o;
    o.insert(QStringLiteral("t"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("appareil"), appareil);
    o.insert(QStringLiteral("sens"), sens);
    o.insert(QStringLiteral("texte"), texte);
    if (!destination.isEmpty())
        o.insert(QStringLiteral("destination"), destination);
    if (!octets.isEmpty())
        o.insert(QStringLiteral("octets"), QString::fromLatin1(octets.toHex(' ').toUpper()));
    m_fichier.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    m_fichier.flush();
}
