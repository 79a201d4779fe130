// Balance readings (the request, the operator's replies, "*700#" for Djezzy, the Mobilis menu)
// and the health chain that follows them (signal, battery), with their retries and timers.

#include "engine/poste_operateur.h"

#include "engine/appareil_muet.h"
#include "engine/ecritures_issues.h"
#include "engine/registre_journal.h"
#include "engine/regles_consultation.h"
#include "engine/requetes.h"
#include "modem/garde_commande.h"
#include "modem/ussd.h"
#include "storage/parametres.h"

#include <utility>

void Poste_Operateur::Ecrire_Jeu_Caracteres()
{
    Liaison &l = m_liaison;
    if (l.Port().ComNumber() != 0)
        ecrire([&] { l.Ecrire_Commande(QStringLiteral("AT+CSCS=\"GSM\"")); });
    m_cscs_timer.start(m_durees.CSCS_GSM);
}

void Poste_Operateur::Appliquer_Periode(int minutes)
{
    if (minutes == 0)
        m_credit_requette_timer.stop();
    else
        m_credit_requette_timer.start(minutes * m_durees.Minute);
}

void Poste_Operateur::Commencer_Lecture_Solde()
{
    Liaison &l = m_liaison;
    if (!l.Occupee())
        appliquer_port_differe();
    if (l.Port().ComNumber() == 0 || l.Muet()) {
        // Nothing is written: the link is left idle, never busy without a timer.
        liberer_lecture();
        if (l.Muet()) {
            afficher_muet();
            return;
        }
        m_ui->Afficher_Signal(m_op, 0);
        m_ui->Afficher_Batterie(m_op, 0, false);
        credit_label(QStringLiteral("Téléphone débranché!"));
        m_ui->Afficher_Attente(m_op, QStringLiteral("Téléphone débranché!"));
        if (m_op == Mobilis)
            m_ui->Afficher_Bonus(m_op, QString());
        return;
    }
    journal_jour(QStringLiteral("\r\n\r\n"));
    definir_etat_port(Etat_Port::Consultation);
    l.Port_Occupe = true;
    m_lecture_faite = false;
    m_inattendus = 0;
    if (!Ecrire_Requete_Solde()) {
        echec_ecriture(false);
        return;
    }
    m_ui->Afficher_Attente(m_op, QStringLiteral("Consultation de crédit!"));
}

bool Poste_Operateur::Ecrire_Requete_Solde()
{
    Liaison &l = m_liaison;
    const QString requete = m_parametres.Operateur(m_op).Requette_Credit;
    const QString refus = Refus_Texte_Commande(requete);
    if (!refus.isEmpty()) {
        m_ui->Afficher_Message(refus);
        return false;
    }
    const QString commande = Commande_CUSD(Coder_Requete(requete, l.Mode_Codage));
    if (!ecrire([&] { l.Ecrire_Commande(commande); }))
        return false;
    m_attente = Attente_Consultation::Requete_Credit;
    m_attente_credit_timer.start(m_durees.Attente_Credit);
    return true;
}

void Poste_Operateur::Envoyer_Requette_CSQ()
{
    Liaison &l = m_liaison;
    definir_etat_port(Etat_Port::Consultation);
    m_lecture_faite = true; // a signal row reads no balance
    m_inattendus = 0;
    if (!ecrire([&] { l.Ecrire_Commande(QStringLiteral("AT+CSQ")); })) {
        echec_ecriture(false);
        return;
    }
    m_attente = Attente_Consultation::Aucune;
    m_ping_timer.start(m_durees.Ping);
}

void Poste_Operateur::ecrire_suite(const QString &commande, bool trace_csq)
{
    Liaison &l = m_liaison;
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        echec_ecriture(false);
        return;
    }
    if (trace_csq)
        l.Tracer_CSQ();
    m_attente = Attente_Consultation::Suite;
    m_attente_credit_timer.start(m_durees.Attente_Credit);
}

void Poste_Operateur::Consultation_Traitement(const QString &r)
{
    Liaison &l = m_liaison;
    const bool ping_actif = m_ping_timer.isActive();
    const bool credit_actif = m_attente_credit_timer.isActive();
    m_attente_credit_timer.stop();
    m_ping_timer.stop();

    const Decision_Consultation d = Classer_Consultation(m_op, r);
    switch (d.action) {
    case Action_Consultation::Lecture_Credit:
        enregistrer_lecture(r, d.position_credit);
        if (m_op == Djezzy)
            ecrire_suite(Commande_CUSD(Coder_Requete(QStringLiteral("*700#"), l.Mode_Codage)), false);
        else
            ecrire_suite(QStringLiteral("AT+CSQ"), true);
        break;
    case Action_Consultation::Ecrire_700:
        ecrire_suite(Commande_CUSD(Coder_Requete(QStringLiteral("*700#"), l.Mode_Codage)), false);
        break;
    case Action_Consultation::Ecrire_CSQ:
        ecrire_suite(QStringLiteral("AT+CSQ"), false);
        break;
    case Action_Consultation::Mode_Codage_7:
        l.Mode_Codage = 7;
        Commencer_Lecture_Solde();
        break;
    case Action_Consultation::Erreur:
        reessayer_ou_renoncer();
        break;
    case Action_Consultation::Redemander:
        Commencer_Lecture_Solde();
        break;
    case Action_Consultation::Menu_Un: {
        const QString commande = Commande_CUSD(Coder_Requete(QStringLiteral("1"), l.Mode_Codage));
        ecrire_suite(commande, false);
        if (m_attente == Attente_Consultation::Suite)
            l.Tracer(commande, commande + QStringLiteral("    ") + l.Heure());
        break;
    }
    case Action_Consultation::Signal:
        m_ui->Afficher_Signal(m_op, Get_signal_quality(r));
        ecrire_suite(QStringLiteral("AT+CBC"), false);
        break;
    case Action_Consultation::Batterie:
        fin_consultation(true, r);
        break;
    case Action_Consultation::Inattendu:
        Procedure_Reponse_Inattendu_Consultation();
        break;
    case Action_Consultation::Rien:
        // Keep waiting for the real answer, within the same time limit.
        if (ping_actif)
            m_ping_timer.start(m_durees.Ping);
        else if (credit_actif)
            m_attente_credit_timer.start(m_durees.Attente_Credit);
        break;
    }
}

void Poste_Operateur::enregistrer_lecture(const QString &r, qsizetype position)
{
    const Lecture_Credit lecture = Lire_Credit(m_op, r, position);
    if (!lecture.lisible) {
        // A figure read two ways settles nothing: kept with its text; the operations around it
        // get no balance, and what waited for a reading waits on.
        credit_label(QStringLiteral("Crédit illisible: ") + lecture.brut);
        const QString texte = r.simplified();
        m_ecritures.Ecrire([this, texte](QString *err) { return m_registre.Enregistrer_Lecture_Illisible(int(m_op), texte, err); });
        m_credit_precedent_id = 0;
        m_credit_suivant_id = 0;
        m_dernier_chiffre.reset();
        m_lecture_faite = true;
        return;
    }
    m_credit = lecture.credit;
    m_bonus = lecture.bonus;
    Afficher_Les_Credits();
    m_credit_total = lecture.credit + lecture.bonus;
    const double chiffre = lecture.chiffre_journal;
    // Written in turn with the outcomes, kept for the reconnection when the server is gone. The
    // stored rows are written whether or not the copy shows them.
    const double credit = lecture.credit;
    const double bonus = lecture.bonus;
    m_ecritures.Ecrire([this, credit, bonus, chiffre](QString *err) {
        return m_registre.Enregistrer_Lecture(int(m_op), credit, bonus, chiffre, err);
    });
    const int precedent = std::exchange(m_credit_precedent_id, 0);
    const int suivant = std::exchange(m_credit_suivant_id, 0);
    // First what waited for this reading, then the operation just finished.
    const QList<int> a_regler = std::exchange(m_a_regler, {});
    m_reglement_tente = false;
    QList<int> verifies = a_regler;
    for (int id : a_regler)
        verifier_par_solde(id, chiffre, id == precedent);
    if (precedent != 0 && !a_regler.contains(precedent)) {
        verifier_par_solde(precedent, chiffre, true);
        verifies << precedent;
    }
    const std::optional<double> dernier = std::exchange(m_dernier_chiffre, chiffre);
    if (!m_surveillees.isEmpty())
        surveiller(precedent, dernier, chiffre, verifies);
    if (suivant != 0) {
        Changement_Ligne c;
        c.Transfert_ID = suivant;
        c.Ancien_Credit = chiffre;
        changer(c);
        m_ecritures.Ecrire([this, suivant, chiffre](QString *err) { return m_registre.Ancien_Credit(suivant, chiffre, err); });
    }
    m_ui->Definir_Alerte_Credit(m_op, m_parametres.Operateur(m_op).Seil_Alerte_Credit > lecture.credit);
    m_alerte_reseau = false; // its waiting label clears at the end of this reading
    m_lecture_faite = true;
}

void Poste_Operateur::Afficher_Les_Credits()
{
    if (m_parametres.Masquer_Les_Credits) {
        credit_label(QStringLiteral("Crédit total: Masqué"));
        m_ui->Afficher_Bonus(m_op, m_bonus == 0 ? QString() : QStringLiteral("Bonus: Masqué"));
    } else {
        credit_label(QStringLiteral("Crédit total: ") + Formater_Montant_Credit(m_credit) + QStringLiteral(" DA"));
        m_ui->Afficher_Bonus(m_op, m_bonus == 0 ? QString()
                                              : QStringLiteral("Bonus: ") + Formater_Montant_Credit(m_bonus)
                                                    + QStringLiteral(" DA"));
    }
}

void Poste_Operateur::reessayer_ou_renoncer()
{
    Liaison &l = m_liaison;
    if (m_compteur_essais < 3) {
        ++m_compteur_essais;
        if (m_op == Ooredoo)
            journal_jour(QStringLiteral("REQUETTE RECURSIVE DE CREDIT  ") + l.Heure());
        Commencer_Lecture_Solde();
        return;
    }
    // A port that named its cause keeps it in view: it is not the network.
    if (!m_erreur_port_court.isEmpty()) {
        credit_label(m_erreur_port_court);
        m_ui->Afficher_Attente(m_op, m_erreur_port);
    } else {
        if (m_texte_credit == QLatin1String("En attente..") || m_texte_credit == Texte_Telephone_Eteint())
            credit_label(QStringLiteral("Problème de réseau"));
        m_ui->Afficher_Attente(m_op, QStringLiteral("Problème de réseau"));
    }
    // Sounded once: the retries below would repeat it every minute while the network is down.
    if (!std::exchange(m_alerte_reseau, true))
        son(Son::Echec);
    liberer_lecture();
    Envoyer_la_requette();
    // The telephone is asked again until it answers, so that the alert goes as soon as the
    // network is back rather than at the next operation.
    m_credit_requette_timer.start(m_durees.Reprise_Reseau);
}

void Poste_Operateur::liberer_lecture()
{
    m_attente = Attente_Consultation::Aucune;
    m_attente_credit_timer.stop();
    m_ping_timer.stop();
    m_lecture_faite = true;
    m_liaison.Port_Occupe = false;
    definir_etat_port(Etat_Port::Libre);
}

void Poste_Operateur::fin_consultation(bool batterie, const QString &reponse)
{
    Liaison &l = m_liaison;
    if (batterie) {
        const Niveau_Batterie b = Get_Niveau_Batterie(reponse);
        m_ui->Afficher_Batterie(m_op, b.Niveau, b.En_Charge);
    }
    // A port that could not be opened keeps its cause in view until a command goes through.
    m_ui->Afficher_Attente(m_op, m_erreur_port_court.isEmpty() ? QString() : m_erreur_port);
    liberer_lecture();
    if (m_file.empty() && m_parametres.Decon_Apr_Oper)
        l.Port().Fermer();
    else
        Envoyer_la_requette();
    if (m_parametres.Nbr_Minutes_Consultation_Credit != 0)
        m_credit_requette_timer.start(m_parametres.Nbr_Minutes_Consultation_Credit * m_durees.Minute);
}

void Poste_Operateur::Procedure_Reponse_Inattendu_Consultation()
{
    credit_label(QStringLiteral("Consultation crédit changée"));
    if (m_op == Mobilis)
        m_ui->Afficher_Bonus(m_op, QString());
    // The health chain that follows ends the reading and takes the next row; a device that
    // keeps answering nonsense is left after three such replies.
    if (++m_inattendus >= 3) {
        fin_consultation(false, QString());
        return;
    }
    ecrire_suite(QStringLiteral("AT+CSQ"), true);
}

void Poste_Operateur::sans_reponse_consultation()
{
    Liaison &l = m_liaison;
    switch (m_attente) {
    case Attente_Consultation::Aucune:
        return;
    case Attente_Consultation::Requete_Credit:
        // A fresh port, then the request again; silence counts as an error would.
        l.Port().Recreer();
        reessayer_ou_renoncer();
        return;
    case Attente_Consultation::Suite:
        l.Port().Recreer();
        fin_consultation(false, QString());
        return;
    case Attente_Consultation::Echec_Ecriture:
        fin_consultation(false, QString());
        return;
    }
}

void Poste_Operateur::sans_reponse_ping()
{
    m_liaison.Destroy_Create_Com_Envoi();
}

void Poste_Operateur::liaison_reinitialisee()
{
    // A link reset during a dialogue ends it as if the operator had not answered.
    if (m_etape != Etape::Aucune) {
        sans_reponse();
        return;
    }
    fin_consultation(false, QString());
}

void Poste_Operateur::premiere_lecture()
{
    Liaison &l = m_liaison;
    journal_jour(QStringLiteral("REQUETTE INITIAL DE CREDIT  ") + l.Heure());
    // An operation launched meanwhile reads the balance around itself.
    if (Libre())
        Commencer_Lecture_Solde();
}

bool Poste_Operateur::Demander_Credit()
{
    Liaison &l = m_liaison;
    if (!Libre())
        return false;
    journal_jour(QStringLiteral("REQUETTE MANUELLE DE CREDIT  ") + l.Heure());
    m_compteur_essais = 0;
    Commencer_Lecture_Solde();
    return true;
}

void Poste_Operateur::lecture_periodique()
{
    Liaison &l = m_liaison;
    if (l.Port().ComNumber() == 0)
        return;
    m_credit_requette_timer.stop();
    if (l.Etat_Port == Etat_Port::Consultation)
        return;
    if (m_file.empty()) {
        ajouter_paire(0, 0, 0);
        Envoyer_la_requette();
    }
}
