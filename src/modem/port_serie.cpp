#include "modem/port_serie.h"

#include "modem/erreur_ouverture.h"
#include "modem/sonde_appareil.h"

#include <QSerialPort>
#include <QTimer>

Erreur_Liaison::Erreur_Liaison(const QString &message, const QString &court)
    : std::runtime_error(message.toStdString())
    , m_court(court)
{
}

Port_Serie::Port_Serie(const QString &nom, QObject *parent)
    : QObject(parent)
    , m_nom(nom)
{
    setObjectName(nom);
    Creer_Objet();
}

Port_Serie::~Port_Serie()
{
    if (m_port)
        m_port->close();
}

void Port_Serie::Creer_Objet()
{
    m_port = new QSerialPort(this);
    m_port->setObjectName(m_nom);
    connect(m_port, &QSerialPort::readyRead, this, &Port_Serie::Lire_Disponible);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { Sur_Erreur(int(e)); });
}

void Port_Serie::Recreer()
{
    QSerialPort *ancien = m_port;
    ancien->disconnect(this);
    ancien->close();
    ancien->deleteLater();
    Creer_Objet();
}

bool Port_Serie::Est_Ouvert() const
{
    return m_port->isOpen();
}

void Port_Serie::Definir_Verification_Sim(Operateur attendu, int delai_ms)
{
    m_sim_attendue = attendu;
    m_delai_sim = delai_ms;
}

void Port_Serie::Definir_ComNumber(int com, const QString &peripherique)
{
    if (peripherique != m_peripherique)
        Fermer();
    m_com = com;
    m_peripherique = peripherique;
}

void Port_Serie::Fermer()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    Q_EMIT Ferme();
}

void Port_Serie::Ouvrir()
{
    if (m_com <= 0 || m_peripherique.isEmpty())
        throw Erreur_Liaison(QStringLiteral("Aucun appareil n'est configuré pour %1 (COM0)!").arg(m_nom));
    m_port->setPortName(m_peripherique);
    m_port->setBaudRate(QSerialPort::Baud19200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const Cause_Ouverture_Port cause = Cause_Ouverture(
            Constater_Ouverture(m_peripherique, m_port->error() == QSerialPort::PermissionError,
                                m_port->error() == QSerialPort::DeviceNotFoundError, m_port->errorString()));
        m_port->clearError();
        // The COM number as the settings show it, then the cause.
        throw Erreur_Liaison(QStringLiteral("COM%1: %2").arg(m_com).arg(cause.Message), cause.Court);
    }
    m_port->clear(QSerialPort::AllDirections);
    if (m_sim_attendue == Aucun_Operateur || m_delai_sim <= 0)
        return;
    m_verification = true;
    const Reseau_Sim reseau = Lire_Reseau_Sim(*m_port, m_delai_sim);
    m_verification = false;
    // The check's answers are not the engine's: a late one is dropped with them.
    m_port->clear(QSerialPort::AllDirections);
    const Verification_Sim v = Juger_Sim(m_sim_attendue, reseau, m_peripherique);
    switch (v.Verdict) {
    case Verdict_Sim::Conforme:
        Q_EMIT Note(QStringLiteral("SIM de %1 vérifiée (%2) sur %3").arg(Nom_Operateur(m_sim_attendue), reseau.Code,
                                                                        m_peripherique));
        break;
    case Verdict_Sim::Indetermine:
        // A telephone that does not tell its SIM still serves; the day log says it was not checked.
        Q_EMIT Note(v.Message);
        break;
    case Verdict_Sim::Autre_Operateur:
        m_port->close();
        m_port->clearError();
        throw Erreur_Liaison(v.Message,
                             reseau.Operateur_Sim == Aucun_Operateur
                                 ? QStringLiteral("SIM d'un autre réseau!")
                                 : QStringLiteral("SIM de %1 dans ce port!").arg(Nom_Operateur(reseau.Operateur_Sim)));
    }
}

void Port_Serie::Ecrire(const QByteArray &octets)
{
    if (!m_port->isOpen())
        Ouvrir();
    m_port->clearError();
    const qint64 ecrits = m_port->write(octets);
    // Push the bytes now, so that a device that went away is known to the caller at once.
    if (ecrits == octets.size() && m_port->isOpen())
        m_port->flush();
    if (ecrits != octets.size() || !m_port->isOpen() || m_port->error() != QSerialPort::NoError) {
        const QString raison = m_port->errorString();
        m_port->clearError();
        Fermer();
        throw Erreur_Liaison(QStringLiteral("Écriture impossible sur le port COM%1 (%2) de %3 : %4")
                                 .arg(m_com)
                                 .arg(m_peripherique, m_nom, raison));
    }
}

void Port_Serie::Lire_Disponible()
{
    // Bytes that came while a receiver ran the event loop (a dialog) raise no new notification
    // of the port: they are taken once it has returned.
    for (;;) {
        if (!m_port->isOpen() || m_verification)
            return;
        const QByteArray octets = m_port->readAll();
        if (octets.isEmpty())
            return;
        Q_EMIT Octets_Recus(octets);
    }
}

void Port_Serie::Sur_Erreur(int erreur)
{
    // The device is gone (unplugged, switched off: reads fail or meet the end of the line, and
    // the line would wake the event loop without end): close, so the next write opens it again.
    // Closed from the event loop, not from inside the port's own notification.
    if (erreur != QSerialPort::ResourceError && erreur != QSerialPort::ReadError)
        return;
    QSerialPort *port = m_port;
    QTimer::singleShot(0, this, [this, port] {
        if (port == m_port && m_port->isOpen()) {
            m_port->close();
            Q_EMIT Ferme();
        }
    });
}
