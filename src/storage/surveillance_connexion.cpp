#include "storage/surveillance_connexion.h"

#include "storage/horloge_serveur.h"
#include "storage/sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>

Surveillance_Connexion::Surveillance_Connexion(QSqlDatabase db, const QString &dossierProgramme, int intervalle_ms,
                                               QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_dossier(dossierProgramme)
    , m_cle(QStringLiteral("%1@%2").arg(db.connectionName()).arg(quintptr(this)))
{
    m_timer.setInterval(intervalle_ms);
    connect(&m_timer, &QTimer::timeout, this, &Surveillance_Connexion::Essayer_Reconnexion);
    // Told from whichever thread ran the statement; handled on this object's thread.
    Observer_Perte_Connexion(m_cle, [this](const QString &texte) {
        QMetaObject::invokeMethod(this, [this, texte] { perte(texte); }, Qt::AutoConnection);
    });
}

Surveillance_Connexion::~Surveillance_Connexion()
{
    Observer_Perte_Connexion(m_cle, {});
}

void Surveillance_Connexion::journal(const QString &ligne)
{
    qWarning("%s", qPrintable(ligne));
    if (m_dossier.isEmpty())
        return;
    QDir(m_dossier).mkpath(QStringLiteral("Log Gros"));
    QFile f(QDir(m_dossier).filePath(QStringLiteral("Log Gros/Base_De_Donnees.txt")));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss  ")) + ligne + QLatin1Char('\n'))
                    .toUtf8());
}

void Surveillance_Connexion::perte(const QString &texte_pilote)
{
    if (m_perdue)
        return;
    m_perdue = true;
    journal(QStringLiteral("Connexion perdue: ") + texte_pilote);
    // The connection is closed and opened again outside the failing statement.
    m_timer.start();
    Q_EMIT Connexion_Perdue();
}

bool Surveillance_Connexion::Essayer_Reconnexion()
{
    if (!m_perdue)
        return true;
    m_db.close();
    // Each try runs on the window's thread: an unreachable host must not hold it long.
    const QString options = m_db.connectOptions();
    QString courtes = options;
    courtes.replace(QRegularExpression(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=\\d+")),
                    QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
    m_db.setConnectOptions(courtes);
    const bool ouverte = m_db.open();
    m_db.setConnectOptions(options);
    if (!ouverte || !Executer_SQL(m_db, QStringLiteral("SELECT 1"))) {
        m_perdue = true; // a failed open is not a new loss
        return false;
    }
    m_perdue = false;
    m_timer.stop();
    // The server may be another machine now (a restored one): its clock is read again.
    Horloge_Serveur::Mesurer(m_db);
    journal(QStringLiteral("Connexion rétablie"));
    Q_EMIT Connexion_Retablie();
    return true;
}
