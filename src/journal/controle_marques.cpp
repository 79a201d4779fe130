/*
 * Reads from both journal tables the rows of a day that the evening check flags on their own, and
 * turns each one into that check's table cells. These rows are failures and hand settlements that
 * the balance contradicted, and rows still waiting or in progress after a given number of minutes.
 * Lire_Lignes_Marquees builds one SELECT, runs it once per table under UNION ALL, keeps the rows
 * whose moment falls in the day and orders them by moment, then Transfert_ID.
 * Cellules_Ligne_Marquee picks each row's state and reason from its Verification, and falls back
 * on its status for rows picked by age.
 */
#include "journal/controle_marques.h"

#include "commun/operateur.h"
#include "journal/ligne_transfert.h"
#include "storage/sql.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Every amount these cells show goes through the journal's formatter, so the figures read the same
// as in the journal.
QString montant(double v)
{
    return Formater_Montant_Journal(v);
}

} // namespace

QList<Ligne_Marquee> Lire_Lignes_Marquees(QSqlDatabase db, const QDate &jour, int minutes_bloquees, QString *erreur)
{
    QList<Ligne_Marquee> lignes;
    // The moment is the send time when one is set, else the row's date and time combined. The age
    // test compares that moment with NOW(): with minutes_bloquees at 30, a row taken at 10:00 is
    // flagged once the server clock passes 10:30.
    const QString select = QStringLiteral(
        "SELECT t.Transfert_ID, COALESCE(t.Envoi_Le, TIMESTAMP(t.Date, t.Heure)) AS Moment, t.Correspondant_Num, "
        "t.Montant_Transfert, t.Status, t.Verification, t.Ecart, COALESCE(u.Nom, u.UserName), t.Poste FROM %1 t "
        "LEFT JOIN user_table u ON u.User_ID=t.Regle_Par WHERE t.Supprimee=0 AND (t.Verification IN (?, ?) "
        "OR (t.Status IN (?, ?) AND COALESCE(t.Envoi_Le, TIMESTAMP(t.Date, t.Heure)) < NOW() - INTERVAL ? MINUTE))");
    // Five values in placeholder order: the two contradicted verifications, the two statuses, then
    // the age in minutes. They are bound twice because the select appears once per table; the
    // day's bounds follow for the outer WHERE.
    const QVariantList valeurs{Verification_Echec_Contredit, Verification_Reglement_Contredit,
                               Valeur_Stockee(Statut_Transfert::En_Attente), Valeur_Stockee(Statut_Transfert::En_Cours),
                               minutes_bloquees};
    bool ok = false;
    // The day is the half-open range from midnight to the next midnight, so a row at exactly the
    // next midnight belongs to the next day.
    QSqlQuery q = Executer_Requete(db,
                                   QStringLiteral("SELECT * FROM (") + select.arg(QStringLiteral("transfert_table"))
                                       + QStringLiteral(" UNION ALL ") + select.arg(QStringLiteral("transfert_archive_table"))
                                       + QStringLiteral(") m WHERE Moment>=? AND Moment<? ORDER BY Moment, Transfert_ID"),
                                   valeurs + valeurs
                                       + QVariantList{QDateTime(jour, QTime(0, 0)), QDateTime(jour.addDays(1), QTime(0, 0))},
                                   erreur, &ok);
    // On a failed query an empty list comes back, and the message is in erreur.
    if (!ok)
        return lignes;
    while (q.next()) {
        Ligne_Marquee l;
        l.Transfert_ID = q.value(0).toInt();
        l.Moment = q.value(1).toDateTime();
        l.Numero = q.value(2).toString();
        l.Montant = q.value(3).toDouble();
        l.Status = Statut_Lu(q.value(4));
        l.Verification = q.value(5).toInt();
        // A NULL Ecart stays empty, and the cells then read it as 0.
        if (!q.value(6).isNull())
            l.Ecart = q.value(6).toDouble();
        l.Regle_Par = q.value(7).toString();
        l.Poste = q.value(8).toString();
        lignes << l;
    }
    return lignes;
}

QStringList Cellules_Ligne_Marquee(const Ligne_Marquee &l)
{
    QString etat;
    QString raison;
    // A positive gap reads as a drop of the balance, a negative one as a drop that did not happen.
    // For example, -500 gives "n'a pas baissé de" followed by 500 formatted.
    const double mouvement = l.Ecart.value_or(0);
    const QString baisse = mouvement >= 0 ? QStringLiteral("Le solde a baissé de %1").arg(montant(mouvement))
                                          : QStringLiteral("Le solde n'a pas baissé de %1").arg(montant(-mouvement));
    // A row matching neither contradicted verification was picked by its status and age, so it
    // goes to the last branch.
    if (l.Verification == Verification_Echec_Contredit) {
        etat = QStringLiteral("Échec contredit");
        raison = baisse + QStringLiteral(" après cet échec: le crédit est peut-être parti, à régler à la main");
    } else if (l.Verification == Verification_Reglement_Contredit) {
        etat = QStringLiteral("Règlement contredit");
        const QString par = l.Regle_Par.isEmpty() ? QStringLiteral("à la main") : QStringLiteral("par ") + l.Regle_Par;
        // The drop sentence follows a semicolon, so its first letter is lowered.
        raison = QStringLiteral("Réglée %1 comme %2; ").arg(par, l.Status == Statut_Transfert::Succes
                                                                    ? QStringLiteral("transférée")
                                                                    : QStringLiteral("non transférée"))
                 + baisse.left(1).toLower() + baisse.mid(1) + QStringLiteral(": à revoir");
    } else {
        etat = Texte_Status(l.Status) + QStringLiteral(" depuis longtemps");
        raison = QStringLiteral("Toujours « %1 »%2: résultat non enregistré, vérifiez le solde et le poste")
                     .arg(Texte_Status(l.Status),
                          l.Poste.isEmpty() ? QString() : QStringLiteral(" sur le poste ") + l.Poste);
    }
    // The operator is derived from the number. The six cells follow the evening check's column
    // order: operator, time, number, amount, state, reason.
    return {Texte_Operateur_Numero(l.Numero), l.Moment.time().toString(QStringLiteral("HH:mm:ss")), Numero_Affiche(l.Numero),
            montant(l.Montant), etat, raison};
}
