#pragma once
// The Mobilis distributor whose two-digit code the Mobilis transfer requests carry, kept in
// "Structure_Gros.ini" [Parametres] Code_Distributeur_Gros_Mobilis (read by the engine through
// Get_Additionnel_Cod_Mobilis).

#include <QString>
#include <QVector>

struct Distributeur_Mobilis
{
    QString libelle; // "Algérie Poste (01)"
    QString code;    // "01"
};

const QVector<Distributeur_Mobilis> &Distributeurs_Mobilis();

// Writes the code (one of the five) and the "saved" mark; false when the file cannot be written.
bool Enregistrer_Code_Distributeur(const QString &dossier, const QString &code);
// A valid code is set: Mobilis requests carry it.
bool Distributeur_Mobilis_Choisi(const QString &dossier);
