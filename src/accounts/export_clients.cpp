#include "accounts/export_clients.h"

#include "accounts/comptes_clients.h"
#include "storage/erreur_base.h"
#include "storage/sql.h"
#include "tableur/classeur_ecrit.h"

#include <QSqlQuery>

namespace {

const QString Format_Montant = QStringLiteral("#,##0.00 \"DA\"");

void poser(QString *erreur, const QString &texte)
{
    if (erreur)
        *erreur = texte;
}

} // namespace

bool Exporter_Releve_Client(QSqlDatabase db, int clientId, const QString &chemin, QString *erreur)
{
    Comptes_Clients comptes(db);
    QString e;
    const std::optional<Client_Compte> client = comptes.Lire_Client(clientId, &e);
    bool ok = false;
    const QVector<Versement_Client> versements = comptes.Lire_Versements(clientId, &ok, &e);
    if (!client || !ok) {
        poser(erreur, e.isEmpty() ? QStringLiteral("Ce client n'existe plus!") : Message_Erreur_Base(e));
        return false;
    }
    Classeur_Ecrit x(chemin, QStringLiteral("Client"));
    Style_Cellule titre;
    titre.Gras = true;
    titre.Italique = true;
    titre.Taille = 12;
    Style_Cellule titreBorde = titre;
    titreBorde.Bordures = true;
    Style_Cellule montant;
    montant.Format_Nombre = Format_Montant;

    x.Texte(0, 0, QStringLiteral("Client"), titreBorde);
    x.Texte(0, 1, QStringLiteral("Total crédit"), titreBorde);
    x.Texte(1, 0, client->Nom);
    x.Nombre(1, 1, client->Credit, montant);
    x.Texte(4, 0, QStringLiteral("Date"), titre);
    x.Texte(4, 1, QStringLiteral("Versement"), titre);
    int ligne = 5;
    for (const Versement_Client &v : versements) {
        x.Date(ligne, 0, v.Date);
        x.Nombre(ligne, 1, v.Montant, montant);
        ++ligne;
    }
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
        poser(erreur, Message_Erreur_Base(e));
        return false;
    }
    Classeur_Ecrit x(chemin, QStringLiteral("Clients"));
    Style_Cellule titre;
    titre.Gras = true;
    titre.Bordures = true;
    Style_Cellule montant;
    montant.Format_Nombre = Format_Montant;
    const QStringList titres = {QStringLiteral("Client_ID"), QStringLiteral("Nom"), QStringLiteral("Numéro"),
                                QStringLiteral("Crédit")};
    for (int c = 0; c < titres.size(); ++c)
        x.Texte(0, c, titres.at(c), titre);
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
