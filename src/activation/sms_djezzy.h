#pragma once
// Activation_Djezzy: the Djezzy activation SMS. "AT+CMGF=1;+CSCS=\"GSM\"", a pause,
// "AT+CMGS=\"dest\"", a pause, the text in the GSM alphabet and Ctrl-Z; the pauses are timers,
// the window never waits. It goes out on the activation port (Djezzy_Activation); a shop with
// one Djezzy telephone gives that port the transfer link's device, and the SMS then borrows the
// engine's Djezzy link while it is idle (held with Port_Occupe, its reader set aside) and hands
// it back at the end through `rendre`, as the Ooredoo dialogue does. Replies are gathered across
// reads: "+CMGS:" ends the activation, an error report is given to the caller, and a device that
// stays silent is reported after the no-reply time.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class Liaison;
class Port_Serie;

class Activation_Djezzy : public QObject
{
    Q_OBJECT
public:
    // transferts: the engine's Djezzy link, or null without a session.
    explicit Activation_Djezzy(Port_Serie &port, Liaison *transferts = nullptr, std::function<void()> rendre = {},
                               int pause_ms = 1000, int attente_ms = 30000, QObject *parent = nullptr);
    ~Activation_Djezzy() override;

    // Writes the first command; empty when it went out (the rest follows by itself), else the
    // message to show.
    QString Envoyer(const QString &texte, const QString &destination);
    bool En_Cours() const { return m_etape != 0; }
    // The activation port and the transfer link stand for one device.
    bool Partage_Le_Telephone() const;

Q_SIGNALS:
    void Envoye();                       // the network took the message (+CMGS)
    void Echec(const QString &message);  // error report, write failure or silence

private:
    void suite();
    void recevoir(const QByteArray &octets);
    void finir();

    Port_Serie &m_port;
    QPointer<Liaison> m_transferts;
    std::function<void()> m_rendre;
    Port_Serie *m_utilise = nullptr; // the port of the send under way
    bool m_emprunt = false;          // the transfer link is borrowed
    QMetaObject::Connection m_connexion;
    int m_etape = 0; // 0 idle, 1 mode written, 2 destination written, 3 text written
    QString m_texte;
    QString m_destination;
    QString m_tampon;
    QTimer m_pause;
    QTimer m_attente;
};
