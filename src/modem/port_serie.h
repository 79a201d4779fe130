#pragma once
// One serial device line: a COM number, the device it stands for, and a QSerialPort at 19200
// baud 8N1 without flow control that only moves bytes. A closed port opens itself on the next
// write and is cleared right after opening (bytes the device sent while nobody listened are
// stale). A write that cannot reach the device raises Erreur_Liaison; a device that vanishes
// while open closes the port, so the next write tries the device again.
//
// Owned by a Liaison (the operator links) or used alone (the Djezzy activation port).

#include <QObject>
#include <QString>

#include <stdexcept>

class QSerialPort;

class Erreur_Liaison : public std::runtime_error
{
public:
    explicit Erreur_Liaison(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

class Port_Serie : public QObject
{
    Q_OBJECT

public:
    // nom: the port's name in traces and errors ("Djezzy_Envoi", "Djezzy_Activation").
    explicit Port_Serie(const QString &nom, QObject *parent = nullptr);
    ~Port_Serie() override;

    // A changed device closes the port; the next write opens the new one.
    void Definir_ComNumber(int com, const QString &peripherique);
    int ComNumber() const { return m_com; }
    QString Peripherique() const { return m_peripherique; }
    bool Est_Ouvert() const;

    void Ecrire(const QByteArray &octets);
    void Fermer();
    // Destroys the port object and makes a fresh one for the same device (a line that stopped
    // answering). Safe from inside a handler of the old object's own notification.
    void Recreer();

Q_SIGNALS:
    void Octets_Recus(const QByteArray &octets);
    void Ferme();

private:
    void Creer_Objet();
    void Ouvrir();
    void Lire_Disponible();
    void Sur_Erreur(int erreur);

    QString m_nom;
    int m_com = 0;
    QString m_peripherique;
    QSerialPort *m_port = nullptr;
};
