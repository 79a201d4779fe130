/*
 * Applies a hand-typed debt correction as a debt movement, guarded against changes made meanwhile.
 * Corriger_Dette requires a motive, then locks the account row with SELECT ... FOR UPDATE. It
 * compares the stored debt with the shown one within half a centime and moves the debt by typed
 * minus shown through Mouvoir_Dette. When the stored debt has moved, it refuses and appends the
 * latest movements that account for the gap.
 */
#include "accounts/correction_dette.h"

#include "accounts/montant_compte.h"
#include "storage/sql.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace {

// Half-centime tolerance: 10.00 and 10.004 count as equal, 10.00 and 10.01 do not.
bool egal(double a, double b) { return std::fabs(a - b) < 0.005; }

QString signe(double montant)
{
    // Only positive amounts get an added "+", so a gap reads "+300" beside the formatted amounts.
    return (montant > 0 ? QStringLiteral("+") : QString()) + Formater_Montant_Compte(montant);
}

// The latest movements that make up the change, newest first (at most five named).
QString mouvements_depuis(QSqlDatabase db, Compte_Dette compte, int id, double ecart)
{
    // No error is reported here because the list only adds to a refusal; a failed query gives an
    // empty string.
    bool ok = false;
    QSqlQuery q = Executer_Requete(db,
                                   QStringLiteral("SELECT Raison, Montant, Le FROM mouvement_dette_table WHERE Depanneur=? "
                                                  "AND Compte_ID=? ORDER BY Mouvement_ID DESC LIMIT 5"),
                                   {compte == Compte_Dette::Depanneur ? 1 : 0, id}, nullptr, &ok);
    QStringList noms;
    double somme = 0;
    while (ok && q.next()) {
        const double montant = q.value(1).toDouble();
        noms << QStringLiteral("%1 (%2) le %3")
                    .arg(q.value(0).toString(), signe(montant),
                         q.value(2).toDateTime().toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss")));
        // Walks back from the newest movement, stopping once the running sum matches the gap.
        // Example: gap 300, newest +200 then +100: both are named and the walk stops. With no
        // match, all five rows read are named.
        somme += montant;
        if (egal(somme, ecart))
            break;
    }
    return noms.isEmpty() ? QString() : QStringLiteral("\n\nDernier(s) mouvement(s): ") + noms.join(QStringLiteral("; "));
}

} // namespace

bool Correction_Dette_Permise(bool administrateur, bool utilisateursPermis)
{
    return administrateur || utilisateursPermis;
}

bool Corriger_Dette(QSqlDatabase db, Compte_Dette compte, int id, const Correction_Dette &c,
                    const Auteur_Mouvement &auteur, QString *erreur)
{
    // Checked before any database access, so a missing motive locks nothing.
    if (c.Motif.trimmed().isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("Indiquez le motif de la correction de la dette. Rien n'a été changé.");
        return false;
    }
    // The row lock lasts until the caller's transaction ends, so another station cannot change the
    // debt between this check and the movement.
    const QString sql = compte == Compte_Dette::Client
        ? QStringLiteral("SELECT IFNULL(Credit, 0) FROM client_table WHERE Client_ID=? FOR UPDATE")
        : QStringLiteral("SELECT IFNULL(Credit, 0) FROM depanneur_table WHERE Depanneur_ID=? FOR UPDATE");
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, sql, {id}, erreur, &ok);
    if (!ok)
        return false;
    if (!q.next()) {
        if (erreur)
            *erreur = QStringLiteral("Ce compte n'existe plus: un autre poste l'a supprimé. Rien n'a été changé.");
        return false;
    }
    const double stockee = q.value(0).toDouble();
    // Example: shown 1000, stored 1300: refused with "+300" and the movements that add up to 300.
    if (!egal(stockee, c.Montree)) {
        if (erreur)
            *erreur = QStringLiteral("La dette a changé depuis l'ouverture de la fenêtre: %1 affichés, %2 enregistrés "
                                     "maintenant (%3). Rien n'a été changé: vérifiez la dette actuelle et recommencez "
                                     "la correction si elle reste nécessaire.")
                          .arg(Formater_Montant_Compte(c.Montree), Formater_Montant_Compte(stockee),
                               signe(stockee - c.Montree))
                + mouvements_depuis(db, compte, id, stockee - c.Montree);
        return false;
    }
    const double ecart = c.Saisie - c.Montree;
    // Typed equal to shown: success with no movement row.
    if (egal(ecart, 0))
        return true;
    // The motive is trimmed and cut to 255 characters before it is stored with the movement.
    return Mouvoir_Dette(db, compte, id, ecart,
                         Contexte(Raison_Mouvement::Modification, auteur, 0, 0, c.Motif.trimmed().left(255)), erreur);
}
