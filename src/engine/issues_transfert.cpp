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

void Poste_Operateur::verifier_par_solde(int id, double chiffre)
{
    Changement_Ligne nouveau;
    nouveau.Transfert_ID = id;
    nouveau.Nouveau_Credit = chiffre;
    changer(nouveau);
    m_ecritures.Ecrire([this, id, chiffre](QString *err) {
        const Registre_Journal::Verification v = m_registre.Verifier_Par_Solde(id, chiffre, err);
        if (!v.Ecrite)
            return false;
        if (v.Verification != Verification_Aucune) {
            Changement_Ligne c;
            c.Transfert_ID = id;
            c.Status = v.Status;
            c.Verification = v.Verification;
            c.Ecart = v.Ecart;
            if (!v.Message.isEmpty())
                c.Message_Transfert = Registre_Journal::Message_Tronque(v.Message);
            changer(c);
            m_ui->Rafraichir_Recap();
        }
        return true;
    });
}
