#pragma once
// One simulated GSM device on a pseudo-terminal: the program opens the published link
// (<dossier>/<nom> -> /dev/pts/N) as its serial port. The device echoes what it receives,
// answers AT commands with result codes framed by CR LF, sends USSD reports after a delay,
// takes SMS in text mode, and shows the fault its settings name. Every reply goes through one
// queue, so pieces of a reply and the replies themselves keep their order.

#include "injection.h"
#include "reglages.h"
#include "services_ussd.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

#include <deque>
#include <memory>

class Journal_Json;
class QSocketNotifier;

class Appareil : public QObject
{
    Q_OBJECT

public:
    Appareil(const QString &nom, const QString &dossier, Journal_Json *journal, quint32 graine,
             bool sans_delai, QObject *parent = nullptr);
    ~Appareil() override;

    QString Nom() const { return m_nom; }
    QString Lien() const;
    QString Chemin_Pty() const { return m_pty; }
    Reglages &R() { return m_r; }

    // Applies a setting; once started, "present" makes the device disappear or come back at once.
    bool Regler(const QString &cle, const QString &valeur, QString *erreur);
    // After the scenario: publishes the device unless the scenario starts it absent.
    bool Demarrer(QString *erreur);

private:
    // Creates the pseudo-terminal and publishes its link; prints "appareil <nom> <pty> <lien>".
    bool Apparaitre(QString *erreur);
    // Closes the pseudo-terminal and removes the link; prints "absent <nom>".
    void Disparaitre();

    void Lire();
    void Ligne(const QByteArray &ligne);
    // One command of a line that holds several ("AT+CMGF=1;+CSCS=\"GSM\""), other than the last:
    // a setting applied without a reply of its own; false for any other command.
    bool Reglage_Enchaine(const QString &commande);
    void Ligne_Seule(const QString &ligne);
    void Commande_CUSD(const QString &ligne, const QString &majuscules);
    void Fin_SMS();
    void Repondre(const QByteArray &octets, int delai_ms = 0);
    void Echo(const QByteArray &octets);
    void Planifier(const QByteArray &octets, qint64 du);
    void Vider();

    QString m_nom;
    QString m_dossier;
    Journal_Json *m_journal;
    bool m_sans_delai;
    bool m_demarre = false;
    Reglages m_r;
    std::unique_ptr<Service_USSD> m_service;
    QRandomGenerator m_hasard;

    int m_maitre = -1;
    int m_esclave = -1; // held open so the line stays up while the program has its port closed
    QString m_pty;
    QSocketNotifier *m_lecture = nullptr;
    QSocketNotifier *m_ecriture = nullptr;

    QByteArray m_ligne;
    bool m_echo = true;
    bool m_mode_texte = false;   // AT+CMGF=1
    bool m_jeu_gsm = true;       // AT+CSCS="GSM" (the default), else SMS bodies are read as Latin-1
    bool m_sms = false;          // after the "> " prompt
    QString m_destination;
    QByteArray m_texte_sms;
    int m_reference = 0;

    QElapsedTimer m_horloge;
    std::deque<std::pair<qint64, QByteArray>> m_file; // due time (ms), bytes
    qint64 m_dernier_du = 0;
    QByteArray m_sortie;         // bytes the pty did not take yet
    QTimer m_minuterie;

    Injections m_injections;
    QString m_code_dialogue;     // the code that opened the current USSD dialogue
};
