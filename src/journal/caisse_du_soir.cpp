/*
 * Builds one day's evening cash report, per user. Calculer_Caisse_Du_Soir sums the day's debt
 * movements and the day's successful or unknown journal rows into one Caisse_Utilisateur per user,
 * then names, sorts and totals them. The other functions turn that result into the document's
 * headings, rows (users, then total) and remarks. The result is usable only when Ok is set; a
 * database error returns early with Erreur filled.
 */
#include "journal/caisse_du_soir.h"

#include "journal/ligne_transfert.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>

namespace {

QString texte_montant(double m) { return Formater_Montant_Credit(m) + QStringLiteral(" DA"); }

// An empty category prints "aucun"; otherwise the formatted amount is followed by the count, e.g.
// two payments end in " DA (2)".
QString texte_somme(const Somme_Caisse &s)
{
    if (s.Nombre == 0)
        return QStringLiteral("aucun");
    return texte_montant(s.Montant) + QStringLiteral(" (%1)").arg(s.Nombre);
}

// How a ledger reason counts in the cash: as a payment on account, a paid mark, a hand correction,
// or nothing.
enum class Sorte_Caisse { Versement, Payee, Correction, Sans_Caisse };

// Movements that neither bring cash nor were made by hand: an operation's charge or its return,
// an account's opening debt.
Sorte_Caisse genre_mouvement(const QString &raison)
{
    namespace R = Raison_Mouvement;
    if (raison == R::Versement || raison == R::Modification_Versement || raison == R::Suppression_Versement)
        return Sorte_Caisse::Versement;
    if (raison == R::Payee || raison == R::Non_Payee)
        return Sorte_Caisse::Payee;
    for (const QString &r : {R::Transfert, R::Credit_Rendu, R::Reglee_Transfere, R::Reglee_Non_Transfere, R::Suppression,
                             R::Operation_Manuelle, R::Mise_A_Jour, R::Creation, R::Import, R::Contact})
        if (raison == r)
            return Sorte_Caisse::Sans_Caisse;
    // A debt changed by hand, an account deleted with its debt, a change outside the program,
    // and any kind of correction added later.
    return Sorte_Caisse::Correction;
}

} // namespace

// Adds every category of a into this one; Nom and User_ID are left as they are, which is why the
// total gets its name separately.
void Caisse_Utilisateur::Ajouter(const Caisse_Utilisateur &a)
{
    Versements.Ajouter(a.Versements.Nombre, a.Versements.Montant);
    Ventes_Comptant.Ajouter(a.Ventes_Comptant.Nombre, a.Ventes_Comptant.Montant);
    Operations_Payees.Ajouter(a.Operations_Payees.Nombre, a.Operations_Payees.Montant);
    Supplements.Ajouter(a.Supplements.Nombre, a.Supplements.Montant);
    Corrections.Ajouter(a.Corrections.Nombre, a.Corrections.Montant);
    Ventes_En_Suspens.Ajouter(a.Ventes_En_Suspens.Nombre, a.Ventes_En_Suspens.Montant);
}

Caisse_Du_Soir Calculer_Caisse_Du_Soir(QSqlDatabase db, const QDate &jour)
{
    Caisse_Du_Soir c;
    c.Jour = jour;
    QMap<int, Caisse_Utilisateur> parUtilisateur;
    // Finds or creates the user's entry on first use and stamps its id. Any movement, even one
    // bringing no cash, therefore makes an entry; the empty test below drops those.
    auto utilisateur = [&parUtilisateur](const QVariant &id) -> Caisse_Utilisateur & {
        Caisse_Utilisateur &u = parUtilisateur[id.toInt()];
        u.User_ID = id.toInt();
        return u;
    };

    // The ledger's movements of the day; a lowered debt is cash in.
    bool ok = false;
    // The window runs from midnight up to, but not including, the next midnight. Movements without
    // a user fall under 0, and grouping gives one line per user and reason.
    QSqlQuery q = Executer_Requete(db,
                                   QStringLiteral("SELECT COALESCE(User_ID, 0), Raison, COUNT(*), SUM(Montant) FROM mouvement_dette_table "
                                                  "WHERE Le>=? AND Le<? GROUP BY 1, 2"),
                                   {QDateTime(jour, QTime(0, 0)), QDateTime(jour.addDays(1), QTime(0, 0))}, &c.Erreur, &ok);
    if (!ok)
        return c;
    while (q.next()) {
        Caisse_Utilisateur &u = utilisateur(q.value(0));
        const int n = q.value(2).toInt();
        const double m = q.value(3).toDouble();
        switch (genre_mouvement(q.value(1).toString())) {
        // A payment lowers the debt, so its sum is negative: payments of 1000 and 500 sum to -1500
        // and count as 1500 in two. Corrections keep their sign.
        case Sorte_Caisse::Versement: u.Versements.Ajouter(n, -m); break;
        case Sorte_Caisse::Payee: u.Operations_Payees.Ajouter(n, -m); break;
        case Sorte_Caisse::Correction: u.Corrections.Ajouter(n, m); break;
        case Sorte_Caisse::Sans_Caisse: break;
        }
    }

    // The day's rows of both tables: walk-in sales (no customer nor sub-reseller charged) and
    // the supplements of successful transfers. A success deleted from the journal was sold.
    const QString walkIn = QStringLiteral("Client_Debite IS NULL AND Depanneur_Debite IS NULL");
    // %1 takes the walk-in test now, leaving %2 for the table name filled below. Comptant is 1 for
    // a walk-in row and 0 otherwise, so summing it counts them.
    const QString select = QStringLiteral(
                               "SELECT COALESCE(User_ID, 0) AS U, Status, Montant_Transfert, COALESCE(Supplement, 0) AS S, "
                               "(%1) AS Comptant FROM %2 WHERE Date=? AND Status IN (?, ?)")
                               .arg(walkIn);
    const QVariantList valeurs{jour, Valeur_Stockee(Statut_Transfert::Succes), Valeur_Stockee(Statut_Transfert::Inconnu)};
    // Each inner select binds the day and two statuses, so the values are passed twice, once per
    // side of the UNION ALL, in placeholder order.
    q = Executer_Requete(
        db,
        QStringLiteral("SELECT U, Status, SUM(Comptant), SUM(CASE WHEN Comptant THEN Montant_Transfert ELSE 0 END), "
                       "SUM(S<>0), SUM(S) FROM (")
            + select.arg(QStringLiteral("transfert_table")) + QStringLiteral(" UNION ALL ")
            + select.arg(QStringLiteral("transfert_archive_table")) + QStringLiteral(") j GROUP BY 1, 2"),
        valeurs + valeurs, &c.Erreur, &ok);
    if (!ok)
        return c;
    while (q.next()) {
        Caisse_Utilisateur &u = utilisateur(q.value(0));
        // A success adds its walk-in sales and its supplements. A row of unknown outcome adds only
        // its walk-in amount to the suspended sales; its supplement is left out.
        if (Statut_Lu(q.value(1)) == Statut_Transfert::Succes) {
            u.Ventes_Comptant.Ajouter(q.value(2).toInt(), q.value(3).toDouble());
            u.Supplements.Ajouter(q.value(4).toInt(), q.value(5).toDouble());
        } else {
            u.Ventes_En_Suspens.Ajouter(q.value(2).toInt(), q.value(3).toDouble());
        }
    }

    for (auto it = parUtilisateur.begin(); it != parUtilisateur.end(); ++it) {
        Caisse_Utilisateur u = it.value();
        // A user with nothing but automatic movements (transfers to customers) takes no line.
        const bool vide = u.Versements.Nombre + u.Ventes_Comptant.Nombre + u.Operations_Payees.Nombre
                + u.Supplements.Nombre + u.Corrections.Nombre + u.Ventes_En_Suspens.Nombre
            == 0;
        // A user with only suspended sales still gets a line, since those count in the test.
        if (vide)
            continue;
        // Movements without a user appear under a fixed label. A failed name lookup ends the
        // report early with Ok unset.
        if (u.User_ID == 0) {
            u.Nom = QStringLiteral("Hors du programme");
        } else {
            u.Nom = Valeur_SQL(db, QStringLiteral("SELECT Nom FROM user_table WHERE User_ID=?"), {u.User_ID}, &c.Erreur)
                        .toString();
            if (!c.Erreur.isEmpty())
                return c;
            if (u.Nom.isEmpty())
                u.Nom = QStringLiteral("Utilisateur n° %1").arg(u.User_ID);
        }
        c.Utilisateurs << u;
        c.Total.Ajouter(u);
    }
    // The map orders users by id; the report orders them by name in the user's locale. The total
    // stays apart, to be printed last.
    std::sort(c.Utilisateurs.begin(), c.Utilisateurs.end(), [](const Caisse_Utilisateur &a, const Caisse_Utilisateur &b) {
        return a.Nom.localeAwareCompare(b.Nom) < 0;
    });
    c.Total.Nom = QStringLiteral("Total du jour");
    c.Ok = true;
    return c;
}

QList<Colonne_Document> Colonnes_Caisse()
{
    // Seven headings, in the order Lignes_Caisse fills each row's seven cells.
    return {{QStringLiteral("Utilisateur"), 4},
            {QStringLiteral("Versements reçus"), 4, true},
            {QStringLiteral("Ventes au comptant"), 4, true},
            {QStringLiteral("Opérations payées"), 4, true},
            {QStringLiteral("Suppléments"), 3, true},
            {QStringLiteral("Attendu en caisse"), 4, true},
            {QStringLiteral("Corrections de dettes (non comptées)"), 5, true}};
}

QList<QStringList> Lignes_Caisse(const Caisse_Du_Soir &c)
{
    QList<QStringList> lignes;
    auto ligne = [](const Caisse_Utilisateur &u) {
        return QStringList{u.Nom,           texte_somme(u.Versements), texte_somme(u.Ventes_Comptant), texte_somme(u.Operations_Payees),
                           texte_somme(u.Supplements), texte_montant(u.Attendu()), texte_somme(u.Corrections)};
    };
    for (const Caisse_Utilisateur &u : c.Utilisateurs)
        lignes << ligne(u);
    // The total line comes after every user, with the name set by Calculer_Caisse_Du_Soir.
    lignes << ligne(c.Total);
    return lignes;
}

QStringList Remarques_Caisse(const Caisse_Du_Soir &c)
{
    QStringList r;
    // With no user line nothing is expected beyond the cash float; otherwise the total's expected
    // amount is stated as extra to the float.
    if (c.Utilisateurs.isEmpty())
        r << QStringLiteral("Aucun encaissement ce jour: la caisse ne doit rien contenir de plus que son fonds.");
    else
        r << QStringLiteral("La caisse doit contenir %1 en plus de son fonds de caisse.").arg(texte_montant(c.Total.Attendu()));
    if (c.Total.Ventes_En_Suspens.Nombre > 0)
        r << QStringLiteral("%1 vente(s) au comptant au résultat inconnu (%2): non comptée(s) tant qu'elles ne sont pas "
                            "réglées; si le crédit n'est pas parti, l'argent est à rendre.")
                 .arg(c.Total.Ventes_En_Suspens.Nombre)
                 .arg(texte_montant(c.Total.Ventes_En_Suspens.Montant));
    if (c.Total.Corrections.Nombre > 0)
        r << QStringLiteral("%1 correction(s) de dette ce jour: elles ne passent pas par la caisse; un paiement "
                            "enregistré comme correction y serait en plus.")
                 .arg(c.Total.Corrections.Nombre);
    return r;
}
