/*
 * Writes the journal rows in view to a workbook: a bold, bordered title row, one row per
 * operation, then a blank row and a bold totals row. The ids are taken once at the start, and each
 * row is looked up again by its id, because the event loop can run inside the progress callback
 * and change the journal meanwhile. Only successful operations are added into the totals. Closing
 * the workbook runs on a thread of its own while the callback keeps being called, so the caller's
 * windows stay responsive to the end.
 */
#include "journal/ui/filtre_export.h"

#include "journal/transfert.h"
#include "tableur/classeur_ecrit.h"

#include <chrono>
#include <future>
#include <optional>
#include <vector>

namespace {

enum class Genre { Texte, Montant, Date };

struct Colonne_Export
{
    QString titre;
    Genre genre;
};

const QString Format_Montant = QStringLiteral("#,##0 \"DA\""); // grouped as the reader's locale groups

} // namespace

bool Exporter_Journal_Excel(const Transfert &journal, const QString &chemin, QString *erreur,
                            const std::function<bool(int, int)> &progression)
{
    const std::vector<int> ids = journal.Ids_En_Vue();

    // Most titles are the journal model's headers, so the sheet matches the grid. Supplément,
    // Date, Heure and Payée are named here instead.
    auto titre = [&](int c) { return journal.headerData(c, Qt::Horizontal).toString(); };
    // The order of this list must match the order of the writes in the loop below, since each
    // write advances c by one column. The totals row also depends on Montant and Supplément being
    // columns 4 and 5.
    const QVector<Colonne_Export> colonnes = {
        {titre(Transfert::Col_Nom_Du_User_Calcule), Genre::Texte},
        {titre(Transfert::Col_Mode_Calcule), Genre::Texte},
        {titre(Transfert::Col_Nom_Calcule), Genre::Texte},
        {titre(Transfert::Col_Correspondant_Num), Genre::Texte},
        {titre(Transfert::Col_Montant_Transfert), Genre::Montant},
        {QStringLiteral("Supplément"), Genre::Montant},
        {QStringLiteral("Date"), Genre::Date},
        {QStringLiteral("Heure"), Genre::Texte},
        {titre(Transfert::Col_Ancien_Credit), Genre::Montant},
        {titre(Transfert::Col_Nouveau_Credit), Genre::Montant},
        {titre(Transfert::Col_Difference_Credit), Genre::Montant},
        {titre(Transfert::Col_Status_Calcule), Genre::Texte},
        {titre(Transfert::Col_Message_Transfert), Genre::Texte},
        {titre(Transfert::Col_Operateur_Calcule), Genre::Texte},
        {QStringLiteral("Payée"), Genre::Texte},
    };
    Classeur_Ecrit x(chemin, QStringLiteral("Journal"), Classeur_Ecrit::Memoire::Constante);
    Style_Cellule gras;
    gras.Gras = true;
    gras.Bordures = true;
    Style_Cellule montant;
    montant.Format_Nombre = Format_Montant;
    // Row 0 holds the titles, and the data starts at row 1.
    for (int c = 0; c < colonnes.size(); ++c)
        x.Texte(0, c, colonnes.at(c).titre, gras);

    double totalMontant = 0, totalSupplement = 0;
    int y = 1;
    const int total = int(ids.size());
    for (int r = 0; r < total; ++r) {
        // Checked at row 0 and then every Pas_Progression_Export rows. With 1200 rows that is at r
        // = 0, 500 and 1000. On false the workbook is abandoned and erreur is cleared, which is
        // how the caller tells a stop from a failure.
        if (progression && r % Pas_Progression_Export == 0 && !progression(r, total)) {
            x.Abandonner();
            if (erreur)
                erreur->clear();
            return false;
        }
        const Ligne_Transfert *trouvee = journal.Ligne_Par_ID(ids[size_t(r)]);
        if (!trouvee)
            continue; // removed meanwhile
        const Ligne_Transfert &l = *trouvee;
        // An empty value leaves the cell blank rather than writing 0.
        auto nombre = [&](int c, std::optional<double> v) {
            if (v)
                x.Nombre(y, c, *v, montant);
        };
        // The grid's texts of these columns are the row's calculated fields.
        int c = 0;
        x.Texte(y, c++, l.Nom_Du_User_Calcule);
        x.Texte(y, c++, l.Mode_Calcule);
        x.Texte(y, c++, l.Nom_Calcule);
        x.Texte(y, c++, l.Correspondant_Num);
        nombre(c++, l.Montant_Transfert);
        nombre(c++, l.Supplement);
        x.Date(y, c++, l.Date);
        x.Texte(y, c++, l.Heure.isValid() ? l.Heure.toString(QStringLiteral("HH:mm:ss")) : QString());
        nombre(c++, l.Ancien_Credit);
        nombre(c++, l.Nouveau_Credit);
        nombre(c++, l.Difference_Credit);
        x.Texte(y, c++, l.Status_Calcule);
        x.Texte(y, c++, l.Message_Transfert);
        x.Texte(y, c++, l.Operateur_Calcule);
        x.Texte(y, c++, l.Payee() ? QStringLiteral("Oui") : QStringLiteral("Non"));
        // The footer's "envoyé": only what went out counts.
        if (l.Status == Statut_Transfert::Succes) {
            totalMontant += l.Montant_Transfert;
            totalSupplement += l.Supplement;
        }
        ++y;
    }
    // Totals as values, under a blank row so that a sum over the column does not count them.
    ++y;
    Style_Cellule totalMontantStyle = montant;
    totalMontantStyle.Gras = true;
    x.Texte(y, 0, QStringLiteral("Total envoyé (succès)"), gras);
    // Columns 4 and 5 are Montant and Supplément in the colonnes list.
    x.Nombre(y, 4, totalMontant, totalMontantStyle);
    x.Nombre(y, 5, totalSupplement, totalMontantStyle);
    x.Largeur(0, 14);
    x.Paysage();
    if (!progression)
        return x.Fermer(erreur);
    // Compressing a year of rows takes seconds: on a thread of its own while the loop runs.
    auto fin = std::async(std::launch::async, [&x, erreur] { return x.Fermer(erreur); });
    while (fin.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        progression(total, total); // too late to stop
    return fin.get();
}
