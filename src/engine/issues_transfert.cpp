// The outcomes of a transfer: each is written to the journal (with the debt it implies) in
// turn with the others, and told to the journal's copy.

#include "engine/poste_operateur.h"

#include "engine/ecritures_issues.h"
#include "engine/registre_journal.h"
#include "storage/parametres.h"

#include <optional>

namespace {

const QString Annulee_Par_Utilisateur = QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILSATEUR");
const QString Confirmation_Envoyee = QStringLiteral("CONFIRMATION ENVOYÉE");

Changement_Ligne statut_message(int id, std::optional<Statut_Transfert> status, std::optional<QString> message)
{
    Changement_Ligne c;
    c.Transfert_ID = id;
    c.Status = status;
    c.Message_Transfert = std::move(message);
    return c;
}

} // namespace

void Poste_Operateur::procedure_envoi_en_cours()
{
    m_attente_timer.start(m_durees.Attente);
    m_ui->Afficher_Attente(m_op, QStringLiteral("Envoi en cours"));
    // The debt was charged when the row was taken, with the row's own state.
    changer(statut_message(m_courante.Transfert_ID, Statut_Transfert::En_Cours, std::nullopt));
}

void Poste_Operateur::procedure_Confirmation()
{
    const int id = m_courante.Transfert_ID;
    m_ui->Afficher_Attente(m_op, QStringLiteral("Confirmation"));
    changer(statut_message(id, Statut_Transfert::Succes, Confirmation_Envoyee));
    m_ecritures.Ecrire([this, id](QString *erreur) { return m_registre.Reussir(id, Confirmation_Envoyee, erreur); });
    son(Son::Succes);
    m_etape = Etape::Confirmation_Envoyee;
}

void Poste_Operateur::procedure_Succes(const QString &reponse, bool livraison)
{
    const int id = m_courante.Transfert_ID;
    m_attente_timer.stop();
    m_ui->Afficher_Attente(m_op, QString());
    const QString message = Registre_Journal::Message_Tronque(reponse);
    if (m_etape == Etape::Requete_Envoyee) {
        if (!livraison) {
            // A cancellation notice before any confirmation: nothing was delivered.
            procedure_Echec(reponse);
            return;
        }
        // Delivered without a menu: the operation is done, in the database as in the view, so
        // that a relaunch cannot send it twice.
        changer(statut_message(id, Statut_Transfert::Succes, message));
        m_ecritures.Ecrire([this, id, message](QString *erreur) { return m_registre.Reussir(id, message, erreur); });
        son(Son::Succes);
        m_etape = Etape::Confirmation_Envoyee;
    } else {
        changer(statut_message(id, std::nullopt, message));
        m_ecritures.Ecrire([this, id, message](QString *erreur) { return m_registre.Message(id, message, erreur); });
    }
    m_ui->Rafraichir_Recap();
}

void Poste_Operateur::procedure_Echec(const QString &reponse, bool jamais_envoyee)
{
    const int id = m_courante.Transfert_ID;
    m_attente_timer.stop();
    m_ui->Afficher_Attente(m_op, QString());
    const QString message = Registre_Journal::Message_Tronque(reponse);
    changer(statut_message(id, Statut_Transfert::Echec, message));
    // The stored row decides what debt goes back, whether or not the copy holds it.
    m_ecritures.Ecrire([this, id, message, jamais_envoyee](QString *erreur) {
        return m_registre.Echouer(id, message, erreur, jamais_envoyee);
    });
    son(Son::Echec);
}

void Poste_Operateur::procedure_Inconnue(const QString &message)
{
    const int id = m_courante.Transfert_ID;
    m_attente_timer.stop();
    const QString texte = Registre_Journal::Message_Tronque(message);
    changer(statut_message(id, Statut_Transfert::Inconnu, texte));
    // Still charged: the balance read next says whether the network carried it out.
    m_ecritures.Ecrire([this, id, texte](QString *erreur) { return m_registre.Rendre_Inconnue(id, texte, erreur); });
    if (!m_a_regler.contains(id))
        m_a_regler << id;
    son(Son::Echec);
    m_ui->Rafraichir_Recap();
}

void Poste_Operateur::procedure_Annulation()
{
    const int id = m_courante.Transfert_ID;
    m_ui->Afficher_Attente(m_op, Annulee_Par_Utilisateur);
    changer(statut_message(id, Statut_Transfert::Echec, Annulee_Par_Utilisateur));
    // Nothing was delivered: the customer owes nothing for it.
    m_ecritures.Ecrire([this, id](QString *erreur) { return m_registre.Echouer(id, Annulee_Par_Utilisateur, erreur); });
    son(Son::Echec);
    // The network's answer to the cancellation is awaited, not for ever.
    if (m_etape != Etape::Echec_Ecriture) {
        m_etape = Etape::Annulation_Envoyee;
        m_attente_timer.start(m_durees.Attente);
    }
}

void Poste_Operateur::verifier_par_solde(int id, double chiffre, bool precedent)
{
    Changement_Ligne nouveau;
    nouveau.Transfert_ID = id;
    nouveau.Nouveau_Credit = chiffre;
    changer(nouveau);
    if (precedent)
        m_verif_precedent.reset();
    m_ecritures.Ecrire([this, id, chiffre, precedent](QString *err) {
        const Registre_Journal::Verification v = m_registre.Verifier_Par_Solde(id, chiffre, err, !m_surveillees.isEmpty());
        if (!v.Ecrite)
            return false;
        if (precedent)
            m_verif_precedent = v;
        // Unchanged too soon, or failed by an unchanged balance: later readings keep checking it.
        if (v.Attente || v.Verification == Verification_Infirmee_Solde)
            ajouter_surveillee(id, v.Montant);
        if (v.Verification != Verification_Aucune) {
            Changement_Ligne c;
            c.Transfert_ID = id;
            c.Status = v.Status;
            c.Verification = v.Verification;
            c.Ecart = v.Ecart;
            if (!v.Message.isEmpty())
                c.Message_Transfert = Registre_Journal::Message_Tronque(v.Message);
            changer(c);
            Q_EMIT Ligne_A_Relire(id);
            m_ui->Rafraichir_Recap();
        }
        return true;
    });
}

void Poste_Operateur::ajouter_surveillee(int id, double montant)
{
    for (const Surveillee &s : std::as_const(m_surveillees))
        if (s.Transfert_ID == id)
            return;
    m_surveillees << Surveillee{id, montant, true};
    // Someone must read the balance once the wait is over, even if nothing else goes out.
    m_preuve_timer.start(m_registre.Delai_Preuve() + m_durees.Attente_Credit / 4);
}

void Poste_Operateur::lecture_de_preuve()
{
    if (m_surveillees.isEmpty())
        return;
    if (!Libre() || !m_file.empty()) {
        // The next operation's reading does it; look again later in case it does not come.
        m_preuve_timer.start(m_registre.Delai_Preuve() / 2 + 1000);
        return;
    }
    m_compteur_essais = 0;
    Commencer_Lecture_Solde();
    m_preuve_timer.start(m_registre.Delai_Preuve() / 2 + 1000);
}

void Poste_Operateur::surveiller(int precedent, std::optional<double> dernier, double chiffre, const QList<int> &verifies)
{
    m_ecritures.Ecrire([this, precedent, dernier, chiffre, verifies](QString *err) {
        // What moved the balance since the previous reading that no operation explains: the gap
        // of the operation just read, or the whole movement when none was.
        std::optional<double> inexplique;
        int explique_par = 0;
        if (precedent == 0) {
            if (dernier)
                inexplique = *dernier - chiffre;
        } else if (m_verif_precedent && m_verif_precedent->Mouvement && !m_verif_precedent->Attente
                   && m_verif_precedent->Status != Statut_Transfert::Inconnu) {
            inexplique = *m_verif_precedent->Mouvement - (m_verif_precedent->Livree ? m_verif_precedent->Montant : 0);
            if (m_verif_precedent->Verification == Verification_Ecart)
                explique_par = precedent;
        }
        QList<Surveillee> restantes;
        bool rafraichir = false;
        const bool mouvement = inexplique && qAbs(*inexplique) >= 0.005;
        bool consomme = false;
        for (Surveillee s : std::as_const(m_surveillees)) {
            if (verifies.contains(s.Transfert_ID)) {
                restantes << s;
                continue;
            }
            if (mouvement && !consomme && qAbs(*inexplique - s.Montant) < 0.005) {
                bool regle = false;
                if (!m_registre.Regler_Par_Debit_Tardif(s.Transfert_ID, explique_par, &regle, err))
                    return false;
                if (regle) {
                    consomme = true;
                    rafraichir = true;
                    Q_EMIT Ligne_A_Relire(s.Transfert_ID);
                    if (explique_par != 0)
                        Q_EMIT Ligne_A_Relire(explique_par);
                    continue;
                }
            }
            if (mouvement && !consomme)
                s.immobile = false;
            bool fini = false;
            if (!m_registre.Conclure_Surveillance(s.Transfert_ID, s.immobile, &fini, err))
                return false;
            Q_EMIT Ligne_A_Relire(s.Transfert_ID);
            if (!fini)
                restantes << s;
        }
        m_surveillees = restantes;
        if (rafraichir)
            m_ui->Rafraichir_Recap();
        return true;
    });
}
