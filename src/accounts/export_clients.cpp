/*
 * Writes the two client workbooks through Classeur_Ecrit. Exporter_Releve_Client reads a
 * Releve_Compte with Lire_Releve and lays out a header block, a title row, the opening debt, one
 * row per movement with a running debt, and the closing debt. Exporter_Liste_Clients writes one
 * row per client-number pair from a left join. Both report a read failure through *erreur before
 * any workbook is created, and otherwise return what Fermer returns.
 */
#include "accounts/export_clients.h"

#include "accounts/comptes_clients.h"
#include "accounts/mouvements_comptes.h"
#include "storage/sql.h"
#include "tableur/classeur_ecrit.h"

#include <QSqlQuery>

namespace {

// Spreadsheet number format: thousands separator, two decimals and the literal suffix "DA".
const QString Format_Montant = QStringLiteral("#,##0.00 \"DA\"");

void poser(QString *erreur, const QString &texte)
{
    if (erreur)
        *erreur = texte;
}

} // namespace

bool Exporter_Releve_Client(QSqlDatabase db, int clientId, const QDate &du, const QDate &au, const QString &chemin,
                            QString *erreur)
{
    QString e;
    // The error goes through a local string so that a null erreur is still accepted.
    const std::optional<Releve_Compte> r = Lire_Releve(db, Compte_Dette::Client, clientId, du, au, &e);
    if (!r) {
        poser(erreur, e);
        return false;
    }
    Classeur_Ecrit x(chemin, QStringLiteral("Client"));
    Style_Cellule titre;
    titre.Gras = true;
    titre.Italique = true;
    titre.Taille = 12;
    // Styles are copied and then extended, so the bordered title stays bold, italic and size 12.
    Style_Cellule titreBorde = titre;
    titreBorde.Bordures = true;
    Style_Cellule montant;
    montant.Format_Nombre = Format_Montant;
    Style_Cellule gras;
    gras.Gras = true;
    Style_Cellule montantGras = montant;
    montantGras.Gras = true;
    Style_Cellule date;
    date.Format_Nombre = QStringLiteral("dd/mm/yyyy");
    Style_Cellule dateGras = date;
    dateGras.Gras = true;

    // Coordinates are zero-based (row, column), consistent with the list's name landing in column
    // B at index 1.
    x.Texte(0, 0, QStringLiteral("Client"), titreBorde);
    x.Texte(0, 1, QStringLiteral("Dette"), titreBorde);
    x.Texte(1, 0, r->Nom);
    x.Nombre(1, 1, r->Credit_Actuel, montant);
    x.Texte(3, 0, QStringLiteral("Relevé du"), titre);
    x.Date(3, 1, r->Du, date);
    x.Texte(3, 2, QStringLiteral("au"), titre);
    x.Date(3, 3, r->Au, date);

    const QStringList titres = {QStringLiteral("Date"), QStringLiteral("Heure"), QStringLiteral("Motif"),
                                QStringLiteral("Opération / versement"), QStringLiteral("Montant"),
                                QStringLiteral("Dette après")};
    for (int c = 0; c < titres.size(); ++c)
        x.Texte(5, c, titres.at(c), titreBorde);
    // Row 5 holds the column titles; row 6 holds the opening debt in the "Dette après" column.
    int ligne = 6;
    x.Date(ligne, 0, r->Du, dateGras);
    x.Texte(ligne, 2, QStringLiteral("Dette au début de la période"), gras);
    x.Nombre(ligne, 5, r->Dette_Debut, montantGras);
    ++ligne;
    // The debt after each line follows from the one before, so the customer can add it up.
    double dette = r->Dette_Debut;
    for (const Mouvement_Compte &m : r->Lignes) {
        dette += m.Montant;
        x.Date(ligne, 0, m.Le.date(), date);
        x.Texte(ligne, 1, m.Le.time().toString(QStringLiteral("HH:mm:ss")));
        x.Texte(ligne, 2, m.Raison);
        x.Texte(ligne, 3, Texte_Origine(m));
        x.Nombre(ligne, 4, m.Montant, montant);
        x.Nombre(ligne, 5, dette, montant);
        ++ligne;
    }
    x.Date(ligne, 0, r->Au, dateGras);
    x.Texte(ligne, 2, QStringLiteral("Dette à la fin de la période"), gras);
    // The closing debt is printed as read from the statement, not as the running total.
    x.Nombre(ligne, 5, r->Dette_Fin, montantGras);
    x.Selectionner(0, 0);
    return x.Fermer(erreur);
}

bool Exporter_Liste_Clients(QSqlDatabase db, const QString &chemin, QString *erreur)
{
    QString e;
    bool ok = false;
    QSqlQuery q = Executer_Requete(db,
                                   QStringLiteral("SELECT c.Client_ID, c.Nom, c.Credit, n.Numero_Tel FROM client_table c "
                                                  "LEFT JOIN client_numero_table n ON n.Client_ID=c.Client_ID "
                                                  "ORDER BY c.Nom, c.Client_ID, n.Numero_Tel"),
                                   {}, &e, &ok);
    if (!ok) {
        poser(erreur, e);
        return false;
    }
    Classeur_Ecrit x(chemin, QStringLiteral("Clients"));
    Style_Cellule titre;
    titre.Gras = true;
    titre.Bordures = true;
    Style_Cellule montant;
    montant.Format_Nombre = Format_Montant;
    const QStringList titres = {QStringLiteral("Client_ID"), QStringLiteral("Nom"), QStringLiteral("Numéro"),
                                QStringLiteral("Dette")};
    for (int c = 0; c < titres.size(); ++c)
        x.Texte(0, c, titres.at(c), titre);
    // Example: client 7 with two numbers gives two rows, with his debt only on the first.
    int ligne = 1, precedent = 0;
    while (q.next()) {
        const int id = q.value(0).toInt();
        x.Nombre(ligne, 0, id);
        x.Texte(ligne, 1, q.value(1).toString());
        x.Texte(ligne, 2, q.value(3).toString()); // text: the leading zero stays
        // The debt once per client, so that a sum over the column counts each debt once.
        if (id != precedent)
            x.Nombre(ligne, 3, q.value(2).toDouble(), montant);
        precedent = id;
        ++ligne;
    }
    x.Selectionner(0, 0);
    return x.Fermer(erreur);
}
