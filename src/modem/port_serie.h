#pragma once
// One serial device line: a COM number, the device it stands for, and a QSerialPort at 19200
// baud 8N1 without flow control that only moves bytes. A closed port opens itself on the next
// write and is cleared right after opening (bytes the device sent while nobody listened are
// stale). A write that cannot reach the device raises Erreur_Liaison, which names the cause of a
// refused open (modem/erreur_ouverture.h); a device that vanishes while open closes the port,
// so the next write tries the device again. A port that serves one operator checks, each time it
// opens, that the telephone holds that operator's SIM, and refuses to open on another's: nothing
// written for one operator ever reaches another's SIM.
//
// Owned by a Liaison (the operator links) or used alone (the Djezzy activation port).

#include "commun/operateur.h"

#include <QObject>
#include <QString>

#include <stdexcept>

class QSerialPort;

class Erreur_Liaison : public std::runtime_error
{
public:
    // court: the panel's few words; empty for the usual "Téléphone éteint ou problème COM!".
    explicit Erreur_Liaison(const QString &message, const QString &court = QString());
    QString Message() const { return QString::fromUtf8(what()); }
    QString Court() const { return m_court; }

private:
    QString m_court;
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

    // At each open, ask the SIM's network and refuse another operator's SIM; delai_ms bounds
    // each question. Aucun_Operateur or 0: no check (the activation port, tests that play the
    // device themselves).
    void Definir_Verification_Sim(Operateur attendu, int delai_ms);

    void Ecrire(const QByteArray &octets);
    void Fermer();
    // Destroys the port object and makes a fresh one for the same device (a line that stopped
    // answering). Safe from inside a handler of the old object's own notification.
    void Recreer();

Q_SIGNALS:
    void Octets_Recus(const QByteArray &octets);
    void Ferme();
    // What the SIM check found at an open (for the day log).
    void Note(const QString &ligne);

private:
    void Creer_Objet();
    void Ouvrir();
    void Lire_Disponible();
    void Sur_Erreur(int erreur);

    QString m_nom;
    int m_com = 0;
    QString m_peripherique;
    QSerialPort *m_port = nullptr;
    Operateur m_sim_attendue = Aucun_Operateur;
    int m_delai_sim = 0;
    bool m_verification = false; // the check reads the port itself
};
