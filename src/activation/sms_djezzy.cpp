#include "activation/sms_djezzy.h"

#include "modem/lecteur_at.h"
#include "modem/port_serie.h"
#include "modem/windows_1252.h"

#include <QRegularExpression>

Activation_Djezzy::Activation_Djezzy(Port_Serie &port, int pause_ms, int attente_ms, QObject *parent)
    : QObject(parent), m_port(port)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause_ms);
    connect(&m_pause, &QTimer::timeout, this, &Activation_Djezzy::suite);
    m_attente.setSingleShot(true);
    m_attente.setInterval(attente_ms);
    connect(&m_attente, &QTimer::timeout, this, [this] {
        finir();
        Q_EMIT Echec(QStringLiteral("Aucune réponse de l'appareil d'activation Djezzy: le message n'est peut-être pas "
                                    "parti!"));
    });
    connect(&m_port, &Port_Serie::Octets_Recus, this, &Activation_Djezzy::recevoir);
}

QString Activation_Djezzy::Envoyer(const QString &texte, const QString &destination)
{
    if (m_etape != 0)
        return QStringLiteral("Une activation Djezzy est en cours d'envoi: attendez sa confirmation!");
    if (m_port.ComNumber() == 0)
        return QStringLiteral("Aucun port n'est choisi pour l'activation Djezzy (\"COM Activation\" des paramètres)!");
    try {
        m_port.Ecrire("AT+CMGF=1\r\n");
    } catch (const Erreur_Liaison &e) {
        return e.Message();
    }
    m_texte = texte;
    m_destination = destination;
    m_tampon.clear();
    m_etape = 1;
    m_pause.start();
    m_attente.start();
    return QString();
}

void Activation_Djezzy::suite()
{
    try {
        if (m_etape == 1) {
            m_port.Ecrire(Vers_Windows_1252(QStringLiteral("AT+CMGS=\"") + m_destination + QStringLiteral("\"\r\n")));
            m_etape = 2;
            m_pause.start();
        } else if (m_etape == 2) {
            m_tampon.clear();
            m_port.Ecrire(Vers_Windows_1252(m_texte) + '\x1A');
            m_etape = 3;
        }
    } catch (const Erreur_Liaison &e) {
        finir();
        Q_EMIT Echec(e.Message());
    }
}

void Activation_Djezzy::recevoir(const QByteArray &octets)
{
    if (m_etape == 0)
        return;
    m_tampon += Convertir_Morceau(octets, Type_Lecteur::Djezzy_Ooredoo);
    if (m_tampon.size() > 4096)
        m_tampon = m_tampon.right(4096);
    if (m_etape == 3 && m_tampon.contains(QLatin1String("+CMGS:"))) {
        finir();
        m_port.Fermer();
        Q_EMIT Envoye();
        return;
    }
    // An error report, once its line has ended.
    static const QRegularExpression erreur(QStringLiteral("((?:\\+CMS |\\+CME )?ERROR[^\\r\\n]*)\\r\\n"));
    const auto m = erreur.match(m_tampon);
    if (m.hasMatch()) {
        const QString rapport = m.captured(1).trimmed();
        finir();
        Q_EMIT Echec(QStringLiteral("L'appareil d'activation Djezzy a répondu \"%1\": la puce n'est pas activée!")
                         .arg(rapport));
    }
}

void Activation_Djezzy::finir()
{
    m_pause.stop();
    m_attente.stop();
    m_etape = 0;
    m_tampon.clear();
}
