#pragma once
// Registre_Journal: every statement the engine runs against the journal and the customers'
// debts, with bound values. Owned by Execution; tests and the benchmark count its statements.
// Debts only ever move by relative updates (Credit=Credit+? / Credit=Credit-?), which the
// server applies atomically when several stations share the database.

#include "journal/codes_transfert.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

#include <optional>

class Registre_Journal
{
public:
    explicit Registre_Journal(QSqlDatabase db);

    struct Nouvelle_Operation
    {
        Mode_Operation Mode_ID = Mode_Operation::Transfert;
        QString Correspondant_Num;
        double Montant = 0;
        double Supplement = 0;
        QDate Date;
        QTime Heure;
        Statut_Transfert Status = Statut_Transfert::Echec;
        int Reponse = 1;
        QString Choix;
        int User_ID = 0;
        QString DateHeure;
    };
    // The new Transfert_ID, 0 on failure (*erreur set). With remplace set (a relaunch), the old
    // row is replaced in the same transaction: it must still exist, be finished (not under way,
    // not of unknown outcome: that one is settled first) and not relaunched already. A failed
    // row's charge is given back; a delivered row (a success sent "sans condition") keeps its
    // charge and the new row is charged too. A row whose request reached a telephone stays, marked with the
    // row that replaces it; any other goes. Otherwise nothing is written and *refus tells why.
    // Trop_Tot: a failure concluded from an unchanged balance, whose late debit may still come
    // (Attente_Relance() tells how many seconds are left).
    enum class Refus { Aucun, Introuvable, En_Cours, Inconnu, Deja_Relancee, Trop_Tot };
    int Inserer_Operation(const Nouvelle_Operation &op, QString *erreur, int remplace = 0, Refus *refus = nullptr);

    // The row, as stored, that a relaunch copies.
    struct Ligne_Stockee
    {
        bool trouvee = false;
        Statut_Transfert Status = Statut_Transfert::En_Attente;
        Mode_Operation Mode_ID = Mode_Operation::Aucun;
        QString Correspondant_Num;
        double Montant = 0;
        double Supplement = 0;
        int Reponse = 0;
        QString Choix;
        QString Client;  // name of the customer owning the number, empty for none
    };
    Ligne_Stockee Lire_Operation(int transfert_id, QString *erreur);

    // The outcome steps of a transfer. Each is one transaction that moves the row from the state
    // it must be in, with the debt it implies, so that running one again after a lost
    // connection changes nothing twice. They return false only on a database failure.
    //
    // Taken by the link, just before its request is written: status 0 -> 1 under this station,
    // the amount charged to the number's customer, the row marked as having reached a telephone
    // (and when, by the server's clock). *pris false when the row is no longer waiting
    // (deleted, relaunched, another state): it must not be sent.
    // reprise: the same row again after a take whose answer was lost; a row this station holds
    // "En cours" was taken then, and is sent now without a second charge.
    bool Prendre(int transfert_id, bool *pris, QString *erreur, bool reprise = false);
    // Confirmation answered, or delivered without a menu: 0/1 -> 2 with the message.
    bool Reussir(int transfert_id, const QString &message, QString *erreur);
    bool Message(int transfert_id, const QString &message, QString *erreur);
    // Failed or cancelled: -> 3 with the message, and the debt the row still holds given back.
    // jamais_envoyee: the request could not be written, so the row never reached a telephone.
    bool Echouer(int transfert_id, const QString &message, QString *erreur, bool jamais_envoyee = false);
    // The request reached the telephone and its outcome is not known (silence, final text lost):
    // 1/2 -> 6 with the message, the charge kept until the balance or a person settles it.
    bool Rendre_Inconnue(int transfert_id, const QString &message, QString *erreur);

    // The balance read after the row's operation: written as its Nouveau_Credit, and compared
    // with its Ancien_Credit. An unknown row is settled by it (fell by the amount: success, debt
    // kept; unchanged: failure, debt given back; anything else: still unknown, with the reason);
    // a success that moved the balance by another amount is marked with the gap. One transaction.
    //
    // Evidence, not haste: an unknown row whose balance did not move is a failure only once the
    // reading is Delai_Preuve() after its request; until then it stays unknown (Attente). A
    // failure whose balance fell by its amount, and a hand settlement the balance contradicts,
    // are marked for a person; no debt moves for them.
    struct Verification
    {
        bool Ecrite = false;       // false: the database failed (*erreur set)
        Statut_Transfert Status = Statut_Transfert::En_Attente; // the row's new status, when Verification is set
        int Verification = 0;      // Verification_* when the check changed the row, else 0
        QString Message;           // the new message when the row was settled
        std::optional<double> Ecart;
        bool Attente = false;      // still waiting for evidence: later readings keep checking it
        std::optional<double> Mouvement; // balance before minus after, when both are known
        double Montant = 0;
        bool Livree = false;       // the row, as stored after the check, counts as delivered
    };
    // complet: always the full check, which tells the row's outcome and movement (rows are
    // being watched).
    Verification Verifier_Par_Solde(int transfert_id, double apres, QString *erreur, bool complet = false);

    // A row still checked by later readings: an unexplained fall of the balance equal to its
    // amount was seen (in a reading, or as the gap of the success explique_par). An unknown row
    // becomes a success, its charge kept; a row failed by its balance is reopened and charged
    // again; a row a person settled "not transferred" is marked contradicted. The success whose
    // gap it explains is marked so. false only on a database failure; *regle whether it changed.
    bool Regler_Par_Debit_Tardif(int transfert_id, int explique_par, bool *regle, QString *erreur);
    // The wait is over for a row still checked: an unknown row whose balance showed no fall
    // fails (debt given back), one with an unexplained movement goes to a person; a hand
    // settlement "transferred" with no fall is marked contradicted. *fini false while its
    // request (or its failure by the balance) is more recent than Delai_Preuve().
    bool Conclure_Surveillance(int transfert_id, bool solde_immobile, bool *fini, QString *erreur);

    void Definir_Delai_Preuve(int ms) { m_delai_preuve = ms; }
    int Delai_Preuve() const { return m_delai_preuve; }
    // After a Trop_Tot refusal: the seconds left before the relaunch is allowed.
    int Attente_Relance() const { return m_attente_relance; }
    // An unknown row that no balance reading could settle before the telephone's next transfer.
    bool Marquer_Non_Verifiable(int transfert_id, const QString &message, QString *erreur);

    // A balance read on a telephone (operateur 5, 6 or 7), stamped by the server's clock.
    bool Enregistrer_Lecture(int operateur, double credit, double bonus, double chiffre, QString *erreur);
    // A balance text whose figure could not be read unambiguously: kept with no figure.
    bool Enregistrer_Lecture_Illisible(int operateur, const QString &texte, QString *erreur);
    // This station's operations left waiting or in a dialogue by a run that ended (a crash, a
    // power cut, the end of the session): waiting rows never reached a device and fail with no
    // debt; rows in a dialogue, or confirmed and still awaiting the operator's final text, become
    // of unknown outcome, their charge kept. Returns those rows and the ones this station left
    // unknown before, with their numbers: the next readings settle them all.
    struct Operation_Inconnue
    {
        int Transfert_ID = 0;
        QString Correspondant_Num;
    };
    QList<Operation_Inconnue> Recuperer_Operations(QString *erreur);

    // Status and message without any debt (kept for the operations that hold none).
    bool Status_Message(int transfert_id, Statut_Transfert status, const QString &message, QString *erreur);

    void Definir_Poste(const QString &poste) { m_poste = poste; }
    QString Poste() const { return m_poste; }
    QSqlDatabase Base() const { return m_db; }
    bool Ancien_Credit(int transfert_id, double chiffre, QString *erreur);
    bool Nouveau_Credit(int transfert_id, double chiffre, QString *erreur);

    // Statements run since creation (benchmark figure).
    qint64 Nombre_Instructions() const { return m_instructions; }

    // Message_Transfert holds 255 characters; a longer operator text would make the server
    // refuse the whole update.
    static QString Message_Tronque(const QString &message);

private:
    bool executer(const QString &sql, const QVariantList &valeurs, QString *erreur);

    QSqlDatabase m_db;
    QString m_poste;
    int m_delai_preuve = 0;
    int m_attente_relance = 0;
    qint64 m_instructions = 0;
};
