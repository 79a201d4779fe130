/*
 * Builds the printable journal: the period and the filter put into words, then a document holding
 * the shop header, a title, the rows the journal copy has in view and the footer totals.
 * Preparer_Document_Journal calls both text helpers. Description_Filtre reads customer and
 * sub-reseller names with single-value queries. The totals run Calculer_Recap over the SQL
 * condition of the same filter. The footer's operation count comes from the printed rows, and its
 * amounts come from the database query.
 */
#include "journal/document_journal.h"

#include "journal/entete_boutique.h"
#include "journal/transfert.h"
#include "storage/sql.h"

#include <vector>

namespace {

QString date(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString Periode_Du_Filtre(const Filtre_Journal &f)
{
    // A single day takes precedence over a range, so a filter holding both shows only the day.
    if (f.jour.isValid())
        return QStringLiteral("Journée du ") + date(f.jour);
    // Either end of the range may be missing; an open end gives "Depuis le" or "Jusqu'au" instead
    // of "Du ... au".
    if (f.debut.isValid() && f.fin.isValid())
        return QStringLiteral("Du %1 au %2").arg(date(f.debut), date(f.fin));
    if (f.debut.isValid())
        return QStringLiteral("Depuis le ") + date(f.debut);
    if (f.fin.isValid())
        return QStringLiteral("Jusqu'au ") + date(f.fin);
    return QStringLiteral("Toutes les dates");
}

QString Description_Filtre(QSqlDatabase db, const Filtre_Journal &f)
{
    QStringList c;
    if (!f.prefixe_numero.isEmpty())
        c << QStringLiteral("Numéro: ") + f.prefixe_numero + QStringLiteral("...");
    // The customer's name is read from client_table by its id on each call.
    if (f.client_id)
        c << QStringLiteral("Client: ")
                + Valeur_SQL(db, QStringLiteral("SELECT Nom FROM client_table WHERE Client_ID=?"), {*f.client_id}).toString();
    if (f.depanneur_id)
        c << QStringLiteral("Dépanneur: ")
                + Valeur_SQL(db, QStringLiteral("SELECT Nom FROM depanneur_table WHERE Depanneur_ID=?"), {*f.depanneur_id})
                      .toString();
    if (f.mode_id)
        c << QStringLiteral("Type: ") + Texte_Mode(*f.mode_id);
    if (f.operateur != Aucun_Operateur)
        c << QStringLiteral("Opérateur: ") + Nom_Operateur(f.operateur);
    // Tout adds nothing; each other status adds one phrase, and A_Verifier has no "Statut:" label.
    if (f.statut == Filtre_Journal::Statut::Succes)
        c << QStringLiteral("Statut: Succès");
    else if (f.statut == Filtre_Journal::Statut::Echec)
        c << QStringLiteral("Statut: Échec");
    else if (f.statut == Filtre_Journal::Statut::Inconnu)
        c << QStringLiteral("Statut: Résultat inconnu");
    else if (f.statut == Filtre_Journal::Statut::Ecart)
        c << QStringLiteral("Statut: Écart");
    else if (f.statut == Filtre_Journal::Statut::A_Verifier)
        c << QStringLiteral("Opérations à vérifier");
    if (f.paiement == Filtre_Journal::Paiement::Payee)
        c << QStringLiteral("Opérations payées");
    else if (f.paiement == Filtre_Journal::Paiement::Non_Payee)
        c << QStringLiteral("Opérations non payées");
    // Phrases keep a fixed order: number, customer, sub-reseller, type, operator, status, payment.
    return c.isEmpty() ? QStringLiteral("Aucun filtre") : c.join(QStringLiteral(", "));
}

Document_Journal Preparer_Document_Journal(QSqlDatabase db, const Transfert &journal, const QDateTime &maintenant,
                                           const std::function<void()> &pause)
{
    Document_Journal d;
    const Entete_Boutique boutique = Lire_Entete_Boutique(db);
    d.Raison_Sociale = boutique.Raison_Sociale;
    d.Coordonnees = boutique.Coordonnees;
    d.Logo = boutique.Logo;

    const Filtre_Journal &filtre = journal.Filtre();
    const QDate aujourdhui = maintenant.date();
    // The day title appears only when the filter equals a bare day filter for today; operator==
    // compares every field, so any added condition or another day gives "Journal des opérations".
    d.Titre = filtre == Filtre_Journal::Du_Jour(aujourdhui) ? QStringLiteral("Récapitulatif du jour")
                                                            : QStringLiteral("Journal des opérations");
    d.Periode = Periode_Du_Filtre(filtre);
    d.Filtre = Description_Filtre(db, filtre);
    // The print time comes from maintenant, the same instant that decided "today" for the title.
    d.Imprime_Le = QStringLiteral("Imprimé le %1 à %2").arg(date(aujourdhui), maintenant.time().toString(QStringLiteral("HH:mm")));

    // The status takes room enough for its longest forms ("Succès (supprimée)", "Échec (relancée)").
    d.Colonnes = {{QStringLiteral("Date & Heure"), 13}, {QStringLiteral("Utilisateur"), 12},
                  {QStringLiteral("Mode"), 11},         {QStringLiteral("Client"), 15},
                  {QStringLiteral("Numéro"), 11},       {QStringLiteral("Opérateur"), 7},
                  {QStringLiteral("Montant"), 9, true}, {QStringLiteral("Supplément"), 9, true},
                  {QStringLiteral("Statut"), 14},       {QStringLiteral("Payée"), 5}};
    // The ids are taken once at the start, and each row is then found again by its key, because
    // pause may run the event loop and the copy may change meanwhile.
    const std::vector<int> ids = journal.Ids_En_Vue();
    d.Lignes.reserve(qsizetype(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        // Pauses at i = 2000, 4000, … and never before the first row, so a 5000-row view pauses
        // twice.
        if (pause && i > 0 && i % 2000 == 0)
            pause();
        const Ligne_Transfert *trouvee = journal.Ligne_Par_ID(ids[i]);
        // A row that has been skipped makes d.Lignes shorter than ids, and the footer's count
        // follows d.Lignes.
        if (!trouvee)
            continue; // removed meanwhile
        const Ligne_Transfert &l = *trouvee;
        // Cells follow Colonnes in order; a zero supplement leaves its cell blank instead of
        // printing 0.
        d.Lignes << QStringList{l.Date_Heure_Calcule,
                                l.Nom_Du_User_Calcule,
                                l.Mode_Calcule,
                                l.Nom_Calcule,
                                Numero_Affiche(l.Correspondant_Num),
                                l.Operateur_Calcule,
                                Formater_Montant_Journal(l.Montant_Transfert),
                                l.Supplement != 0 ? Formater_Montant_Journal(l.Supplement) : QString(),
                                l.Status_Calcule,
                                l.Payee() ? QStringLiteral("Oui") : QStringLiteral("Non")};
    }

    QVariantList valeurs;
    // The same filter becomes SQL with bound values, so the totals cover what the filter selects
    // in the database and are not summed from the printed rows.
    const QString condition = filtre.Condition_SQL(valeurs);
    const Recap_Journal recap = Calculer_Recap(db, condition, valeurs);
    // The count line uses the number of rows printed, and the four amounts use the recap.
    d.Totaux << Texte_Nombre_Operations(d.Lignes.size())
             << QStringLiteral("Crédit envoyé: ") + Formater_Nombre_Recap(recap.Envoye) + QStringLiteral(" DA")
             << QStringLiteral("Supplément: ") + Formater_Nombre_Recap(recap.Supplement) + QStringLiteral(" DA")
             << QStringLiteral("Crédit reçu: ") + Formater_Nombre_Recap(recap.Recu) + QStringLiteral(" DA")
             << QStringLiteral("Manque: ") + Formater_Nombre_Recap(recap.Manque) + QStringLiteral(" DA");
    return d;
}
