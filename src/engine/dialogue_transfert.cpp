// The USSD dialogue of the transfer under way on one telephone (request, menu answer,
// cancellation, no answer) and the three writes of a Mobilis activation SMS.

#include "engine/poste_operateur.h"

#include "engine/appareil_muet.h"
#include "engine/registre_journal.h"
#include "engine/regles_flexy.h"
#include "engine/requetes.h"
#include "modem/garde_commande.h"
#include "modem/texte_sms.h"
#include "modem/ussd.h"
#include "storage/parametres.h"
#include "storage/erreur_base.h"
#include "storage/sql.h"

namespace {

const QString Message_Eteint = QStringLiteral("TÉLÉPHONE ÉTEINT OU PROBLÈME COM!");
const QString Aucune_Reponse = QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
// Destination of activation SMS in test mode, so that no real activation is requested.
const QString Numero_Test_SMS = QStringLiteral("0660000000");
const QString Message_Sms_Non_Ecrit =
    QStringLiteral("Le téléphone de Mobilis n'a pas pu être atteint (éteint ou problème de port): le message "
                   "d'activation n'est pas parti!");

} // namespace

void Poste_Operateur::demarrer_transfert()
{
    Liaison &l = m_liaison;
    const Ligne_File &c = m_courante;
    if (m_op == Mobilis && c.Mode_ID == Mode_Operation::Activation_Mobilis) {
        demarrer_sms();
        return;
    }
    const Parametres_Operateur &po = m_parametres.Operateur(m_op);
    const QString requete = Construire_Requete_Transfert(
        m_op, c.Mode_ID, c.Numero, c.Montant, c.Reponse, po.Pin,
        m_op == Mobilis ? Get_Additionnel_Cod_Mobilis(m_dossier) : QString());
    if (requete.isEmpty()) {
        plus_tard_suivante();
        return;
    }
    const QString refus = Refus_Texte_Commande(requete);
    if (!refus.isEmpty()) {
        m_ui->Afficher_Message(refus);
        plus_tard_suivante();
        return;
    }
    // The database row decides: only a row still waiting goes out, and from now on every reader
    // knows it may reach the operator.
    bool pris = false;
    QString erreur;
    if (!m_registre.Prendre(c.Transfert_ID, &pris, &erreur, c.Reprise)) {
        const bool conflit = erreur == Message_Conflit();
        if (erreur != Message_Base_Perdue() && !conflit) {
            erreur_sql(erreur);
            plus_tard_suivante();
            return;
        }
        // The server is gone or busy: nothing is sent that could not be recorded. The row waits
        // at the head of its queue for the reconnection (or a pause), and is read again then: the
        // take may have been committed without its answer.
        Ligne_File reprise = c;
        reprise.Reprise = true;
        m_file.push_front(reprise);
        m_courante = Ligne_File();
        m_etape = Etape::Aucune;
        l.Port_Occupe = false;
        definir_etat_port(Etat_Port::Libre);
        if (conflit)
            QTimer::singleShot(m_durees.Reessai_Ecriture, this, [this] { Envoyer_la_requette(); });
        return;
    }
    if (!pris) {
        Q_EMIT Ligne_A_Relire(c.Transfert_ID);
        plus_tard_suivante();
        return;
    }

    l.Port_Occupe = true;
    definir_etat_port(Etat_Port::Flexy);
    m_etape = Etape::Requete_Envoyee;
    const QString commande = Commande_CUSD(Coder_Requete(requete, l.Mode_Codage));
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        // Nothing went out: a plain failure, its debt given back, which the user can relaunch.
        procedure_Echec(message_echec_ecriture(Message_Eteint), true);
        echec_ecriture(true);
        return;
    }
    l.Tracer_Ecriture(commande);
    procedure_envoi_en_cours();
}

void Poste_Operateur::demarrer_sms()
{
    Liaison &l = m_liaison;
    const Ligne_File &c = m_courante;
    QString destination = c.Numero.isEmpty() ? QStringLiteral("444") : QStringLiteral("600");
    const QString texte = c.Numero.isEmpty() ? c.N_Serie : Demasquer_Numero(c.Numero);
    if (m_parametres.En_Developpement)
        destination = Numero_Test_SMS;
    QString refus = Refus_Texte_Commande(texte);
    if (refus.isEmpty())
        refus = Refus_Texte_SMS(texte);
    if (!refus.isEmpty()) {
        Q_EMIT Activation_Mobilis_Echouee(c.Numero, c.N_Serie, refus);
        plus_tard_suivante();
        return;
    }
    l.Port_Occupe = true;
    definir_etat_port(Etat_Port::Flexy);
    m_etape = Etape::SMS;
    const int generation = ++m_generation_sms;
    if (!ecrire([&] { l.Ecrire_Ligne(Commande_Mode_SMS()); })) {
        Q_EMIT Activation_Mobilis_Echouee(c.Numero, c.N_Serie, Message_Sms_Non_Ecrit);
        echec_ecriture(true);
        return;
    }
    QTimer::singleShot(m_durees.Pause_SMS, this,
                       [=] { etape_sms(generation, 1, destination, texte); });
}

void Poste_Operateur::etape_sms(int generation, int etape, const QString &destination,
                          const QString &texte)
{
    Liaison &l = m_liaison;
    if (generation != m_generation_sms || m_etape != Etape::SMS)
        return;
    if (etape == 1) {
        if (!ecrire([&] { l.Ecrire_Ligne(QStringLiteral("AT+CMGS=\"") + destination + QLatin1Char('"')); })) {
            Q_EMIT Activation_Mobilis_Echouee(m_courante.Numero, m_courante.N_Serie, Message_Sms_Non_Ecrit);
            echec_ecriture(true);
            return;
        }
        QTimer::singleShot(m_durees.Pause_SMS, this,
                           [=] { etape_sms(generation, 2, destination, texte); });
        return;
    }
    if (!ecrire([&] { l.Ecrire_Texte_SMS(texte); })) {
        Q_EMIT Activation_Mobilis_Echouee(m_courante.Numero, m_courante.N_Serie, Message_Sms_Non_Ecrit);
        echec_ecriture(true);
        return;
    }
    // The network's +CMGS ends the activation; without it the link moves on after the
    // no-answer time.
    m_attente_timer.start(m_durees.Attente);
}

void Poste_Operateur::echec_ecriture(bool dialogue)
{
    m_ui->Afficher_Signal(m_op, 0);
    // The port's cause in few words on the balance, its whole sentence on the state line.
    if (m_erreur_port_court.isEmpty()) {
        credit_label(Texte_Telephone_Eteint());
        m_ui->Afficher_Attente(m_op, Texte_Telephone_Eteint());
    } else {
        credit_label(m_erreur_port_court);
        m_ui->Afficher_Attente(m_op, m_erreur_port);
    }
    if (m_op == Mobilis)
        m_ui->Afficher_Bonus(m_op, QString());
    // The link stays busy for the no-answer time (the device may come back), then moves on.
    if (dialogue) {
        m_etape = Etape::Echec_Ecriture;
        m_attente_timer.start(m_durees.Attente);
    } else {
        m_ping_timer.stop();
        m_attente = Attente_Consultation::Echec_Ecriture;
        m_attente_credit_timer.start(m_durees.Attente_Credit);
    }
}

void Poste_Operateur::Flexy_Traitement(const QString &r)
{
    Liaison &l = m_liaison;

    switch (m_etape) {
    case Etape::Aucune:
    case Etape::Echec_Ecriture:
        return;
    case Etape::SMS:
        if (Classer_Flexy_Mobilis(r, Mode_Operation::Activation_Mobilis).action == Action_Flexy::Message_Envoye) {
            m_ui->Afficher_Attente(Mobilis, QStringLiteral("Message envoyé"));
            Lancer_Operation_Suivante();
            m_ui->Afficher_Fenetre_Contrat();
        } else if (const QString rapport = Rapport_Erreur_SMS(r); !rapport.isEmpty()) {
            const Ligne_File c = m_courante;
            Lancer_Operation_Suivante();
            Q_EMIT Activation_Mobilis_Echouee(
                c.Numero, c.N_Serie,
                QStringLiteral("Le téléphone de Mobilis a répondu \"%1\": le message d'activation n'est pas parti!")
                    .arg(rapport));
        }
        return;
    case Etape::Annulation_Envoyee: {
        // After a refused Mobilis menu the failure is recorded: the network's answer only ends
        // the dialogue.
        if (m_op == Mobilis) {
            Lancer_Operation_Suivante();
            return;
        }
        const Decision_Flexy d = m_op == Djezzy
            ? Classer_Flexy_Djezzy(r, false)
            : Classer_Flexy_Ooredoo(r, false, m_courante.Montant);
        switch (d.action) {
        case Action_Flexy::Confirmer:
        case Action_Flexy::Annuler:
            // A menu again: a cancelled transfer is never confirmed.
            Envoyer_Annulation();
            break;
        case Action_Flexy::Succes:
            procedure_Succes(r, d.livraison);
            Lancer_Operation_Suivante();
            break;
        case Action_Flexy::Echec:
            procedure_Echec(r);
            Lancer_Operation_Suivante();
            break;
        default:
            break;
        }
        return;
    }
    case Etape::Requete_Envoyee:
    case Etape::Confirmation_Envoyee:
        break;
    }

    Decision_Flexy d;
    switch (m_op) {
    case Djezzy: d = Classer_Flexy_Djezzy(r, m_annulation.demandee); break;
    case Ooredoo: d = Classer_Flexy_Ooredoo(r, m_annulation.demandee, m_courante.Montant); break;
    default: d = Classer_Flexy_Mobilis(r, m_courante.Mode_ID); break;
    }
    if (m_etape == Etape::Confirmation_Envoyee)
        d = Apres_Confirmation(d, r);
    if (!d.trace.isEmpty())
        journal_jour(d.trace + r + l.Heure());

    switch (d.action) {
    case Action_Flexy::Annuler:
        m_annulation.demandee = false;
        Envoyer_Annulation();
        procedure_Annulation();
        break;
    case Action_Flexy::Confirmer:
        Envoyer_Confirmation(d.reponse_menu);
        break;
    case Action_Flexy::Refuser_Menu:
        // Answering "0" would pick Mobilis's cancel choice as a confirmation: cancel openly and
        // record the failure with the menu as its message.
        procedure_Echec(r);
        if (Envoyer_Annulation()) {
            m_etape = Etape::Annulation_Envoyee;
            m_attente_timer.start(m_durees.Attente);
        }
        break;
    case Action_Flexy::Succes:
        procedure_Succes(r, d.livraison);
        Lancer_Operation_Suivante();
        break;
    case Action_Flexy::Confirmer_Et_Succes:
        procedure_Confirmation();
        procedure_Succes(r, true);
        Lancer_Operation_Suivante();
        break;
    case Action_Flexy::Echec:
        procedure_Echec(r);
        Lancer_Operation_Suivante();
        break;
    case Action_Flexy::Message_Envoye:
        m_ui->Afficher_Attente(Mobilis, QStringLiteral("Message envoyé"));
        Lancer_Operation_Suivante();
        m_ui->Afficher_Fenetre_Contrat();
        break;
    case Action_Flexy::Attendre:
        break;
    }
}

void Poste_Operateur::Envoyer_Confirmation(const QString &reponse)
{
    Liaison &l = m_liaison;
    const QString commande = Commande_CUSD(Coder_Requete(reponse, l.Mode_Codage));
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        // The menu was not answered: the network drops it and nothing is transferred.
        procedure_Echec(Message_Eteint);
        echec_ecriture(true);
        return;
    }
    l.Tracer_Ecriture(commande);
    procedure_Confirmation();
    m_attente_timer.start(m_durees.Attente);
}

bool Poste_Operateur::Envoyer_Annulation()
{
    Liaison &l = m_liaison;
    const Annulation_USSD a = Requete_Annulation(m_op, m_parametres.Ooredoo_.Requette_Credit);
    const QString commande = Commande_CUSD(Coder_Requete(a.texte, l.Mode_Codage), a.type);
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        echec_ecriture(true);
        return false;
    }
    l.Tracer_Ecriture(commande);
    m_attente_timer.start(m_durees.Attente);
    return true;
}

void Poste_Operateur::sans_reponse()
{
    m_attente_timer.stop();
    switch (m_etape) {
    case Etape::Aucune:
        return;
    case Etape::Requete_Envoyee:
        m_ui->Afficher_Attente(m_op, QStringLiteral("Aucune Réponse de l'opérateur"));
        // The request was written: the network may have carried it out whatever the device
        // says now. The next balance reading settles it.
        procedure_Inconnue((m_liaison.Muet() ? Message_Telephone_Muet() : Aucune_Reponse)
                                   + QStringLiteral(": RÉSULTAT INCONNU, VÉRIFICATION PAR LE SOLDE"));
        break;
    case Etape::Confirmation_Envoyee:
        m_ui->Afficher_Attente(m_op, QStringLiteral("Aucune Réponse de l'opérateur"));
        if (m_courante.Transfert_ID != 0)
            procedure_Inconnue(QStringLiteral("CONFIRMATION ENVOYÉE, RÉPONSE FINALE NON REÇUE: RÉSULTAT INCONNU, "
                                                  "VÉRIFICATION PAR LE SOLDE"));
        break;
    case Etape::Annulation_Envoyee:
    case Etape::SMS:
        m_ui->Afficher_Attente(m_op, QStringLiteral("Aucune Réponse de l'opérateur"));
        if (m_etape == Etape::SMS)
            Q_EMIT Activation_Mobilis_Echouee(m_courante.Numero, m_courante.N_Serie,
                                              QStringLiteral("Le réseau n'a pas confirmé le message d'activation "
                                                             "Mobilis: il n'est peut-être pas parti. Vérifiez avant de "
                                                             "le renvoyer."));
        break;
    case Etape::Echec_Ecriture:
        break;
    }
    Lancer_Operation_Suivante();
}
