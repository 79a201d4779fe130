#pragma once
// The conditions that narrow the journal copy: number prefix, a customer's numbers, a day, a
// date range (a month or a year), type, operator, status, payment, sub-reseller. An empty
// condition lets every row through. The same filter tests a row of the copy (Accepte) and
// gives the SQL condition of the totals query, with its values bound (Condition_SQL). The
// filter window builds one; the copy applies it. Pure value type.

#include "commun/operateur.h"
#include "journal/ligne_transfert.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>

class Filtre_Journal
{
public:
    // Inconnu: outcome unknown; Ecart: a success whose balance moved by another amount;
    // A_Verifier: any row a balance contradicts (Verification_A_Verifier).
    enum class Statut { Tout, Succes, Echec, Inconnu, Ecart, A_Verifier };
    enum class Paiement { Tout, Payee, Non_Payee };

    QString prefixe_numero;             // "Correspondant_Num like '<digits>%'"
    // A customer chosen: his id and his numbers (an empty set matches nothing).
    std::optional<int> client_id;
    QSet<QString> numeros_client;
    QDate jour;                         // one day
    QDate debut, fin;                   // a month or a year, both ends included
    std::optional<Mode_Operation> mode_id; // type: transfer, 2, extra or manual
    Operateur operateur = Aucun_Operateur;
    Statut statut = Statut::Tout;
    Paiement paiement = Paiement::Tout;
    std::optional<int> depanneur_id;

    static Filtre_Journal Du_Jour(const QDate &jour);

    bool Accepte(const Ligne_Transfert &ligne) const;

    // The WHERE condition of the journal queries, "(1=1)" when empty, '?' placeholders appended
    // to valeurs in order. Columns are prefixed with alias ("t" gives "t.Date") or unqualified
    // when it is empty, so one text applies to the journal and to the archive.
    QString Condition_SQL(QVariantList &valeurs, const QString &alias = QString()) const;

    // The conditions reach the archive: a day more than 15 days before today, or a month/year.
    bool Regarde_Archive(const QDate &aujourdhui) const;

    // First and last day of a month (mois 1..12) or of the year when mois is 0.
    static QDate Premier_Jour(int annee, int mois);
    static QDate Dernier_Jour(int annee, int mois);

    bool operator==(const Filtre_Journal &autre) const;
};
