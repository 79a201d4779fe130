#pragma once
// The two code columns of a journal row, Status and Mode_ID, by name. The numbers are the ones
// stored in transfert_table and never change. A stored number the program does not name (an old
// row, another program's row) still loads and shows: the enums hold any int, Texte_Status then
// gives an empty text and Texte_Mode "Inconnu!".

#include <QVariant>

// Waiting and in-dialogue are stored too, so that every reader (a reload, another station, a
// restart) sees an operation under way; "unknown" is a row whose request may have reached the
// operator when the program stopped.
enum class Statut_Transfert : int {
    En_Attente = 0,
    En_Cours = 1,
    Succes = 2,
    Echec = 3,
    Reception = 4,
    Manque = 5,
    Inconnu = 6,
    Extra = 10,
    Manuelle = 11,
};

// The kind of operation. Besides the journal's kinds, the engine's queue has two housekeeping
// kinds never written to the journal.
enum class Mode_Operation : int {
    Aucun = 0,
    Transfert = 1,             // the send dialog's transfer
    Transfert_Numero_01 = 2,   // Ooredoo: dialled with the number's second digit made 1
    Offre = 3,                 // Ooredoo: an offer, chosen by the row's Reponse
    Activation_Mobilis = 4,    // queue only: the Mobilis activation message
    Bonus = 5,
    Transfert_Sans_Montant = 6, // Djezzy: request without an amount
    Reception = 7,
    Manque = 8,
    Envoi_Sans_Condition = 9,  // Mobilis: sent and relaunched whatever its status
    Manuelle = 11,
    Extra = 156,
    Signal = 887,              // queue only: signal check
    Credit = 888,              // queue only: balance reading
};

// The database boundary, one way each: every stored number is taken as it is.
inline Statut_Transfert Statut_Lu(const QVariant &valeur) { return Statut_Transfert(valeur.toInt()); }
inline Mode_Operation Mode_Lu(const QVariant &valeur) { return Mode_Operation(valeur.toInt()); }
inline int Valeur_Stockee(Statut_Transfert statut) { return int(statut); }
inline int Valeur_Stockee(Mode_Operation mode) { return int(mode); }
