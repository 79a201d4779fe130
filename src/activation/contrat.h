#pragma once
// The subscription contract: its data (the contract window's fields by name), the shop's
// particulars it prints, the layouts of the three operators' contracts in millimetres from the
// page's top-left corner, the print settings per operator ("Parametres_Imprimante.ini") and the
// check that margins keep every text on the page. No drawing here.

#include "commun/operateur.h"

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Field texts by the contract window's field names ("Nom_Client_Edit", "Numeros_Edit", ...).
using Donnees_Contrat = QHash<QString, QString>;

enum Type_Contrat_Mobilis { Mobilis_Simple = 1, Win_Control = 2 };

struct Boutique_Contrat
{
    QString Raison_Sociale, Adresse, Ville, Postal_Code;
    int Wilaya_ID = 0;
    QHash<int, QString> Point_Vente;  // by operator code
    QHash<int, QString> Distributeur; // by operator code
};

// The first row of informations_personnelles_table; an empty record when there is none.
bool Lire_Boutique_Contrat(QSqlDatabase db, Boutique_Contrat *b, QString *erreur = nullptr);

struct Ligne_Contrat
{
    int x = 0; // millimetres, before the margins
    int y = 0;
    QString texte;
};

// The lines of an operator's contract in printing order (type: Mobilis only).
QVector<Ligne_Contrat> Lignes_Contrat(Operateur op, int type, const Donnees_Contrat &d, const Boutique_Contrat &b,
                                      const QString &aujourdhui);

// Page size in millimetres (A4): landscape for Djezzy and Ooredoo, portrait for Mobilis.
QSizeF Page_Contrat(Operateur op);
// Where the Mobilis form picture is stretched, in millimetres; margins never move it.
QRectF Rectangle_Image_Mobilis(int type);

struct Reglage_Impression
{
    QString imprimante;
    int marge_sup = 0; // millimetres
    int marge_gau = 0;
};
Reglage_Impression Lire_Reglage_Impression(const QString &dossier, Operateur op);
bool Ecrire_Reglage_Impression(const QString &dossier, Operateur op, const Reglage_Impression &r);

// Empty when every text of the operator's contracts stays on the page with these margins;
// otherwise the French refusal, with the margins that would do.
QString Refus_Marges(Operateur op, int marge_sup, int marge_gau);
