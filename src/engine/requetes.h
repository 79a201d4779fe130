#pragma once
// What a transfer puts on the line: the USSD request per operator and mode, the unmasking of
// masked numbers, the cancellation command, the Mobilis distributor code. Pure functions
// (the distributor code reads its INI key at every call, as the settings dialog may change it).

#include "commun/operateur.h"
#include "journal/codes_transfert.h"

#include <QString>

// A number whose second digit is 2, 3 or 4 is masked; its dialable form begins 05, 06 or 07.
// Other numbers come back unchanged, and so does a masked number that is not ten digits.
QString Demasquer_Numero(const QString &numero);
// The inverse: the masked form of a dialable 05/06/07 number (used to make masked numbers).
QString Masquer_Numero(const QString &numero);

// An amount as it appears in a request: no decimals when whole, else a point and the
// decimals without trailing zeros ("1000", "150.5").
QString Montant_Requete(double montant);

// The USSD request of a transfer (before coding), or an empty text when the operator sends
// nothing for that mode. The number is the journal's form; it is unmasked here. A Mobilis
// activation is an SMS, not a USSD request: empty here.
QString Construire_Requete_Transfert(Operateur op, Mode_Operation mode, const QString &numero, double montant,
                                     int reponse, const QString &pin,
                                     const QString &code_distributeur);

// The cancellation of a dialogue: "AT+CUSD=<type>,\"<texte coded>\",15".
struct Annulation_USSD
{
    int type = 1;
    QString texte;
};
Annulation_USSD Requete_Annulation(Operateur op, const QString &requete_credit_ooredoo);

// "AT+CUSD=<type>,\"<coded>\",15"
QString Commande_CUSD(const QString &texte_code, int type = 1);

// Structure_Gros.ini [Parametres] Code_Distributeur_Gros_Mobilis, default "00".
QString Lire_Code_Distributeur_Mobilis(const QString &dossier);
// The distributor code placed in Mobilis requests: "01" to "05", else empty.
QString Get_Additionnel_Cod_Mobilis(const QString &dossier);
