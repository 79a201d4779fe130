#pragma once
// Activation_Djezzy: the Djezzy activation SMS on its own port (Djezzy_Activation), never on
// the transfer port. "AT+CMGF=1", a pause, "AT+CMGS=\"dest\"", a pause, the text and Ctrl-Z;
// the pauses are timers, the window never waits. Replies are gathered across reads: "+CMGS:"
// ends the activation (the port is closed), an error report is given to the caller, and a
// device that stays silent is reported after the no-reply time.

#include <QObject>
#include <QPointer>
#include <QTimer>

class Port_Serie;

class Activation_Djezzy : public QObject
{
    Q_OBJECT
public:
    explicit Activation_Djezzy(Port_Serie &port, int pause_ms = 1000, int attente_ms = 30000,
                               QObject *parent = nullptr);

    // Writes the first command; empty when it went out (the rest follows by itself), else the
    // message to show.
    QString Envoyer(const QString &texte, const QString &destination);
    bool En_Cours() const { return m_etape != 0; }

Q_SIGNALS:
    void Envoye();                       // the network took the message (+CMGS)
    void Echec(const QString &message);  // error report, write failure or silence

private:
    void suite();
    void recevoir(const QByteArray &octets);
    void finir();

    Port_Serie &m_port;
    int m_etape = 0; // 0 idle, 1 mode written, 2 destination written, 3 text written
    QString m_texte;
    QString m_destination;
    QString m_tampon;
    QTimer m_pause;
    QTimer m_attente;
};
