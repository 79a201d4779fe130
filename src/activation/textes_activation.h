#pragma once
// The texts of a SIM activation: the document types and wilayas offered, the small text
// operations on typed fields, the request texts of each operator (Djezzy SMS, Mobilis identity
// string, Ooredoo first USSD code) and the checks of what the user typed. No I/O.

#include "commun/numero_saisie.h" // number text operations
#include "modem/texte_sms.h"      // what an SMS may hold

#include <QString>
#include <QStringList>
#include <QVector>

struct Type_Piece
{
    QString texte;   // list item
    QString djezzy;  // code in the Djezzy SMS ("" when not offered)
    QString mobilis;
    QString ooredoo;
};

// "Carte d'identité", "Permis de conduire", "Passeport", then the two Mobilis-only types.
const QVector<Type_Piece> &Types_Piece();
// Items of an operator's list: three for Djezzy and Ooredoo, five for Mobilis.
QStringList Elements_Type_Piece(bool mobilis);
// The row of a list index; the first row when none is selected (-1 or out of range).
const Type_Piece &Type_Piece_De(int index);

// Wilaya N (1..48) by name; empty outside.
QString Nom_Wilaya(int numero);
// The chooser's items: "  " at index 0, then "N Name" at index N.
QStringList Elements_Wilaya();

// Text operations on typed fields.
QString Sans_Blancs(const QString &texte);
QString Date_AAAAMMJJ(const QString &date_jjmmaaaa);    // "" when blank at its first or tenth char
QString Chiffres_En_Tete(const QString &texte);
QString Forme_Console(const QString &commande);         // AT+CUSD=1,"X",15 -> X

// Request texts.
QString Texte_SMS_Djezzy(const QString &serie, const QString &nom, const QString &prenom, int index_type,
                         const QString &n_piece);
QString Destination_SMS_Djezzy(bool mode_test);
QString Chaine_Identite_Mobilis(const QString &serie, const QString &nom, const QString &prenom,
                                const QString &date_naissance, int index_type, const QString &n_piece,
                                const QString &adresse, const QString &wilaya);
// The first USSD code of the Ooredoo dialogue: by serial when one is typed, else by number.
QString Requete_Ooredoo_Initiale(const QString &serie, const QString &numero);

// Checks. Each answer is empty when the entry passes, otherwise the message to show and the
// field to put the focus in.
struct Refus_Saisie
{
    QString message;
    QString champ; // object name of the field; empty when none
    bool Accepte() const { return message.isEmpty(); }
};

struct Saisie_Djezzy
{
    QString serie, nom, prenom, n_piece;
    int type = 0;
};
Refus_Saisie Verifier_Djezzy(const Saisie_Djezzy &s);

struct Saisie_Mobilis
{
    QString serie, numero, nom, prenom, date_naissance, adresse, wilaya, n_piece;
    int type = 0;
    int index_wilaya = 0;
};
Refus_Saisie Verifier_Mobilis(const Saisie_Mobilis &s);

struct Saisie_Ooredoo
{
    QString serie, numero, nom, prenom, n_piece;
    int type = 0;
};
Refus_Saisie Verifier_Ooredoo(const Saisie_Ooredoo &s);
