#pragma once
// Liaison: one operator's serial link, owned by the engine (one per operator, indexed by the
// operator code). It holds the link record the engine reads and writes (Etat_Port, Mode_Codage,
// Derniere_Commande, Port_Occupe), the port Djezzy_Envoi / Ooredoo_Envoi / Mobilis_Envoi, the
// reader that turns received bytes into complete replies, the trace and the day log.
//
// A complete reply is decoded with Mode_Codage and handed to the consumer that Etat_Port names:
// Flexy -> Reponse_Flexy (transfer dialogue), Consultation -> Reponse_Consultation (balance and
// health replies), Libre -> nobody (it was traced when read). The engine connects its handlers to these
// signals; a handler may write the next command, change Etat_Port or recreate the port.
//
// Writes raise Erreur_Liaison when the device is absent or cannot be opened; text placed
// inside a command must first pass Refus_Texte_Commande (modem/garde_commande.h).

#include "commun/operateur.h"
#include "modem/etat_port.h"
#include "modem/journal_modem.h"
#include "modem/lecteur_at.h"
#include "modem/masque_pins.h"
#include "modem/port_serie.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class Liaison : public QObject
{
    Q_OBJECT

public:
    Liaison(Operateur op, const QString &dossier_programme, QObject *parent = nullptr);

    Operateur Operateur_Liaison() const { return m_operateur; }

    // The link record.
    ::Etat_Port Etat_Port = ::Etat_Port::Libre;
    int Mode_Codage = 1;      // coding of USSD texts on this link (modem/ussd.h)
    QString Derniere_Commande; // last command written, without its line end: its echo is removed
    bool Port_Occupe = false; // an operation is in progress (owned by the engine)
    Journal_Modem Journal_Jour;

    Port_Serie &Port() { return m_port; }
    const QString &Tampon_Reponse() const { return m_lecteur.Tampon(); }

    // The reseller's PINs, kept out of traces and day logs.
    void Definir_Pins(const QStringList &pins);
    void Definir_Horloge(Journal_Modem::Horloge horloge);

    // Stores the text as Derniere_Commande, then writes it + "\r\n" in Windows-1252.
    void Ecrire_Commande(const QString &texte);
    // Writes text + "\r\n" without touching Derniere_Commande (steps of an SMS).
    void Ecrire_Ligne(const QString &texte);
    // Writes an SMS body in the GSM default alphabet (modem/texte_sms.h) followed by Ctrl-Z.
    void Ecrire_Texte_SMS(const QString &texte);

    // Trace: a line in the trace pane and one in the day log, PINs masked. An empty text
    // writes nothing there.
    void Tracer(const QString &ligne_volet, const QString &ligne_journal);
    // A transfer request, menu answer or cancellation just written.
    void Tracer_Ecriture(const QString &commande);
    // "AT+CSQ" written after a balance reading or an unexpected reply.
    void Tracer_CSQ();
    QString Heure() const;

    // Resets a link that stopped answering: a fresh port object for the same device, the buffer
    // kept, Port_Occupe cleared, then Operation_Suivante_Demandee.
    void Destroy_Create_Com_Envoi();

    // While another window reads this port itself (activation dialogue, USSD console), the
    // link's reader leaves the received bytes to it.
    void Definir_Lecture_Active(bool active) { m_lecture_active = active; }

    // An exchange is under way on the link.
    bool Occupee() const { return Etat_Port != ::Etat_Port::Libre || Port_Occupe; }
    // A new COM number and device for the port. On a busy link a change waits (the reply
    // under way would be lost): true when it waits; Appliquer_Port_Differe applies it.
    bool Definir_Port(int com, const QString &peripherique);
    bool Port_Differe() const { return m_port_differe; }
    // Applies a waiting change once the link is idle; true when the port changed.
    bool Appliquer_Port_Differe();

    // A device that sends nothing at all (no echo, no result code) for this long after a
    // command is silent (Appareil_Muet); its first byte brings it back. 0: never silent.
    void Definir_Delai_Silence(int ms);
    bool Muet() const { return m_muet; }

Q_SIGNALS:
    void Trace(const QString &ligne);
    // Djezzy and Ooredoo: the decoded reply's lines for the reply pane.
    void Lignes_Reponse(const QStringList &lignes);
    // Every complete reply, decoded, whatever Etat_Port is (debugging view).
    void Reponse_Recue(::Etat_Port etat_port, const QString &decode);
    void Reponse_Flexy(const QString &decode);
    void Reponse_Consultation(const QString &decode);
    void Operation_Suivante_Demandee();
    void Appareil_Muet();
    void Appareil_Revenu();

private:
    void Lire(const QByteArray &octets);
    void Traiter(const QByteArray &octets);
    void Silence();
    void Ecrire_Octets(const QString &texte, const QByteArray &fin);
    void Ecrire_Octets_Codes(const QString &texte, const QByteArray &octets);

    Operateur m_operateur;
    Masque_Pins m_masque;
    Port_Serie m_port;
    Lecteur_AT m_lecteur;
    Journal_Modem::Horloge m_horloge;
    bool m_lecture_active = true;
    // A reply is handed on only once the handler of the one before has returned (a handler
    // may open a dialog and so run the event loop): bytes that arrive meanwhile wait here.
    bool m_en_traitement = false;
    QByteArray m_en_attente;
    bool m_port_differe = false;
    int m_com_differe = 0;
    QString m_peripherique_differe;
    QTimer m_silence;
    bool m_muet = false;
};
